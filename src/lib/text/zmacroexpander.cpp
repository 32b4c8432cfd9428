#include "zmacroexpander.h"
#include "zmacroexpander_p.h"

#include "zshell.h"

#include <QtCore/qvarlengtharray.h>

namespace
{
// The quoting contexts of a shell command line, as the scanner tracks them.
enum class Kind {
    Unquoted, // the bottom level, never left
    SingleQuoted, // '...'
    DoubleQuoted, // "..." and $"..."
    DollarQuoted, // $'...'
    Parenthesised, // $(...), a rewritten backquote command, or a bare (...)
    BraceSubstitution, // ${...}
    BraceGroup, // a bare {...}
    Arithmetic, // $((...))
    Comment, // from a # that starts a word to the end of the line
};

struct ScanState {
    Kind kind = Kind::Unquoted;
    // Inside double quotes: quotes do not nest, and inserted text is escaped
    // with backslashes.
    bool inDoubleQuotes = false;
    // Inside an arithmetic expansion and no command substitution since:
    // shells expand $(...) even within single quotes there, and an
    // unescaped parenthesis could close the expression early.
    bool inArithmetic = false;
};

// A copy of the string taken where $(( started, to rescan from when the
// expression turns out to be a command substitution that starts with (.
struct Snapshot {
    QString str;
    int pos;
};

bool isAsciiSpecial(char16_t c)
{
    return c < 128 && !ZMacroRecognition::isIdentifierChar(QChar(c));
}

// Whether a # at @p pos of @p str starts a comment: it must begin a word,
// after a blank or an operator character that no backslash escapes. A )
// does not count: after $(...) the word goes on.
bool startsWord(const QString &str, int pos)
{
    if (pos == 0) {
        return true;
    }
    const char16_t before = str.at(pos - 1).unicode();
    if (!QStringView(u" \t\n;&|(<>").contains(QChar(before))) {
        return false;
    }
    int backslashes = 0;
    for (int i = pos - 2; i >= 0 && str.at(i) == QLatin1Char('\\'); --i) {
        ++backslashes;
    }
    return backslashes % 2 == 0;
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

// The text that stands for @p words in the context @p state, built so that
// the shell reads back exactly these words and nothing of them can end the
// context they stand in.
QString quoteForContext(const QStringList &words, const ScanState &state)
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

template<typename Key, typename Value>
QString expandWithMap(const QString &str, const QHash<Key, Value> &map, QChar c)
{
    QString result = str;
    ZMacroMapExpander<Key, Value> expander(map, c);
    expander.expandMacros(result);
    return result;
}

template<typename Key, typename Value>
QString expandWithMapShellQuote(const QString &str, const QHash<Key, Value> &map, QChar c)
{
    QString result = str;
    ZMacroMapExpander<Key, Value> expander(map, c);
    if (!expander.expandMacrosShellQuote(result)) {
        return QString();
    }
    return result;
}
} // namespace

ZMacroExpanderBase::ZMacroExpanderBase(QChar c)
    : d(new ZMacroExpanderBasePrivate(c))
{ }

ZMacroExpanderBase::~ZMacroExpanderBase() = default;

void ZMacroExpanderBase::setEscapeChar(QChar c)
{
    d->escapeChar = c;
}

QChar ZMacroExpanderBase::escapeChar() const
{
    return d->escapeChar;
}

int ZMacroExpanderBase::expandPlainMacro(const QString &, int, QStringList &)
{
    qFatal("ZMacroExpanderBase::expandPlainMacro called!");
    return 0;
}

int ZMacroExpanderBase::expandEscapedMacro(const QString &, int, QStringList &)
{
    qFatal("ZMacroExpanderBase::expandEscapedMacro called!");
    return 0;
}

void ZMacroExpanderBase::expandMacros(QString &str)
{
    const QChar escape = d->escapeChar;
    QStringList words;
    int p = 0;
    while (p < str.size()) {
        int length = 0;
        if (escape.isNull()) {
            length = expandPlainMacro(str, p, words);
        } else if (str.at(p) == escape) {
            length = expandEscapedMacro(str, p, words);
        }
        if (length == 0) {
            ++p;
        } else if (length < 0) {
            p -= length;
        } else {
            const QString text = words.join(QLatin1Char(' '));
            words.clear();
            str.replace(p, length, text);
            p += int(text.size());
        }
    }
}

bool ZMacroExpanderBase::expandMacrosShellQuote(QString &str)
{
    int pos = 0;
    return expandMacrosShellQuote(str, pos) && pos == str.size();
}

bool ZMacroExpanderBase::expandMacrosShellQuote(QString &str, int &pos)
{
    const QChar escape = d->escapeChar;
    ScanState state;
    QVarLengthArray<ScanState, 16> stack;
    QList<Snapshot> snapshots;
    QStringList words;

    const auto enter = [&](Kind kind, bool inDoubleQuotes, bool inArithmetic) {
        stack.append(state);
        state = ScanState{ kind, inDoubleQuotes, inArithmetic };
    };
    const auto leave = [&] {
        state = stack.last();
        stack.removeLast();
    };
    const auto at = [&str](int i) -> char16_t {
        return i < str.size() ? str.at(i).unicode() : u'\0';
    };

    int p = qBound(0, pos, int(str.size()));
    // Enters an arithmetic expression whose (( ends just before p, with a
    // snapshot to rescan from should it turn out to be two parentheses.
    const auto enterArithmetic = [&] {
        // Shells match quotes afresh inside $((...)), even within double
        // quotes; scanning it so also keeps a false start read the same way
        // as its rescan.
        enter(Kind::Arithmetic, false, true);
        snapshots.append(Snapshot{ str, p });
    };
    while (p < str.size()) {
        int length = 0;
        if (escape.isNull()) {
            length = expandPlainMacro(str, p, words);
        } else if (str.at(p) == escape) {
            length = expandEscapedMacro(str, p, words);
        }
        if (length < 0) {
            p -= length;
            continue;
        }
        if (length > 0) {
            const QString text = quoteForContext(words, state);
            words.clear();
            str.replace(p, length, text);
            p += int(text.size());
            continue;
        }

        const char16_t c = str.at(p).unicode();
        if (state.kind == Kind::Comment) {
            if (c == u'\n') {
                leave();
            }
            ++p;
            continue;
        }
        if (state.kind == Kind::SingleQuoted) {
            if (c == u'\'') {
                leave();
            }
            ++p;
            continue;
        }
        if (c == u'\\') {
            p += 2; // the escaped character is never examined
            continue;
        }
        if (state.kind == Kind::DollarQuoted) {
            if (c == u'\'') {
                leave();
            }
            ++p;
            continue;
        }
        if (c == u'`') {
            // Rewrite `cmd` as $( cmd) so that it nests like any other
            // command substitution; the space keeps a ( of the command from
            // forming $((.
            str.replace(p, 1, QStringLiteral("$( "));
            p += 3;
            int q = p;
            for (;;) {
                if (q >= str.size()) {
                    pos = q;
                    return false;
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
            continue;
        }
        if (c == u'$') {
            ++p;
            const char16_t next = at(p);
            if (next == u'{') {
                enter(Kind::BraceSubstitution, state.inDoubleQuotes, state.inArithmetic);
                ++p;
            } else if (next == u'(') {
                if (at(p + 1) == u'(') {
                    p += 2;
                    enterArithmetic();
                } else {
                    enter(Kind::Parenthesised, false, false);
                    ++p;
                }
            } else {
                if (!state.inDoubleQuotes) {
                    if (next == u'"') {
                        enter(Kind::DoubleQuoted, true, state.inArithmetic);
                    } else if (next == u'\'') {
                        enter(Kind::DollarQuoted, false, state.inArithmetic);
                    }
                }
                ++p; // the character after a $ never starts a macro
            }
            continue;
        }
        if (state.kind == Kind::DoubleQuoted) {
            if (c == u'"') {
                leave();
            }
            ++p;
            continue;
        }
        if (c == u'"') {
            if (!state.inDoubleQuotes) {
                enter(Kind::DoubleQuoted, true, state.inArithmetic);
            }
            ++p;
            continue;
        }
        if (c == u'\'') {
            if (!state.inDoubleQuotes) {
                enter(Kind::SingleQuoted, false, state.inArithmetic);
            }
            ++p;
            continue;
        }
        if (state.kind == Kind::BraceSubstitution) {
            if (c == u'}') {
                leave();
            }
            ++p;
            continue;
        }
        if (c == u'(') {
            if (at(p + 1) == u'(' && !state.inArithmetic) {
                // bash reads a bare ((...)) as an arithmetic command, with
                // the same expansions as in $((...)).
                p += 2;
                enterArithmetic();
                continue;
            }
            enter(Kind::Parenthesised, state.inDoubleQuotes, state.inArithmetic);
            ++p;
            continue;
        }
        if (c == u')') {
            if (state.kind == Kind::Parenthesised) {
                leave();
                ++p;
                continue;
            }
            if (state.kind == Kind::Arithmetic) {
                if (at(p + 1) == u')') {
                    leave();
                    snapshots.removeLast();
                    p += 2;
                    continue;
                }
                // "$((" was "$(" followed by "(": rescan from just after it,
                // undoing the expansions made since, as two nested
                // command-substitution levels.
                Snapshot snapshot = snapshots.takeLast();
                str = snapshot.str;
                p = snapshot.pos;
                state = ScanState{ Kind::Parenthesised, false, false };
                stack.append(state);
                continue;
            }
            break;
        }
        if (c == u'{') {
            enter(Kind::BraceGroup, state.inDoubleQuotes, state.inArithmetic);
            ++p;
            continue;
        }
        if (c == u'}') {
            if (state.kind == Kind::BraceGroup) {
                leave();
                ++p;
                continue;
            }
            break;
        }
        if (c == u'#' && !state.inDoubleQuotes && !state.inArithmetic
            && (state.kind == Kind::Unquoted || state.kind == Kind::Parenthesised || state.kind == Kind::BraceGroup)
            && startsWord(str, p)) {
            // Quotes and parentheses mean nothing in a comment.
            enter(Kind::Comment, false, false);
        }
        ++p;
    }
    if (state.kind == Kind::Comment) {
        leave(); // a comment may run to the end of the string
    }
    pos = p;
    return stack.isEmpty();
}

ZCharMacroExpander::ZCharMacroExpander(QChar c)
    : ZMacroExpanderBase(c)
{ }

int ZCharMacroExpander::expandPlainMacro(const QString &str, int pos, QStringList &ret)
{
    return ZMacroRecognition::charPlain(str, pos, ret, [this](QChar chr, QStringList &words) {
        return lookupMacro(chr, words);
    });
}

int ZCharMacroExpander::expandEscapedMacro(const QString &str, int pos, QStringList &ret)
{
    return ZMacroRecognition::charEscaped(escapeChar(), str, pos, ret, [this](QChar chr, QStringList &words) {
        return lookupMacro(chr, words);
    });
}

ZWordMacroExpander::ZWordMacroExpander(QChar c)
    : ZMacroExpanderBase(c)
{ }

int ZWordMacroExpander::expandPlainMacro(const QString &str, int pos, QStringList &ret)
{
    return ZMacroRecognition::wordPlain(str, pos, ret, [this](const QString &name, QStringList &words) {
        return lookupMacro(name, words);
    });
}

int ZWordMacroExpander::expandEscapedMacro(const QString &str, int pos, QStringList &ret)
{
    return ZMacroRecognition::wordEscaped(escapeChar(), str, pos, ret, [this](const QString &name, QStringList &words) {
        return lookupMacro(name, words);
    });
}

QString ZMacroExpander::expandMacros(const QString &str, const QHash<QChar, QString> &map, QChar c)
{
    return expandWithMap(str, map, c);
}

QString ZMacroExpander::expandMacros(const QString &str, const QHash<QString, QString> &map, QChar c)
{
    return expandWithMap(str, map, c);
}

QString ZMacroExpander::expandMacros(const QString &str, const QHash<QChar, QStringList> &map, QChar c)
{
    return expandWithMap(str, map, c);
}

QString ZMacroExpander::expandMacros(const QString &str, const QHash<QString, QStringList> &map, QChar c)
{
    return expandWithMap(str, map, c);
}

QString ZMacroExpander::expandMacrosShellQuote(const QString &str, const QHash<QChar, QString> &map, QChar c)
{
    return expandWithMapShellQuote(str, map, c);
}

QString ZMacroExpander::expandMacrosShellQuote(const QString &str, const QHash<QString, QString> &map, QChar c)
{
    return expandWithMapShellQuote(str, map, c);
}

QString ZMacroExpander::expandMacrosShellQuote(const QString &str, const QHash<QChar, QStringList> &map, QChar c)
{
    return expandWithMapShellQuote(str, map, c);
}

QString ZMacroExpander::expandMacrosShellQuote(const QString &str, const QHash<QString, QStringList> &map, QChar c)
{
    return expandWithMapShellQuote(str, map, c);
}
