#ifndef ZBACKUP_H
#define ZBACKUP_H

#include <zw6commons_export.h>

#include <QtCore/qstring.h>

/**
 * Backup copies of a file, made before the file is overwritten.
 *
 * A backup is first copied to a temporary name beside it and then renamed
 * into place, so a copy that fails (a missing or unreadable file, a full
 * disk) leaves every existing backup as it was. The functions keep no state
 * and log nothing.
 */
namespace ZBackup
{
/**
 * Copies @p filename to its simple backup: @p filename followed by
 * @p backupExtension, or, when @p backupDir is not empty, the file's name
 * followed by @p backupExtension in @p backupDir. An existing backup is
 * replaced.
 *
 * Returns whether the copy was made; false when the file does not exist or
 * cannot be copied (the old backup is then kept).
 */
ZW6COMMONS_EXPORT bool simpleBackupFile(const QString &filename, const QString &backupDir = QString(),
                                        const QString &backupExtension = QStringLiteral("~"));

/**
 * Copies @p filename to backup number 1 of a rotating series, after moving
 * each older backup i to number i + 1.
 *
 * Backup i is named @p filename + "." + i + @p backupExtension, or, with a
 * @p backupDir, the file's name + "." + i + @p backupExtension in that
 * directory; 1 is the newest. Before the rotation, backups numbered
 * @p maxBackups or higher are deleted, so at most @p maxBackups remain
 * (with @p maxBackups 0, only the new one). Files whose number does not
 * parse are left alone.
 *
 * @p backupExtension must not be empty: without it, any file named
 * @p filename + "." + a number (a user's "app.2024" beside "app") would be
 * taken for a backup. An empty extension makes the call return false at
 * once, touching nothing. With an extension, a file named like backup i is
 * taken for one, even when it is rather the simple backup of another file
 * ("report.2024~" beside "report" and "report.2024").
 *
 * Returns whether the copy was made. When it cannot be made, nothing is
 * deleted or moved. Failures to delete or move an old backup are ignored.
 */
ZW6COMMONS_EXPORT bool numberedBackupFile(const QString &filename, const QString &backupDir = QString(),
                                          const QString &backupExtension = QStringLiteral("~"),
                                          unsigned int maxBackups = 10);
} // namespace ZBackup

#endif
