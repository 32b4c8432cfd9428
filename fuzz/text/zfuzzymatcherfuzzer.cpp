// Fuzzes ZFuzzyMatcher with arbitrary patterns and candidates, and checks
// that the results agree with each other and describe real matches.
//
// Input: one mode byte, one byte of pattern length, then the text. Mode bit 0
// decodes the text as UTF-8 (mostly ASCII, the usual case), otherwise as raw
// UTF-16 code units (any code unit, unpaired surrogates included).

#include <ZFuzzyMatcher>

#include <QtCore/qstring.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

QChar folded(QChar c)
{
    return c.isLower() ? c : c.toLower();
}

// Checks ranges against the pattern: inside str, increasing, never touching
// (touching runs are one range), and each matched character equal to the
// next pattern character up to case. Returns the number of characters.
qsizetype checkRanges(const QList<ZFuzzyMatcher::Range> &ranges, QStringView pattern, QStringView str)
{
    qsizetype covered = 0;
    qsizetype previousEnd = -1;
    for (const ZFuzzyMatcher::Range &range : ranges) {
        check(range.length >= 1, "range length at least 1");
        check(range.start >= 0 && range.start + qsizetype(range.length) <= str.size(), "range inside the string");
        check(range.start > previousEnd, "ranges increasing and apart");
        for (int i = range.start; i < range.start + range.length; ++i) {
            check(covered < pattern.size(), "no more characters than the pattern");
            check(folded(str.at(i)) == folded(pattern.at(covered)), "matched character equals pattern character");
            ++covered;
        }
        previousEnd = range.start + range.length;
    }
    return covered;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2) {
        return 0;
    }
    const bool utf8 = data[0] & 1;
    const size_t patternBytes = data[1];
    data += 2;
    size -= 2;

    QString text;
    if (utf8) {
        text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    } else {
        text = QString::fromUtf16(reinterpret_cast<const char16_t *>(data), qsizetype(size / 2));
    }
    const qsizetype split = std::min(qsizetype(patternBytes), text.size());
    const QStringView pattern = QStringView(text).left(split);
    const QStringView str = QStringView(text).mid(split);

    const bool simple = ZFuzzyMatcher::matchSimple(pattern, str);
    const ZFuzzyMatcher::Result result = ZFuzzyMatcher::match(pattern, str);
    check(!result.matched || simple, "match implies matchSimple");
    check(result.matched || result.score == 0, "no match scores 0");

    const auto full = ZFuzzyMatcher::matchedRanges(pattern, str, ZFuzzyMatcher::RangeType::FullyMatched);
    const auto all = ZFuzzyMatcher::matchedRanges(pattern, str, ZFuzzyMatcher::RangeType::All);
    const qsizetype fullCovered = checkRanges(full, pattern, str);
    const qsizetype allCovered = checkRanges(all, pattern, str);
    check(full.isEmpty() || fullCovered == pattern.size(), "full ranges cover the pattern");
    check(full.isEmpty() || full == all, "full and all ranges agree on a full match");
    check(allCovered <= 256, "at most 256 positions");
    if (result.matched && !pattern.isEmpty()) {
        check(fullCovered == pattern.size(), "a match has ranges covering the pattern");
    }
    return 0;
}
