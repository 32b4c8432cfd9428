/*
 * Checks ZShell's word splitting, quoting, joining and tilde handling in two ways. Tables of fixed
 * inputs state the exact result, and seeded random command lines and word lists are run through a
 * real shell by ShellOracle, whose words must equal those of splitArgs() or those given to
 * joinArgs(). initTestCase() has to run first: it makes HOME agree with the account record and
 * stores that home in m_home, which the tilde tables read when they are built. randomCommand()
 * supplies the lines for the comparison with sh and bash, and splitArgs() itself decides which of
 * them are simple enough to compare.
 */
#include "shelloracle.h"

#include <ZShell>
#include <ZUser>

#include <QtCore/qdir.h>
#include <QtCore/qstandardpaths.h>
#include <QtCore/qtemporarydir.h>
#include <QtTest/qtest.h>

#include <pwd.h>
#include <unistd.h>

// The data tables hold their cells by meta type, so these types must be registered before
// addColumn() and QFETCH name them.
Q_DECLARE_METATYPE(ZShell::Options)
Q_DECLARE_METATYPE(ZShell::Errors)

namespace
{
// Asks the account database for the home of the real user id and ignores HOME. Without a record
// the result is null, which initTestCase() turns into a failure.
QString recordHome()
{
    // getpwuid() returns a pointer into static storage that a later lookup may overwrite, so the
    // field is copied into a QString at once.
    const passwd *p = getpwuid(getuid());
    return p ? QString::fromLocal8Bit(p->pw_dir) : QString();
}

// The login name from the same record as recordHome(), so "~" followed by it must expand to
// m_home.
QString recordName()
{
    const passwd *p = getpwuid(getuid());
    return p ? QString::fromLocal8Bit(p->pw_name) : QString();
}

// A random command line that a shell may or may not accept: plain words,
// quoted parts, escapes, tilde words, and now and then a character that
// needs a real shell. With @p dollarQuotes, $'...' strings too (bash only).
QString randomCommand(QRandomGenerator &random, bool dollarQuotes)
{
    // None of these needs quoting inside a word. The last two are non-ASCII, so their encoding on
    // the way to the shell and back is tested too.
    static const QString plain = QString::fromUtf8("abcxyz019_.,:@%+=/-^\u00e9\u20ac");
    // Unquoted, these call for a real shell, so with FailOnMeta a line that has one is usually
    // refused and not compared.
    static const QString metas = QStringLiteral("|;&<>*?[]{}()#$`\t\n");
    // Covers the own home, a named account, a name that should not exist, and a quoted name, which
    // stops the expansion: ~'q' is the plain word ~q.
    static const QStringList tildes = { QStringLiteral("~"), QStringLiteral("~/d"), QStringLiteral("~root/e"),
                                        QStringLiteral("~nosuchuser9/f"), QStringLiteral("~'q'") };
    // In double quotes a backslash vanishes only before the first four kinds of character here;
    // before a, n or ' it stays in the word.
    static const QStringList dqEscapes
        = { QStringLiteral("\\\\"), QStringLiteral("\\\""), QStringLiteral("\\$"), QStringLiteral("\\`"),
            QStringLiteral("\\a"),  QStringLiteral("\\n"),  QStringLiteral("\\'") };
    // Characters that follow in the string can lengthen an escape: \x7 and then a plain "a" is
    // read as \x7a, the letter z. \x4a0 must stop after two digits and give J0, and the unknown \q
    // keeps its backslash.
    static const QStringList dollarEscapes = {
        QStringLiteral("\\a"),    QStringLiteral("\\b"),  QStringLiteral("\\e"),   QStringLiteral("\\f"),
        QStringLiteral("\\n"),    QStringLiteral("\\r"),  QStringLiteral("\\t"),   QStringLiteral("\\\\"),
        QStringLiteral("\\'"),    QStringLiteral("\\cA"), QStringLiteral("\\cz"),  QStringLiteral("\\x41"),
        QStringLiteral("\\x4a0"), QStringLiteral("\\x7"), QStringLiteral("\\101"), QStringLiteral("\\7"),
        QStringLiteral("\\177"),  QStringLiteral("\\q"),
    };
    QString cmd;
    // One to eight pieces are glued together with no separator. Only the blank and the tilde
    // pieces add a space, so neighbours often merge into one word: 'a' followed by "b" is the
    // single word ab.
    const int tokens = 1 + random.bounded(8);
    for (int t = 0; t < tokens; ++t) {
        // Kind 9, the $'...' string, can be drawn only when the bound is 10, so the sh run never
        // gets one from here.
        const int kind = random.bounded(dollarQuotes ? 10 : 9);
        if (kind == 0) {
            // Two blanks in a row must still separate words without an empty word between them.
            cmd += QString(1 + random.bounded(2), QLatin1Char(' '));
        } else if (kind == 1) {
            QString text = ShellOracle::randomText(random, 6);
            // Nothing can be escaped inside single quotes, so a quote in the text would end the
            // string early.
            text.remove(QLatin1Char('\''));
            cmd += QLatin1Char('\'') + text + QLatin1Char('\'');
        } else if (kind == 2) {
            cmd += QLatin1Char('"');
            for (int i = random.bounded(5); i > 0; --i) {
                if (random.bounded(3) == 0) {
                    cmd += dqEscapes.at(random.bounded(int(dqEscapes.size())));
                } else {
                    QString text = ShellOracle::randomText(random, 3);
                    // Left bare, these would close the string, start an escape or ask for an
                    // expansion. Their escaped forms come from dqEscapes instead.
                    for (const char *special : { "\"", "\\", "$", "`" }) {
                        text.remove(QLatin1String(special));
                    }
                    cmd += text;
                }
            }
            cmd += QLatin1Char('"');
        } else if (kind == 3) {
            QString escaped = ShellOracle::randomText(random, 1);
            // With no character after it, the backslash would act on the next piece, or end the
            // line and make it a quoting error; x fills the gap.
            cmd += QLatin1Char('\\') + (escaped.isEmpty() ? QStringLiteral("x") : escaped);
        } else if (kind == 4 && !dollarQuotes) {
            // Tilde words go to sh only: bash also expands ~+, ~- and ~ before a colon.
            cmd += QLatin1Char(' ') + tildes.at(random.bounded(int(tildes.size())));
        } else if (kind == 5 && random.bounded(4) == 0) {
            // Reached for one draw in four of kind 5, so that most lines stay free of these
            // characters and can be compared.
            cmd += metas.at(random.bounded(int(metas.size())));
        } else if (kind == 9) {
            cmd += QLatin1String("$'");
            for (int i = random.bounded(5); i > 0; --i) {
                if (random.bounded(2) == 0) {
                    cmd += dollarEscapes.at(random.bounded(int(dollarEscapes.size())));
                } else {
                    cmd += plain.at(random.bounded(int(plain.size())));
                }
            }
            cmd += QLatin1Char('\'');
        } else {
            // Also the fallback for kind 4 in the bash run and for the other three quarters of
            // kind 5.
            for (int i = 1 + random.bounded(4); i > 0; --i) {
                cmd += plain.at(random.bounded(int(plain.size())));
            }
        }
    }
    return cmd;
}
} // namespace

