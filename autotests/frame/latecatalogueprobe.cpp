// Loads the library after the application object exists, from a worker
// thread. Prints the translation seen right after loading and after the
// application thread processed its events.
#include <QCoreApplication>
#include <QLibrary>
#include <QThread>

#include <cstdio>

namespace
{
QString probe()
{
    return QCoreApplication::translate("ZCataloguePlainProbe", "untranslated");
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLibrary library(QStringLiteral(ZW6_LIBRARY_SONAME));
    QString afterLoad;
    bool loaded = false;
    QThread *worker = QThread::create([&] {
        loaded = library.load();
        afterLoad = probe();
    });
    worker->start();
    worker->wait();
    delete worker;
    if (!loaded) {
        std::printf("load failed: %s\n", qPrintable(library.errorString()));
        return 1;
    }
    QCoreApplication::processEvents();
    std::printf("%s %s\n", qPrintable(afterLoad), qPrintable(probe()));
    return 0;
}
