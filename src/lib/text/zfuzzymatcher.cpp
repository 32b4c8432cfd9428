#include "zfuzzymatcher.h"

#include <algorithm>
#include <limits>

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
    char16_t wanted = foldCase(pattern.at(p));
    for (; s < str.size(); ++s) {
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
        wanted = foldCase(pattern.at(p));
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
        if (c.isLower()) {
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
    for (const QChar c : str) {
        if (c != lower && c != upper) {
            continue;
        }
        if (++p == patternSize) {
            return true;
        }
        forms(p, &lower, &upper);
    }
    return false;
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