// Qt Test runs initTestCase() before the other slots and then the slots in order. A slot named
// with _data fills the table for its namesake, which runs once for each row.
class ZShellTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void splitArgs_data();
    void splitArgs();
    void splitArgsTilde_data();
    void splitArgsTilde();
    void quoteArg_data();
    void quoteArg();
    void joinArgs();
    void tildeExpand_data();
    void tildeExpand();
    void tildeCollapse_data();
    void tildeCollapse();
    void splitMatchesShell_data();
    void splitMatchesShell();
    void joinRoundTripsThroughShell();
    void loneSurrogateIsNoPattern();

private:
    // The home exactly as the account record spells it, not cleaned. Set in initTestCase() and
    // only read afterwards.
    QString m_home;
};

void ZShellTest::initTestCase()
{
    // Points the writable QStandardPaths locations at test directories, away from the user's own
    // files.
    QStandardPaths::setTestModeEnabled(true);
    // The shell's ~ and ~user both read the account's home; so does ours
    // once HOME agrees with the account record.
    m_home = recordHome();
    QVERIFY(!m_home.isEmpty());
    qputenv("HOME", m_home.toLocal8Bit());
    // QDir::homePath() returns a cleaned path, so a record such as "/home/u/" has to be cleaned
    // before the two can match.
    QCOMPARE(QDir::homePath(), QDir::cleanPath(m_home));
}

