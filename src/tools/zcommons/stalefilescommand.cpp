// zcommons stale-files [APPNAME]: auto-save files left behind, with their
// documents and whether their owners still run.

#include "command.h"

#include <ZAutoSaveFile>

#include <QtCore/qdir.h>
#include <QtCore/qlockfile.h>
#include <QtCore/qstandardpaths.h>
#include <QtCore/qsysinfo.h>

#include <memory>

#include <cerrno>
#include <signal.h>

namespace
{
// The applications that have a stale-files directory ("stalefiles/<name>"
// below a generic data location, where ZAutoSaveFile keeps its files).
QStringList applications()
{
    QStringList names;
    const QStringList locations = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    for (const QString &location : locations) {
        // A location without a "stalefiles" directory yields an empty list and adds nothing.
        // Hidden is set so that applications whose name starts with a dot are found too.
        names += QDir(location + QLatin1String("/stalefiles"))
                     .entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }
    // An application can have a directory in several locations, and each list is sorted only by
    // itself. For example, "b", "c" from one and "a", "b" from the next become "a", "b", "c".
    names.sort();
    names.removeDuplicates();
    return names;
}

// Signal 0 delivers nothing and only tests whether the process exists. EPERM means that it does
// but belongs to another user, so that counts as running. The check for a positive id must come
// first: kill() takes 0 and negative values as process groups.
bool processRuns(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// What the lock file beside an auto-save file says about its owner.
QString ownerText(const QString &file)
{
    // The lock object is used just to read the file's contents. It never tries to take the lock,
    // so a running owner is not disturbed.
    const QLockFile lock(file + QLatin1String(".lock"));
    qint64 pid = 0;
    QString host;
    QString application;
    if (!lock.getLockInfo(&pid, &host, &application)) {
        return ZCommonsTool::tr("none (no lock file)");
    }
    // A process id means something only on the machine that issued it, so this must precede
    // processRuns(), which would test an unrelated local process. A lock without a host name is
    // treated as local.
    if (!host.isEmpty() && host != QSysInfo::machineHostName()) {
        return ZCommonsTool::tr("process %1 on host %2, which cannot be checked from here").arg(pid).arg(host);
    }
    return processRuns(pid) ? ZCommonsTool::tr("running (process %1)").arg(pid)
                            : ZCommonsTool::tr("ended (process %1)").arg(pid);
}

CommandUsage staleFilesUsage()
{
    return { ZCommonsTool::tr("Lists auto-save files that applications left behind, with their documents and whether "
                              "their owners still run. Nothing is opened or changed."),
             {},
             { { QStringLiteral("APPNAME"),
                 ZCommonsTool::tr("The application whose files to list; all applications when omitted."),
                 QStringLiteral("[APPNAME]") } } };
}

int runStaleFiles(const QCommandLineParser &parser)
{
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        return Tool::fail(ZCommonsTool::tr("stale-files takes at most one application name"));
    }
    // An empty argument is not the same as an omitted one: without this check it would be passed
    // on as an application name instead of listing all applications.
    if (positional.size() == 1 && positional.first().isEmpty()) {
        return Tool::emptyArgument(QStringLiteral("APPNAME"));
    }

    // Counts across all applications, since both the separator lines and the closing message
    // depend on the total.
    int count = 0;
    const QStringList names = positional.isEmpty() ? applications() : positional;
    for (const QString &name : names) {
        // The list holds raw pointers that this loop must free. Each object lives for one turn, so
        // its file name and document have to be read within that turn.
        const QList<ZAutoSaveFile *> files = ZAutoSaveFile::allStaleFiles(name);
        for (ZAutoSaveFile *file : files) {
            // Deleting an object that never took the lock leaves the file alone.
            const std::unique_ptr<ZAutoSaveFile> owned(file);
            // The blank line goes before each record but the first, so three files are parted by
            // two blank lines with none at the end.
            if (count > 0) {
                Tool::out(QString());
            }
            ++count;
            Tool::outTable({ { ZCommonsTool::tr("File"), file->fileName() },
                             { ZCommonsTool::tr("Application"), name },
                             { ZCommonsTool::tr("Document"), file->managedFile().path() },
                             { ZCommonsTool::tr("Owner"), ownerText(file->fileName()) } });
        }
    }
    // Finding nothing is a normal result: it is reported in words and the exit status stays 0.
    if (count == 0) {
        Tool::out(ZCommonsTool::tr("No stale files."));
    }
    return 0;
}
} // namespace

ZCOMMONS_REGISTER_COMMAND(stale_files, "stale-files",
                          QT_TRANSLATE_NOOP("ZCommonsTool", "Lists auto-save files left behind by applications."),
                          staleFilesUsage, runStaleFiles);
