#include "zfileutils.h"

#include <QtCore/qdiriterator.h>
#include <QtCore/qfile.h>
#include <QtCore/qfileinfo.h>
#include <QtCore/qmimedatabase.h>
#include <QtCore/qregularexpression.h>
#include <QtCore/qset.h>
#include <QtCore/qtextboundaryfinder.h>
#include <QtCore/qurl.h>

#include <limits.h>

namespace
{
// The longest file name, in bytes, that file systems take.
constexpr qsizetype MaxNameBytes = NAME_MAX;

qsizetype nameBytes(QStringView name)
{
    return QFile::encodeName(name.toString()).size();
}

// @p digits, a decimal number of any length, plus one, without leading zeros.
QString incremented(QStringView digits)
{
    while (digits.size() > 1 && digits.front() == QLatin1Char('0')) {
        digits = digits.mid(1);
    }
    QString result = digits.toString();
    for (qsizetype i = result.size() - 1; i >= 0; --i) {
        if (result.at(i) != QLatin1Char('9')) {
            result[i] = QChar(result.at(i).unicode() + 1);
            return result;
        }
        result[i] = QLatin1Char('0');
    }
    return QLatin1Char('1') + result;
}

// Drops whole characters from the end of @p text, but not the first @p keep,
// until @p fits() holds.
template<typename Fits>
void shortenEnd(QString &text, int keep, Fits fits)
{
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    qsizetype minimum = 0;
    for (int n = 0; n < keep && minimum < text.size(); ++n) {
        minimum = boundaries.toNextBoundary();
    }
    boundaries.toEnd();
    while (text.size() > minimum && !fits()) {
        text.truncate(qMax(boundaries.toPreviousBoundary(), minimum));
    }
}
} // namespace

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
    for (auto it = number.globalMatch(base); it.hasNext();) {
        last = it.next();
    }
    // The name is the stem, then the numbered part (with the spaces before
    // it), then the suffix.
    QString stem;
    QString numbered;
    if (!last.hasMatch()) {
        stem = base;
        numbered = QStringLiteral(" (1)");
    } else {
        // Counted in decimal digits, so that numbering never wraps around.
        stem = base.left(last.capturedStart(0));
        numbered = base.mid(last.capturedStart(0));
        numbered.replace(last.capturedStart(1) - last.capturedStart(0), last.capturedLength(1),
                         incremented(last.capturedView(1)));
        while (stem.endsWith(QLatin1Char(' '))) {
            stem.chop(1);
            numbered.prepend(QLatin1Char(' '));
        }
    }
    // A suggestion must be a name that can be created: the stem gives way
    // first, then the suffix.
    const auto fits = [&] {
        return nameBytes(QString(stem + numbered + suffix)) <= MaxNameBytes;
    };
    shortenEnd(stem, 1, fits);
    shortenEnd(suffix, 0, fits);
    if (!fits()) {
        return QString();
    }
    return stem + numbered + suffix;
}

QString ZFileUtils::suggestName(const QUrl &baseURL, const QString &oldName)
{
    QString suggestion = makeSuggestedName(oldName);
    if (!baseURL.isLocalFile()) {
        return suggestion;
    }
    const QString directory = baseURL.toLocalFile() + QLatin1Char('/');
    // The numbers only grow, so this ends once past the names that exist.
    while (!suggestion.isEmpty()) {
        const QFileInfo entry(directory + suggestion);
        if (!entry.exists() && !entry.isSymLink()) {
            return suggestion;
        }
        suggestion = makeSuggestedName(suggestion);
    }
    return suggestion;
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