// A row that expects an error also expects no words at all, even where complete words come before
// the fault, as in "abc \".
void ZShellTest::splitArgs_data()
{
    QTest::addColumn<QString>("cmd");
    QTest::addColumn<ZShell::Options>("flags");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<ZShell::Errors>("error");

    const ZShell::Options none;
    const ZShell::Options meta = ZShell::FailOnMeta;
    const QStringList noWords;
    QTest::newRow("empty") << QString() << none << noWords << ZShell::Success;
    QTest::newRow("spaces") << QStringLiteral("   ") << meta << noWords << ZShell::Success;
    // Only the space separates words here. With FailOnMeta the same unquoted tab is refused, as a
    // row of the loop below checks.
    QTest::newRow("tab is a word character")
        << QStringLiteral("a\tb") << none << QStringList{ QStringLiteral("a\tb") } << ZShell::Success;
    QTest::newRow("two spaces") << QStringLiteral(" a  b ") << none
                                << QStringList{ QStringLiteral("a"), QStringLiteral("b") } << ZShell::Success;
    // 'it' gives it, \' gives the quote and 's' gives s, all in one word.
    QTest::newRow("quote in single quotes")
        << QStringLiteral("'it'\\''s'") << none << QStringList{ QStringLiteral("it's") } << ZShell::Success;
    QTest::newRow("escaped double quote")
        << QStringLiteral("\"a\\\"b\"") << none << QStringList{ QStringLiteral("a\"b") } << ZShell::Success;
    QTest::newRow("backslash n in double quotes")
        << QStringLiteral("\"a\\nb\"") << none << QStringList{ QStringLiteral("a\\nb") } << ZShell::Success;
    // Without FailOnMeta the dollar is an ordinary character, so the backslash before it is kept.
    // The next row has the flag, and there the backslash goes, as in a shell.
    QTest::newRow("escaped dollar") << QStringLiteral("\"\\$x\"") << none << QStringList{ QStringLiteral("\\$x") }
                                    << ZShell::Success;
    QTest::newRow("escaped dollar, meta")
        << QStringLiteral("\"\\$x\\`\"") << meta << QStringList{ QStringLiteral("$x`") } << ZShell::Success;
    QTest::newRow("dollar in double quotes")
        << QStringLiteral("\"$x\"") << meta << noWords << ZShell::MetaCharacterFound;
    QTest::newRow("backquote in double quotes")
        << QStringLiteral("a \"`b`\"") << meta << noWords << ZShell::MetaCharacterFound;
    QTest::newRow("dollar unquoted, no meta check")
        << QStringLiteral("$x") << none << QStringList{ QStringLiteral("$x") } << ZShell::Success;
    // The pieces are a, "b c", d, "e f", an escaped space and g. No unquoted space lies between
    // them, so they form one word.
    QTest::newRow("parts join") << QStringLiteral("a'b c'd\"e f\"\\ g") << meta
                                << QStringList{ QStringLiteral("ab cde f g") } << ZShell::Success;
    // A pair of quotes with nothing inside still makes a word, in each of the three quoting
    // styles.
    QTest::newRow("empty words") << QStringLiteral("'' \"\" $''") << meta
                                 << QStringList{ QString(), QString(), QString() } << ZShell::Success;
    // Hex 41 and octal 101 are both 65, the letter A, and \cA is the character 1.
    QTest::newRow("dollar quotes") << QStringLiteral("$'\\x41\\101\\cA'") << meta
                                   << QStringList{ QStringLiteral("AA\x01") } << ZShell::Success;
    QTest::newRow("dollar quotes, named escapes")
        << QStringLiteral("$'\\a\\b\\e\\f\\n\\r\\t\\\\\\'\\q'") << none
        << QStringList{ QStringLiteral("\a\b\x1b\f\n\r\t\\'\\q") } << ZShell::Success;
    QTest::newRow("dollar quotes, one hex digit")
        << QStringLiteral("$'\\x10'") << none << QStringList{ QString(QChar(16)) } << ZShell::Success;
    // Hex 4a is 74, the letter J; the third digit is taken as text.
    QTest::newRow("dollar quotes, two hex digits at most")
        << QStringLiteral("$'\\x4a0'") << none << QStringList{ QStringLiteral("J0") } << ZShell::Success;
    // At most three octal digits are read. 777 octal is 511, or 0x1ff, which is kept whole and not
    // cut to eight bits, and the last 0 is text.
    QTest::newRow("dollar quotes, octal beyond a byte")
        << QStringLiteral("$'\\7770'") << none << QStringList{ QString(QChar(0x1ff)) + QLatin1Char('0') }
        << ZShell::Success;
    QTest::newRow("dollar quotes, control of non-Latin-1")
        << QString::fromUtf8("$'\\c\u20ac'") << none << QStringList{ QString(QChar(0)) } << ZShell::Success;
    // Inside $'...' the pipe, semicolon and dollar are plain text, so FailOnMeta has nothing to
    // object to.
    QTest::newRow("dollar quotes, meta inside")
        << QStringLiteral("$'a|b;$c'") << meta << QStringList{ QStringLiteral("a|b;$c") } << ZShell::Success;

    // From here on each line lacks a hex digit, or ends inside a quote or an escape. The error is
    // QuotingError although FailOnMeta is not set.
    QTest::newRow("hex escape without digit") << QStringLiteral("$'\\x'") << none << noWords << ZShell::QuotingError;
    QTest::newRow("hex escape with non-digit") << QStringLiteral("$'\\xg'") << none << noWords << ZShell::QuotingError;
    QTest::newRow("unterminated dollar quotes") << QStringLiteral("$'abc") << none << noWords << ZShell::QuotingError;
    QTest::newRow("dollar quotes, trailing escape")
        << QStringLiteral("$'\\") << none << noWords << ZShell::QuotingError;
    QTest::newRow("dollar quotes, trailing control")
        << QStringLiteral("$'\\c") << none << noWords << ZShell::QuotingError;
    QTest::newRow("trailing backslash") << QStringLiteral("abc \\") << none << noWords << ZShell::QuotingError;
    QTest::newRow("unterminated single quote") << QStringLiteral("a 'b") << none << noWords << ZShell::QuotingError;
    // The backslash escapes the second double quote, so the string opened by the first one is
    // never closed.
    QTest::newRow("unterminated double quote")
        << QStringLiteral("a \"b\\\"") << none << noWords << ZShell::QuotingError;
    QTest::newRow("double quote, trailing escape") << QStringLiteral("\"\\") << none << noWords << ZShell::QuotingError;

    // Among the less obvious cases, "FOO=1 prog" and "_x9=" begin with an assignment, which a
    // shell would carry out instead of running a program. A backslash before a newline joins two
    // lines in a shell, so it is refused both bare and in double quotes, whereas a newline alone
    // in double quotes is accepted, as the last row shows.
    for (const char *cmd : { "ls | wc", "a;b", "echo $HOME", "x>y", "*.txt", "FOO=1 prog", "a&", "a(b", "{a}", "x ~a|b",
                             "echo `x`", "a#b", "_x9=", "a\tb", "a\nb", "a\\\nb", "\"a\\\nb\"" }) {
        // Spells out newlines and tabs so that each row name stays on one readable line.
        const QByteArray name = QByteArray(cmd).replace('\n', "\\n").replace('\t', "\\t");
        QTest::addRow("meta: %s", name.constData())
            << QString::fromLatin1(cmd) << meta << noWords << ZShell::MetaCharacterFound;
    }
    // Without an equals sign, a word made of name characters is no assignment and must pass. The
    // next row ends in a digit at the very end of the input, where no further character settles
    // the question.
    QTest::newRow("lone assignment-like word")
        << QStringLiteral("FOO") << meta << QStringList{ QStringLiteral("FOO") } << ZShell::Success;
    QTest::newRow("first word up to the end is taken whole")
        << QStringLiteral("A_1") << meta << QStringList{ QStringLiteral("A_1") } << ZShell::Success;
    // Only the first word can be an assignment here; a=b after the program name is an ordinary
    // argument.
    QTest::newRow("assignment-like later word")
        << QStringLiteral("prog --opt=1 a=b") << meta
        << QStringList{ QStringLiteral("prog"), QStringLiteral("--opt=1"), QStringLiteral("a=b") } << ZShell::Success;
    QTest::newRow("meta characters without the check")
        << QStringLiteral("ls | wc") << none
        << QStringList{ QStringLiteral("ls"), QStringLiteral("|"), QStringLiteral("wc") } << ZShell::Success;
    QTest::newRow("quoted tab, meta") << QStringLiteral("'a\tb' \"\n\"") << meta
                                      << QStringList{ QStringLiteral("a\tb"), QStringLiteral("\n") } << ZShell::Success;
}

