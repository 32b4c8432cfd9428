/*
 * Turns plain text into HTML in one forward pass: ordinary characters extend a pending run, while
 * special ones write that run out and then their own replacement. Links and emphasis go through
 * scanner.pos: convert() sets it to the current index, a successful match leaves it on the last
 * character consumed, and tookMarkup() brings the loop up to that point. Output, run start and
 * column are never reset, so an object serves a single convert() call.
 */
#include "ztexttohtmlconverter_p.h"

#include "zhtmlescape_p.h"
#include "zsmileys_p.h"

namespace
{
const QLatin1String nbsp("&nbsp;");
}

ZTextToHtmlConverter::ZTextToHtmlConverter(const QString &text, ZTextToHTML::Options options, int maxUrlLen,
                                           int maxAddressLen)
    : text(text)
    , size(text.size())
    , keepSpacing(options & ZTextToHTML::KeepSpacing)
    , links(!(options & ZTextToHTML::SkipLinks))
    , phones(links && (options & ZTextToHTML::LinkPhoneNumbers))
    , emphasis(options & ZTextToHTML::EmphasisMarkup)
    , smileys(options & ZTextToHTML::EmojiSmileys)
    , scanner(text, maxUrlLen, maxAddressLen)
{ }

QString ZTextToHtmlConverter::convert()
{
    result.reserve(size + size / 8 + 16);
    for (qsizetype p = 0; p < size; ++p, ++x) {
        const QChar c = text[p];
        const unsigned char cls = ZTextToHtmlScanner::classOf(c);
        if (cls == ZTextToHtmlScanner::Plain) {
            startOfLine = false;
            continue;
        }
        const char16_t u = c.unicode();

        if (keepSpacing && u == u'\t') {
            flush(p);
            writeTab();
            runStart = p + 1;
            continue;
        }
        if (keepSpacing && u == u' ') {
            flush(p);
            writeSpace(p);
            runStart = p + 1;
            continue;
        }
        if (u == u'\n') {
            flush(p);
            writeLineBreak();
            runStart = p + 1;
            continue;
        }
        // Comes before the recognisers, so a character that needs escaping never starts a link or
        // emphasis.
        const QLatin1String entity = ZHtmlEscape::entity(u);
        if (!entity.isEmpty()) {
            flush(p);
            result += entity;
            startOfLine = false;
            runStart = p + 1;
            continue;
        }

        if (links) {
            scanner.pos = p;
            if (cls & ZTextToHtmlScanner::UrlStart) {
                bool badUrl = false;
                if (writeUrl(p, &badUrl)) {
                    continue;
                }
                if (badUrl) {
                    return ZHtmlEscape::escaped(text);
                }
            }
            if ((cls & ZTextToHtmlScanner::At) && writeEmailAddress(p)) {
                continue;
            }
            if (phones && (cls & ZTextToHtmlScanner::PhoneStart) && writePhoneNumber(p)) {
                continue;
            }
        }
        if (emphasis && (cls & ZTextToHtmlScanner::Marker)) {
            scanner.pos = p;
            if (writeEmphasis(p)) {
                continue;
            }
        }
        startOfLine = false;
    }
    flush(size);

    if (smileys) {
        // Works on the finished HTML, so the smiley step is given tags and entities too.
        return ZSmileys::toEmoji(result);
    }
    return result;
}

// Leaves runStart alone: the caller has to move it on, or the same run would go out twice.
void ZTextToHtmlConverter::flush(qsizetype upTo)
{
    result.append(QStringView(text).mid(runStart, upTo - runStart));
}

// Ends the handling of a stretch that a recogniser took as markup.
void ZTextToHtmlConverter::tookMarkup(qsizetype &p)
{
    x += scanner.pos - p;
    p = scanner.pos;
    runStart = plainFrom = p + 1;
    startOfLine = false;
}

