// An auto-save file recovered after a crash.
//
// An editor keeps the unsaved text of "letter.txt" in a ZAutoSaveFile. The
// program first starts itself as a second process, the "editor", which
// writes unsaved text to its auto-save file and then crashes (it aborts, so
// neither file nor lock is cleaned up). Started again, as an editor is after
// a crash, the program looks for stale auto-save files of the document,
// opens the one left behind (taking over the lock of the dead process),
// recovers the text and discards the file.
//
// Auto-save files live in "stalefiles/<application name>" below the generic
// data location ($XDG_DATA_HOME, usually ~/.local/share).
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QUrl>

#include <ZAutoSaveFile>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
QUrl document()
{
    return QUrl::fromLocalFile(QDir::tempPath() + QStringLiteral("/letter.txt"));
}

// The editor's session: unsaved work goes to the auto-save file, then the
// process dies.
[[noreturn]] void editAndCrash()
{
    ZAutoSaveFile autoSave(document());
    if (!autoSave.open(QIODevice::ReadWrite)) {
        std::exit(2);
    }
    autoSave.write("Dear Ada,\nthe unsaved second paragraph.\n");
    autoSave.flush();
    std::printf("editor: unsaved text in %s, crashing\n", qPrintable(autoSave.fileName()));
    std::fflush(stdout);
    std::abort();
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The stale-file directory is named after the application.
    QCoreApplication::setApplicationName(QStringLiteral("zw6-example-editor"));
    if (app.arguments().contains(QStringLiteral("--crash"))) {
        editAndCrash();
    }

    QProcess editor;
    editor.setProcessChannelMode(QProcess::ForwardedChannels);
    editor.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--crash")});
    editor.waitForFinished();
    std::printf("the editor %s\n", editor.exitStatus() == QProcess::CrashExit ? "crashed" : "did not crash");

    // After the crash: what was left for this document?
    const QList<ZAutoSaveFile *> stale = ZAutoSaveFile::staleFiles(document());
    std::printf("stale auto-save files of %s: %lld\n", qPrintable(document().fileName()),
                static_cast<long long>(stale.size()));
    bool recovered = false;
    for (ZAutoSaveFile *file : stale) {
        std::unique_ptr<ZAutoSaveFile> owned(file); // the list's objects are the caller's
        // open() takes over the lock, since the process that held it is gone.
        if (!owned->open(QIODevice::ReadOnly)) {
            std::printf("another running editor holds %s\n", qPrintable(owned->fileName()));
            continue;
        }
        std::printf("recovered:\n%s", owned->readAll().constData());
        recovered = true;
        // Done with it: deleting the object releases the lock and removes the
        // file (an editor would first save the text to the document).
    }
    std::printf("left behind now: %lld\n", static_cast<long long>(ZAutoSaveFile::staleFiles(document()).size()));
    return recovered ? 0 : 1;
}
