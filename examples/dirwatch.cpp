// Watching a directory: the file "notes.txt" in it is created, changed and
// deleted, and the watch reports each step.
//
//   dirwatch [DIRECTORY]
//
// Without an argument a temporary directory is used. The program ends once
// the file's deletion was reported, or with status 1 after ten seconds.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <ZDirWatch>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

    QTemporaryDir temporary;
    const QString directory = argc > 1 ? QDir(QString::fromLocal8Bit(argv[1])).absolutePath() : temporary.path();
    const QString file = directory + QStringLiteral("/notes.txt");
    if (!QDir().mkpath(directory)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(directory));
        return 1;
    }
    QFile::remove(file);

    ZDirWatch watch;
    // The directory, for entries appearing and disappearing in it, and the
    // file itself, which does not exist yet: it is reported once created.
    watch.addDir(directory);
    watch.addFile(file);

    const auto write = [&file](const char *text) {
        QFile notes(file);
        if (notes.open(QIODevice::WriteOnly | QIODevice::Append)) {
            notes.write(text);
        }
    };

    QObject::connect(&watch, &ZDirWatch::dirty, &app, [&](const QString &path) {
        std::printf("dirty %s\n", qPrintable(path));
        if (path == file) {
            QFile::remove(file);
        }
    });
    QObject::connect(&watch, &ZDirWatch::created, &app, [&](const QString &path) {
        std::printf("created %s\n", qPrintable(path));
        if (path == file) {
            // Changes are told apart by whole seconds of the file's times:
            // change it once the second it was created in has passed.
            QTimer::singleShot(1100, &app, [&] { write("second line\n"); });
        }
    });
    QObject::connect(&watch, &ZDirWatch::deleted, &app, [&](const QString &path) {
        std::printf("deleted %s\n", qPrintable(path));
        if (path == file) {
            QCoreApplication::quit();
        }
    });

    // Signals come from the event loop: start changing things once it runs.
    QTimer::singleShot(0, &app, [&] { write("first line\n"); });
    QTimer::singleShot(10000, &app, [] { QCoreApplication::exit(1); });
    return app.exec();
}
