/*
 * Turns a command line into words and turns words back into text that a shell reads the same way.
 * Splitting is one left-to-right pass by Splitter, whose read position is shared by the word loop
 * and the readers for each kind of quoting; the first error ends the pass and splitArgs() then
 * returns an empty list. Quoting goes the other way in two steps: the need of each word is
 * measured, then the text is written into a string of exactly that size. The tilde functions work
 * on single paths, and share the home directory lookup with the splitter.
 */
#include "zshell.h"

#include "zaccountlookup.h"
#include "ztextchars_p.h"

#include <QtCore/qdir.h>
#include <QtCore/qvarlengtharray.h>

#include <algorithm>

namespace
{
// Bit sets over the ASCII range, indexed by code / 8, bit code % 8.

// Characters that need a real shell when they stand outside quotes.
constexpr unsigned char metaTable[16]
    = { 0x00, 0x00, 0x00, 0x00, 0xdc, 0x07, 0x00, 0xd8, 0x00, 0x00, 0x00, 0x38, 0x01, 0x00, 0x00, 0x38 };
// Characters that make quoteArg() put a word in single quotes.
constexpr unsigned char quoteTable[16]
    = { 0xff, 0xff, 0xff, 0xff, 0xdf, 0x07, 0x00, 0xd8, 0x00, 0x00, 0x00, 0x38, 0x01, 0x00, 0x00, 0x78 };

// The shift picks the byte and the low three bits pick the bit: code 65 is looked up in byte 8,
// bit 1. The range check comes first because the tables have only 16 bytes, so a character from
// 128 up is in no set.
inline bool inTable(const unsigned char *table, char16_t c)
{
    return c < 128 && (table[c >> 3] & (1 << (c & 7)));
}

// Without @p failOnMeta nothing counts as a metacharacter, so callers need not test the option
// themselves.
inline bool isMeta(char16_t c, bool failOnMeta)
{
    // A shell also ends a word at a tab and a command at a newline, which
    // plain splitting treats as ordinary characters; a caller that asks
    // whether the line needs a shell must hear yes.
    return failOnMeta && (inTable(metaTable, c) || c == u'\t' || c == u'\n');
}

// Characters that stop a word starting with ~ from being a tilde word.
inline bool blocksTilde(char16_t c)
{
    // With one of these before the first / or space, as in ~'al'/x, the name is not plain text, so
    // the splitter keeps the ~ as an ordinary character.
    return c == u'\\' || c == u'\'' || c == u'"' || c == u'$';
}

// The value of a hexadecimal digit in either case, or -1 for any other character, which callers
// use as the test for a digit.
inline int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    return -1;
}

inline bool isOctal(char16_t c)
{
    return c >= u'0' && c <= u'7';
}

// An empty name stands for the current user, as in ~ or ~/x. Callers take an empty or null result
// to mean that there is no home to put in.
QString homeDirOf(const QString &userName)
{
    if (userName.isEmpty()) {
        return QDir::homePath();
    }
    return ZAccountLookup::homeDirOf(userName);
}

// How @p arg must be written for a shell: whether it needs single quotes,
// and how many single quotes it holds (each becomes four characters).
struct QuotingNeed {
    bool quote = false;
    qsizetype singleQuotes = 0;
};

// The result sizes the buffer that writeQuoted() fills, so the count of single quotes must be
// exact.
QuotingNeed quotingNeed(const QString &arg)
{
    QuotingNeed need;
    const char16_t *it = reinterpret_cast<const char16_t *>(arg.constData());
    const char16_t *end = it + arg.size();
    for (; it != end; ++it) {
        if (inTable(quoteTable, *it)) {
            need.quote = true;
            // Counting happens only for characters found in quoteTable, so the single quote has to
            // stay in that table or the buffer would come out too short.
            need.singleQuotes += *it == u'\'';
        } else if (QChar::isSurrogate(*it)) {
            // A lone surrogate becomes "?" in the local encoding, which the
            // shell would take for a pattern.
            if (QChar::isHighSurrogate(*it) && it + 1 != end && QChar::isLowSurrogate(it[1])) {
                // Steps over the low half of a valid pair, which would otherwise be taken for a
                // lone surrogate on the next round.
                ++it;
            } else {
                need.quote = true;
            }
        }
    }
    return need;
}