void ZTextToHtmlConverter::writeTab()
{
    // Fills up to the next multiple of 8: x = 3 gives 5 spaces, x grows by 4 and the loop's
    // increment makes it 8.
    const qsizetype count = 8 - (x % 8);
    for (qsizetype i = 0; i < count; ++i) {
        result += nbsp;
    }
    x += count - 1;
    startOfLine = false;
}

void ZTextToHtmlConverter::writeSpace(qsizetype &p)
{
    if (p + 1 == size) {
        result += nbsp;
    } else if (text[p + 1] == QLatin1Char(' ')) {
        qsizetype last = p + 1;
        while (last + 1 < size && text[last + 1] == QLatin1Char(' ')) {
            ++last;
        }
        for (qsizetype i = p; i <= last; ++i) {
            result += nbsp;
        }
        x += last - p;
        p = last;
    } else if (startOfLine || text[p + 1] == QLatin1Char('\n')) {
        result += nbsp;
    } else {
        // A lone space inside a line stays breakable, so the text can still wrap here.
        result += QLatin1Char(' ');
    }
    startOfLine = false;
}

void ZTextToHtmlConverter::writeLineBreak()
{
    result += QLatin1String("<br />\n");
    // The loop's increment turns this into column 0 for the next character.
    x = -1;
    startOfLine = true;
}

bool ZTextToHtmlConverter::writeUrl(qsizetype &p, bool *badUrl)
{
    const QString url = scanner.takeUrl(badUrl);
    if (url.isEmpty()) {
        return false;
    }
    flush(p);
    const QLatin1String scheme = url.startsWith(QLatin1String("www.")) ? QLatin1String("http://")
        : url.startsWith(QLatin1String("ftp."))                        ? QLatin1String("ftp://")
                                                                       : QLatin1String();
    result += QLatin1String("<a href=\"") + scheme;
    // Escaped in the attribute as well, since a URL may hold a double quote that would end it
    // early.
    ZHtmlEscape::append(result, url);
    result += QLatin1String("\">");
    ZHtmlEscape::append(result, url);
    result += QLatin1String("</a>");
    tookMarkup(p);
    return true;
}

bool ZTextToHtmlConverter::writeEmailAddress(qsizetype &p)
{
    qsizetype localStart = p;
    const QString address = scanner.takeEmailAddress(plainFrom, &localStart);
    if (address.isEmpty()) {
        return false;
    }
    // The local part went out already, each & of it as "&amp;": take it back.
    if (localStart >= runStart) {
        flush(localStart);
    } else {
        qsizetype written = 0;
        for (qsizetype i = localStart; i < runStart; ++i) {
            written += text[i] == QLatin1Char('&') ? 5 : 1;
        }
        result.chop(written);
    }
    const QString escapedAddress = ZHtmlEscape::escaped(address);
    result += QLatin1String("<a href=\"mailto:") + escapedAddress + QLatin1String("\">") + escapedAddress
        + QLatin1String("</a>");
    tookMarkup(p);
    return true;
}

bool ZTextToHtmlConverter::writePhoneNumber(qsizetype &p)
{
    const QString number = scanner.takePhoneNumber();
    if (number.isEmpty()) {
        return false;
    }
    flush(p);
    // The target keeps digits and + alone, so "+1 23-45" would become "+12345", while the visible
    // text stays as typed.
    QString normalized;
    normalized.reserve(number.size());
    for (QChar ch : number) {
        if ((ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char('+')) {
            normalized += ch;
        }
    }
    result += QLatin1String("<a href=\"tel:") + normalized + QLatin1String("\">") + number + QLatin1String("</a>");
    tookMarkup(p);
    return true;
}

bool ZTextToHtmlConverter::writeEmphasis(qsizetype &p)
{
    // The span comes back escaped and wrapped in its element; the loop then skips its inner text,
    // so no links are made inside it.
    const QString html = scanner.takeHighlightedText();
    if (html.isEmpty()) {
        return false;
    }
    flush(p);
    result += html;
    tookMarkup(p);
    return true;
}
