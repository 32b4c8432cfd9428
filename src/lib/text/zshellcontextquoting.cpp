#include "zshellcontextquoting_p.h"

#include "zshell.h"
#include "ztextchars_p.h"

namespace
{
bool isAsciiSpecial(char16_t c)
{
    return c < 128 && !ZTextChars::isIdentifierChar(c);
}

const QLatin1String closeEscapeOpen("'\\''");

// @p text with a backslash before every character for which @p escaped is
// true, and every ' replaced by @p quoteReplacement when that is given.
template<typename Predicate>
QString escapeText(const QString &text, Predicate escaped, QLatin1String quoteReplacement = QLatin1String())
{
    QString out;
    out.reserve(text.size() + text.size() / 4 + 4);
    for (const QChar c : text) {
        if (quoteReplacement.size() && c == QLatin1Char('\'')) {
            out += quoteReplacement;
            continue;
        }
        if (escaped(c.unicode())) {
            out += QLatin1Char('\\');
        }
        out += c;
    }
    return out;
}
} // namespace

QString ZShellContextQuoting::unquoted(const QStringList &words)
{
    return ZShell::joinArgs(words);
}

QString ZShellContextQuoting::singleQuoted(const QString &text)
{
    return escapeText(
        text,
        [](char16_t) {
            return false;
        },
        closeEscapeOpen);
}

QString ZShellContextQuoting::dollarQuoted(const QString &text)
{
    return escapeText(text, [](char16_t c) {
        return c == u'\'' || c == u'\\';
    });
}

QString ZShellContextQuoting::doubleQuoted(const QString &text)
{
    return escapeText(text, isDoubleQuoteSpecial);
}

QString ZShellContextQuoting::braceSubstitutionInDoubleQuotes(const QString &text)
{
    // A } of the value would end the substitution, and bash pairs single
    // quotes there although they stay in the result: a quote is written as
    // "'" so that none is unpaired.
    return escapeText(
        text,
        [](char16_t c) {
            return c == u'}' || isDoubleQuoteSpecial(c);
        },
        QLatin1String("\"'\""));
}

QString ZShellContextQuoting::arithmetic(const QString &text, char16_t quote)
{
    // Shells expand $(...) even within single quotes there, and an
    // unescaped parenthesis could close the expression early.
    if (quote == u'\'') {
        return escapeText(text, isDoubleQuoteSpecial, closeEscapeOpen);
    }
    if (quote == u'$') {
        return escapeText(text, [](char16_t c) {
            return c == u'\'' || isDoubleQuoteSpecial(c);
        });
    }
    return escapeText(text, isAsciiSpecial);
}

QString ZShellContextQuoting::comment(const QString &text)
{
    // The shell ignores a comment up to the end of the line: a newline of
    // the text would end it and let the rest run. The backslashes keep the
    // text inert where a comment turns out to lie in what first read as
    // $((...)), so that no ) of it can close that.
    return escapeText(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')), isAsciiSpecial);
}

QString ZShellContextQuoting::hereDocument(const QString &text)
{
    // Such a body expands like double quotes in which " is ordinary.
    return escapeText(text, [](char16_t c) {
        return c == u'$' || c == u'`' || c == u'\\';
    });
}
