// zcommons fstype: the kind of file system that paths lie on.

#include "command.h"

#include <ZFileSystemType>

#include <QtCore/qdir.h>

namespace
{
// Looks up the file system of each path, prints the results as one table and then reports the
// paths whose type came back unknown. fsTypeUsage describes the arguments, runFsType does the
// work, and the registration at the end ties both to the command name. homeFileSystem makes the
// same two library calls for the home directory and supplies a row of the info command.
CommandUsage fsTypeUsage()
{
    return { ZCommonsTool::tr("Shows the file system of each path: NFS, SMB, FAT, RAMFS, NTFS, ExFAT, FUSE or Other, "
                              "as the network-mount settings or else the kernel tell."),
             {},
             { { QStringLiteral("PATH"), ZCommonsTool::tr("An existing file or directory."),
                 QStringLiteral("PATH...") } } };
}

int runFsType(const QCommandLineParser &parser)
{
    const QStringList paths = parser.positionalArguments();
    if (paths.isEmpty()) {
        return Tool::fail(ZCommonsTool::tr("fstype needs at least one path"));
    }
    QList<std::pair<QString, QString>> rows;
    QStringList failed;
    for (const QString &path : paths) {
        const ZFileSystemType::Type type = ZFileSystemType::fileSystemType(path);
        // An unknown path still gets its row below, so the table keeps one row per argument in the
        // order given; the errors follow after the table.
        if (type == ZFileSystemType::TypeUnknown) {
            failed.append(path);
        }
        rows.append({ path, ZFileSystemType::fileSystemName(type) });
    }
    Tool::outTable(rows);
    for (const QString &path : std::as_const(failed)) {
        Tool::fail(ZCommonsTool::tr("the file system of \"%1\" cannot be read").arg(path));
    }
    return failed.isEmpty() ? 0 : 1;
}
} // namespace

QString Info::homeFileSystem()
{
    return ZFileSystemType::fileSystemName(ZFileSystemType::fileSystemType(QDir::homePath()));
}

ZCOMMONS_REGISTER_COMMAND(fstype, "fstype",
                          QT_TRANSLATE_NOOP("ZCommonsTool", "Shows the kind of file system that paths lie on."),
                          fsTypeUsage, runFsType);
