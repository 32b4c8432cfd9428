// Checks that an HTML fragment made by ZTextToHTML holds no markup but the
// library's own; shared by the test and the fuzz target.

#ifndef HTMLSAFETY_H
#define HTMLSAFETY_H

#include <QtCore/qlist.h>
#include <QtCore/qstring.h>

namespace HtmlSafety
{
/** @p text without its white space, to compare texts whose spacing may differ. */
inline QString withoutWhiteSpace(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (!c.isSpace()) {
            out += c;
        }
    }
    return out;
}

inline qsizetype entityLength(QStringView html, qsizetype at)
{
    for (const char *entity : { "&amp;", "&lt;", "&gt;", "&quot;", "&nbsp;" }) {
        if (html.mid(at).startsWith(QLatin1String(entity))) {
            return qsizetype(qstrlen(entity));
        }
    }
    return 0;
}

/**
 * Returns what is wrong with @p html, or an empty string when it is safe:
 * only <a href="...">, <b>, <i>, <u>, <s>, <br /> and their closing tags,
 * properly nested and with no link inside a link; every & starting one of
 * the entities the library writes; no bare <, > or " in the text; an href
 * value free of < > and with every & an entity. When @p text is given, it
 * receives the fragment's text with the tags removed and entities decoded.
 */
inline QString violation(const QString &html, QString *text = nullptr)
{
    QList<QChar> open;
    const auto at = [&](qsizetype i) {
        return QStringLiteral(" at %1 in \"%2\"").arg(i).arg(html);
    };
    for (qsizetype i = 0; i < html.size();) {
        const QChar c = html[i];
        const QStringView rest = QStringView(html).mid(i);
        if (c == QLatin1Char('&')) {
            const qsizetype length = entityLength(html, i);
            if (!length) {
                return QStringLiteral("bare &") + at(i);
            }
            if (text) {
                const QStringView entity = rest.left(length);
                *text += entity == QLatin1String("&amp;") ? QLatin1Char('&')
                    : entity == QLatin1String("&lt;")     ? QLatin1Char('<')
                    : entity == QLatin1String("&gt;")     ? QLatin1Char('>')
                    : entity == QLatin1String("&quot;")   ? QLatin1Char('"')
                                                          : QLatin1Char(' ');
            }
            i += length;
            continue;
        }
        if (c == QLatin1Char('>') || c == QLatin1Char('"')) {
            return QStringLiteral("bare ") + c + at(i);
        }
        if (c != QLatin1Char('<')) {
            if (text) {
                *text += c;
            }
            ++i;
            continue;
        }
        if (rest.startsWith(QLatin1String("<br />"))) {
            i += 6;
            continue;
        }
        if (rest.startsWith(QLatin1String("<a href=\""))) {
            if (open.contains(QLatin1Char('a'))) {
                return QStringLiteral("link inside a link") + at(i);
            }
            qsizetype j = i + 9;
            for (; j < html.size() && html[j] != QLatin1Char('"'); ++j) {
                if (html[j] == QLatin1Char('<') || html[j] == QLatin1Char('>')) {
                    return QStringLiteral("< or > in an href") + at(j);
                }
                if (html[j] == QLatin1Char('&')) {
                    const qsizetype length = entityLength(html, j);
                    if (!length) {
                        return QStringLiteral("bare & in an href") + at(j);
                    }
                    j += length - 1;
                }
            }
            if (!QStringView(html).mid(j).startsWith(QLatin1String("\">"))) {
                return QStringLiteral("unterminated href") + at(i);
            }
            open.append(QLatin1Char('a'));
            i = j + 2;
            continue;
        }
        bool tag = false;
        for (QChar name :
             { QLatin1Char('a'), QLatin1Char('b'), QLatin1Char('i'), QLatin1Char('u'), QLatin1Char('s') }) {
            if (name != QLatin1Char('a') && rest.startsWith(QString(QLatin1Char('<') + name + QLatin1Char('>')))) {
                open.append(name);
                i += 3;
                tag = true;
                break;
            }
            if (rest.startsWith(QString(QLatin1String("</") + name + QLatin1Char('>')))) {
                if (open.isEmpty() || open.last() != name) {
                    return QStringLiteral("misnested </%1>").arg(name) + at(i);
                }
                open.removeLast();
                i += 4;
                tag = true;
                break;
            }
        }
        if (!tag) {
            return QStringLiteral("foreign markup") + at(i);
        }
    }
    if (!open.isEmpty()) {
        return QStringLiteral("unclosed <%1> in \"%2\"").arg(open.last()).arg(html);
    }
    return QString();
}
} // namespace HtmlSafety

#endif
