#include "zstringhandler.h"

#include "zurlprefix_p.h"

#include <QtCore/qregularexpression.h>

#include <algorithm>

namespace
{
const QLatin1String ellipsis("...");

constexpr char16_t zeroWidthSpace = 0x200B;
constexpr char16_t wordJoiner = 0x2060;

// Code units up to this value are kept by obscure(). The others are mapped by
// u -> obscureKey - u (mod 2^16), which with this key is a pairing of
// [obscureThreshold + 1, 0xFFFF] onto itself, so obscure() undoes itself.
constexpr char16_t obscureThreshold = 0x21;
constexpr quint32 obscureKey = 0x10000 + obscureThreshold;

// Walks the occurrences of a separator through nextMatch(&start, &end) and
// cuts str at them: empty pieces are dropped, and once max - 1 pieces are
// kept (for max other than 0) the rest of str is the last piece.
template<typename NextMatch>
QStringList splitAtMatches(QStringView str, int max, NextMatch nextMatch)
{
    QStringList list;
    if (str.isEmpty()) {
        return list;
    }
    // qsizetype keeps max - 1 from overflowing for INT_MIN.
    const qsizetype limit = qsizetype(max) - 1;
    qsizetype start = 0;
    qsizetype matchStart = 0;
    qsizetype matchEnd = 0;
    while ((max == 0 || list.size() < limit) && nextMatch(&matchStart, &matchEnd)) {
        if (matchStart > start) {
            list.append(str.mid(start, matchStart - start).toString());
        }
        start = matchEnd;
    }
    if (start < str.size()) {
        list.append(str.mid(start).toString());
    }
    return list;
}

// The first n code units of text, one fewer when the n-th is the high half
// of a surrogate pair: a shortened text never holds half a character.
QStringView leftWhole(QStringView text, qsizetype n)
{
    if (n > 0 && n < text.size() && text.at(n - 1).isHighSurrogate() && text.at(n).isLowSurrogate()) {
        --n;
    }
    return text.left(n);
}

// The last n code units of text, one fewer when they would start with the low
// half of a surrogate pair.
QStringView rightWhole(QStringView text, qsizetype n)
{
    const qsizetype from = text.size() - n;
    if (n > 0 && from > 0 && text.at(from).isLowSurrogate() && text.at(from - 1).isHighSurrogate()) {
        --n;
    }
    return text.right(n);
}

bool isWideScript(QChar::Script script)
{
    switch (script) {
    case QChar::Script_Han:
    case QChar::Script_Hangul:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Yi:
        return true;
    default:
        return false;
    }
}
} // namespace

QString ZStringHandler::capwords(const QString &text)
{
    if (text.isEmpty()) {
        return text;
    }
    const qsizetype size = text.size();
    qsizetype begin = 0;
    while (begin < size && text.at(begin).isSpace()) {
        ++begin;
    }
    qsizetype end = size;
    while (end > begin && text.at(end - 1).isSpace()) {
        --end;
    }
    QString result = text;
    // Words start at the first character of the trimmed text and after every
    // single space inside it; the outer white space stays as it was.
    bool wordStart = true;
    for (qsizetype i = begin; i < end; ++i) {
        const QChar c = result.at(i);
        if (wordStart) {
            result[i] = c.toUpper();
        }
        wordStart = c == QLatin1Char(' ');
    }
    return result;
}

QStringList ZStringHandler::capwords(const QStringList &list)
{
    QStringList result = list;
    for (QString &item : result) {
        if (!item.isEmpty()) {
            item[0] = item.at(0).toUpper();
        }
    }
    return result;
}

QString ZStringHandler::lsqueeze(const QString &str, int maxlen)
{
    if (str.size() <= maxlen) {
        return str;
    }
    const QStringView kept = maxlen < 3 ? QStringView(str) : rightWhole(str, maxlen - 3);
    return ellipsis + kept;
}

QString ZStringHandler::csqueeze(const QString &str, int maxlen)
{
    if (maxlen <= 3 || str.size() <= maxlen) {
        return str;
    }
    const qsizetype part = (maxlen - 3) / 2;
    return leftWhole(str, part) + ellipsis + rightWhole(str, part);
}

QString ZStringHandler::rsqueeze(const QString &str, int maxlen)
{
    if (str.size() <= maxlen) {
        return str;
    }
    const QStringView kept = maxlen < 3 ? QStringView(str) : leftWhole(str, maxlen - 3);
    return kept + ellipsis;
}

