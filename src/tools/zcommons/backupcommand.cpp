// zcommons backup FILE [--dir DIR] [--suffix X] [--numbered N]: a backup copy of a file.

#include "command.h"

#include <ZBackup>

#include <QtCore/qfileinfo.h>

#include <limits>

namespace
{
// Only --suffix has a default, so runBackup() reads "~" when that option is absent, gets an empty
// string for --dir, and has to ask isSet() about --numbered.
CommandUsage backupUsage()
{
    return {
        ZCommonsTool::tr("Copies a file to its backup, replacing an older one, or to backup 1 of a numbered series."),
        { { QStringLiteral("dir"), ZCommonsTool::tr("Put the backup into this directory instead of beside the file."),
            QStringLiteral("DIR") },
          { QStringLiteral("suffix"), ZCommonsTool::tr("Append this to the backup's name (default: ~)."),
            QStringLiteral("SUFFIX"), QStringLiteral("~") },
          { QStringLiteral("numbered"),
            ZCommonsTool::tr("Keep a series of at most N numbered backups, 1 the newest, moving the older ones up."),
            QStringLiteral("N") } },
        { { QStringLiteral("FILE"), ZCommonsTool::tr("The file to back up."), QString() } }
    };
}

int runBackup(const QCommandLineParser &parser)
{
    int status = 0;
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1) {
        return Tool::fail(ZCommonsTool::tr("backup takes exactly one file"));
    }
    const QString file = positional.first();
    // isFile() follows symbolic links, so a link to a regular file passes, while a directory or a
    // missing path is refused.
    if (!QFileInfo(file).isFile()) {
        return Tool::fail(ZCommonsTool::tr("\"%1\" is not a file").arg(file));
    }
    const QString dir = parser.value(QStringLiteral("dir"));
    if (!dir.isEmpty() && !QFileInfo(dir).isDir()) {
        return Tool::fail(ZCommonsTool::tr("\"%1\" is not a directory").arg(dir));
    }
    const QString suffix = parser.value(QStringLiteral("suffix"));
    // Without a suffix the backup would be the file itself.
    if (suffix.isEmpty()) {
        return Tool::fail(ZCommonsTool::tr("--suffix must not be empty"));
    }
    // The stem serves only the printed path and the error message; ZBackup gets the file,
    // directory and suffix separately. With --dir /tmp, the file /a/b.txt gives the stem
    // /tmp/b.txt.
    const QString stem = dir.isEmpty() ? file : dir + QLatin1Char('/') + QFileInfo(file).fileName();

    QString backup;
    bool done = false;
    if (parser.isSet(QStringLiteral("numbered"))) {
        // The range ends at the largest uint, so the cast in the call below loses nothing, and 0
        // is refused. On a bad value wholeNumber() has already printed the error and set status.
        const std::optional<qulonglong> maxBackups
            = Tool::wholeNumber(parser.value(QStringLiteral("numbered")), 1, std::numeric_limits<uint>::max(),
                                QStringLiteral("--numbered"), &status);
        if (!maxBackups) {
            return status;
        }
        // The number stands before the suffix, as in b.txt.1~. Number 1 is the newest of the
        // series, so this names the copy just made.
        backup = stem + QLatin1String(".1") + suffix;
        done = ZBackup::numberedBackupFile(file, dir, suffix, uint(*maxBackups));
    } else {
        backup = stem + suffix;
        done = ZBackup::simpleBackupFile(file, dir, suffix);
    }
    if (!done) {
        return Tool::fail(ZCommonsTool::tr("cannot back up \"%1\" to \"%2\"").arg(file, backup));
    }
    // Escaped, so that a name holding a newline still takes one line of output.
    Tool::out(Tool::escaped(backup));
    return 0;
}
} // namespace

ZCOMMONS_REGISTER_COMMAND(backup, "backup", QT_TRANSLATE_NOOP("ZCommonsTool", "Makes a backup copy of a file."),
                          backupUsage, runBackup);
