// Test helper: watches SIGUSR1 and SIGTERM, prints "ready", then prints
// "got N" for the first signal that arrives and exits. Registered before the
// handler exists, its exit check runs after the handler is destroyed and
// prints the disposition each watched signal has then.
#include <ZSignalHandler>

#include <QtCore/qcoreapplication.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace
{
void printDispositions()
{
    for (const int signal : { SIGUSR1, SIGTERM }) {
        struct sigaction action;
        const bool isDefault = sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_DFL;
        std::printf("%d %s\n", signal, isDefault ? "default" : "handled");
    }
    std::fflush(stdout);
}
} // namespace

int main(int argc, char **argv)
{
    std::atexit(printDispositions);
    QCoreApplication app(argc, argv);
    ZSignalHandler::self()->watchSignal(SIGUSR1);
    ZSignalHandler::self()->watchSignal(SIGTERM);
    QObject::connect(ZSignalHandler::self(), &ZSignalHandler::signalReceived, &app, [](int signal) {
        std::printf("got %d\n", signal);
        QCoreApplication::quit();
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
