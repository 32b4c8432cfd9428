#ifndef ZFUZZYMATCHER_H
#define ZFUZZYMATCHER_H

#include <zw6commons_export.h>

#include <QtCore/qlist.h>
#include <QtCore/qstringview.h>

/**
 * Fuzzy matching of a short typed pattern against candidate strings, for
 * filter boxes and quick-open lists.
 *
 * A pattern matches a candidate when all its characters occur in the
 * candidate in the same order, ignoring case. match() also scores the match
 * so that candidates can be ranked: consecutive characters, a match at the
 * start, after "_" or " " and at a lower-to-upper case change (camel case)
 * score higher; a late first match and unmatched characters score lower.
 * matchedRanges() gives the matched characters for highlighting.
 *
 * The functions keep no state and are reentrant. The search for the best
 * placement is bounded (nine search steps and 256 matched characters at
 * most), so one call costs only a few scans of the candidate: it is meant to
 * be run over every candidate of a list on each key press. A pattern longer
 * than 256 characters never matches completely in match() and
 * matchedRanges().
 */
namespace ZFuzzyMatcher
{
/** The outcome of match(). */
struct Result {
    /** The score for ranking: higher is better; only meaningful when @c matched. */
    int score = 0;
    /** Whether the whole pattern was found in the candidate. */
    bool matched = false;
};

/** A run of matched characters in the candidate. */
struct Range {
    /** Index of the first character of the run in the candidate (UTF-16 code units). */
    int start = 0;
    /** Number of characters in the run. */
    int length = 0;
};

/** Whether two ranges cover the same characters. */
inline bool operator==(const Range &a, const Range &b) noexcept
{
    return a.start == b.start && a.length == b.length;
}

/** Whether two ranges differ. */
inline bool operator!=(const Range &a, const Range &b) noexcept
{
    return !(a == b);
}

/** Which matches matchedRanges() reports ranges for. */
enum class RangeType : unsigned char {
    /** Ranges only when the whole pattern matched; otherwise an empty list. */
    FullyMatched = 0,
    /** Also the ranges of the characters found when only part of the pattern matched. */
    All = 1,
};

/**
 * Whether every character of @p pattern occurs in @p str in the same order,
 * ignoring case.
 *
 * An empty pattern always matches; a non-empty pattern never matches an
 * empty @p str. This is the quick test to filter a list before ranking it.
 */
ZW6COMMONS_EXPORT bool matchSimple(QStringView pattern, QStringView str);

/**
 * Matches @p pattern against @p str and scores the best placement found.
 *
 * When @p pattern does not match, the result has score 0 and matched false;
 * an empty pattern matches with score 0.
 */
ZW6COMMONS_EXPORT Result match(QStringView pattern, QStringView str);

/**
 * The runs of characters of @p str that @p pattern matched, in increasing
 * order, for the same placement that match() scores.
 *
 * An empty pattern gives an empty list. When the pattern does not match
 * completely, @p type decides: RangeType::FullyMatched gives an empty list,
 * RangeType::All the runs of the characters found from the start.
 */
ZW6COMMONS_EXPORT QList<Range> matchedRanges(QStringView pattern, QStringView str,
                                             RangeType type = RangeType::FullyMatched);
} // namespace ZFuzzyMatcher

Q_DECLARE_TYPEINFO(ZFuzzyMatcher::Range, Q_RELOCATABLE_TYPE);

#endif
