/*
 * Derives numbered file names and gathers files from several directories. A name is split into
 * base and suffix, the number in the base is raised or added, and the parts are joined again; the
 * search for a free name repeats that step on its own output until the local directory has no such
 * entry. The name is only proposed, not reserved, so another process can still take it before the
 * caller creates the file.
 */
#include "zfileutils.h"

#include <QtCore/qdiriterator.h>
#include <QtCore/qfileinfo.h>
#include <QtCore/qmimedatabase.h>
#include <QtCore/qregularexpression.h>
#include <QtCore/qset.h>
#include <QtCore/qurl.h>

QString ZFileUtils::makeSuggestedName(const QString &oldName)
{
    QString base;
    QString suffix;
    const qsizetype lastDot = oldName.lastIndexOf(QLatin1Char('.'));
    if (lastDot == 0) {
        base = QStringLiteral(".");
        suffix = oldName;
    } else {
        const QString known = QMimeDatabase().suffixForFileName(oldName);
        // For "archive.tar.gz" the known suffix "tar.gz" gives 14 - 6 - 1 = 7, the index of the
        // dot before it. An index of 0 is refused because the base would be empty.
        const qsizetype knownDot = oldName.size() - known.size() - 1;
        if (!known.isEmpty() && knownDot > 0 && oldName.at(knownDot) == QLatin1Char('.')) {
            suffix = QLatin1Char('.') + known;
            base = oldName.left(oldName.size() - suffix.size());
        } else if (lastDot < 0) {
            base = oldName;
        } else {
            base = oldName.left(lastDot);
            suffix = oldName.mid(lastDot);
        }
    }

    // Only the base is searched: a "(3)" in the suffix ("notes.(3)") is not
    // this name's number.
    static const QRegularExpression number(QStringLiteral("\\((\\d+)\\)"));
    QRegularExpressionMatch last;
    // Keeps the last match: "a (1) (4)" becomes "a (1) (5)".
    for (auto it = number.globalMatch(base); it.hasNext();) {
        last = it.next();
    }
    if (!last.hasMatch()) {
        return base + QLatin1String(" (1)") + suffix;
    }
    bool ok = false;
    const int n = last.capturedView(1).toInt(&ok);
    // The sum is made in 64 bits, so 2147483647 does not overflow. Digits too large for an int are
    // replaced by 1.
    const qint64 next = ok ? qint64(n) + 1 : 1;
    base.replace(last.capturedStart(1), last.capturedLength(1), QString::number(next));
    return base + suffix;
}

QString ZFileUtils::suggestName(const QUrl &baseURL, const QString &oldName)
{
    QString suggestion = makeSuggestedName(oldName);
    if (!baseURL.isLocalFile()) {
        return suggestion;
    }
    const QString directory = baseURL.toLocalFile() + QLatin1Char('/');
    for (;;) {
        const QFileInfo entry(directory + suggestion);
        // exists() follows links and is false for a dangling one, hence the second test.
        if (!entry.exists() && !entry.isSymLink()) {
            return suggestion;
        }
        suggestion = makeSuggestedName(suggestion);
    }
}

QStringList ZFileUtils::findAllUniqueFiles(const QStringList &dirs, const QStringList &nameFilters)
{
    QStringList result;
    QSet<QString> seen;
    for (const QString &dir : dirs) {
        // Without QDir::Hidden, hidden files are left out.
        QDirIterator it(dir, nameFilters, QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = it.fileName();
            if (!seen.contains(name)) {
                seen.insert(name);
                result.append(path);
            }
        }
    }
    return result;
}