QStringList ZStringHandler::perlSplit(QStringView sep, QStringView str, int max)
{
    qsizetype from = 0;
    if (sep.isEmpty()) {
        // The empty separator occurs before every character and at the end,
        // so every character becomes a piece of its own.
        return splitAtMatches(str, max, [&](qsizetype *matchStart, qsizetype *matchEnd) {
            if (from > str.size()) {
                return false;
            }
            *matchStart = *matchEnd = from;
            const bool pair
                = from + 1 < str.size() && str.at(from).isHighSurrogate() && str.at(from + 1).isLowSurrogate();
            from += pair ? 2 : 1;
            return true;
        });
    }
    return splitAtMatches(str, max, [&](qsizetype *matchStart, qsizetype *matchEnd) {
        const qsizetype at = str.indexOf(sep, from, Qt::CaseSensitive);
        if (at < 0) {
            return false;
        }
        *matchStart = at;
        *matchEnd = from = at + sep.size();
        return true;
    });
}

QStringList ZStringHandler::perlSplit(const QString &sep, const QString &str, int max)
{
    return perlSplit(QStringView(sep), QStringView(str), max);
}

QStringList ZStringHandler::perlSplit(const QChar &sep, const QString &str, int max)
{
    return perlSplit(QStringView(&sep, 1), QStringView(str), max);
}

QStringList ZStringHandler::perlSplit(const QRegularExpression &sep, const QString &str, int max)
{
    if (str.isEmpty()) {
        return QStringList();
    }
    QRegularExpression expression = sep;
    expression.setPatternOptions(QRegularExpression::UseUnicodePropertiesOption);
    QRegularExpressionMatchIterator it = expression.globalMatch(str);
    return splitAtMatches(str, max, [&](qsizetype *matchStart, qsizetype *matchEnd) {
        if (!it.hasNext()) {
            return false;
        }
        const QRegularExpressionMatch match = it.next();
        *matchStart = match.capturedStart();
        *matchEnd = match.capturedEnd();
        return true;
    });
}

QString ZStringHandler::tagUrls(const QString &text)
{
    // The character class stops at white space, quotes and angle brackets, so
    // a link never reaches outside its attribute or element.
    static const QRegularExpression urlExpression(QLatin1String("((?:") + ZUrlPrefix::tagUrlsAlternation()
                                                      + QLatin1String(")[\\d\\w./,:_~?=&;#@\\-+%$()]+)"),
                                                  QRegularExpression::UseUnicodePropertiesOption);
    const QString anchor = QStringLiteral("<a href=\"\\1\">\\1</a>");

    // The expression matches nothing at all in a text that is not valid
    // UTF-16. An address never holds a lone surrogate, and the only look
    // beyond what a match takes is for a "." after "www.", so linking the
    // stretches between lone surrogates one by one gives the same links.
    const qsizetype size = text.size();
    QString result;
    qsizetype from = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (!c.isSurrogate()) {
            continue;
        }
        if (c.isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        result += text.mid(from, i - from).replace(urlExpression, anchor);
        result += c;
        from = i + 1;
    }
    if (from == 0) {
        return QString(text).replace(urlExpression, anchor);
    }
    result += text.mid(from).replace(urlExpression, anchor);
    return result;
}

QString ZStringHandler::obscure(const QString &str)
{
    QString result = str;
    for (QChar &c : result) {
        const char16_t u = c.unicode();
        if (u > obscureThreshold) {
            c = QChar(char16_t((obscureKey - u) & 0xFFFF));
        }
    }
    return result;
}

QString ZStringHandler::preProcessWrap(const QString &text)
{
    const qsizetype size = text.size();
    const bool hasSpace = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.isSpace();
    });

    QString result;
    result.reserve(size + size / 4);
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        const bool opening = c == QLatin1Char('(') || c == QLatin1Char('{') || c == QLatin1Char('[');
        const bool closing = c == QLatin1Char(')') || c == QLatin1Char('}') || c == QLatin1Char(']');
        const bool quote = c == QLatin1Char('\'');
        const bool breakAfter = closing || c.isPunct() || c.isSymbol();
        const bool prevIsSpace
            = i == 0 || text.at(i - 1).isSpace() || (!result.isEmpty() && result.back() == QChar(zeroWidthSpace));

        if (opening && !prevIsSpace) {
            result += QChar(zeroWidthSpace);
        }
        if (quote && !prevIsSpace) {
            result += QChar(wordJoiner);
        }
        result += c;

        const bool last = i + 1 == size;
        const bool nextIsSpace = last || text.at(i + 1).isSpace();
        const bool nextIsUpper = !last && text.at(i + 1).isUpper();
        if ((c.isLower() && nextIsUpper && !hasSpace) || (breakAfter && !opening && !nextIsSpace && !quote)) {
            result += QChar(zeroWidthSpace);
        }
    }
    return result;
}

int ZStringHandler::logicalLength(const QString &text)
{
    int length = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 < size && text.at(i + 1).isLowSurrogate()) {
                const char32_t ucs4 = QChar::surrogateToUcs4(c, text.at(i + 1));
                ++i;
                length += isWideScript(QChar::script(ucs4)) ? 2 : 1;
            } else {
                length += 2; // an unpaired high surrogate is counted as wide
            }
            continue;
        }
        length += isWideScript(c.script()) ? 2 : 1;
    }
    return length;
}
