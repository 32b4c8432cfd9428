#ifndef ZSHELLCONTEXTQUOTING_P_H
#define ZSHELLCONTEXTQUOTING_P_H

#include <QtCore/qstringlist.h>

// How words are written into each quoting context of a shell command line
// so that the shell reads back exactly their text and nothing of it can end
// the context. One function per context; each takes the words joined with
// single spaces, but unquoted(), which quotes every word on its own.
class ZShellContextQuoting
{
public:
    static bool isDoubleQuoteSpecial(char16_t c) { return c == u'$' || c == u'`' || c == u'"' || c == u'\\'; }

    static QString unquoted(const QStringList &words);
    static QString singleQuoted(const QString &text);
    static QString dollarQuoted(const QString &text);
    static QString doubleQuoted(const QString &text);
    // Within "${...}".
    static QString braceSubstitutionInDoubleQuotes(const QString &text);
    // Within $((...)) and ((...)), in the context of @p quote: 0, ' or $'.
    static QString arithmetic(const QString &text, char16_t quote);
    static QString comment(const QString &text);
    // The body of a here-document whose delimiter is unquoted.
    static QString hereDocument(const QString &text);
};

#endif
