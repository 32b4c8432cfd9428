#include "ztexttohtml.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <string_view>

namespace
{
// The characters, besides ASCII letters and digits, that may stand in the
// local part of an e-mail address.
constexpr std::string_view dotAtomSpecials = ".!#$%&'*+-/=?^_`{|}~";

constexpr bool isDotAtomSpecial(char16_t c)
{
    return c < 128 && dotAtomSpecials.find(char(c)) != std::string_view::npos;
}

constexpr bool isAsciiAlnum(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool isLocalPartChar(QChar c)
{
    return isAsciiAlnum(c.unicode()) || isDotAtomSpecial(c.unicode());
}

// What a character may start, for the main loop's fast path over plain text.
enum CharClass : unsigned char {
    Plain = 0,
    Special = 1, // escaped, a line break, or spacing
    UrlStart = 2, // first character of a scheme or prefix
    At = 4,
    PhoneStart = 8,
    Marker = 16,
};

constexpr std::array<unsigned char, 128> makeClasses()
{
    std::array<unsigned char, 128> table{};
    for (char c : std::string_view("\"&<>\n\t ")) {
        table[size_t(c)] |= Special;
    }
    for (char c : std::string_view("hvfsimwntx")) {
        table[size_t(c)] |= UrlStart;
    }
    table[size_t('@')] |= At;
    table[size_t('+')] |= PhoneStart;
    for (char c = '0'; c <= '9'; ++c) {
        table[size_t(c)] |= PhoneStart;
    }
    for (char c : std::string_view("*_/-")) {
        table[size_t(c)] |= Marker;
    }
    return table;
}
constexpr std::array<unsigned char, 128> charClasses = makeClasses();

unsigned char classOf(QChar c)
{
    return c.unicode() < 128 ? charClasses[c.unicode()] : static_cast<unsigned char>(Plain);
}

// Appends @p text with &, <, > and " replaced by their entities.
void appendEscaped(QString &out, QStringView text)
{
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const char *entity = nullptr;
        switch (c) {
        case u'&':
            entity = "&amp;";
            break;
        case u'<':
            entity = "&lt;";
            break;
        case u'>':
            entity = "&gt;";
            break;
        case u'"':
            entity = "&quot;";
            break;
        default:
            continue;
        }
        out.append(text.mid(from, i - from));
        out.append(QLatin1String(entity));
        from = i + 1;
    }
    out.append(text.mid(from));
}

QString escaped(QStringView text)
{
    QString out;
    out.reserve(text.size() + 16);
    appendEscaped(out, text);
    return out;
}

constexpr std::string_view urlPrefixes[] = {
    "http://", "https://", "vnc://", "fish://", "ftp://",  "ftps://", "sftp://", "smb://", "irc://",
    "ircs://", "mailto:",  "www.",   "ftp.",    "file://", "news:",   "tel:",    "xmpp:",
};

constexpr std::string_view placeholderUrls[] = {
    "http://", "https://", "fish://", "ftp://",  "ftps://", "sftp://", "smb://", "vnc://", "mailto",  "mailto:",
    "www",     "ftp",      "news:",   "news://", "tel",     "tel:",    "xmpp:",  "irc://", "ircs://",
};

bool startsWithAscii(QStringView text, std::string_view prefix)
{
    if (text.size() < qsizetype(prefix.size())) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (text[qsizetype(i)].unicode() != char16_t(prefix[i])) {
            return false;
        }
    }
    return true;
}

