#include "zfuzzymatcher.h"

#include <QtCore/qalgorithms.h>

#include <algorithm>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace
{
// At most this many matched positions are recorded in one search.
constexpr int maxMatches = 256;
// A search stops branching after this many invocations of the recursion.
constexpr int maxRecursion = 9;

constexpr int sequentialBonus = 10; // a character directly after the previous match
constexpr int leadingRunBonus = 25; // ... when the run started at the first character
constexpr int firstLetterBonus = 15; // a match of the candidate's first character
constexpr int camelBonus = 25; // a match at a lower-to-upper case change
constexpr int separatorBonus = 25; // a match after "_" or " "
constexpr int leadingLetterPenalty = -5; // per character before the first match
constexpr int maxLeadingLetterPenalty = -15;

// Folds case by lower-casing; ASCII is handled without the Unicode tables.
inline char16_t foldCase(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80) {
        return (u >= 'A' && u <= 'Z') ? char16_t(u + ('a' - 'A')) : u;
    }
    return c.isLower() ? u : c.toLower().unicode();
}

// The first index from "from" on where str holds a or b, or (with
// stopAtNonAscii) any code unit from U+0080 on; str.size() when there is
// none. Candidates are scanned eight code units at a time where SSE2 is
// available, since most of them are only ever scanned once.
inline qsizetype scanFor(QStringView str, qsizetype from, char16_t a, char16_t b, bool stopAtNonAscii)
{
    const char16_t *data = str.utf16();
    const qsizetype size = str.size();
    qsizetype i = from;
#ifdef __SSE2__
    const __m128i wantedA = _mm_set1_epi16(short(a));
    const __m128i wantedB = _mm_set1_epi16(short(b));
    const __m128i nonAsciiBits = _mm_set1_epi16(stopAtNonAscii ? short(0xFF80) : 0);
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= size; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        const __m128i hits = _mm_or_si128(_mm_cmpeq_epi16(units, wantedA), _mm_cmpeq_epi16(units, wantedB));
        // All ones where the unit has none of the non-ASCII bits.
        const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(units, nonAsciiBits), zero);
        const int mask = _mm_movemask_epi8(_mm_or_si128(hits, _mm_andnot_si128(ascii, _mm_set1_epi16(-1))));
        if (mask != 0) {
            return i + qCountTrailingZeroBits(uint(mask)) / 2;
        }
    }
#endif
    for (; i < size; ++i) {
        const char16_t u = data[i];
        if (u == a || u == b || (stopAtNonAscii && u >= 0x80)) {
            return i;
        }
    }
    return size;
}

// One search: the strings, and the budget shared by all its invocations.
struct Search {
    QStringView pattern;
    QStringView str;
    int recursionCount = 0;
};

int scoreOf(QStringView str, const int *matches, int count)
{
    qint64 score = 100;
    score += std::max(qint64(leadingLetterPenalty) * matches[0], qint64(maxLeadingLetterPenalty));
    score -= str.size() - count;

    bool previousInLeadingRun = false;
    for (int k = 0; k < count; ++k) {
        const int x = matches[k];
        bool inLeadingRun = false;
        if (k > 0 && x == matches[k - 1] + 1) {
            if (previousInLeadingRun) {
                score += leadingRunBonus;
                inLeadingRun = true;
            } else {
                score += sequentialBonus;
            }
        }
        if (x == 0) {
            score += firstLetterBonus;
            inLeadingRun = true;
        } else {
            // QChar::isLower()/isUpper() test a-z/A-Z below U+0080 and the
            // letter category from there on.
            const QChar before = str.at(x - 1);
            const QChar here = str.at(x);
            if (before.isLower() && here.isUpper()) {
                score += camelBonus;
            }
            if (before == QLatin1Char('_') || before == QLatin1Char(' ')) {
                score += separatorBonus;
            }
        }
        previousInLeadingRun = inLeadingRun;
    }
    return int(std::clamp(score, qint64(std::numeric_limits<int>::min()), qint64(std::numeric_limits<int>::max())));
}