void ZShellTest::splitArgs()
{
    QFETCH(QString, cmd);
    QFETCH(ZShell::Options, flags);
    QFETCH(QStringList, words);
    QFETCH(ZShell::Errors, error);

    // Starts with a value that no row expects, so the check also proves that splitArgs() stores a
    // result on success.
    ZShell::Errors actual = ZShell::Errors(-1);
    QCOMPARE(ZShell::splitArgs(cmd, flags, &actual), words);
    QCOMPARE(actual, error);
    // A null error pointer is allowed and changes nothing.
    QCOMPARE(ZShell::splitArgs(cmd, flags), words);
}

// The rows use m_home, so this table depends on initTestCase() having run.
void ZShellTest::splitArgsTilde_data()
{
    QTest::addColumn<QString>("cmd");
    QTest::addColumn<ZShell::Options>("flags");
    QTest::addColumn<QStringList>("words");

    const ZShell::Options tilde = ZShell::ExpandTilde;
    const QString me = recordName();
    QTest::newRow("bare") << QStringLiteral("~") << tilde << QStringList{ m_home };
    QTest::newRow("bare, then a word") << QStringLiteral("~ b") << tilde << QStringList{ m_home, QStringLiteral("b") };
    // A quoted part later in the word does not stop the expansion of the tilde at its start.
    QTest::newRow("slash") << QStringLiteral("a ~/x'y z'") << tilde
                           << QStringList{ QStringLiteral("a"), m_home + QLatin1String("/xy z") };
    QTest::newRow("own name") << QLatin1Char('~') + me + QLatin1String("/x") << tilde
                              << QStringList{ m_home + QLatin1String("/x") };
    // splitArgs() leaves the word as typed when the account is unknown, while tildeExpand()
    // answers the same case with a null string.
    QTest::newRow("unknown user") << QStringLiteral("~nosuchuser9/x") << tilde
                                  << QStringList{ QStringLiteral("~nosuchuser9/x") };
    // A quote directly after the tilde makes it literal, and the quotes themselves are still
    // removed.
    QTest::newRow("quoted name") << QStringLiteral("~'x'") << (tilde | ZShell::FailOnMeta)
                                 << QStringList{ QStringLiteral("~x") };
    QTest::newRow("not at the start") << QStringLiteral("a~ b~/") << tilde
                                      << QStringList{ QStringLiteral("a~"), QStringLiteral("b~/") };
    QTest::newRow("without the option") << QStringLiteral("~/x") << ZShell::Options()
                                        << QStringList{ QStringLiteral("~/x") };
    // With both flags set, a leading tilde is expanded and not reported as a meta character.
    QTest::newRow("first word with meta check") << QStringLiteral("~/bin/x y") << (tilde | ZShell::FailOnMeta)
                                                << QStringList{ m_home + QLatin1String("/bin/x"), QStringLiteral("y") };
}