bool isPlaceholderUrl(QStringView url)
{
    if (url.isEmpty()) {
        return true;
    }
    for (std::string_view placeholder : placeholderUrls) {
        if (url.size() == qsizetype(placeholder.size()) && startsWithAscii(url, placeholder)) {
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

// Sorted by the UTF-16 code units of the key, for the binary search below.
// Keys are written as they appear in the produced HTML.
struct Smiley {
    std::string_view key;
    std::u16string_view emoji;
};

constexpr Smiley smileys[] = {
    { "&gt;-(", u"\U0001F620" },   { "&gt;:(", u"\U0001F620" },       { "&gt;:)", u"\U0001F608" },
    { "&gt;:-(", u"\U0001F620" },  { "&gt;w&lt;", u"\U0001F61F" },    { "&lt;-.-&gt;", u"\U0001F634" },
    { "&lt;3", u"\u2665\uFE0F" },  { "&lt;]:o){", u"\U0001F921" },    { "&lt;|:^0|", u"\U0001F921" },
    { "()-()", u"\U0001F913" },    { "(-_o)zzZ", u"\U0001F634" },     { "(:|", u"\U0001F971" },
    { "(@_@)", u"\U0001F615" },    { "(c:&gt;*", u"\U0001F921" },     { "({)", u"\U0001F917" },
    { "(})", u"\U0001F917" },      { "*&lt;:^)", u"\U0001F921" },     { "*&lt;:o)", u"\U0001F921" },
    { "*:o)", u"\U0001F921" },     { "*:oB", u"\U0001F921" },         { "*:oP", u"\U0001F921" },
    { "+o(", u"\U0001F922" },      { ",':(", u"\U0001F615" },         { "-_-", u"\U0001F634" },
    { "-_-+", u"\U0001F620" },     { "-o-o-", u"\U0001F913" },        { "/00\\", u"\U0001F61F" },
    { "0:)", u"\U0001F607" },      { "0:-)", u"\U0001F607" },         { "0;)", u"\U0001F607" },
    { "0=)", u"\U0001F607" },      { "3:)", u"\U0001F608" },          { "8)", u"\U0001F60E" },
    { "8-)", u"\U0001F60E" },      { "8:::(", u"\U0001F62D" },        { ":&quot;-(", u"\U0001F622" },
    { ":'(", u"\U0001F622" },      { ":'-(", u"\U0001F622" },         { ":'D", u"\U0001F606" },
    { ":(", u"\U0001F641" },       { ":((", u"\U0001F622" },          { ":)", u"\U0001F642" },
    { ":))", u"\U0001F606" },      { ":*", u"\U0001F617" },           { ":*(", u"\U0001F622" },
    { ":*)", u"\U0001F617" },      { ":-$", u"\U0001F62F" },          { ":-&amp;", u"\U0001F922" },
    { ":-&gt;", u"\u263A\uFE0F" }, { ":-&gt;&gt;", u"\u263A\uFE0F" }, { ":-(", u"\U0001F641" },
    { ":-)", u"\U0001F642" },      { ":-))", u"\U0001F600" },         { ":-)*", u"\U0001F617" },
    { ":-*", u"\U0001F617" },      { ":-/", u"\U0001F615" },          { ":-@", u"\U0001F620" },
    { ":-D", u"\U0001F600" },      { ":-O", u"\U0001F62E" },          { ":-P", u"\U0001F61B" },
    { ":-Q", u"\U0001F615" },      { ":-S", u"\U0001F615" },          { ":-X", u"\U0001F92B" },
    { ":-[", u"\U0001F62F" },      { ":-o", u"\U0001F62E" },          { ":-p", u"\U0001F61B" },
    { ":-s", u"\U0001F615" },      { ":-t", u"\U0001F61B" },          { ":-x", u"\U0001F92B" },
    { ":-|", u"\U0001F610" },      { ":-||", u"\U0001F620" },         { ":/", u"\U0001FAE4" },
    { ":@", u"\U0001F620" },       { ":C", u"\u2639\uFE0F" },         { ":D", u"\U0001F600" },
    { ":O", u"\U0001F62E" },       { ":P", u"\U0001F61B" },           { ":S", u"\U0001F615" },
    { ":X", u"\U0001F92B" },       { ":\\", u"\U0001FAE4" },          { ":_(", u"\U0001F622" },
    { ":c", u"\u2639\uFE0F" },     { ":o", u"\U0001F62E" },           { ":o)", u"\U0001F921" },
    { ":p", u"\U0001F61B" },       { ":s", u"\U0001F615" },           { ":x", u"\U0001F92B" },
    { ":|))", u"\U0001F600" },     { ";(", u"\U0001F622" },           { ";)", u"\U0001F609" },
    { ";-(", u"\U0001F622" },      { ";-(!)", u"\U0001F617" },        { ";-)", u"\U0001F609" },
    { ";_;", u"\U0001F622" },      { "= #", u"\U0001F617" },          { "='(", u"\U0001F622" },
    { "=(", u"\U0001F641" },       { "=[", u"\U0001F641" },           { "=^D", u"\U0001F606" },
    { "B-)", u"\U0001F60E" },      { "D:", u"\U0001F641" },           { "D=", u"\U0001F641" },
    { "O-)", u"\U0001F607" },      { "O.o", u"\U0001F914" },          { "O.o?", u"\U0001F914" },
    { "O:)", u"\U0001F607" },      { "O:-)", u"\U0001F607" },         { "O;", u"\U0001F607" },
    { "T.T", u"\U0001F641" },      { "T_T", u"\U0001F62D" },          { "X-(", u"\U0001F620" },
    { "Y_Y", u"\U0001F641" },      { "Z_Z", u"\U0001F634" },          { "\\o-o/", u"\U0001F913" },
    { "\\~/", u"\U0001F913" },     { "]:-&gt;", u"\U0001F608" },      { "^j^", u"\U0001F607" },
    { "i_i", u"\U0001F62D" },      { "t.t", u"\U0001F641" },          { "y_y", u"\U0001F641" },
    { "|-O", u"\U0001F971" },      { "}:-)", u"\U0001F608" },
};

constexpr bool smileysSorted()
{
    for (size_t i = 1; i < std::size(smileys); ++i) {
        if (!(smileys[i - 1].key < smileys[i].key)) {
            return false;
        }
    }
    return true;
}
static_assert(std::size(smileys) == 122, "the smiley table has 122 keys");
static_assert(smileysSorted(), "the smiley table must be sorted for the binary search");

constexpr std::array<bool, 128> makeSmileyStarts()
{
    std::array<bool, 128> starts{};
    for (const Smiley &smiley : smileys) {
        starts[size_t(smiley.key.front())] = true;
    }
    return starts;
}
// The characters a key starts with, to pass over most words at once.
constexpr std::array<bool, 128> smileyStarts = makeSmileyStarts();

// Index of the longest key that is a prefix of @p text, or -1. Keys sharing a
// prefix are contiguous in the sorted table, so the range is narrowed by
// binary search one character at a time; a key that ends at the current
// length is the first one of its range.
int longestSmileyAt(QStringView text)
{
    if (text.isEmpty() || text.front().unicode() >= 128 || !smileyStarts[text.front().unicode()]) {
        return -1;
    }
    const Smiley *lo = std::begin(smileys);
    const Smiley *hi = std::end(smileys);
    int best = -1;
    for (size_t k = 0; lo < hi; ++k) {
        if (lo->key.size() == k) {
            best = int(lo - std::begin(smileys));
            ++lo;
            if (lo == hi) {
                break;
            }
        }
        if (qsizetype(k) >= text.size()) {
            break;
        }
        const char16_t c = text[qsizetype(k)].unicode();
        const auto keyChar = [k](const Smiley &s) {
            return char16_t(static_cast<unsigned char>(s.key[k]));
        };
        lo = std::lower_bound(lo, hi, c, [&](const Smiley &s, char16_t ch) {
            return keyChar(s) < ch;
        });
        hi = std::upper_bound(lo, hi, c, [&](char16_t ch, const Smiley &s) {
            return ch < keyChar(s);
        });
    }
    return best;
}

QString smileysToEmoji(const QString &html)
{
    const qsizetype size = html.size();
    QString out;
    qsizetype copied = 0;
    bool replaced = false;
    bool inTag = false;
    bool inAnchor = false;
    bool entitySeen = false;
    QChar previous = QLatin1Char(' ');
    qsizetype p = 0;
    while (p < size) {
        const QChar c = html[p];
        if (inTag) {
            if (c == QLatin1Char('a') && html[p - 1] == QLatin1Char('<')) {
                inAnchor = true;
            } else if (c == QLatin1Char('>')) {
                inTag = false;
                if (html[p - 1] == QLatin1Char('a')) {
                    inAnchor = false;
                }
            }
            previous = c;
            ++p;
            continue;
        }
        if (c == QLatin1Char('<')) {
            inTag = true;
            previous = c;
            ++p;
            continue;
        }
        if (c == QLatin1Char('&')) {
            entitySeen = true;
        }
        const int index = inAnchor || !(previous.isSpace() || previous == QLatin1Char('>'))
            ? -1
            : longestSmileyAt(QStringView(html).mid(p));
        if (index < 0) {
            previous = c;
            ++p;
            continue;
        }
        const Smiley &smiley = smileys[index];
        const qsizetype end = p + qsizetype(smiley.key.size());
        const bool counts = end == size || html[end].isSpace() || html[end] == QLatin1Char('<')
            || html[end] == QLatin1Char('&') || html[end].isNull();
        if (!counts) {
            // Do not look for a smiley inside an entity that may have begun here.
            qsizetype next = p + 1;
            if (entitySeen) {
                const qsizetype semicolon = html.indexOf(QLatin1Char(';'), p);
                next = semicolon >= 0 ? semicolon + 1 : p + 2;
            }
            entitySeen = false;
            p = std::min(next, size);
            previous = html[p - 1];
            continue;
        }
        if (!replaced) {
            out.reserve(size);
            replaced = true;
        }
        out.append(QStringView(html).mid(copied, p - copied));
        out.append(QStringView(smiley.emoji.data(), qsizetype(smiley.emoji.size())));
        copied = end;
        p = end;
        inTag = false;
        inAnchor = false;
        previous = QChar(char16_t(smiley.key.front()));
    }
    if (!replaced) {
        return html;
    }
    out.append(QStringView(html).mid(copied));
    return out;
}

// Matches, at the start of @p text, the telephone pattern
//     [+0](( |( ?[/-] ?)?)\(?\d+\)?+){6,30}
// (\d being an ASCII digit) the way a backtracking regular-expression engine
// does: each choice is tried in the engine's order of preference, the first
// way to complete six groups wins, and from there groups are added as long
// as one can be. Returns the length of the match, or -1 when there is none or
// it holds more than 15 digits. @p text holds at most 256 characters.
qsizetype matchPhonePattern(QStringView text)
{
    constexpr int minGroups = 6;
    constexpr int maxGroups = 30;
    const qsizetype size = text.size();
    Q_ASSERT(size <= 256);
    if (size == 0 || (text[0] != QLatin1Char('+') && text[0] != QLatin1Char('0'))) {
        return -1;
    }
    const auto is = [&](qsizetype i, char16_t c) {
        return i < size && text[i].unicode() == c;
    };
    const auto isSlashOrDash = [&](qsizetype i) {
        return is(i, u'/') || is(i, u'-');
    };
    const auto isDigit = [&](qsizetype i) {
        return i < size && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9');
    };

    // Positions from which the groups still missing up to six cannot be completed.
    std::bitset<257 * minGroups> dead;

    constexpr int maxDigits = 15;
    constexpr qsizetype tooManyDigits = -2;
    // Returns the end of the match when group number count + 1 may start at
    // i. Once six groups are complete the match only grows, so it is given up
    // as soon as it holds too many digits.
    const auto groups = [&](const auto &self, qsizetype i, int count, int digits) -> qsizetype {
        if (count >= minGroups && digits > maxDigits) {
            return tooManyDigits;
        }
        if (count == maxGroups) {
            return i;
        }
        if (count < minGroups && dead[size_t(i * minGroups + count)]) {
            return -1;
        }
        // The separator: " ", else " / ", " /", "/ ", "/" (or with "-"), else nothing.
        qsizetype separatorEnds[6];
        int separators = 0;
        if (is(i, u' ')) {
            separatorEnds[separators++] = i + 1;
            if (isSlashOrDash(i + 1)) {
                if (is(i + 2, u' ')) {
                    separatorEnds[separators++] = i + 3;
                }
                separatorEnds[separators++] = i + 2;
            }
        }
        if (isSlashOrDash(i)) {
            if (is(i + 1, u' ')) {
                separatorEnds[separators++] = i + 2;
            }
            separatorEnds[separators++] = i + 1;
        }
        separatorEnds[separators++] = i;

        for (int k = 0; k < separators; ++k) {
            const qsizetype afterSeparator = separatorEnds[k];
            for (const qsizetype digitsStart : { afterSeparator + 1, afterSeparator }) {
                if (digitsStart == afterSeparator + 1 && !is(afterSeparator, u'(')) {
                    continue;
                }
                qsizetype run = digitsStart;
                while (isDigit(run)) {
                    ++run;
                }
                for (qsizetype digitsEnd = run; digitsEnd > digitsStart; --digitsEnd) {
                    // The closing parenthesis is possessive: once there, it is taken.
                    const qsizetype groupEnd = is(digitsEnd, u')') ? digitsEnd + 1 : digitsEnd;
                    const qsizetype end = self(self, groupEnd, count + 1, digits + int(digitsEnd - digitsStart));
                    if (end >= 0 || end == tooManyDigits) {
                        return end;
                    }
                }
            }
        }
        if (count >= minGroups) {
            return i;
        }
        dead[size_t(i * minGroups + count)] = true;
        return -1;
    };
    const qsizetype end = groups(groups, 1, 0, 0);
    return end >= 0 ? end : -1;
}

bool isPhoneSeparator(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\r') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

// Looks ahead from the current position of the text for a URL, an e-mail
// address, a telephone number or an emphasis span. A recogniser that takes a
// stretch moves the position to its last character and returns its text;
// one that finds nothing returns an empty string and leaves the position.
class TextToHtmlScanner
{
public:
    TextToHtmlScanner(const QString &text, int maxUrlLen, int maxAddressLen)
        : text(text)
        , size(text.size())
        , maxUrlLen(std::max(maxUrlLen, 0))
        , maxAddressLen(maxAddressLen)
    { }

    bool urlStartsAt(qsizetype at) const;
    QString takeUrl(bool *badUrl);
    QString takeEmailAddress(qsizetype plainFrom, qsizetype *localStart);
    QString takePhoneNumber();
    QString takeHighlightedText();

    qsizetype pos = 0;

private:
    // The state of a URL scan, which can be carried on from where it stopped.
    struct UrlScan {
        enum Outcome { Ended, EndedWithSpace, TooLong, BadUrl };
        qsizetype start = -1;
        qsizetype next = 0; // the index to look at next
        qsizetype length = 0; // characters taken into the URL
        qsizetype lastHash = -1; // index of the last # taken
        char16_t delimiter = 0;
        bool previousWasSpace = false;
        bool previousWasQuote = false;
        bool bracketAdded = false;
    };
    UrlScan::Outcome scanUrl(UrlScan &scan) const;
    void dropLastUrlChar();
    qsizetype nextNewline(qsizetype from);
    qsizetype nextEmphasisEnd(int slot, char16_t marker, qsizetype from);
    qsizetype codePointLength(qsizetype at) const
    {
        return at + 1 < size && text[at].isHighSurrogate() && text[at + 1].isLowSurrogate() ? 2 : 1;
    }
    char32_t codePointAt(qsizetype at) const
    {
        return codePointLength(at) == 2 ? QChar::surrogateToUcs4(text[at], text[at + 1]) : text[at].unicode();
    }

    const QString &text;
    const qsizetype size;
    const int maxUrlLen;
    const int maxAddressLen;

    // The main loop moves forwards only, and so do the starting points of
    // the emphasis searches: a result that still lies ahead is reused, which
    // keeps the searches linear in the length of the text.
    struct Search {
        qsizetype from = -1; // -1: not searched yet
        qsizetype found = -1; // -1: nothing up to the end of the text
    };
    Search newlineSearch;
    Search emphasisSearch[std::size(emphasisStyles)];
    UrlScan lastTooLongScan;
};

bool TextToHtmlScanner::urlStartsAt(qsizetype at) const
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
    const QStringView rest = QStringView(text).mid(at);
    for (std::string_view prefix : urlPrefixes) {
        if (startsWithAscii(rest, prefix)) {
            return true;
        }
    }
    return false;
}

void TextToHtmlScanner::dropLastUrlChar()
{
    // White space inside a delimited URL is consumed without being part of
    // it; what follows the shortened URL is handed back to the main loop.
    while (pos > 0 && text[pos].isSpace()) {
        --pos;
    }
    --pos;
}

TextToHtmlScanner::UrlScan::Outcome TextToHtmlScanner::scanUrl(UrlScan &scan) const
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

QString TextToHtmlScanner::takeUrl(bool *badUrl)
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
    // A URL starting inside the stretch that a too long one went through
    // without ending goes through the rest of it too, in the same state but
    // for the characters it did not take: carry on from its end instead of
    // going over the stretch again, which keeps runs of URL prefixes linear.
    const UrlScan &tooLong = lastTooLongScan;
    if (tooLong.start >= 0 && tooLong.delimiter == delimiter && tooLong.start < start && start < tooLong.next
        && !tooLong.bracketAdded) {
        qsizetype taken = 0;
        for (qsizetype i = tooLong.start; i < start; ++i) {
            taken += text[i].isSpace() ? 0 : 1;
        }
        scan.next = tooLong.next;
        scan.length = tooLong.length - taken;
        scan.previousWasSpace = tooLong.previousWasSpace;
        scan.previousWasQuote = tooLong.previousWasQuote;
        scan.lastHash = tooLong.lastHash;
    }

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

QString TextToHtmlScanner::takeEmailAddress(qsizetype plainFrom, qsizetype *localStart)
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

QString TextToHtmlScanner::takePhoneNumber()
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
    const qsizetype end = matchPhonePattern(QStringView(text).mid(pos, window));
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

qsizetype TextToHtmlScanner::nextNewline(qsizetype from)
{
    Search &search = newlineSearch;
    if (search.from < 0 || from < search.from || (search.found >= 0 && search.found < from)) {
        search.from = from;
        search.found = text.indexOf(QLatin1Char('\n'), from);
    }
    return search.found;
}

// The first code point at or after @p from that may end the inner text of an
// emphasis span and is followed by the marker; returns its index, or -1.
qsizetype TextToHtmlScanner::nextEmphasisEnd(int slot, char16_t marker, qsizetype from)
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

QString TextToHtmlScanner::takeHighlightedText()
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
    const qsizetype newline = nextNewline(searchFrom);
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
    appendEscaped(html, QStringView(text).mid(innerStart, closing - innerStart));
    html += QLatin1String(style->close);
    pos = closing;
    return html;
}
} // namespace

QString ZTextToHTML::convertToHtml(const QString &plainText, const ZTextToHTML::Options &options, int maxUrlLen,
                                   int maxAddressLen)
{
    const bool keepSpacing = options & KeepSpacing;
    const bool links = !(options & SkipLinks);
    const bool phones = links && (options & LinkPhoneNumbers);
    const bool emphasis = options & EmphasisMarkup;

    const QString &text = plainText;
    const qsizetype size = text.size();
    TextToHtmlScanner scanner(text, maxUrlLen, maxAddressLen);
    const QLatin1String nbsp("&nbsp;");

    QString result;
    result.reserve(size + size / 8 + 16);
    // Plain characters go out in runs: [runStart, p) is still to be appended.
    qsizetype runStart = 0;
    // What lies before plainFrom went out as markup rather than character by
    // character, so an e-mail address may not reach back into it.
    qsizetype plainFrom = 0;
    qsizetype x = 0;
    bool startOfLine = true;

    const auto flush = [&](qsizetype upTo) {
        result.append(QStringView(text).mid(runStart, upTo - runStart));
    };
    // Ends the handling of a stretch that a recogniser took as markup.
    const auto tookMarkup = [&](qsizetype &p) {
        x += scanner.pos - p;
        p = scanner.pos;
        runStart = plainFrom = p + 1;
        startOfLine = false;
    };

    for (qsizetype p = 0; p < size; ++p, ++x) {
        const QChar c = text[p];
        const unsigned char cls = classOf(c);
        if (cls == Plain) {
            startOfLine = false;
            continue;
        }
        const char16_t u = c.unicode();

        if (keepSpacing && u == u'\t') {
            flush(p);
            const qsizetype count = 8 - (x % 8);
            for (qsizetype i = 0; i < count; ++i) {
                result += nbsp;
            }
            x += count - 1;
            startOfLine = false;
            runStart = p + 1;
            continue;
        }
        if (keepSpacing && u == u' ') {
            flush(p);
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
                result += QLatin1Char(' ');
            }
            startOfLine = false;
            runStart = p + 1;
            continue;
        }
        if (u == u'\n') {
            flush(p);
            result += QLatin1String("<br />\n");
            x = -1;
            startOfLine = true;
            runStart = p + 1;
            continue;
        }
        if (u == u'"' || u == u'&' || u == u'<' || u == u'>') {
            flush(p);
            result += u == u'"' ? QLatin1String("&quot;")
                : u == u'&'     ? QLatin1String("&amp;")
                : u == u'<'     ? QLatin1String("&lt;")
                                : QLatin1String("&gt;");
            startOfLine = false;
            runStart = p + 1;
            continue;
        }

        if (links) {
            scanner.pos = p;
            if (cls & UrlStart) {
                bool badUrl = false;
                const QString url = scanner.takeUrl(&badUrl);
                if (badUrl) {
                    return text.toHtmlEscaped();
                }
                if (!url.isEmpty()) {
                    flush(p);
                    const QLatin1String scheme = url.startsWith(QLatin1String("www.")) ? QLatin1String("http://")
                        : url.startsWith(QLatin1String("ftp."))                        ? QLatin1String("ftp://")
                                                                                       : QLatin1String();
                    result += QLatin1String("<a href=\"") + scheme;
                    appendEscaped(result, url);
                    result += QLatin1String("\">");
                    appendEscaped(result, url);
                    result += QLatin1String("</a>");
                    tookMarkup(p);
                    continue;
                }
            }
            if (cls & At) {
                qsizetype localStart = p;
                const QString address = scanner.takeEmailAddress(plainFrom, &localStart);
                if (!address.isEmpty()) {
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
                    const QString escapedAddress = escaped(address);
                    result += QLatin1String("<a href=\"mailto:") + escapedAddress + QLatin1String("\">")
                        + escapedAddress + QLatin1String("</a>");
                    tookMarkup(p);
                    continue;
                }
            }
            if (phones && (cls & PhoneStart)) {
                const QString number = scanner.takePhoneNumber();
                if (!number.isEmpty()) {
                    flush(p);
                    QString normalized;
                    normalized.reserve(number.size());
                    for (QChar ch : number) {
                        if ((ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char('+')) {
                            normalized += ch;
                        }
                    }
                    result += QLatin1String("<a href=\"tel:") + normalized + QLatin1String("\">") + number
                        + QLatin1String("</a>");
                    tookMarkup(p);
                    continue;
                }
            }
        }

        if (emphasis && (cls & Marker)) {
            scanner.pos = p;
            const QString html = scanner.takeHighlightedText();
            if (!html.isEmpty()) {
                flush(p);
                result += html;
                tookMarkup(p);
                continue;
            }
        }

        startOfLine = false;
    }
    flush(size);

    if (options & EmojiSmileys) {
        return smileysToEmoji(result);
    }
    return result;
}

#include "moc_ztexttohtml.cpp"