// Writes @p arg in single quotes to @p out, which has room for exactly
// that; returns the position after it.
QChar *writeQuoted(QChar *out, const QString &arg)
{
    *out++ = QLatin1Char('\'');
    // Start of the text not yet copied; everything before it has been written.
    const QChar *run = arg.constData();
    const QChar *end = run + arg.size();
    for (const QChar *it = run; it != end; ++it) {
        if (*it == QLatin1Char('\'')) {
            out = std::copy(run, it, out);
            // Nothing can be escaped inside single quotes, so the string is closed, an escaped
            // quote is added and the string is opened again. The four characters of it's thus
            // become the nine of 'it'\''s'.
            for (const char c : { '\'', '\\', '\'', '\'' }) {
                *out++ = QLatin1Char(c);
            }
            run = it + 1;
        }
    }
    out = std::copy(run, end, out);
    *out++ = QLatin1Char('\'');
    return out;
}

// The word splitter. Returns the error code; fills words on success.
class Splitter
{
public:
    // Only a pointer and a reference to @p cmd are kept, so the string must outlive the splitter
    // and stay unchanged while it works.
    Splitter(const QString &cmd, ZShell::Options flags)
        : data(reinterpret_cast<const char16_t *>(cmd.constData()))
        , len(cmd.size())
        , source(cmd)
        , expandTilde(flags & ZShell::ExpandTilde)
        , failOnMeta(flags & ZShell::FailOnMeta)
    { }

    // Words are appended as they are completed, so after an error @p words may hold the ones
    // before it; splitArgs() discards them.
    ZShell::Errors split(QStringList &words)
    {
        // Variable assignments matter only with FailOnMeta, and are looked for only in the first
        // word: A=1 cmd is refused here, while the A=1 in env A=1 is not checked.
        bool firstWord = failOnMeta;
        for (;;) {
            while (pos < len && data[pos] == u' ') {
                ++pos;
            }
            if (pos >= len) {
                return ZShell::Success;
            }
            QString word;
            char16_t c = data[pos++];
            bool checkAssignment = firstWord;
            if (expandTilde && c == u'~') {
                checkAssignment = false;
                const qsizetype nameStart = pos;
                qsizetype stop = pos;
                bool tildeWord = true;
                for (; stop < len && data[stop] != u'/' && data[stop] != u' '; ++stop) {
                    if (blocksTilde(data[stop])) {
                        tildeWord = false;
                        break;
                    }
                    if (isMeta(data[stop], failOnMeta)) {
                        return ZShell::MetaCharacterFound;
                    }
                }
                // When no home is found, pos and c are still as they were after the ~, so the word
                // is read again from there as ordinary text.
                const QString home = tildeWord ? homeDirOf(source.mid(nameStart, stop - nameStart)) : QString();
                if (!home.isEmpty()) {
                    if (stop >= len) {
                        words.append(home);
                        return ZShell::Success;
                    }
                    // Passes the / or space that ended the name. A space completes the word; after
                    // a / the word starts out as the home directory and the word loop goes on with
                    // that / as its current character, so ~/a gives the home followed by /a.
                    pos = stop + 1;
                    if (data[stop] == u' ') {
                        words.append(home);
                        firstWord = false;
                        continue;
                    }
                    word = home;
                    c = u'/';
                }
            }
            if (checkAssignment && ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_')) {
                qsizetype end = pos;
                while (end < len && ZTextChars::isIdentifierChar(data[end])) {
                    ++end;
                }
                // The identifier reaches the end of the line, so it is the last word and needs no
                // further reading.
                if (end >= len) {
                    words.append(source.mid(pos - 1));
                    return ZShell::Success;
                }
                if (data[end] == u'=') {
                    return ZShell::MetaCharacterFound;
                }
            }
            // The look-ahead for an assignment did not move pos, so the loop still reads the word
            // from its first character.
            const ZShell::Errors error = wordLoop(c, word);
            if (error != ZShell::Success) {
                return error;
            }
            words.append(word);
            firstWord = false;
        }
    }

private:
    // Reads the rest of one word, whose first character @p c was taken already.
    ZShell::Errors wordLoop(char16_t c, QString &word)
    {
        // Each round takes one piece, quoted or plain, and appends it to the same word, so a'b
        // c'"d" gives the single word ab cd. A quoted piece may be empty, which is how '' yields
        // an empty word.
        for (;;) {
            if (c == u'\'') {
                qsizetype close = pos;
                while (close < len && data[close] != u'\'') {
                    ++close;
                }
                if (close >= len) {
                    return ZShell::QuotingError;
                }
                appendRange(word, pos, close);
                pos = close + 1;
            } else if (c == u'"') {
                const ZShell::Errors error = doubleQuoted(word);
                if (error != ZShell::Success) {
                    return error;
                }
            } else if (c == u'$' && pos < len && data[pos] == u'\'') {
                ++pos;
                const ZShell::Errors error = dollarQuoted(word);
                if (error != ZShell::Success) {
                    return error;
                }
            } else if (c == u'\\') {
                if (pos >= len) {
                    return ZShell::QuotingError;
                }
                // The escaped character is appended without being examined, so an escaped space or
                // quote neither ends the word nor opens a string.
                c = data[pos++];
                if (failOnMeta && c == u'\n') {
                    return ZShell::MetaCharacterFound; // a line continuation
                }
                word += QChar(c);
            } else {
                if (isMeta(c, failOnMeta)) {
                    return ZShell::MetaCharacterFound;
                }
                // Take the whole run of ordinary characters at once.
                const qsizetype start = pos - 1;
                // The run starts at c itself, which relies on c being the character at pos - 1. It
                // stops before a $ so that the next round can tell $' from a lone $.
                while (pos < len && isPlain(data[pos])) {
                    ++pos;
                }
                appendRange(word, start, pos);
            }
            if (pos >= len) {
                return ZShell::Success;
            }
            // The space that ends a word is consumed here; further spaces are skipped by split(),
            // so they make no empty words.
            c = data[pos++];
            if (c == u' ') {
                return ZShell::Success;
            }
        }
    }