void ZShellTest::splitArgsTilde()
{
    QFETCH(QString, cmd);
    QFETCH(ZShell::Options, flags);
    QFETCH(QStringList, words);

    ZShell::Errors error = ZShell::Errors(-1);
    QCOMPARE(ZShell::splitArgs(cmd, flags, &error), words);
    QCOMPARE(error, ZShell::Success);
}

void ZShellTest::quoteArg_data()
{
    QTest::addColumn<QString>("arg");
    QTest::addColumn<QString>("quoted");

    // Without the quotes an empty argument would vanish from the command line.
    QTest::newRow("empty") << QString() << QStringLiteral("''");
    QTest::newRow("plain") << QStringLiteral("abc") << QStringLiteral("abc");
    QTest::newRow("space") << QStringLiteral("a b") << QStringLiteral("'a b'");
    // A single quote cannot stand inside single quotes, so the string is closed, \' is added and a
    // new string is opened: 'it', \', 's'.
    QTest::newRow("quote") << QStringLiteral("it's") << QStringLiteral("'it'\\''s'");
    QTest::newRow("tilde") << QStringLiteral("~user") << QStringLiteral("'~user'");
    QTest::newRow("assignment") << QStringLiteral("a=b") << QStringLiteral("a=b");
    QTest::newRow("harmless punctuation") << QStringLiteral("%+,-./:=@^") << QStringLiteral("%+,-./:=@^");
    QTest::newRow("control character") << QStringLiteral("a\x01") << QStringLiteral("'a\x01'");
    QTest::newRow("delete and non-ASCII") << QString::fromUtf8("\x7f\u00e9") << QString::fromUtf8("\x7f\u00e9");
    QTest::newRow("exclamation mark") << QStringLiteral("hi!") << QStringLiteral("'hi!'");
    // Together, high then low encode one character, U+1F600. Alone or in reverse order each half
    // is invalid and turns into "?" when encoded, which a shell reads as a wildcard; that is why
    // the last three rows expect quotes and the proper pair does not.
    const QString high(QChar(char16_t(0xD83D)));
    const QString low(QChar(char16_t(0xDE00)));
    QTest::newRow("surrogate pair") << high + low << high + low;
    QTest::newRow("lone high surrogate") << QLatin1Char('x') + high << QLatin1String("'x") + high + QLatin1Char('\'');
    QTest::newRow("lone low surrogate") << low + QLatin1Char('x') << QLatin1Char('\'') + low + QLatin1String("x'");
    QTest::newRow("reversed pair") << low + high << QLatin1Char('\'') + low + high + QLatin1Char('\'');
}

