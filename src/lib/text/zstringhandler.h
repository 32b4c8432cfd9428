#ifndef ZSTRINGHANDLER_H
#define ZSTRINGHANDLER_H

#include <zw6commons_export.h>

#include <QtCore/qstringlist.h>
#include <QtCore/qstringview.h>

class QRegularExpression;

/**
 * Helpers for strings shown to users: capitalising, shortening, splitting,
 * linking web addresses, obscuring, line-break hints and display width.
 *
 * Every function returns a new value and leaves its arguments unchanged.
 * All functions are reentrant; lengths count UTF-16 code units unless said
 * otherwise. The squeeze functions never cut a surrogate pair in half: where
 * a cut would fall inside one, they keep one code unit fewer.
 */
namespace ZStringHandler
{
/**
 * @p text with the first character of every word in upper case.
 *
 * Words are separated by the space character only (not by tabs or line
 * feeds); the other characters are left as they are. Leading and trailing
 * white space is kept.
 */
ZW6COMMONS_EXPORT QString capwords(const QString &text);

/** @p list with the first character of each element in upper case; empty elements stay empty. */
ZW6COMMONS_EXPORT QStringList capwords(const QStringList &list);

/**
 * @p str shortened to "..." and its last @p maxlen - 3 characters when it is
 * longer than @p maxlen; otherwise @p str itself. With @p maxlen below 3 the
 * whole of @p str follows the "...".
 */
ZW6COMMONS_EXPORT QString lsqueeze(const QString &str, int maxlen = 40);

/**
 * @p str shortened in the middle when it is longer than @p maxlen and
 * @p maxlen is greater than 3: the first and last (@p maxlen - 3) / 2
 * characters around "...". Otherwise @p str itself.
 */
ZW6COMMONS_EXPORT QString csqueeze(const QString &str, int maxlen = 40);

/**
 * @p str shortened to its first @p maxlen - 3 characters and "..." when it is
 * longer than @p maxlen; otherwise @p str itself. With @p maxlen below 3 the
 * whole of @p str precedes the "...".
 */
ZW6COMMONS_EXPORT QString rsqueeze(const QString &str, int maxlen = 40);

/**
 * Splits @p str at every occurrence of @p sep (case-sensitive), as Perl's
 * split does.
 *
 * Empty pieces are dropped. With @p max greater than 1 at most @p max
 * pieces are returned, the last holding the rest of the string with its
 * separators; @p max 0 means no limit, and 1 or a negative @p max returns
 * @p str whole. An empty @p sep splits @p str into its characters (a
 * surrogate pair stays together). An empty @p str gives an empty list.
 */
ZW6COMMONS_EXPORT QStringList perlSplit(QStringView sep, QStringView str, int max = 0);

/** Splits @p str at @p sep; see perlSplit(QStringView, QStringView, int). */
ZW6COMMONS_EXPORT QStringList perlSplit(const QString &sep, const QString &str, int max = 0);

/** Splits @p str at the character @p sep; see perlSplit(QStringView, QStringView, int). */
ZW6COMMONS_EXPORT QStringList perlSplit(const QChar &sep, const QString &str, int max = 0);

/**
 * Splits @p str at every match of @p sep, with the same rules for empty
 * pieces and @p max as perlSplit(QStringView, QStringView, int).
 *
 * The pattern options of @p sep are replaced by
 * QRegularExpression::UseUnicodePropertiesOption alone, so for example
 * case-insensitivity does not apply. An expression that matches the empty
 * string splits between characters. An invalid expression never matches,
 * and neither does any expression in a @p str that holds a lone surrogate
 * (it is not valid UTF-16): such a @p str comes back whole.
 */
ZW6COMMONS_EXPORT QStringList perlSplit(const QRegularExpression &sep, const QString &str, int max = 0);

/**
 * @p text with every web address turned into an HTML link whose target and
 * content are the address.
 *
 * Addresses are those starting with "www." or with "fish://", "ftp://",
 * "http://" or "https://", up to the first character that cannot be part of
 * one (white space, quotes, angle brackets and the like). Nothing else of
 * @p text is escaped.
 */
ZW6COMMONS_EXPORT QString tagUrls(const QString &text);

/**
 * @p str with its characters substituted so that it is not readable at a
 * glance; obscuring the result again restores @p str exactly.
 *
 * This only hides text from a casual look: it is no encryption. Code units
 * up to U+0021 (control characters, space, "!") are kept; every other code
 * unit is mapped to another one of that range.
 */
ZW6COMMONS_EXPORT QString obscure(const QString &str);

/**
 * @p text with invisible line-break opportunities inserted, so that long
 * words, paths and identifiers can wrap.
 *
 * A zero-width space (U+200B) is inserted before opening brackets and after
 * closing brackets, punctuation and symbols that are followed by more text,
 * and between a lower-case and an upper-case letter when @p text has no white
 * space at all; a word joiner (U+2060) keeps an apostrophe with the word
 * before it.
 */
ZW6COMMONS_EXPORT QString preProcessWrap(const QString &text);

/**
 * The display width of @p text in columns: 2 for each character of the Han,
 * Hangul, Hiragana, Katakana and Yi scripts and for each unpaired high
 * surrogate, 1 for every other character (a surrogate pair is one character).
 */
ZW6COMMONS_EXPORT int logicalLength(const QString &text);
} // namespace ZStringHandler

#endif
