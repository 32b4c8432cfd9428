#include "zbackup.h"

#include <ZRandom>

#include <QtCore/qdir.h>
#include <QtCore/qfile.h>
#include <QtCore/qfileinfo.h>

#include <algorithm>

#include <stdio.h>

namespace
{
// Copies @p source to a new file beside @p target, named after it, and
// returns the new file's path (empty when the copy failed). The copy is
// renamed to @p target afterwards, so @p target never holds a partial copy
// and keeps its old contents when the copy fails.
QString copyBeside(const QString &source, const QString &target)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString candidate = target + QLatin1Char('.') + ZRandom::randomString(6);
        if (QFile::copy(source, candidate)) {
            return candidate;
        }
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink()) {
            // Not a name that another process took first: the copy itself failed.
            return QString();
        }
    }
    return QString();
}
} // namespace

bool ZBackup::simpleBackupFile(const QString &filename, const QString &backupDir, const QString &backupExtension)
{
    const QString base
        = backupDir.isEmpty() ? filename : QString(backupDir + QLatin1Char('/') + QFileInfo(filename).fileName());
    const QString target = base + backupExtension;
    const QString temporary = copyBeside(filename, target);
    if (temporary.isEmpty()) {
        return false;
    }
    // rename(2) replaces an old backup in one step.
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

bool ZBackup::numberedBackupFile(const QString &filename, const QString &backupDir, const QString &backupExtension,
                                 unsigned int maxBackups)
{
    // Without an extension every "name.N" beside the file would count as a
    // backup, and the user's own "app.2024" would be deleted as one.
    if (backupExtension.isEmpty()) {
        return false;
    }
    const QFileInfo info(filename);
    const QString name = info.fileName();
    const QString stem
        = (backupDir.isEmpty() ? filename : QString(backupDir + QLatin1Char('/') + name)) + QLatin1Char('.');
    const auto backupName = [&](unsigned int number) -> QString {
        return stem + QString::number(number) + backupExtension;
    };

    // The new copy is made first, under a temporary name: when it fails, no
    // old backup has been deleted or moved yet.
    const QString first = backupName(1);
    const QString temporary = copyBeside(filename, first);
    if (temporary.isEmpty()) {
        return false;
    }

    // Only this file's backups: its exact name, a dot, a number and the
    // extension, compared case-sensitively (the backups of "Notes.txt" or of
    // "notes.txt.old" are not those of "notes.txt").
    const QDir dir(backupDir.isEmpty() ? info.path() : backupDir);
    const QString prefix = name + QLatin1Char('.');
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    QList<unsigned int> kept;
    for (const QString &entry : entries) {
        if (entry.size() <= prefix.size() + backupExtension.size() || !entry.startsWith(prefix)
            || !entry.endsWith(backupExtension)) {
            continue;
        }
        bool ok = false;
        const unsigned int number
            = QStringView(entry).mid(prefix.size(), entry.size() - prefix.size() - backupExtension.size()).toUInt(&ok);
        if (!ok) {
            continue;
        }
        if (number >= maxBackups) {
            QFile::remove(dir.filePath(entry));
        } else if (number > 0) {
            // A backup numbered 0 is kept where it is.
            kept.append(number);
        }
    }
    // Newest last: each backup moves up one number into the place the one
    // above it has just left.
    std::sort(kept.begin(), kept.end(), std::greater<unsigned int>());
    for (unsigned int number : std::as_const(kept)) {
        QFile::rename(backupName(number), backupName(number + 1));
    }
    // Never over an old backup 1 that could not be moved away.
    if (!QFile::rename(temporary, first)) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}
