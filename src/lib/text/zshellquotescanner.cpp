#include "zshellquotescanner_p.h"

#include "zshell.h"
#include "ztextchars_p.h"

namespace
{
bool isAsciiSpecial(char16_t c)
{
    return c < 128 && !ZTextChars::isIdentifierChar(c);
}

bool isDoubleQuoteSpecial(char16_t c)
{
    return c == u'$' || c == u'`' || c == u'"' || c == u'\\';
}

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

ZShellQuoteScanner::ZShellQuoteScanner(QString &str, Recogniser &recogniser)
    : str(str)
    , recogniser(recogniser)
{ }

bool ZShellQuoteScanner::scan(int &pos)
{
    p = qBound(0, pos, int(str.size()));
    while (p < str.size()) {
        const int length = recogniser.recognise(str, p, words);
        if (length < 0) {
            p -= length;
            continue;
        }
        if (length > 0) {
            expandMacro(length);
            continue;
        }
        const Step step = scanCharacter(str.at(p).unicode());
        if (step == Step::Stop) {
            break;
        }
        if (step == Step::Fail) {
            pos = p;
            return false;
        }
    }
    if (state.kind == Kind::Comment) {
        leave(); // a comment may run to the end of the string
    }
    pos = p;
    return stack.isEmpty();
}

void ZShellQuoteScanner::enter(Kind kind, bool inDoubleQuotes, bool inArithmetic)
{
    stack.append(state);
    state = State{ kind, inDoubleQuotes, inArithmetic };
}

void ZShellQuoteScanner::leave()
{
    state = stack.last();
    stack.removeLast();
}

char16_t ZShellQuoteScanner::at(int i) const
{
    return i < str.size() ? str.at(i).unicode() : u'\0';
}

void ZShellQuoteScanner::expandMacro(int length)
{
    const QString text = quoteForContext();
    words.clear();
    str.replace(p, length, text);
    p += int(text.size()); // inserted text is never scanned again
}

QString ZShellQuoteScanner::quoteForContext() const
{
    if (words.isEmpty()) {
        return QString();
    }
    if (state.kind == Kind::Comment) {
        // The shell ignores a comment up to the end of the line: a newline
        // of the text would end it and let the rest run. The backslashes
        // keep the text inert where a comment turns out to lie in what
        // first read as $((...)), so that no ) of it can close that.
        return escapeText(words.join(QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')), isAsciiSpecial);
    }
    const QLatin1String closeEscapeOpen("'\\''");
    if (state.inArithmetic) {
        const QString text = words.join(QLatin1Char(' '));
        if (state.kind == Kind::SingleQuoted) {
            return escapeText(text, isDoubleQuoteSpecial, closeEscapeOpen);
        }
        if (state.kind == Kind::DollarQuoted) {
            return escapeText(text, [](char16_t c) {
                return c == u'\'' || isDoubleQuoteSpecial(c);
            });
        }
        return escapeText(text, isAsciiSpecial);
    }
    if (state.inDoubleQuotes) {
        const QString text = words.join(QLatin1Char(' '));
        if (state.kind == Kind::BraceSubstitution) {
            // Within "${...}" a } of the value would end the substitution,
            // and bash pairs single quotes there although they stay in the
            // result: a quote is written as "'" so that none is unpaired.
            return escapeText(
                text,
                [](char16_t c) {
                    return c == u'}' || isDoubleQuoteSpecial(c);
                },
                QLatin1String("\"'\""));
        }
        return escapeText(text, isDoubleQuoteSpecial);
    }
    if (state.kind == Kind::SingleQuoted) {
        return escapeText(
            words.join(QLatin1Char(' ')),
            [](char16_t) {
                return false;
            },
            closeEscapeOpen);
    }
    if (state.kind == Kind::DollarQuoted) {
        return escapeText(words.join(QLatin1Char(' ')), [](char16_t c) {
            return c == u'\'' || c == u'\\';
        });
    }
    return ZShell::joinArgs(words);
}

ZShellQuoteScanner::Step ZShellQuoteScanner::scanCharacter(char16_t c)
{
    // Apart from macros, nothing but the end has a meaning in a comment and
    // between single quotes.
    if (state.kind == Kind::Comment) {
        scanInsideQuotes(c, u'\n');
        return Step::Next;
    }
    if (state.kind == Kind::SingleQuoted) {
        scanInsideQuotes(c, u'\'');
        return Step::Next;
    }
    if (c == u'\\') {
        p += 2; // the escaped character is never examined
        return Step::Next;
    }
    if (state.kind == Kind::DollarQuoted) {
        scanInsideQuotes(c, u'\'');
        return Step::Next;
    }
    if (c == u'`') {
        return scanBackquote();
    }
    if (c == u'$') {
        scanDollar();
        return Step::Next;
    }
    if (state.kind == Kind::DoubleQuoted) {
        scanInsideQuotes(c, u'"');
        return Step::Next;
    }
    if (c == u'"' || c == u'\'') {
        if (!state.inDoubleQuotes) {
            const bool doubleQuote = c == u'"';
            enter(doubleQuote ? Kind::DoubleQuoted : Kind::SingleQuoted, doubleQuote, state.inArithmetic);
        }
        ++p;
        return Step::Next;
    }
    if (state.kind == Kind::BraceSubstitution) {
        scanInsideQuotes(c, u'}');
        return Step::Next;
    }
    switch (c) {
    case u'(':
        scanOpeningParenthesis();
        return Step::Next;
    case u')':
        return scanClosingParenthesis();
    case u'{':
        enter(Kind::BraceGroup, state.inDoubleQuotes, state.inArithmetic);
        break;
    case u'}':
        if (state.kind != Kind::BraceGroup) {
            return Step::Stop;
        }
        leave();
        break;
    case u'#':
        if (startsComment()) {
            // Quotes and parentheses mean nothing in a comment.
            enter(Kind::Comment, false, false);
        }
        break;
    default:
        break;
    }
    ++p;
    return Step::Next;
}

// A context that only its closing character ends.
void ZShellQuoteScanner::scanInsideQuotes(char16_t c, char16_t closing)
{
    if (c == closing) {
        leave();
    }
    ++p;
}

// Rewrites `cmd` as $( cmd) so that it nests like any other command
// substitution; the space keeps a ( of the command from forming $((.
ZShellQuoteScanner::Step ZShellQuoteScanner::scanBackquote()
{
    str.replace(p, 1, QStringLiteral("$( "));
    p += 3;
    int q = p;
    for (;;) {
        if (q >= str.size()) {
            p = q;
            return Step::Fail;
        }
        const char16_t x = str.at(q).unicode();
        if (x == u'\\') {
            const char16_t y = at(q + 1);
            if (y == u'$' || y == u'`' || y == u'\\' || (y == u'"' && state.inDoubleQuotes)) {
                str.remove(q, 1);
                q += 1;
            } else {
                q += 2;
            }
            continue;
        }
        if (x == u'`') {
            str[q] = QLatin1Char(')');
            break;
        }
        ++q;
    }
    enter(Kind::Parenthesised, false, false);
    return Step::Next;
}

void ZShellQuoteScanner::scanDollar()
{
    ++p;
    const char16_t next = at(p);
    if (next == u'{') {
        enter(Kind::BraceSubstitution, state.inDoubleQuotes, state.inArithmetic);
        ++p;
        return;
    }
    if (next == u'(') {
        if (at(p + 1) == u'(') {
            p += 2;
            enterArithmetic();
        } else {
            enter(Kind::Parenthesised, false, false);
            ++p;
        }
        return;
    }
    if (!state.inDoubleQuotes) {
        if (next == u'"') {
            enter(Kind::DoubleQuoted, true, state.inArithmetic);
        } else if (next == u'\'') {
            enter(Kind::DollarQuoted, false, state.inArithmetic);
        }
    }
    ++p; // the character after a $ never starts a macro
}

void ZShellQuoteScanner::scanOpeningParenthesis()
{
    if (at(p + 1) == u'(' && !state.inArithmetic) {
        // bash reads a bare ((...)) as an arithmetic command, with the same
        // expansions as in $((...)).
        p += 2;
        enterArithmetic();
        return;
    }
    enter(Kind::Parenthesised, state.inDoubleQuotes, state.inArithmetic);
    ++p;
}

ZShellQuoteScanner::Step ZShellQuoteScanner::scanClosingParenthesis()
{
    if (state.kind == Kind::Parenthesised) {
        leave();
        ++p;
        return Step::Next;
    }
    if (state.kind != Kind::Arithmetic) {
        return Step::Stop;
    }
    if (at(p + 1) == u')') {
        leave();
        snapshots.removeLast();
        p += 2;
        return Step::Next;
    }
    // "$((" was "$(" followed by "(": rescan from just after it, undoing the
    // expansions made since, as two nested command-substitution levels.
    Snapshot snapshot = snapshots.takeLast();
    str = snapshot.str;
    p = snapshot.pos;
    state = State{ Kind::Parenthesised, false, false };
    stack.append(state);
    return Step::Next;
}

// Enters an arithmetic expression whose (( ends just before p, with a
// snapshot to rescan from should it turn out to be two parentheses.
void ZShellQuoteScanner::enterArithmetic()
{
    // Shells match quotes afresh inside $((...)), even within double quotes;
    // scanning it so also keeps a false start read the same way as its rescan.
    enter(Kind::Arithmetic, false, true);
    snapshots.append(Snapshot{ str, p });
}

// Whether the # at p starts a comment: it must begin a word, after a blank
// or an operator character that no backslash escapes, in a context where
// commands stand. A ) does not count: after $(...) the word goes on.
bool ZShellQuoteScanner::startsComment() const
{
    if (state.inDoubleQuotes || state.inArithmetic
        || !(state.kind == Kind::Unquoted || state.kind == Kind::Parenthesised || state.kind == Kind::BraceGroup)) {
        return false;
    }
    if (p == 0) {
        return true;
    }
    const char16_t before = str.at(p - 1).unicode();
    if (!QStringView(u" \t\n;&|(<>").contains(QChar(before))) {
        return false;
    }
    int backslashes = 0;
    for (int i = p - 2; i >= 0 && str.at(i) == QLatin1Char('\\'); --i) {
        ++backslashes;
    }
    return backslashes % 2 == 0;
}
