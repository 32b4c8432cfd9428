// zcommons fstype: the kind of file system that paths lie on.

#include "command.h"

#include <ZFileSystemType>

#include <QtCore/qdir.h>

namespace
{
// Looks up the file system type of the given paths, prints them as one table and then reports the
// paths whose type is unknown. One bad path does not stop the others, but it makes the exit status
// 1. The same lookup, applied to the home directory, supplies a line for the info command.
int runFsType(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        ZCommonsTool::tr("Shows the file system of each path: NFS, SMB, FAT, RAMFS, NTFS, ExFAT, FUSE or Other, "
                         "as the network-mount settings or else the kernel tell."));
    parser.addPositionalArgument(QStringLiteral("path"), ZCommonsTool::tr("An existing file or directory."),
                                 QStringLiteral("PATH..."));
    int status = 0;
    if (!Tool::parse(parser, arguments, &status)) {
        return status;
    }
    const QStringList paths = parser.positionalArguments();
    if (paths.isEmpty()) {
        return Tool::fail(ZCommonsTool::tr("fstype needs at least one path"));
    }
    QList<std::pair<QString, QString>> rows;
    QStringList failed;
    for (const QString &path : paths) {
        const ZFileSystemType::Type type = ZFileSystemType::fileSystemType(path);
        if (type == ZFileSystemType::TypeUnknown) {
            // The path is remembered for the error below and still gets its row, so the table has
            // one row for each argument in the order given.
            failed.append(path);
        }
        rows.append({ path, ZFileSystemType::fileSystemName(type) });
    }
    Tool::outTable(rows);
    // The return value of Tool::fail is dropped here, as the exit status comes from the list of
    // failures.
    for (const QString &path : std::as_const(failed)) {
        Tool::fail(ZCommonsTool::tr("the file system of \"%1\" cannot be read").arg(path));
    }
    return failed.isEmpty() ? 0 : 1;
}

// Reports no error: an unknown type is simply shown under the name the library gives it.
QString homeFileSystem()
{
    return ZFileSystemType::fileSystemName(ZFileSystemType::fileSystemType(QDir::homePath()));
}
} // namespace

ZCOMMONS_REGISTER_COMMAND(fstype, "fstype",
                          QT_TRANSLATE_NOOP("ZCommonsTool", "Shows the kind of file system that paths lie on."),
                          runFsType);
ZCOMMONS_REGISTER_INFO(homefs, 70, QT_TRANSLATE_NOOP("ZCommonsTool", "Home file system"), homeFileSystem);
