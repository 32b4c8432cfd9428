/*
 * Reads the word after << in one pass with a three-state quote machine, collecting its text
 * without the quotes. The result is filled in as the scan advances, and valid is set only on
 * reaching the end. A caller must therefore test valid first: after an early return, end is still
 * 0 and text holds only a part.
 */
#include "zheredocumentdelimiter_p.h"

#include "zshellcontextquoting_p.h"
#include "ztextchars_p.h"

ZHereDocumentDelimiter ZHereDocumentDelimiter::read(const QString &str, int at)
{
    ZHereDocumentDelimiter word;
    // Gives NUL past the end, so the lookaheads below need no bounds checks.
    const auto charAt = [&str](int i) -> char16_t {
        return i < str.size() ? str.at(i).unicode() : u'\0';
    };
    int q = at + 2;
    if (charAt(q) == u'-') {
        word.stripTabs = true;
        ++q;
    }
    while (ZTextChars::isShellBlank(charAt(q))) {
        ++q;
    }
    word.wordStart = q;
    enum { Plain, InSingleQuotes, InDoubleQuotes } quoting = Plain;
    for (; q < str.size(); ++q) {
        const char16_t c = str.at(q).unicode();
        if (quoting == InSingleQuotes) {
            if (c == u'\'') {
                quoting = Plain;
            } else {
                word.text += QChar(c);
            }
            continue;
        }
        const char16_t next = charAt(q + 1);
        // A backslash as last character sees NUL here and gives up, so the ++q after an escape
        // cannot pass the end.
        if (c == u'$' || c == u'`' || (c == u'\\' && (next == u'\n' || next == u'\0'))) {
            return word;
        }
        if (quoting == InDoubleQuotes) {
            if (c == u'"') {
                quoting = Plain;
            } else if (c == u'\\' && ZShellContextQuoting::isDoubleQuoteSpecial(next)) {
                word.text += QChar(next);
                ++q;
            } else {
                word.text += QChar(c);
            }
            continue;
        }
        if (ZTextChars::endsShellWord(c)) {
            break;
        }
        if (c == u'\'' || c == u'"') {
            word.quoted = true;
            quoting = c == u'\'' ? InSingleQuotes : InDoubleQuotes;
        } else if (c == u'\\') {
            word.quoted = true;
            word.text += QChar(next);
            ++q;
        } else {
            word.text += QChar(c);
        }
    }
    word.end = q;
    // Tests the length of the source, not of text: '' is a valid empty delimiter, while << at the
    // end of the string is not.
    word.valid = quoting == Plain && q > word.wordStart;
    return word;
}