    // Whether @p c is taken literally by the word loop and ends no word.
    bool isPlain(char16_t c) const
    {
        return c != u' ' && c != u'\'' && c != u'"' && c != u'$' && c != u'\\' && !isMeta(c, failOnMeta);
    }

    // Called with the opening quote already taken; takes the closing one too. Reaching the end of
    // the line first is a QuotingError.
    ZShell::Errors doubleQuoted(QString &word)
    {
        for (;;) {
            if (pos >= len) {
                return ZShell::QuotingError;
            }
            char16_t c = data[pos++];
            if (c == u'"') {
                return ZShell::Success;
            }
            if (c == u'\\') {
                if (pos >= len) {
                    return ZShell::QuotingError;
                }
                c = data[pos++];
                if (failOnMeta && c == u'\n') {
                    return ZShell::MetaCharacterFound; // a line continuation
                }
                if (c != u'"' && c != u'\\' && !(failOnMeta && (c == u'$' || c == u'`'))) {
                    word += QLatin1Char('\\');
                }
            } else if (failOnMeta && (c == u'$' || c == u'`')) {
                return ZShell::MetaCharacterFound;
            }
            word += QChar(c);
        }
    }

    // Called with $' already taken. Unlike in plain single quotes, a backslash can escape the
    // closing quote here.
    ZShell::Errors dollarQuoted(QString &word)
    {
        for (;;) {
            if (pos >= len) {
                return ZShell::QuotingError;
            }
            char16_t c = data[pos++];
            if (c == u'\'') {
                return ZShell::Success;
            }
            if (c != u'\\') {
                word += QChar(c);
                continue;
            }
            if (pos >= len) {
                return ZShell::QuotingError;
            }
            c = data[pos++];
            switch (c) {
            case u'a':
                word += QChar(7);
                break;
            case u'b':
                word += QChar(8);
                break;
            case u'e':
                word += QChar(27);
                break;
            case u'f':
                word += QChar(12);
                break;
            case u'n':
                word += QChar(10);
                break;
            case u'r':
                word += QChar(13);
                break;
            case u't':
                word += QChar(9);
                break;
            case u'\\':
            case u'\'':
                word += QChar(c);
                break;
            case u'c': {
                if (pos >= len) {
                    return ZShell::QuotingError;
                }
                const char16_t x = data[pos++];
                // Keeps the low five bits: \cA gives 65 & 31 = 1. A character from 256 up is
                // treated as 0.
                word += QChar(char16_t((x < 256 ? x : 0) & 31));
                break;
            }
            case u'x': {
                const int high = pos < len ? hexValue(data[pos]) : -1;
                if (high < 0) {
                    return ZShell::QuotingError;
                }
                ++pos;
                int value = high;
                // The second digit is optional and a third is left as text: \x41 gives 4 * 16 + 1
                // = 65, the letter A, and \x414 gives A4.
                if (pos < len && hexValue(data[pos]) >= 0) {
                    value = value * 16 + hexValue(data[pos++]);
                }
                word += QChar(char16_t(value));
                break;
            }
            default:
                if (isOctal(c)) {
                    int value = c - u'0';
                    // One digit is already in value, so at most two more are read: \101 goes 1, 8,
                    // 65 and gives A.
                    for (int digits = 1; digits < 3 && pos < len && isOctal(data[pos]); ++digits) {
                        value = value * 8 + (data[pos++] - u'0');
                    }
                    word += QChar(char16_t(value));
                } else {
                    // An unknown escape is no error; it stays in the word with its backslash.
                    word += QLatin1Char('\\');
                    word += QChar(c);
                }
                break;
            }
        }
    }

