/*
 * Replaces text smileys in a piece of HTML with emoji in one pass from left to right. A table
 * checked at compile time maps each spelling to its emoji, and a lookup by first character,
 * derived from that table, rejects most positions before any search. The pass tracks whether it
 * stands in a tag or an anchor, asks for the longest key only where a smiley may begin, and then
 * checks what follows that key. Unchanged text is copied in stretches between replacements, so
 * input without a match is returned as it came.
 */
#include "zsmileys_p.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace
{
// Sorted by the UTF-16 code units of the key, for the binary search below.
// Keys are written as they appear in the produced HTML.
struct Smiley {
    std::string_view key;
    // Two UTF-16 code units in every entry: a surrogate pair, or a single character followed by
    // the variation selector U+FE0F that asks for the emoji form.
    std::u16string_view emoji;
};

// A key that is a prefix of another sorts before it, as ":-)" does before ":-))". The search
// relies on this to find the shorter key at the front of its range.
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
        // The comparison is strict, so a key entered twice stops the build just as a misplaced one
        // does.
        if (!(smileys[i - 1].key < smileys[i].key)) {
            return false;
        }
    }
    return true;
}
// Adding or removing a key means changing this number too.
static_assert(std::size(smileys) == 122, "the smiley table has 122 keys");
static_assert(smileysSorted(), "the smiley table must be sorted for the binary search");

constexpr std::array<bool, 128> makeSmileyStarts()
{
    std::array<bool, 128> starts{};
    for (const Smiley &smiley : smileys) {
        // A key must start with an ASCII character: any other would index outside the array, which
        // is an error in a constant expression.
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
    // The range test has to come before the array access, since a character of 128 or above has no
    // entry.
    if (text.isEmpty() || text.front().unicode() >= 128 || !smileyStarts[text.front().unicode()]) {
        return -1;
    }
    const Smiley *lo = std::begin(smileys);
    const Smiley *hi = std::end(smileys);
    int best = -1;
    // At the top of each round the keys in [lo, hi) all share the first k characters of the text.
    // For ":-))" the range at k = 3 is ":-)", ":-))" and ":-)*"; ":-)" is noted as best, then the
    // next ")" leaves ":-))", which replaces it at k = 4.
    for (size_t k = 0; lo < hi; ++k) {
        if (lo->key.size() == k) {
            best = int(lo - std::begin(smileys));
            // The finished key must leave the range, because the searches below read character k
            // of every key they visit and this one has none.
            ++lo;
            if (lo == hi) {
                break;
            }
        }
        // The text has run out, so the longer keys left cannot match, but a shorter one already
        // found stands.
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
        // When no key continues with c, both bounds meet and the loop ends with the best key so
        // far.
        hi = std::upper_bound(lo, hi, c, [&](char16_t ch, const Smiley &s) {
            return ch < keyChar(s);
        });
    }
    return best;
}

} // namespace

QString ZSmileys::toEmoji(const QString &html)
{
    const qsizetype size = html.size();
    QString out;
    // Everything before this index is already in the output, once there is any.
    qsizetype copied = 0;
    bool replaced = false;
    bool inTag = false;
    bool inAnchor = false;
    bool entitySeen = false;
    // Starting with a space lets a smiley at the very beginning of the text count.
    QChar previous = QLatin1Char(' ');
    qsizetype p = 0;
    while (p < size) {
        const QChar c = html[p];
        if (inTag) {
            // Looking back one character is in range, as the "<" that set inTag has already been
            // passed.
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
        // The preceding character is tested first, so the table is searched only at a possible
        // start.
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
        // Only the longest key is tested here; a shorter one that is its prefix is not tried
        // instead.
        const bool counts = end == size || html[end].isSpace() || html[end] == QLatin1Char('<')
            || html[end] == QLatin1Char('&') || html[end].isNull();
        if (!counts) {
            // Do not look for a smiley inside an entity that may have begun here.
            qsizetype next = p + 1;
            // In "&gt;:(x" the key "&gt;:(" is followed by "x" and does not count. The scan
            // resumes after the semicolon, at index 4, with ";" as the previous character, so the
            // ":(" there is not taken for a smiley either.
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
            // No key is shorter than its emoji, so the result never outgrows the input and one
            // reservation is enough.
            out.reserve(size);
            replaced = true;
        }
        out.append(QStringView(html).mid(copied, p - copied));
        out.append(QStringView(smiley.emoji.data(), qsizetype(smiley.emoji.size())));
        copied = end;
        p = end;
        inTag = false;
        inAnchor = false;
        // The key's first character is neither a space nor ">", so a smiley directly after another
        // stays text: in ":)&gt;:(" only ":)" is replaced.
        previous = QChar(char16_t(smiley.key.front()));
    }
    if (!replaced) {
        return html;
    }
    out.append(QStringView(html).mid(copied));
    return out;
}