void ZShellTest::quoteArg()
{
    QFETCH(QString, arg);
    QFETCH(QString, quoted);
    QCOMPARE(ZShell::quoteArg(arg), quoted);
}

void ZShellTest::joinArgs()
{
    // The empty element in the middle shows whether the number of words survives the round trip.
    const QStringList list{ QStringLiteral("a"), QString(), QStringLiteral("b c") };
    QCOMPARE(ZShell::joinArgs(list), QStringLiteral("a '' 'b c'"));
    QCOMPARE(ZShell::splitArgs(ZShell::joinArgs(list)), list);
    QCOMPARE(ZShell::joinArgs({}), QString());
}

void ZShellTest::tildeExpand_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expanded");

    QTest::newRow("bare") << QStringLiteral("~") << m_home;
    QTest::newRow("slash") << QStringLiteral("~/a/b") << m_home + QLatin1String("/a/b");
    QTest::newRow("own name") << QLatin1Char('~') + recordName() << m_home;
    // Null, not merely empty, tells the caller that no such account was found.
    QTest::newRow("unknown user") << QStringLiteral("~nosuchuser9/a") << QString();
    // Read as a C string, the name would end at the NUL and pass for root. The whole name has to
    // be looked up, and it matches no account.
    QTest::newRow("name with a NUL") << QStringLiteral("~root") + QChar(u'\0') + QStringLiteral("x/a") << QString();
    // A backslash before a leading tilde is removed and the tilde stays as text, while a backslash
    // on its own is kept.
    QTest::newRow("escaped") << QStringLiteral("\\~x") << QStringLiteral("~x");
    QTest::newRow("inside") << QStringLiteral("x~") << QStringLiteral("x~");
    QTest::newRow("lone backslash") << QStringLiteral("\\") << QStringLiteral("\\");
    QTest::newRow("empty") << QString() << QString();
}