    // Appends the characters from @p from up to but not including @p to; equal positions append
    // nothing.
    void appendRange(QString &word, qsizetype from, qsizetype to) const
    {
        word.append(reinterpret_cast<const QChar *>(data + from), to - from);
    }

    const char16_t *data;
    const qsizetype len;
    const QString &source;
    // The next character to read. Whatever c holds in the word loop was taken from just before it.
    qsizetype pos = 0;
    const bool expandTilde;
    const bool failOnMeta;
};
} // namespace

QStringList ZShell::splitArgs(const QString &cmd, Options flags, Errors *err)
{
    QStringList words;
    const Errors result = Splitter(cmd, flags).split(words);
    if (result != Success) {
        words.clear();
    }
    if (err) {
        *err = result;
    }
    return words;
}

QString ZShell::quoteArg(const QString &arg)
{
    // Written without quotes, an empty word would vanish from the command line.
    if (arg.isEmpty()) {
        return QStringLiteral("''");
    }
    const QuotingNeed need = quotingNeed(arg);
    if (!need.quote) {
        return arg;
    }
    // Two enclosing quotes, and three extra characters for each single quote, which grows from one
    // to four. The string is uninitialized, so writeQuoted() has to fill it completely.
    QString out(arg.size() + 2 + 3 * need.singleQuotes, Qt::Uninitialized);
    writeQuoted(out.data(), arg);
    return out;
}

QString ZShell::joinArgs(const QStringList &args)
{
    if (args.isEmpty()) {
        return QString();
    }
    // Measure first, then write the whole line into one allocation.
    QVarLengthArray<QuotingNeed, 32> needs(args.size());
    // One space between neighbours; the empty list, for which this would be -1, has returned
    // above.
    qsizetype size = args.size() - 1;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        needs[i] = arg.isEmpty() ? QuotingNeed{ true, 0 } : quotingNeed(arg);
        // Must match what the second loop writes, character for character. For the words "a b", ""
        // and "c" the size is 2 + 5 + 2 + 1 = 10, the length of 'a b' '' c.
        size += arg.size() + (needs[i].quote ? 2 + 3 * needs[i].singleQuotes : 0);
    }
    QString out(size, Qt::Uninitialized);
    QChar *it = out.data();
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (i > 0) {
            *it++ = QLatin1Char(' ');
        }
        const QString &arg = args.at(i);
        it = needs[i].quote ? writeQuoted(it, arg) : std::copy(arg.constData(), arg.constData() + arg.size(), it);
    }
    return out;
}

QString ZShell::tildeExpand(const QString &path)
{
    if (!path.isEmpty() && path.at(0) == QLatin1Char('~')) {
        const qsizetype slash = path.indexOf(QLatin1Char('/'));
        if (slash < 0) {
            return homeDirOf(path.mid(1));
        }
        // For ~al/x the slash is at 3, so the name is the two characters after the ~; for ~/x the
        // length is 0 and the current user's home is used.
        QString home = homeDirOf(path.mid(1, slash - 1));
        // Without this an unknown user would turn ~nobody/x into /x, a different path that may
        // well exist.
        if (home.isNull()) {
            return home;
        }
        return home + QStringView(path).mid(slash);
    }
    if (path.size() > 1 && path.at(0) == QLatin1Char('\\') && path.at(1) == QLatin1Char('~')) {
        return path.mid(1);
    }
    return path;
}

QString ZShell::tildeCollapse(const QString &path)
{
    if (path.isEmpty()) {
        return path;
    }
    const QString home = QDir::homePath();
    // Only a whole leading directory is collapsed: with the home /home/al,
    // /home/alice must not become ~ice, which would name another user's home.
    if (!path.startsWith(home) || (path.size() > home.size() && path.at(home.size()) != QLatin1Char('/'))) {
        return path;
    }
    // The rest keeps its leading slash, so with the home /home/al, /home/al/x becomes ~/x and the
    // home itself becomes a bare ~.
    return QLatin1Char('~') + QStringView(path).mid(home.size());
}
