#ifndef ZTEXTTOHTML_H
#define ZTEXTTOHTML_H

#include <zw6commons_export.h>

#include <QtCore/qflags.h>
#include <QtCore/qobjectdefs.h>
#include <QtCore/qstring.h>

/**
 * Conversion of plain text, such as a mail or chat message, into an HTML
 * fragment that can be shown in a rich-text view.
 */
namespace ZTextToHTML
{
Q_NAMESPACE_EXPORT(ZW6COMMONS_EXPORT)

/** What convertToHtml() does beyond escaping the text and breaking its lines. */
enum Option {
    /** Spaces and tabs stay visible as non-breaking spaces; tabs stop every 8 columns. */
    KeepSpacing = 2,
    /** Text smileys such as ":-)" are replaced by emoji. */
    EmojiSmileys = 4,
    /** No links are made of URLs, e-mail addresses or telephone numbers. */
    SkipLinks = 8,
    /** Emphasis written as *bold*, _underlined_, /italic/ or -struck- is rendered. */
    EmphasisMarkup = 16,
    /** Telephone numbers become "tel:" links; has no effect together with SkipLinks. */
    LinkPhoneNumbers = 32,
};
/** A combination of Option values. */
Q_DECLARE_FLAGS(Options, Option)
Q_FLAG_NS(Options)

/**
 * Converts @p plainText into an HTML fragment.
 *
 * The characters <, >, & and " are escaped and each newline becomes
 * "<br />" followed by a newline. Unless SkipLinks is given, URLs and e-mail
 * addresses become links; URLs longer than @p maxUrlLen characters (a
 * negative value counts as 0) and addresses longer than @p maxAddressLen are
 * left as text. The result contains no markup but the links, the emphasis
 * elements b, i, u and s, and line breaks, whatever the input.
 *
 * A text whose URL holds a ">" right after a double quote is returned merely
 * escaped, without line breaks, links or any other conversion.
 *
 * Reentrant.
 */
ZW6COMMONS_EXPORT QString convertToHtml(const QString &plainText, const ZTextToHTML::Options &options = {},
                                        int maxUrlLen = 4096, int maxAddressLen = 255);
} // namespace ZTextToHTML

Q_DECLARE_OPERATORS_FOR_FLAGS(ZTextToHTML::Options)

#endif
