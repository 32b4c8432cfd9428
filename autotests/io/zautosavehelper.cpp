// Holds an auto-save file for the tests, as an editor does:
//   zautosavehelper APPNAME URL SIZE
// opens an auto-save file for URL as application APPNAME, writes SIZE bytes
// (byte i is i % 251), flushes, prints the file's path on a line of its own,
// and keeps it until standard input is closed; then it ends normally, which
// releases the file. Killed instead, it leaves a stale file behind.
//   zautosavehelper APPNAME URL recover
// opens the first stale file of URL instead and prints "recovered SIZE" with
// the number of bytes it read, or "refused"; it keeps the file the same way.
// Set ZW6_TEST_MODE=1 to use Qt's test-mode standard locations.

#include "zautosavepayload.h"

#include <ZAutoSaveFile>

#include <QtCore/qcoreapplication.h>
#include <QtCore/qstandardpaths.h>

#include <cstdio>

namespace
{
void waitForEndOfInput()
{
    char buffer[64];
    while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) { }
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: zautosavehelper APPNAME URL SIZE\n");
        return 2;
    }
    QStandardPaths::setTestModeEnabled(qEnvironmentVariableIntValue("ZW6_TEST_MODE") == 1);
    QCoreApplication::setApplicationName(arguments.at(1));

    if (arguments.at(3) == QLatin1String("recover")) {
        const QList<ZAutoSaveFile *> stale = ZAutoSaveFile::staleFiles(QUrl(arguments.at(2)));
        if (stale.isEmpty()) {
            std::fprintf(stderr, "no stale file\n");
            return 1;
        }
        ZAutoSaveFile *file = stale.first();
        if (file->open(QIODevice::ReadWrite)) {
            std::printf("recovered %d\n", int(file->readAll().size()));
        } else {
            std::printf("refused\n");
        }
        std::fflush(stdout);
        waitForEndOfInput();
        qDeleteAll(stale);
        return 0;
    }

    ZAutoSaveFile file(QUrl(arguments.at(2)));
    if (!file.open(QIODevice::ReadWrite)) {
        std::fprintf(stderr, "cannot open the auto-save file\n");
        return 1;
    }
    const int size = arguments.at(3).toInt();
    const QByteArray data = autoSavePayload(size);
    if (file.write(data) != size || !file.flush()) {
        std::fprintf(stderr, "cannot write the auto-save file\n");
        return 1;
    }
    std::printf("%s\n", QFile::encodeName(file.fileName()).constData());
    std::fflush(stdout);

    waitForEndOfInput();
    return 0;
}
