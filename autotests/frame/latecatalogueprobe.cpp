// Loads the library after the application object exists, from a worker
// thread. Prints the translation seen right after loading and after the
// application thread processed its events. With "pending" it first has the
// library install its pending catalogues on the application thread, as the
// QML plug-in does, and prints the translation and the number of installed
// translators then and after the events.
#include <QCoreApplication>
#include <QLibrary>
#include <QThread>
#include <QTranslator>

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
    if (app.arguments().contains(QLatin1String("pending"))) {
        // The entry point is internal: no header, found by its symbol.
        const auto installPending = reinterpret_cast<void (*)()>(library.resolve("_Z25zInstallPendingCataloguesv"));
        if (!installPending) {
            std::printf("no zInstallPendingCatalogues()\n");
            return 1;
        }
        const auto report = [&app] {
            std::printf("%s %d\n", qPrintable(probe()), int(app.findChildren<QTranslator *>().size()));
        };
        installPending();
        report();
        QCoreApplication::processEvents();
        report();
        return 0;
    }
    QCoreApplication::processEvents();
    std::printf("%s %s\n", qPrintable(afterLoad), qPrintable(probe()));
    return 0;
}