void ZShellTest::tildeExpand()
{
    QFETCH(QString, path);
    QFETCH(QString, expanded);
    const QString result = ZShell::tildeExpand(path);
    QCOMPARE(result, expanded);
    // QCOMPARE takes a null and an empty QString as equal, so the difference needs a check of its
    // own.
    QCOMPARE(result.isNull(), expanded.isNull());
}

void ZShellTest::tildeCollapse_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("collapsed");

    // Uses the cleaned home, not m_home, because a trailing slash in the account record would give
    // the rows below a different prefix.
    const QString home = QDir::homePath();
    QTest::newRow("home") << home << QStringLiteral("~");
    QTest::newRow("below home") << home + QLatin1String("/x") << QStringLiteral("~/x");
    // With a home of "/home/u" this is "/home/ux/y". It begins with the same characters but lies
    // outside the home, so a bare prefix comparison would wrongly shorten it.
    QTest::newRow("sibling sharing the prefix") << home + QLatin1String("x/y") << home + QLatin1String("x/y");
    QTest::newRow("elsewhere") << QStringLiteral("/nowhere/x") << QStringLiteral("/nowhere/x");
    QTest::newRow("empty") << QString() << QString();
}

void ZShellTest::tildeCollapse()
{
    QFETCH(QString, path);
    QFETCH(QString, collapsed);
    QCOMPARE(ZShell::tildeCollapse(path), collapsed);
}

// The seeds are fixed, so a failing command line turns up again on the next run.
void ZShellTest::splitMatchesShell_data()
{
    QTest::addColumn<QString>("shell");
    QTest::addColumn<bool>("dollarQuotes");
    QTest::addColumn<quint32>("seed");

    QTest::newRow("sh") << QStringLiteral("/bin/sh") << false << 20261222u;
    QTest::newRow("bash, with $'...'") << QStringLiteral("/bin/bash") << true << 777u;
}

