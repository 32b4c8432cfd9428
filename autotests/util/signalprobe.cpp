// Test helper: watches SIGUSR1 and SIGTERM, prints "ready", then prints
// "got N" for the first signal that arrives and exits. Registered before the
// handler exists, its exit check runs after the handler is destroyed and
// prints the disposition each watched signal has then.
//
// With the argument "nosocket" the handler is created while no descriptor
// is left, so that it has no socket pair; the probe then raises a watched
// signal, turns the event loop, prints "received N" for the signals
// reported, and at exit whether the descriptors it owns itself are still
// open and unwritten.
#include <ZSignalHandler>

#include <QtCore/qcoreapplication.h>
#include <QtCore/qdebug.h>
#include <QtCore/qtimer.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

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

int ownPipe[2] = { -1, -1 };

// Runs after the handler's destructor: standard input, output and error and
// the probe's own pipe must still be open, and nothing written to the pipe.
void checkDescriptors()
{
    bool open = true;
    for (const int fd : { 0, 1, 2, ownPipe[0], ownPipe[1] }) {
        open = open && ::fcntl(fd, F_GETFD) != -1;
    }
    char byte;
    const bool unwritten = ::read(ownPipe[0], &byte, 1) < 0 && errno == EAGAIN;
    std::printf("descriptors %s\n", open && unwritten ? "untouched" : "touched");
    std::fflush(stdout);
}

int withoutSocketPair(int argc, char **argv)
{
    std::atexit(checkDescriptors);
    QCoreApplication app(argc, argv);

    // UBSan needs a pipe the first time it checks the dynamic type of an
    // object of a class, here the stream behind the handler's warning: let
    // it meet that class before the descriptors run out.
    QString warmUp;
    QDebug(&warmUp) << "warm-up";

    rlimit saved;
    if (::getrlimit(RLIMIT_NOFILE, &saved) != 0) {
        return 2;
    }
    rlimit low = saved;
    low.rlim_cur = 64;
    if (::setrlimit(RLIMIT_NOFILE, &low) != 0) {
        return 2;
    }
    std::vector<int> held;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) {
        held.push_back(fd);
    }
    ZSignalHandler *handler = ZSignalHandler::self();
    for (const int fd : held) {
        ::close(fd);
    }
    ::setrlimit(RLIMIT_NOFILE, &saved);
    if (::pipe2(ownPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return 2;
    }

    // Static, so that the count outlives every connection to it.
    static int received = 0;
    QObject::connect(handler, &ZSignalHandler::signalReceived, &app, [] {
        ++received;
    });
    handler->watchSignal(SIGUSR1);
    // The handler is installed all the same: the default action would end
    // the probe here.
    ::raise(SIGUSR1);
    QTimer::singleShot(200, &app, &QCoreApplication::quit);
    app.exec();
    std::printf("received %d\n", received);
    std::fflush(stdout);
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "nosocket") == 0) {
        return withoutSocketPair(argc, argv);
    }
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
