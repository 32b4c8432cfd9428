#ifndef ZFILEUTILS_H
#define ZFILEUTILS_H

#include <zw6commons_export.h>

#include <QtCore/qstringlist.h>

class QUrl;

/**
 * Helpers for naming and collecting files. They keep no state and log nothing.
 */
namespace ZFileUtils
{
/**
 * Proposes a new name for @p oldName by numbering it: "file.txt" gives
 * "file (1).txt", "file (1).txt" gives "file (2).txt".
 *
 * The suffix stays as it is: a suffix that Qt's MIME database knows for the
 * name ("archive.tar.gz" gives "archive (1).tar.gz"), otherwise the part from
 * the last dot on. A name whose only dot is its first character keeps the
 * whole name as suffix (".bashrc" gives ". (1).bashrc"). A number is looked
 * for only in the part before the suffix: its last "(n)" becomes "(n+1)",
 * however many digits n has (numbering never starts again at 1); without
 * one, " (1)" is appended to that part.
 *
 * The suggestion is a name that can be created: when it would exceed the
 * 255 bytes (in the file-name encoding) of a file name, the text before the
 * number is shortened at its end, by whole characters and keeping its first
 * one, and if that is not enough the suffix too. Returns an empty string when
 * not even that gives a short enough name (a number of some 250 digits).
 */
ZW6COMMONS_EXPORT QString makeSuggestedName(const QString &oldName);

/**
 * Proposes a new name for @p oldName, as makeSuggestedName() does, that is
 * not taken in the local directory @p baseURL: while an entry of that name
 * exists there (a file, a directory or a symbolic link, even a dangling one),
 * the next suggestion is made from it. For a @p baseURL that is not a local
 * file URL the first suggestion is returned unchecked. Empty when
 * makeSuggestedName() gives no name.
 */
ZW6COMMONS_EXPORT QString suggestName(const QUrl &baseURL, const QString &oldName);

/**
 * Collects the files matching @p nameFilters (wildcards, as QDir takes them)
 * in the directories @p dirs, not recursively, by their full path. Of
 * files with the same name only the one in the first of @p dirs that holds
 * it is listed; within a directory the order is that of QDirIterator.
 */
ZW6COMMONS_EXPORT QStringList findAllUniqueFiles(const QStringList &dirs, const QStringList &nameFilters = {});
} // namespace ZFileUtils

#endif