// Matches search.pattern from p against search.str from s, after the
// nextMatch positions in srcMatches were found by the callers. The scan takes
// every occurrence greedily; where it had to skip a character first, it also
// tries leaving the occurrence for a later one, and keeps whichever placement
// scores best. On success, matches holds the positions of the best placement,
// *totalMatches their number and *outScore its score. On failure, matches
// and *totalMatches hold what the greedy scan found.
bool matchRecursive(Search &search, qsizetype p, qsizetype s, const int *srcMatches, int *matches, int nextMatch,
                    int *totalMatches, int *outScore)
{
    *totalMatches = 0;
    if (search.recursionCount++ >= maxRecursion) {
        return false;
    }
    const QStringView pattern = search.pattern;
    const QStringView str = search.str;
    if (p >= pattern.size() || s >= str.size()) {
        return false;
    }

    bool recursiveMatch = false;
    int bestRecursiveScore = 0;
    int bestRecursiveTotal = 0;
    int bestRecursiveMatches[maxMatches];

    bool firstMatch = true;
    bool inSequence = true;
    char16_t wanted = 0;
    char16_t wantedUpper = 0; // for an ASCII wanted, its other ASCII form
    bool wantedAscii = false;
    auto setWanted = [&]() {
        wanted = foldCase(pattern.at(p));
        wantedAscii = wanted < 0x80;
        wantedUpper = wanted >= 'a' && wanted <= 'z' ? char16_t(wanted - ('a' - 'A')) : wanted;
    };
    setWanted();
    for (; s < str.size(); ++s) {
        if (wantedAscii) {
            // Skip the ASCII code units that cannot fold to the wanted one;
            // others are compared one by one below.
            const qsizetype next = scanFor(str, s, wanted, wantedUpper, true);
            if (next != s) {
                inSequence = false;
                s = next;
                if (s == str.size()) {
                    break;
                }
            }
        }
        if (foldCase(str.at(s)) != wanted) {
            inSequence = false;
            continue;
        }
        if (firstMatch) {
            std::copy_n(srcMatches, nextMatch, matches);
            firstMatch = false;
        }
        if (nextMatch >= maxMatches) {
            *totalMatches = nextMatch;
            return false;
        }
        if (!inSequence) {
            int recursiveMatches[maxMatches];
            int recursiveTotal = 0;
            int recursiveScore = 0;
            if (matchRecursive(search, p, s + 1, matches, recursiveMatches, nextMatch, &recursiveTotal,
                               &recursiveScore)) {
                if (!recursiveMatch || recursiveScore > bestRecursiveScore) {
                    std::copy_n(recursiveMatches, recursiveTotal, bestRecursiveMatches);
                    bestRecursiveTotal = recursiveTotal;
                    bestRecursiveScore = recursiveScore;
                }
                recursiveMatch = true;
            }
        }
        matches[nextMatch++] = int(s);
        if (++p == pattern.size()) {
            break;
        }
        setWanted();
    }

    const bool matched = p == pattern.size();
    if (matched) {
        *outScore = scoreOf(str, matches, nextMatch);
    }
    *totalMatches = nextMatch;

    // On equal scores the greedy placement wins.
    if (recursiveMatch && (!matched || bestRecursiveScore > *outScore)) {
        std::copy_n(bestRecursiveMatches, bestRecursiveTotal, matches);
        *totalMatches = bestRecursiveTotal;
        *outScore = bestRecursiveScore;
        return true;
    }
    return matched;
}

bool search(QStringView pattern, QStringView str, int *matches, int *totalMatches, int *score)
{
    Search search{ pattern, str };
    return matchRecursive(search, 0, 0, nullptr, matches, 0, totalMatches, score);
}
} // namespace

bool ZFuzzyMatcher::matchSimple(QStringView pattern, QStringView str)
{
    qsizetype p = 0;
    const qsizetype patternSize = pattern.size();
    if (patternSize == 0) {
        return true;
    }
    auto forms = [&](qsizetype i, QChar *lower, QChar *upper) {
        const QChar c = pattern.at(i);
        const char16_t u = c.unicode();
        if (u < 0x80) {
            const bool isLower = u >= 'a' && u <= 'z';
            const bool isUpper = u >= 'A' && u <= 'Z';
            *lower = QChar(char16_t(isUpper ? u + ('a' - 'A') : u));
            *upper = QChar(char16_t(isLower ? u - ('a' - 'A') : u));
        } else if (c.isLower()) {
            *lower = c;
            *upper = c.toUpper();
        } else {
            *upper = c;
            *lower = c.toLower();
        }
    };
    QChar lower;
    QChar upper;
    forms(0, &lower, &upper);
    for (qsizetype i = 0;; ++i) {
        i = scanFor(str, i, lower.unicode(), upper.unicode(), false);
        if (i == str.size()) {
            return false;
        }
        if (++p == patternSize) {
            return true;
        }
        forms(p, &lower, &upper);
    }
}

ZFuzzyMatcher::Result ZFuzzyMatcher::match(QStringView pattern, QStringView str)
{
    Result result;
    if (!matchSimple(pattern, str)) {
        return result;
    }
    if (pattern.isEmpty()) {
        result.matched = true;
        return result;
    }
    int matches[maxMatches];
    int total = 0;
    int score = 0;
    result.matched = search(pattern, str, matches, &total, &score);
    result.score = result.matched ? score : 0;
    return result;
}

QList<ZFuzzyMatcher::Range> ZFuzzyMatcher::matchedRanges(QStringView pattern, QStringView str, RangeType type)
{
    QList<Range> ranges;
    if (pattern.isEmpty()) {
        return ranges;
    }
    int matches[maxMatches];
    int total = 0;
    int score = 0;
    const bool matched = search(pattern, str, matches, &total, &score);
    if (!matched && type == RangeType::FullyMatched) {
        return ranges;
    }
    for (int k = 0; k < total; ++k) {
        if (!ranges.isEmpty() && matches[k] == ranges.last().start + ranges.last().length) {
            ++ranges.last().length;
        } else {
            ranges.append(Range{ matches[k], 1 });
        }
    }
    return ranges;
}