// Command lines that splitArgs() accepts with FailOnMeta need no shell: the
// words it gives must be exactly those the shell passes to a program.
void ZShellTest::splitMatchesShell()
{
    QFETCH(QString, shell);
    QFETCH(bool, dollarQuotes);
    QFETCH(quint32, seed);
    if (!QFile::exists(shell)) {
        QSKIP("the shell is not installed");
    }

    QRandomGenerator random(seed);
    QStringList commands;
    QList<QStringList> expected;
    QStringList sources;
    for (int i = 0; i < 1500; ++i) {
        const QString cmd = randomCommand(random, dollarQuotes);
        // The sequence can arise by chance, when a lone dollar is followed by a single-quoted
        // piece.
        if (!dollarQuotes && cmd.contains(QLatin1String("$'"))) {
            continue; // sh has no $'...' strings
        }
        ZShell::Errors error;
        const QStringList words = ZShell::splitArgs(cmd, ZShell::FailOnMeta | ZShell::ExpandTilde, &error);
        if (error == ZShell::Success) {
            // The three lists grow together, so one index finds the source line, the expected
            // words and the entry in the map from ShellOracle::run(). The helper mark goes first,
            // so that the words of cmd become its arguments.
            sources.append(cmd);
            expected.append(words);
            commands.append(ShellOracle::helperMark() + QLatin1Char(' ') + cmd);
        } else {
            // A refused line must not hand back the words found before the fault.
            QVERIFY2(words.isEmpty(), qPrintable(cmd));
        }
    }
    // Guards against a hollow pass: if splitArgs() refused nearly everything, there would be
    // little left to compare. More than 300 of the 1500 tries must be accepted.
    QVERIFY2(commands.size() > 300, qPrintable(QString::number(commands.size())));

    QString errors;
    const QMap<int, QStringList> actual = ShellOracle::run(shell, commands, &errors);
    for (int i = 0; i < commands.size(); ++i) {
        // QCOMPARE leaves the function at the first mismatch, so the full details are printed
        // before it.
        if (actual.value(i) != expected.at(i)) {
            qWarning() << "command line" << sources.at(i) << "shell" << actual.value(i) << "splitArgs" << expected.at(i)
                       << errors;
        }
        QCOMPARE(actual.value(i), expected.at(i));
    }
}

// joinArgs() must survive both a real shell and splitArgs().
void ZShellTest::joinRoundTripsThroughShell()
{
    QRandomGenerator random(4242);
    QStringList commands;
    QList<QStringList> lists;
    for (int i = 0; i < 800; ++i) {
        const QStringList list = ShellOracle::randomWords(random, 5, 12);
        const QString joined = ZShell::joinArgs(list);
        ZShell::Errors error;
        // Split without options, so that quoting alone must keep the words intact; FailOnMeta
        // would reject a badly quoted word before the lists could be compared.
        QCOMPARE(ZShell::splitArgs(joined, ZShell::Options(), &error), list);
        QCOMPARE(error, ZShell::Success);
        lists.append(list);
        commands.append(ShellOracle::helperMark() + QLatin1Char(' ') + joined);
    }
    QString errors;
    const QMap<int, QStringList> actual = ShellOracle::run(QStringLiteral("/bin/sh"), commands, &errors);
    // lists and commands have the same length and order, so index i joins the input list, its
    // command line and the shell's answer.
    for (int i = 0; i < lists.size(); ++i) {
        if (actual.value(i) != lists.at(i)) {
            qWarning() << "joined" << commands.at(i) << errors;
        }
        QCOMPARE(actual.value(i), lists.at(i));
    }
}

// A lone surrogate reaches the shell as "?", which must not match the
// names of files in the working directory.
void ZShellTest::loneSurrogateIsNoPattern()
{
    // Deleted with its files when the function returns, so no cleanup is needed on a failed check.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Both names fit the pattern x?, so a word left unquoted would reach the helper as the two
    // words xA and xB.
    for (const char *name : { "xA", "xB" }) {
        QFile file(dir.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString word = QLatin1Char('x') + QChar(char16_t(0xD800));
    // The shell has to be inside the directory for the pattern to find the files, and && keeps the
    // helper from running elsewhere if cd fails.
    const QString command = QLatin1String("cd ") + ZShell::quoteArg(dir.path()) + QLatin1String(" && ")
        + ShellOracle::helperMark() + QLatin1Char(' ') + ZShell::joinArgs({ word });
    const QMap<int, QStringList> actual = ShellOracle::run(QStringLiteral("/bin/sh"), { command });
    // The expected word goes through UTF-8 as well, so it carries the same replacement for the
    // surrogate as the one the shell receives.
    QCOMPARE(actual.value(0), QStringList{ QString::fromUtf8(word.toUtf8()) });
}

QTEST_GUILESS_MAIN(ZShellTest)

#include "zshelltest.moc"
