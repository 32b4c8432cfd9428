#include "ztexttohtmlscanner_p.h"

#include "zhtmlescape_p.h"
#include "zphonepattern_p.h"
#include "ztextchars_p.h"
#include "zurlprefix_p.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace
{
using ZTextChars::isAsciiAlnum;

// The characters, besides ASCII letters and digits, that may stand in the
// local part of an e-mail address.
constexpr std::string_view dotAtomSpecials = ".!#$%&'*+-/=?^_`{|}~";

constexpr bool isDotAtomSpecial(char16_t c)
{
    return c < 128 && dotAtomSpecials.find(char(c)) != std::string_view::npos;
}

bool isLocalPartChar(QChar c)
{
    return isAsciiAlnum(c.unicode()) || isDotAtomSpecial(c.unicode());
}

constexpr std::array<unsigned char, 128> makeClasses()
{
    std::array<unsigned char, 128> table{};
    for (char c : std::string_view("\"&<>\n\t ")) {
        table[size_t(c)] |= ZTextToHtmlScanner::Special;
    }
    for (size_t c = 0; c < 128; ++c) {
        if (ZUrlPrefix::mayStartPrefix(char16_t(c))) {
            table[c] |= ZTextToHtmlScanner::UrlStart;
        }
    }
    table[size_t('@')] |= ZTextToHtmlScanner::At;
    table[size_t('+')] |= ZTextToHtmlScanner::PhoneStart;
    for (char c = '0'; c <= '9'; ++c) {
        table[size_t(c)] |= ZTextToHtmlScanner::PhoneStart;
    }
    for (char c : std::string_view("*_/-")) {
        table[size_t(c)] |= ZTextToHtmlScanner::Marker;
    }
    return table;
}
constexpr std::array<unsigned char, 128> charClasses = makeClasses();

constexpr std::string_view placeholderUrls[] = {
    "http://", "https://", "fish://", "ftp://",  "ftps://", "sftp://", "smb://", "vnc://", "mailto",  "mailto:",
    "www",     "ftp",      "news:",   "news://", "tel",     "tel:",    "xmpp:",  "irc://", "ircs://",
};

bool isPlaceholderUrl(QStringView url)
{
    if (url.isEmpty()) {
        return true;
    }
    for (std::string_view placeholder : placeholderUrls) {
        if (url.size() == qsizetype(placeholder.size()) && ZUrlPrefix::startsWithAscii(url, placeholder)) {
            return true;
        }
    }
    return false;
}

// Characters an emphasis span may neither start nor end its inner text with,
// besides its own marker: the expression's \s (ASCII white space), | and ^.
bool isEmphasisEdgeExcluded(char32_t c, char16_t marker)
{
    switch (c) {
    case U' ':
    case U'\t':
    case U'\n':
    case U'\v':
    case U'\f':
    case U'\r':
    case U'|':
    case U'^':
        return true;
    default:
        return c == marker;
    }
}

// The elements that render the four kinds of emphasis; the markers stay visible.
struct EmphasisStyle {
    char16_t marker;
    const char *open;
    const char *close;
};
constexpr EmphasisStyle emphasisStyles[] = {
    { u'*', "<b>*", "*</b>" },
    { u'_', "<u>_", "_</u>" },
    { u'/', "<i>/", "/</i>" },
    { u'-', "<s>-", "-</s>" },
};

bool isPhoneSeparator(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\r') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}
} // namespace

unsigned char ZTextToHtmlScanner::classOf(QChar c)
{
    return c.unicode() < 128 ? charClasses[c.unicode()] : static_cast<unsigned char>(Plain);
}

bool ZTextToHtmlScanner::urlStartsAt(qsizetype at) const
{
    if (!(classOf(text[at]) & UrlStart)) {
        return false;
    }
    if (at > 0) {
        const char16_t before = text[at - 1].unicode();
        if (before < 128 ? isAsciiAlnum(before) || isDotAtomSpecial(before) : QChar::isLetterOrNumber(before)) {
            return false;
        }
    }
    return ZUrlPrefix::startsWithPrefix(QStringView(text).mid(at));
}

void ZTextToHtmlScanner::dropLastUrlChar()
{
    // White space inside a delimited URL is consumed without being part of
    // it; what follows the shortened URL is handed back to the main loop.
    while (pos > 0 && text[pos].isSpace()) {
        --pos;
    }
    --pos;
}

ZTextToHtmlScanner::UrlScan::Outcome ZTextToHtmlScanner::scanUrl(UrlScan &scan) const
{
    for (; scan.next < size; ++scan.next) {
        const qsizetype i = scan.next;
        const QChar c = text[i];
        const bool space = c.isSpace();
        if ((!c.isPrint() && !space) || (!scan.delimiter && space)
            || (scan.delimiter && c.unicode() == scan.delimiter)) {
            return UrlScan::Ended;
        }
        if (!scan.previousWasSpace) {
            if (c == QLatin1Char('<') && i + 1 < size && urlStartsAt(i + 1)) {
                return UrlScan::Ended;
            }
            if (c == QLatin1Char(' ')) {
                if (i + 1 == size) {
                    scan.previousWasSpace = true;
                    continue;
                }
                if (urlStartsAt(i + 1)) {
                    return UrlScan::Ended;
                }
            }
        }
        if (space) {
            scan.previousWasSpace = true;
            continue;
        }
        const bool bracket = c == QLatin1Char('[') || c == QLatin1Char(']');
        if (bracket && scan.lastHash < scan.start) {
            return UrlScan::Ended;
        }
        if (c == QLatin1Char('<') && scan.previousWasSpace) {
            return UrlScan::EndedWithSpace;
        }
        if (c == QLatin1Char('>') && scan.previousWasQuote) {
            return UrlScan::BadUrl;
        }
        ++scan.length;
        if (c == QLatin1Char('#')) {
            scan.lastHash = i;
        }
        scan.bracketAdded = scan.bracketAdded || bracket;
        scan.previousWasQuote = c == QLatin1Char('"');
        scan.previousWasSpace = false;
        if (scan.length > maxUrlLen) {
            ++scan.next;
            return UrlScan::TooLong;
        }
    }
    return UrlScan::Ended;
}

// A URL starting inside the stretch that a too long one went through
// without ending goes through the rest of it too, in the same state but for
// the characters it did not take: carry on from its end instead of going
// over the stretch again, which keeps runs of URL prefixes linear.
bool ZTextToHtmlScanner::continuesTooLongScan(UrlScan &scan)
{
    const UrlScan &tooLong = lastTooLongScan;
    if (tooLong.start < 0 || tooLong.delimiter != scan.delimiter || tooLong.start >= scan.start
        || scan.start >= tooLong.next) {
        return false;
    }
    // A bracket is taken only after a # of the same URL. The later start
    // takes the brackets of the stretch as the earlier one did when a # of
    // its own comes before the first of them.
    if (tooLong.bracketAdded) {
        const qsizetype bracket = nextBracket(scan.start);
        if (bracket >= 0 && bracket < tooLong.next) {
            const qsizetype hash = nextOf(hashSearch, QLatin1Char('#'), scan.start);
            if (hash < 0 || hash > bracket) {
                return false;
            }
        }
    }
    qsizetype taken = 0;
    for (qsizetype i = tooLong.start; i < scan.start; ++i) {
        taken += text[i].isSpace() ? 0 : 1;
    }
    scan.next = tooLong.next;
    scan.length = tooLong.length - taken;
    scan.previousWasSpace = tooLong.previousWasSpace;
    scan.previousWasQuote = tooLong.previousWasQuote;
    scan.lastHash = tooLong.lastHash;
    scan.bracketAdded = tooLong.bracketAdded;
    return true;
}

QString ZTextToHtmlScanner::takeUrl(bool *badUrl)
{
    if (!urlStartsAt(pos)) {
        return QString();
    }
    const qsizetype start = pos;
    char16_t delimiter = 0;
    if (pos > 0) {
        switch (text[pos - 1].unicode()) {
        case u'<':
            delimiter = u'>';
            break;
        case u'>':
            delimiter = u'<';
            break;
        case u'[':
            delimiter = u']';
            break;
        case u'"':
            delimiter = u'"';
            break;
        default:
            break;
        }
    }

    UrlScan scan;
    scan.start = start;
    scan.next = start;
    scan.delimiter = delimiter;
    continuesTooLongScan(scan);
    const UrlScan::Outcome outcome = scanUrl(scan);
    if (outcome == UrlScan::BadUrl) {
        *badUrl = true;
        return QString();
    }
    if (outcome == UrlScan::TooLong) {
        lastTooLongScan = scan;
        return QString();
    }

    // The URL is what the scan took: everything up to where it ended but the
    // white space inside a delimited URL.
    QString url;
    url.reserve(scan.length + 1);
    for (qsizetype i = start; i < scan.next; ++i) {
        if (!text[i].isSpace()) {
            url += text[i];
        }
    }
    if (outcome == UrlScan::EndedWithSpace) {
        url += QLatin1Char(' ');
    }
    if (isPlaceholderUrl(url) || url.size() > maxUrlLen) {
        return QString();
    }
    pos = scan.next - 1;

    bool parenthesisDropped = false;
    while (url.size() > 1) {
        const QChar last = url.back();
        const bool hasOpening = url.contains(QLatin1Char('('));
        if (QStringView(u".,:!?>").contains(last) || (last == QLatin1Char(')') && !hasOpening)) {
            url.chop(1);
            dropLastUrlChar();
        } else if (last == QLatin1Char(')') && !parenthesisDropped && url.size() >= 3
                   && url[url.size() - 2] == QLatin1Char(')')) {
            url.chop(1);
            dropLastUrlChar();
            parenthesisDropped = true;
        } else {
            break;
        }
    }
    // The clean-up may leave a bare prefix, such as "www" of "www.".
    if (isPlaceholderUrl(url)) {
        pos = start;
        return QString();
    }
    return url;
}

QString ZTextToHtmlScanner::takeEmailAddress(qsizetype plainFrom, qsizetype *localStart)
{
    const qsizetype at = pos;
    qsizetype start = at;
    while (start > 0 && isLocalPartChar(text[start - 1])) {
        --start;
    }
    if (start > 0 && text[start - 1] == QLatin1Char('@')) {
        return QString();
    }
    // What lies before plainFrom went out as a link or other markup already.
    start = std::max(start, plainFrom);
    while (start < at && !text[start].isLetterOrNumber()) {
        ++start;
    }
    if (start == at) {
        return QString();
    }

    qsizetype end = at + 1;
    qsizetype firstDot = -1;
    for (; end < size; ++end) {
        const QChar c = text[end];
        if (c == QLatin1Char('.')) {
            if (firstDot < 0) {
                firstDot = end;
            }
        } else if (!c.isLetterOrNumber() && c != QLatin1Char('-')) {
            break;
        }
    }
    if (end < size && text[end] == QLatin1Char('@')) {
        return QString();
    }
    while (end > at + 1 && !text[end - 1].isLetterOrNumber()) {
        --end;
    }
    if (end == at + 1 || firstDot < 0 || firstDot >= end || end - start > maxAddressLen) {
        return QString();
    }
    *localStart = start;
    pos = end - 1;
    return text.mid(start, end - start);
}

QString ZTextToHtmlScanner::takePhoneNumber()
{
    const QChar c = text[pos];
    if (!(c.isDigit() || c == QLatin1Char('+'))) {
        return QString();
    }
    if (pos > 0 && !(isPhoneSeparator(text[pos - 1]) || text[pos - 1] == QLatin1Char(':'))) {
        return QString();
    }
    // Every match starts with one of these; most digits in a text do not.
    if (c != QLatin1Char('+') && c != QLatin1Char('0')) {
        return QString();
    }

    // A match of at most 15 digits is far shorter than the window the
    // pattern is matched on; a match that comes near the window's end holds
    // too many digits to be taken anyway.
    constexpr qsizetype window = 256;
    const bool truncated = size - pos > window;
    const qsizetype end = ZPhonePattern::match(QStringView(text).mid(pos, window));
    if (end < 0 || (truncated && end + 8 >= window)) {
        return QString();
    }
    QString number = text.mid(pos, end);

    int digits = 0;
    int slashes = 0;
    qsizetype openAt = -1;
    for (qsizetype i = 0; i < number.size(); ++i) {
        const QChar ch = number[i];
        if (ch.isDigit()) {
            ++digits;
        } else if (ch == QLatin1Char('/')) {
            ++slashes;
        } else if (ch == QLatin1Char('(')) {
            if (openAt >= 0) {
                return QString();
            }
            openAt = i;
        } else if (ch == QLatin1Char(')')) {
            if (openAt < 0) {
                return QString();
            }
            openAt = -1;
        }
    }
    if (digits > 15 || slashes > 1) {
        return QString();
    }
    if (openAt > 0) {
        number = number.left(openAt - 1).trimmed();
        if (number.isEmpty()) {
            return QString();
        }
    }

    const qsizetype after = pos + number.size();
    if (after < size) {
        const QChar follower = text[after];
        if (!(isPhoneSeparator(follower) || follower == QLatin1Char(',') || follower == QLatin1Char('.'))) {
            return QString();
        }
    }
    pos = after - 1;
    return number;
}

qsizetype ZTextToHtmlScanner::nextBracket(qsizetype from)
{
    const qsizetype opening = nextOf(openingBracketSearch, QLatin1Char('['), from);
    const qsizetype closing = nextOf(closingBracketSearch, QLatin1Char(']'), from);
    return opening < 0 ? closing : closing < 0 ? opening : std::min(opening, closing);
}

qsizetype ZTextToHtmlScanner::nextOf(Search &search, QChar c, qsizetype from) const
{
    if (search.from < 0 || from < search.from || (search.found >= 0 && search.found < from)) {
        search.from = from;
        search.found = text.indexOf(c, from);
    }
    return search.found;
}

// The first code point at or after @p from that may end the inner text of an
// emphasis span and is followed by the marker; returns its index, or -1.
qsizetype ZTextToHtmlScanner::nextEmphasisEnd(int slot, char16_t marker, qsizetype from)
{
    Search &search = emphasisSearch[slot];
    if (search.from >= 0 && from >= search.from && (search.found < 0 || search.found >= from)) {
        return search.found;
    }
    search.from = from;
    search.found = -1;
    for (qsizetype q = from; q < size;) {
        const qsizetype length = codePointLength(q);
        if (q + length < size && text[q + length] == marker && !isEmphasisEdgeExcluded(codePointAt(q), marker)) {
            search.found = q;
            break;
        }
        q += length;
    }
    return search.found;
}

QString ZTextToHtmlScanner::takeHighlightedText()
{
    if (pos > 0 && !text[pos - 1].isSpace()) {
        return QString();
    }
    const char16_t marker = text[pos].unicode();
    const auto *style
        = std::find_if(std::begin(emphasisStyles), std::end(emphasisStyles), [marker](const EmphasisStyle &st) {
              return st.marker == marker;
          });
    if (style == std::end(emphasisStyles)) {
        return QString();
    }
    const int slot = int(style - std::begin(emphasisStyles));

    // The span is the marker, an inner text of at least two code points that
    // neither starts nor ends with white space, "|", "^" or the marker and
    // holds no newline, and the marker again; the shortest span counts.
    const qsizetype innerStart = pos + 1;
    if (innerStart >= size || isEmphasisEdgeExcluded(codePointAt(innerStart), marker)) {
        return QString();
    }
    const qsizetype searchFrom = innerStart + codePointLength(innerStart);
    const qsizetype innerLast = nextEmphasisEnd(slot, marker, searchFrom);
    if (innerLast < 0) {
        return QString();
    }
    const qsizetype newline = nextOf(newlineSearch, QLatin1Char('\n'), searchFrom);
    if (newline >= 0 && newline < innerLast) {
        return QString();
    }
    const qsizetype closing = innerLast + codePointLength(innerLast);
    if (closing + 1 < size && !text[closing + 1].isSpace()) {
        return QString();
    }

    QString html;
    html.reserve(closing - pos + 16);
    html += QLatin1String(style->open);
    ZHtmlEscape::append(html, QStringView(text).mid(innerStart, closing - innerStart));
    html += QLatin1String(style->close);
    pos = closing;
    return html;
}
