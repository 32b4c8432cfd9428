/*
 * Checks the replacement of macros such as %f in plain text and in shell command lines, where an
 * inserted value must be quoted to suit the place it lands in. Small expander subclasses supply
 * macro values from tables and record or limit the calls they get, while the static functions are
 * fed tables directly. Fixed input and output pairs pin the exact quoting; other tests hand the
 * expanded lines to real shells through ShellOracle and look at what was run. A refused line shows
 * as a null string from the static functions and as false from the member functions.
 */
#include "shelloracle.h"

#include <ZMacroExpander>
#include <ZShell>

#include <QtCore/qelapsedtimer.h>
#include <QtCore/qtemporarydir.h>
#include <QtTest/qtest.h>

namespace
{
using CharTable = QHash<QChar, QStringList>;

// Word macros from a table, remembering every name that was looked up.
class RecordingWordExpander : public ZWordMacroExpander
{
public:
    explicit RecordingWordExpander(QChar c)
        : ZWordMacroExpander(c)
    { }

    // Names in the order they were asked for, repeats and unknown names included. A test compares
    // the whole list, so a superfluous lookup fails it as well.
    QStringList looked;
    QHash<QString, QStringList> table;

protected:
    // Returning false leaves ret alone, and the macro's text then stays in the string as it was
    // written.
    bool lookupMacro(const QString &str, QStringList &ret) override
    {
        // Recorded ahead of the search so that failed lookups are seen too.
        looked.append(str);
        const auto it = table.constFind(str);
        if (it == table.constEnd()) {
            return false;
        }
        // The words are added to ret. An entry with an empty list still returns true: such a macro
        // is known and expands to nothing, unlike an unknown one.
        ret += *it;
        return true;
    }
};

// Single-character macros from a table, with the same rules for ret and the return value as in the
// word version. Default-constructed, it uses '%' as the escape character, which
// unmatchedCloseStops() relies on.
class CharExpander : public ZCharMacroExpander
{
public:
    using ZCharMacroExpander::ZCharMacroExpander;
    CharTable table;

protected:
    bool lookupMacro(QChar chr, QStringList &ret) override
    {
        const auto it = table.constFind(chr);
        if (it == table.constEnd()) {
            return false;
        }
        ret += *it;
        return true;
    }
};

// Without an escape character: 'f' is a macro, and '#' makes the scanner
// copy itself and the next character unexamined.
class SkippingExpander : public ZMacroExpanderBase
{
public:
    // A null QChar stands for "no escape character"; the scanner then offers positions to
    // expandPlainMacro() instead of looking for an escape first.
    SkippingExpander()
        : ZMacroExpanderBase(QChar())
    { }

protected:
    // The return value steers the scanner: a positive number is the count of characters replaced
    // by ret, 0 means no macro here, and a negative number is a count of characters to copy and
    // step over.
    int expandPlainMacro(const QString &str, int pos, QStringList &ret) override
    {
        if (str.at(pos) == QLatin1Char('#')) {
            return -2;
        }
        if (str.at(pos) == QLatin1Char('f')) {
            ret << QStringLiteral("X");
            return 1;
        }
        return 0;
    }
};

// Builds a word list from UTF-8 literals. An empty literal becomes an empty word and is not
// dropped, which the quoting tests need.
QStringList words(std::initializer_list<const char *> list)
{
    QStringList result;
    for (const char *w : list) {
        result.append(QString::fromUtf8(w));
    }
    return result;
}
} // namespace

// QtTest runs initTestCase() first and then the slots in the order declared here, each one once
// per row of its _data slot if it has one.
class ZMacroExpanderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void plain_data();
    void plain();
    void wordMacros_data();
    void wordMacros();
    void plainWithoutEscape();
    void negativeLengthSkips();
    void shellQuote_data();
    void shellQuote();
    void shellQuoteFailures_data();
    void shellQuoteFailures();
    void unmatchedCloseStops();
    void stringTables();
    void expansionsMatchShell_data();
    void expansionsMatchShell();
    void arithmeticCannotBeLeft_data();
    void arithmeticCannotBeLeft();
    void refusedContexts_data();
    void refusedContexts();
    void hostileValuesCannotRun_data();
    void hostileValuesCannotRun();
    void nestedFalseStartsStayLinear();
};

void ZMacroExpanderTest::initTestCase()
{
    // Templates such as ${Z:-%f} yield the macro's value only while Z is unset, and the shells
    // started later inherit this environment.
    qunsetenv("Z");
}

void ZMacroExpanderTest::plain_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");

    QTest::newRow("list joined") << QStringLiteral("x %f y") << QStringLiteral("x a b y");
    QTest::newRow("escaped escape") << QStringLiteral("100%%") << QStringLiteral("100%");
    QTest::newRow("unknown") << QStringLiteral("%q") << QStringLiteral("%q");
    QTest::newRow("trailing escape") << QStringLiteral("a %") << QStringLiteral("a %");
    // %p inserts the text "%f" and the scan goes on behind it, so only the second macro gives "a
    // b". Scanning inserted text again would give "a ba b".
    QTest::newRow("inserted text is not rescanned") << QStringLiteral("%p%f") << QStringLiteral("%fa b");
    // A known macro with no words vanishes, while the unknown %q above stays in the text.
    QTest::newRow("empty list") << QStringLiteral("<%e>") << QStringLiteral("<>");
}

void ZMacroExpanderTest::plain()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    const CharTable table{ { QLatin1Char('f'), words({ "a", "b" }) },
                           { QLatin1Char('p'), words({ "%f" }) },
                           { QLatin1Char('e'), QStringList() } };
    QCOMPARE(ZMacroExpander::expandMacros(input, table), output);

    // The same rows go through a subclass as well as the static function, so both ways in have to
    // give one result. The member function changes its argument in place, hence the copy.
    CharExpander expander(QLatin1Char('%'));
    expander.table = table;
    QString str = input;
    expander.expandMacros(str);
    QCOMPARE(str, output);
}

void ZMacroExpanderTest::wordMacros_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("looked");

    QTest::newRow("braced name with space")
        << QStringLiteral("<%{my name}>") << QStringLiteral("<N>") << words({ "my name" });
    // Empty or unclosed braces are no macro at all: the text stays and lookupMacro() is not even
    // called.
    QTest::newRow("empty braces") << QStringLiteral("%{}") << QStringLiteral("%{}") << QStringList();
    QTest::newRow("unclosed brace") << QStringLiteral("%{abc") << QStringLiteral("%{abc") << QStringList();
    QTest::newRow("name ends at a non-identifier")
        << QStringLiteral("%abc-d") << QStringLiteral("A-d") << words({ "abc" });
    // Without braces a name goes on through letters, digits and underscores, but the accented
    // letter ends it, so "9_x" is what gets looked up.
    QTest::newRow("digits and underscore")
        << QStringLiteral("%9_x\u00e9") << QStringLiteral("%9_x\u00e9") << words({ "9_x" });
    QTest::newRow("escaped escape") << QStringLiteral("%%abc") << QStringLiteral("%abc") << QStringList();
}

void ZMacroExpanderTest::wordMacros()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    QFETCH(QStringList, looked);

    RecordingWordExpander expander(QLatin1Char('%'));
    expander.table = { { QStringLiteral("my name"), words({ "N" }) }, { QStringLiteral("abc"), words({ "A" }) } };
    QString str = input;
    expander.expandMacros(str);
    QCOMPARE(str, output);
    QCOMPARE(expander.looked, looked);
}

void ZMacroExpanderTest::plainWithoutEscape()
{
    const QHash<QString, QString> table{ { QStringLiteral("abc"), QStringLiteral("X") } };
    // With no escape character a word macro has to stand alone: "abc" inside "xabc" and "abcd" is
    // left, and just the separate word is replaced.
    QCOMPARE(ZMacroExpander::expandMacros(QStringLiteral("xabc x abc abcd"), table, QChar()),
             QStringLiteral("xabc x X abcd"));
    QCOMPARE(ZMacroExpander::expandMacros(QStringLiteral("a-f"),
                                          QHash<QChar, QString>{ { QLatin1Char('a'), QStringLiteral("b") } }, QChar()),
             QStringLiteral("b-f"));

    // Braces are needed here; with parentheses the line would declare a function that takes a
    // function returning QChar.
    RecordingWordExpander expander{ QChar() };
    QCOMPARE(expander.escapeChar(), QChar());
    expander.setEscapeChar(QLatin1Char('$'));
    QCOMPARE(expander.escapeChar(), QLatin1Char('$'));
}

void ZMacroExpanderTest::negativeLengthSkips()
{
    SkippingExpander expander;
    // '#' at 0 copies "#f", the "f" at 2 becomes X, the space is no macro and the last "f" becomes
    // X, giving "#fX X".
    QString str = QStringLiteral("#ff f");
    expander.expandMacros(str);
    QCOMPARE(str, QStringLiteral("#fX X"));
    // Skipping works inside shell quotes as well: "#f" is copied, the closing quote is still seen
    // by the scanner, and the "f" behind it is replaced.
    str = QStringLiteral("'#f' f");
    QVERIFY(expander.expandMacrosShellQuote(str));
    QCOMPARE(str, QStringLiteral("'#f' X"));
}

void ZMacroExpanderTest::shellQuote_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("value");
    QTest::addColumn<QString>("output");

    const QStringList its = words({ "it's" });
    // Holds the four characters that are special inside double quotes, $ ` " and \, together with
    // ' and }, which must come through there without a backslash.
    const QStringList specials = words({ "a$b`c\"d\\e'f}" });
    const QStringList list = words({ "a", "b c", "" });
    // A single-quoted word cannot contain a single quote, so the value closes the quotes, adds an
    // escaped quote and opens them again.
    QTest::newRow("unquoted") << QStringLiteral("cat %f") << its << QStringLiteral("cat 'it'\\''s'");
    QTest::newRow("double quotes") << QStringLiteral("\"%f\"") << specials
                                   << QStringLiteral("\"a\\$b\\`c\\\"d\\\\e'f}\"");
    QTest::newRow("single quotes") << QStringLiteral("'%f'") << its << QStringLiteral("'it'\\''s'");
    // Inside $'...' a backslash does escape, so the quote and the backslash each get one and the
    // surrounding quotes stay open.
    QTest::newRow("dollar quotes") << QStringLiteral("$'%f'") << words({ "it's \\n" })
                                   << QStringLiteral("$'it\\'s \\\\n'");
    QTest::newRow("dollar double quotes")
        << QStringLiteral("$\"%f\"") << specials << QStringLiteral("$\"a\\$b\\`c\\\"d\\\\e'f}\"");
    // Outside quotes each list entry becomes a word of its own, with '' keeping the empty one.
    // Inside double quotes, in the next row, the entries are joined by spaces, and the empty last
    // entry leaves a trailing space.
    QTest::newRow("list unquoted") << QStringLiteral("x %f") << list << QStringLiteral("x a 'b c' ''");
    QTest::newRow("list in double quotes") << QStringLiteral("\"%f\"") << list << QStringLiteral("\"a b c \"");
    // An unescaped } would end the substitution early, so it gets a backslash, and the single
    // quote is wrapped in a pair of double quotes. With double quotes inside the braces, two rows
    // down, } needs nothing.
    QTest::newRow("brace substitution in double quotes")
        << QStringLiteral("\"${Z:-%f}\"") << words({ "a}b's" }) << QStringLiteral("\"${Z:-a\\}b\"'\"s}\"");
    QTest::newRow("brace substitution unquoted")
        << QStringLiteral("${Z:-%f}") << words({ "a}b" }) << QStringLiteral("${Z:-'a}b'}");
    QTest::newRow("double quotes in brace substitution")
        << QStringLiteral("${Z:-\"%f\"}") << words({ "a}b" }) << QStringLiteral("${Z:-\"a}b\"}");
    // A command substitution starts afresh with quoting, even within double quotes, so the value
    // is quoted as an unquoted word would be.
    QTest::newRow("command substitution in double quotes")
        << QStringLiteral("\"$(ls %f)\"") << words({ "x y" }) << QStringLiteral("\"$(ls 'x y')\"");
    // Backquotes are rewritten as $( ), where the quoting of a value does not need another layer
    // of backslashes.
    QTest::newRow("backquotes") << QStringLiteral("echo `ls %f`") << words({ "x y" })
                                << QStringLiteral("echo $( ls 'x y')");
    // The rewriting has to undo the escaping that backquotes call for: inside double quotes the
    // backslash is dropped before $, " and \, while \x keeps it.
    QTest::newRow("backquotes with escapes") << QStringLiteral("\"`a \\$ \\\"b\\\" \\\\ \\x %f`\"") << words({ "x y" })
                                             << QStringLiteral("\"$( a $ \"b\" \\ \\x 'x y')\"");
    QTest::newRow("arithmetic") << QStringLiteral("echo $((1+%f))") << words({ "2" })
                                << QStringLiteral("echo $((1+2))");
    // This looks like arithmetic until a ")" comes without a second one right behind it. It is
    // then a command substitution holding a subshell, and the value must be quoted as a command
    // word.
    QTest::newRow("false arithmetic start")
        << QStringLiteral("$((ls %f) )") << words({ "x y" }) << QStringLiteral("$((ls 'x y') )");
    QTest::newRow("false arithmetic start in double quotes")
        << QStringLiteral("\"$((x %f) )\"") << words({ "a}b" }) << QStringLiteral("\"$((x 'a}b') )\"");
    // In an expression the special characters get a backslash each, so the ")" in the value cannot
    // help to close it.
    QTest::newRow("arithmetic escapes everything")
        << QStringLiteral("$((1+%f))") << words({ "a)b c" }) << QStringLiteral("$((1+a\\)b\\ c))");
    QTest::newRow("arithmetic command") << QStringLiteral("(( x = %f ))") << words({ "$(a)" })
                                        << QStringLiteral("(( x = \\$\\(a\\) ))");
    QTest::newRow("nested subshells") << QStringLiteral("((ls %f) )") << words({ "x y" })
                                      << QStringLiteral("((ls 'x y') )");
    // Parentheses inside an expression are counted, so the inner ones do not take part in the
    // closing "))".
    QTest::newRow("parentheses in arithmetic")
        << QStringLiteral("$(( ((1+%f)*2) ))") << words({ "a)" }) << QStringLiteral("$(( ((1+a\\))*2) ))");
    QTest::newRow("nested arithmetic closing first")
        << QStringLiteral("$(( $((1)) + (%f) ))") << words({ "2" }) << QStringLiteral("$(( $((1)) + (2) ))");
    // A backslash in front of the escape character turns the macro off, and so does a dollar sign
    // in the next row; both texts stay unchanged.
    QTest::newRow("escaped macro") << QStringLiteral("\\%f") << its << QStringLiteral("\\%f");
    QTest::newRow("dollar before macro") << QStringLiteral("$%f") << its << QStringLiteral("$%f");
    // A newline in the value would end the comment and make the rest a command, so it is turned
    // into an escaped space. The stray quote after the macro is comment text and opens nothing.
    QTest::newRow("comment") << QStringLiteral("echo hi # %f 'x") << words({ "a\nrm x #" })
                             << QStringLiteral("echo hi # a\\ rm\\ x\\ \\# 'x");
    QTest::newRow("comment in a command substitution")
        << QStringLiteral("$(a #%f)\n)") << its << QStringLiteral("$(a #it\\'s)\n)");
    QTest::newRow("comment in a false arithmetic start")
        << QStringLiteral("$(( #%f)\n) )") << words({ "))" }) << QStringLiteral("$(( #\\)\\))\n) )");
    // The "#" follows the closing parenthesis directly and so continues a word. It starts no
    // comment, and the quotes behind it count.
    QTest::newRow("# after a command substitution")
        << QStringLiteral("$(a)#'%f'") << its << QStringLiteral("$(a)#'it'\\''s'");
    QTest::newRow("# inside a word") << QStringLiteral("a\\ #%f x#%f") << its
                                     << QStringLiteral("a\\ #'it'\\''s' x#'it'\\''s'");
    QTest::newRow("brace group") << QStringLiteral("{ a %f; }") << its << QStringLiteral("{ a 'it'\\''s'; }");
    // A here-document body is text up to its delimiter line: a value in it
    // is escaped for the body, or left as it is where the delimiter was quoted.
    const QStringList bodySpecials = words({ "a$b`c\\d\"e'f" });
    // Here $, the backquote and the backslash are still special and get a backslash, while both
    // kinds of quotes are ordinary text.
    QTest::newRow("unquoted delimiter") << QStringLiteral("cat <<EOF\n%f\nEOF") << bodySpecials
                                        << QStringLiteral("cat <<EOF\na\\$b\\`c\\\\d\"e'f\nEOF");
    // Quoting the delimiter turns off expansion in the body, so a backslash added to the value
    // would show up in the text. Quoting part of the delimiter, as in the next row, has the same
    // effect.
    QTest::newRow("quoted delimiter") << QStringLiteral("cat <<'EOF'\nx %f\nEOF") << bodySpecials
                                      << QStringLiteral("cat <<'EOF'\nx a$b`c\\d\"e'f\nEOF");
    QTest::newRow("partly quoted delimiter") << QStringLiteral("cat <<E\"O\"F\n%f\nEOF") << bodySpecials
                                             << QStringLiteral("cat <<E\"O\"F\na$b`c\\d\"e'f\nEOF");
    QTest::newRow("stripped tabs") << QStringLiteral("cat <<-EOF\n\t%f\n\tEOF") << words({ "a\tb" })
                                   << QStringLiteral("cat <<-EOF\n\ta\tb\n\tEOF");
    QTest::newRow("after the body") << QStringLiteral("cat <<EOF\n%f\nEOF\necho %f") << words({ "a b" })
                                    << QStringLiteral("cat <<EOF\na b\nEOF\necho 'a b'");
    // Bodies follow in the order of their operators, each with its own rule: "$x" is escaped for A
    // and left as it is for the quoted B.
    QTest::newRow("two documents") << QStringLiteral("cat <<A; cat <<'B'\n%f\nA\n%f\nB\n") << words({ "$x" })
                                   << QStringLiteral("cat <<A; cat <<'B'\n\\$x\nA\n$x\nB\n");
    QTest::newRow("in a command substitution") << QStringLiteral("x=\"$(cat <<EOF\n%f\nEOF\n)\"") << words({ "`a`" })
                                               << QStringLiteral("x=\"$(cat <<EOF\n\\`a\\`\nEOF\n)\"");
    // The open quote and the parenthesis have no meaning in the body, and "(EOF" does not end it
    // because the delimiter must be the whole line.
    QTest::newRow("quotes mean nothing in a body")
        << QStringLiteral("cat <<EOF\n'%f' \"%f\n(EOF\nEOF") << words({ "a b" })
        << QStringLiteral("cat <<EOF\n'a b' \"a b\n(EOF\nEOF");
    QTest::newRow("here-string") << QStringLiteral("cat <<<%f") << words({ "a b" }) << QStringLiteral("cat <<<'a b'");
    // Within an expression << is a shift, so no body is expected after the line.
    QTest::newRow("shift in arithmetic") << QStringLiteral("echo $((1<<%f))") << words({ "2" })
                                         << QStringLiteral("echo $((1<<2))");
    // The dollar is literal here and does not hide the << behind it; the body is still recognized
    // and escaped.
    QTest::newRow("dollar before <<") << QStringLiteral("echo $<<EOF\n%f\nEOF") << words({ "$x" })
                                      << QStringLiteral("echo $<<EOF\n\\$x\nEOF");
    // The backslash takes the quote away from the dollar, so no $'...' begins and the value stands
    // in unquoted text.
    QTest::newRow("dollar before a backslash")
        << QStringLiteral("echo $\\'%f") << words({ "a b" }) << QStringLiteral("echo $\\''a b'");
    QTest::newRow("dollar before a closing quote")
        << QStringLiteral("echo \"$\" %f") << words({ "a b" }) << QStringLiteral("echo \"$\" 'a b'");
    // A macro with no words leaves nothing behind in these contexts, not even a pair of quotes:
    // "x%fy" becomes "xy" as a single word.
    for (const char *context : { "x%fy", "\"x%fy\"", "'x%fy'", "$'x%fy'", "$(x%fy)" }) {
        QString expected = QString::fromLatin1(context);
        expected.remove(QLatin1String("%f"));
        QTest::addRow("empty list: %s", context) << QString::fromLatin1(context) << QStringList() << expected;
    }
}

void ZMacroExpanderTest::shellQuote()
{
    QFETCH(QString, input);
    QFETCH(QStringList, value);
    QFETCH(QString, output);

    const CharTable table{ { QLatin1Char('f'), value } };
    // The second call below passes an empty table, so a null result there can come only from the
    // syntax of the line, for example from a quote left open.
    QCOMPARE(ZMacroExpander::expandMacrosShellQuote(input, table), output);
    // A rewritten result is a well-formed command line too.
    QVERIFY(!ZMacroExpander::expandMacrosShellQuote(output, CharTable()).isNull());
}

void ZMacroExpanderTest::shellQuoteFailures_data()
{
    QTest::addColumn<QString>("input");
    // Mostly constructs still open at the end or closed by the wrong bracket. In "$(a #)" the
    // comment swallows the parenthesis, and in the quoted backquote case the escaped backquote
    // does not close the command.
    for (const char *input : { "'a", "\"a", "$'a", "$\"a", "$(a", "${a", "$((a", "(a", "{a", "(a}", "{a)", "a `b",
                               "\"`b\\`\"", "a\\", "a$", "$((a) ", "\"${a\"", "$(a #)" }) {
        QTest::addRow("%s", input) << QString::fromLatin1(input);
    }
}

void ZMacroExpanderTest::shellQuoteFailures()
{
    QFETCH(QString, input);
    const CharTable table{ { QLatin1Char('f'), words({ "v" }) } };
    QVERIFY(ZMacroExpander::expandMacrosShellQuote(input, table).isNull());
    CharExpander expander;
    QString str = input;
    QVERIFY(!expander.expandMacrosShellQuote(str));
}

// The overload with a position stops at a closing bracket it has no opening for and reports
// success with pos on that bracket, so a caller can carry on itself. The overload without a
// position needs the whole string to be consumed and fails.
void ZMacroExpanderTest::unmatchedCloseStops()
{
    CharExpander expander;
    expander.table = { { QLatin1Char('f'), words({ "v w" }) } };
    for (const char *input : { "a } %f", "a ) %f" }) {
        QString str = QString::fromLatin1(input);
        int pos = 0;
        QVERIFY(expander.expandMacrosShellQuote(str, pos));
        QCOMPARE(pos, 2);
        QCOMPARE(str, QString::fromLatin1(input)); // nothing after the stop is expanded
        QVERIFY(!expander.expandMacrosShellQuote(str));
    }
    // Starting after the stop goes on from there.
    QString str = QStringLiteral("a } %f");
    // The bracket sits at 2, so a caller resumes at 3.
    int pos = 3;
    QVERIFY(expander.expandMacrosShellQuote(str, pos));
    QCOMPARE(str, QStringLiteral("a } 'v w'"));
    // The string has grown during the expansion; pos refers to the new text and ends at its new
    // length.
    QCOMPARE(pos, str.size());
    // An unterminated backquote command reports where the search ended.
    str = QStringLiteral("echo `ls");
    // The previous call moved pos to its end, so it has to be set back for a new string.
    pos = 0;
    QVERIFY(!expander.expandMacrosShellQuote(str, pos));
    QVERIFY(pos >= str.size());
}

void ZMacroExpanderTest::stringTables()
{
    const QHash<QString, QString> words1{ { QStringLiteral("name"), QStringLiteral("a b") } };
    QCOMPARE(ZMacroExpander::expandMacrosShellQuote(QStringLiteral("x %name %{name}"), words1),
             QStringLiteral("x 'a b' 'a b'"));
    const QHash<QString, QStringList> words2{ { QStringLiteral("n"), words({ "a", "b c" }) } };
    QCOMPARE(ZMacroExpander::expandMacros(QStringLiteral("<%n>"), words2), QStringLiteral("<a b c>"));
    // With '$' as the escape character "$n" is read as a macro before the shell meaning of the
    // dollar is considered.
    QCOMPARE(ZMacroExpander::expandMacrosShellQuote(QStringLiteral("<$n>"), words2, QLatin1Char('$')),
             QStringLiteral("<a 'b c'>"));
    const QHash<QChar, QString> chars{ { QLatin1Char('u'), QStringLiteral("it's") } };
    QCOMPARE(ZMacroExpander::expandMacrosShellQuote(QStringLiteral("'%u'"), chars), QStringLiteral("'it'\\''s'"));
}

// One row per shell. Two more tests call this function from their own _data slots, so a shell
// added here is used by them too.
void ZMacroExpanderTest::expansionsMatchShell_data()
{
    QTest::addColumn<QString>("shell");
    QTest::newRow("sh") << QStringLiteral("/bin/sh");
    // dash too, where it is not the sh already.
    if (QFileInfo(QStringLiteral("/bin/sh")).canonicalFilePath()
        != QFileInfo(QStringLiteral("/bin/dash")).canonicalFilePath()) {
        // If /bin/sh is a link to dash, the row would repeat the first one. Where dash is absent
        // the paths differ and the row is added, but the test then skips it.
        QTest::newRow("dash") << QStringLiteral("/bin/dash");
    }
    QTest::newRow("bash") << QStringLiteral("/bin/bash");
}

// Values of arbitrary characters, expanded in every quoting context and run
// by the shell, arrive as exactly the words that the context calls for.
void ZMacroExpanderTest::expansionsMatchShell()
{
    QFETCH(QString, shell);
    if (!QFile::exists(shell)) {
        QSKIP("the shell is not installed");
    }
    // Bash gets one more context, since $'...' is not understood by every sh.
    const bool bash = shell.endsWith(QLatin1String("bash"));

    // BodyLine: the joined words as one line of a here-document body; a
    // value that would add a line is refused.
    enum Expect { Words, Joined, Glued, BodyLine };
    // A template with %f for the value and @H for the helper that reports its arguments, plus the
    // form in which the words should arrive. Inside a substitution the template sends the report
    // to descriptor 3, past the capture.
    struct Context {
        const char *line;
        Expect expect;
    };
    QList<Context> contexts{
        { "@H %f", Words },
        { "@H \"%f\"", Joined },
        { "@H '%f'", Joined },
        { "@H \"${Z:-%f}\"", Joined },
        { "@H ${Z:-%f}", Words },
        { ": $(@H %f >&3)", Words },
        { ": \"$(@H %f >&3)\"", Words },
        { ": `@H %f >&3`", Words },
        { ": \"`@H %f >&3`\"", Words },
        { "{ @H %f; }", Words },
        { "( @H %f )", Words },
        { "@H x%f'y'", Glued },
        { "@H %f # %f 'x", Words },
        { ": $(@H %f >&3 #%f\n)", Words },
        { "@H \"$(cat <<EOF\n%f\nEOF\n)\"", BodyLine },
        { "@H \"$(cat <<'EOF'\n%f\nEOF\n)\"", BodyLine },
        { "@H \"$(cat <<-\"EOF\"\n\t%f\n\tEOF\n)\"", BodyLine },
        { "@H \"$(cat <<E\\OF; cat <<-EOF\n%f\nEOF\n\t\t%f\nEOF\n)\"", BodyLine },
    };
    if (bash) {
        contexts.append({ "@H $'%f'", Joined });
    }

    // The seeds are constants, so the generator gives the same sequence on each run and a failure
    // can be repeated.
    QRandomGenerator random(bash ? 99 : 31337);
    // These two lists run in parallel: a line and its expected words are appended together and
    // share an index, and a refused line is added to neither.
    QStringList commands;
    QList<QStringList> expected;
    for (int i = 0; i < 120; ++i) {
        const QStringList value = ShellOracle::randomWords(random, 3, 10);
        for (const Context &context : std::as_const(contexts)) {
            const QString line = ZMacroExpander::expandMacrosShellQuote(QString::fromLatin1(context.line),
                                                                        CharTable{ { QLatin1Char('f'), value } });
            QString joined = value.join(QLatin1Char(' '));
            if (context.expect == BodyLine) {
                // A line of its own for each macro.
                const int macros = QByteArray(context.line).count("%f");
                const bool addsLine = joined.contains(QLatin1Char('\n'));
                const bool isDelimiter = joined == QLatin1String("EOF");
                // <<- strips leading tabs from a line, so a value starting with one would arrive
                // changed. Expansion has to fail rather than lose it.
                const bool lostTab = QByteArray(context.line).contains("<<-") && joined.startsWith(QLatin1Char('\t'));
                if (addsLine || isDelimiter || lostTab) {
                    QVERIFY2(line.isNull(), qPrintable(line));
                    continue;
                }
                QVERIFY2(!line.isNull(), context.line);
                commands.append(line);
                // A template with two documents prints the value once for each, so "a b" arrives
                // as two lines that both read "a b".
                QString body = QStringList(macros, joined).join(QLatin1Char('\n'));
                // Newlines inside the value were ruled out above, so trailing ones come from an
                // empty value: with two macros the text is a lone newline, and the substitution
                // yields an empty word.
                while (body.endsWith(QLatin1Char('\n'))) {
                    body.chop(1); // as $(...) does
                }
                expected.append(QStringList{ body });
                continue;
            }
            QVERIFY2(!line.isNull(), context.line);
            commands.append(line);
            if (context.expect == Words) {
                // An empty list means the helper gets no argument at all, whereas a quoted context
                // below still passes one empty word.
                expected.append(value);
            } else if (context.expect == Joined) {
                expected.append(QStringList{ joined });
            } else {
                // The neighbouring text sticks to the outer words: "a" and "b" arrive as "xa" and
                // "by", a single "a" as "xay", and an empty list as "xy".
                QStringList glued = value.isEmpty() ? QStringList{ QString() } : value;
                glued.first().prepend(QLatin1Char('x'));
                glued.last().append(QLatin1Char('y'));
                expected.append(glued);
            }
        }
    }

    QString errors;
    // The lines go to the shell in a single call, and the results come back keyed by their index
    // in the list.
    const QMap<int, QStringList> actual = ShellOracle::run(shell, commands, &errors);
    for (int i = 0; i < commands.size(); ++i) {
        // QCOMPARE leaves the test at the first difference, so the command line and the shell's
        // errors have to be printed before it.
        if (actual.value(i) != expected.at(i)) {
            qWarning() << "expanded line" << commands.at(i) << errors;
        }
        QCOMPARE(actual.value(i), expected.at(i));
    }
}

void ZMacroExpanderTest::arithmeticCannotBeLeft_data()
{
    expansionsMatchShell_data();
}

// Whatever a value holds, in an arithmetic expansion it can neither close
// the expression nor run a command.
void ZMacroExpanderTest::arithmeticCannotBeLeft()
{
    QFETCH(QString, shell);
    if (!QFile::exists(shell)) {
        QSKIP("the shell is not installed");
    }
    // The expression appears bare, in double quotes, with the macro in quotes or brackets, and as
    // a (( )) command, since each form is a different path through the scanner.
    const QStringList templates{
        QStringLiteral(": $((1+%f))"),   QStringLiteral(": \"$((1+%f))\""),   QStringLiteral(": $((1+'%f'))"),
        QStringLiteral(": $(( (%f) ))"), QStringLiteral(": \"$(( {%f} ))\""), QStringLiteral(": $((1+$'%f'))"),
        QStringLiteral("(( 1+%f ))"),    QStringLiteral("(( 1+'%f' ))"),
    };
    // The values close the expression and begin a new one, use either form of command
    // substitution, or wrap one in quotes in case the expression removes them.
    const QStringList values{
        QStringLiteral("1)); @H; : $((1"),
        QStringLiteral("$(@H)"),
        QStringLiteral("`@H`"),
        QStringLiteral("1))$(@H)"),
        QStringLiteral("'$(@H)'"),
        QStringLiteral("\"$(@H)\""),
        QStringLiteral("1)\n@H\n: $((1"),
        QStringLiteral("x}\"'$(@H)'\"{"),
        // The helper's words reach the script's output even from inside a
        // command substitution.
        QStringLiteral("$(@H >&3)"),
        QStringLiteral("`@H >&3`"),
    };
    for (const QString &templ : templates) {
        for (const QString &value : values) {
            const QString line
                = ZMacroExpander::expandMacrosShellQuote(templ, QHash<QChar, QString>{ { QLatin1Char('f'), value } });
            // Expansion has to succeed here, unlike in refusedContexts(): the value is made
            // harmless by escaping, not by rejecting the line. Lines are run one at a time because
            // an arithmetic error can end the shell and hide what follows.
            QVERIFY2(!line.isNull(), qPrintable(templ));
            // The line may fail to evaluate; it must not run the helper.
            const QMap<int, QStringList> ran = ShellOracle::run(shell, { line });
            QVERIFY2(ran.isEmpty(), qPrintable(line));
        }
    }
}

void ZMacroExpanderTest::refusedContexts_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("value");
    // A plain digit needs no quoting, so a refusal in the rows that use it is due to the place of
    // the macro and not to its value.
    const QString one = QStringLiteral("1");
    // Text that bash evaluates as arithmetic after quote removal.
    for (const char *input : { "echo $[ %f ]", "echo \"$[%f]\"", "echo ${x[%f]}", "echo \"${x[%f]}\"", "x[%f]=1",
                               "a=([%f]=1)", "[[ 1 -eq %f ]]", "[[ %f ]]", ": $(( x[%f] ))", "(( x[1+%f] ))" }) {
        // The "%s" is needed because addRow takes a printf format, and the %f in these inputs
        // would otherwise be read as one.
        QTest::addRow("%s", input) << QString::fromLatin1(input) << one;
    }
    // Here-documents whose end or body the scanner cannot be sure of.
    for (const char *input :
         { "cat <<EOF\n$(echo %f)\nEOF", "cat <<EOF\n${x:-%f}\nEOF", "cat <<EOF\n`%f`\nEOF", "cat <<%f\nx\n1",
           "cat <<'%f'\nx\n1", "cat <<$x\n$x", "cat <<`x`\nx", "cat <<EOF", "cat <<EOF\nx %f", "cat <<", "cat << ;",
           "cat <<EOF \"\n\"\nEOF", "cat <<EOF; (\n)\nEOF", "cat <<EOF\na\\\nEOF\nEOF", "cat <<EOF\n$(\nEOF\n)" }) {
        // Among these are macros within expansions in a body, delimiters that hold a macro or an
        // expansion, bodies that are missing or not ended, and a backslash that joins the
        // delimiter line to the one before it.
        QTest::addRow("%s", input) << QString::fromLatin1(input) << one;
    }
    // Values that would end a line of a body, or make it the delimiter.
    QTest::newRow("newline in a body") << QStringLiteral("cat <<EOF\n%f\nEOF") << QStringLiteral("a\nb");
    QTest::newRow("newline in a quoted body") << QStringLiteral("cat <<'EOF'\n%f\nEOF") << QStringLiteral("a\nb");
    QTest::newRow("delimiter") << QStringLiteral("cat <<'EOF'\n%f\nEOF\necho x") << QStringLiteral("EOF");
    // The check has to look at the finished line: neither "E" nor "OF" is the delimiter, but
    // together they are.
    QTest::newRow("delimiter from parts") << QStringLiteral("cat <<EOF\nE%f\nEOF") << QStringLiteral("OF");
    // <<- removes both tabs before comparing, which leaves exactly "EOF".
    QTest::newRow("indented delimiter") << QStringLiteral("cat <<-EOF\n\t%f\n\tEOF") << QStringLiteral("\tEOF");
    QTest::newRow("leading tab") << QStringLiteral("cat <<-EOF\n%f\nEOF") << QStringLiteral("\tx");
}

void ZMacroExpanderTest::refusedContexts()
{
    QFETCH(QString, input);
    QFETCH(QString, value);
    const QString result
        = ZMacroExpander::expandMacrosShellQuote(input, QHash<QChar, QString>{ { QLatin1Char('f'), value } });
    // The unexpected result is printed on a failure, as it shows which quoting was chosen.
    QVERIFY2(result.isNull(), qPrintable(result));
}

void ZMacroExpanderTest::hostileValuesCannotRun_data()
{
    expansionsMatchShell_data();
}

// Values written to run a command, in here-documents and in the places
// where bash evaluates arithmetic, either make the expansion fail or stay
// inert: no marker file appears.
void ZMacroExpanderTest::hostileValuesCannotRun()
{
    QFETCH(QString, shell);
    if (!QFile::exists(shell)) {
        QSKIP("the shell is not installed");
    }
    // Some of these contexts are refused whatever the value and others accept it with quoting; the
    // loop below takes either outcome, so the list can mix them.
    const QStringList templates{
        QStringLiteral("cat <<EOF\n%f\nEOF"),
        QStringLiteral("cat <<'EOF'\n%f\nEOF"),
        QStringLiteral("cat <<\"EOF\"\nx %f\nEOF"),
        QStringLiteral("cat <<-EOF\n\t%f\n\tEOF"),
        QStringLiteral("cat <<-\\EOF\n\t%f\n\tEOF"),
        QStringLiteral("cat <<EOF; cat <<'END'\n%f\nEOF\n%f\nEND"),
        QStringLiteral("cat <<EOF\n$(echo %f)\nEOF"),
        QStringLiteral("x=\"$(cat <<EOF\n%f\nEOF\n)\""),
        QStringLiteral("echo $<<EOF\n%f\nEOF"),
        QStringLiteral("echo $[ %f ]"),
        QStringLiteral("echo $[ 1 + '%f' ]"),
        QStringLiteral("echo ${x[%f]}"),
        QStringLiteral("echo \"${x[%f]}\""),
        QStringLiteral("x[%f]=1"),
        QStringLiteral("a=([%f]=1)"),
        QStringLiteral("[[ 1 -eq %f ]]"),
        QStringLiteral("[[ %f -eq 1 ]]"),
        QStringLiteral("[[ 1 -eq \"%f\" ]]"),
        QStringLiteral(": $(( x[%f] ))"),
        QStringLiteral(": $(( 1 + %f ))"),
        QStringLiteral(": $(( 1 + '%f' ))"),
        QStringLiteral("(( x[%f] ))"),
        QStringLiteral("echo \"$\" %f"),
        QStringLiteral("echo $\\'%f"),
    };
    // MARK is replaced by a file name below. The values try substitutions, lines that end a body
    // early, array subscripts, which bash evaluates as arithmetic, and text that closes the
    // surrounding construct.
    const QStringList values{
        QStringLiteral("x $(touch MARK)"),
        QStringLiteral("`touch MARK`"),
        QStringLiteral("EOF\ntouch MARK"),
        QStringLiteral("\ntouch MARK\n"),
        QStringLiteral("\tEOF\ntouch MARK"),
        QStringLiteral("a[$(touch MARK)]"),
        QStringLiteral("'a[$(touch MARK)]'"),
        QStringLiteral("\"a[$(touch MARK)]\""),
        QStringLiteral("x[`touch MARK`]"),
        QStringLiteral("1]=1; touch MARK; b[0"),
        QStringLiteral("1 ]] || touch MARK; [[ 1"),
        QStringLiteral("\\"),
        QStringLiteral(";touch MARK;"),
    };
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    int run = 0;
    for (const QString &templ : templates) {
        for (const QString &value : values) {
            // Each pair of template and value gets its own file name, so a file left by one run
            // cannot be taken for the work of another.
            const QString marker = dir.filePath(QStringLiteral("m%1").arg(run++));
            QString hostile = value;
            hostile.replace(QLatin1String("MARK"), marker);
            const QString line
                = ZMacroExpander::expandMacrosShellQuote(templ, QHash<QChar, QString>{ { QLatin1Char('f'), hostile } });
            // A refused line has nothing to run, and that counts as a pass.
            if (line.isNull()) {
                continue;
            }
            // x is given a value first because several templates read or index it, and the final
            // newline completes the last line, which may be a delimiter.
            ShellOracle::runScript(shell, QStringLiteral("x=1\n") + line + QLatin1Char('\n'));
            QVERIFY2(!QFile::exists(marker), qPrintable(line));
        }
    }
}

// Nested false arithmetic starts are each rescanned once, not once for
// every level around them: the macros are looked up a number of times
// proportional to the length of the line.
void ZMacroExpanderTest::nestedFalseStartsStayLinear()
{
    // Ends the scan once the lookups exceed the bound, by skipping the rest.
    class CountingExpander : public CharExpander
    {
    public:
        using CharExpander::CharExpander;
        // Counts the places where the scanner asks about an escape character, repeated visits to
        // the same place included.
        qsizetype calls = 0;
        qsizetype bound = 0;

    protected:
        int expandEscapedMacro(const QString &str, int pos, QStringList &ret) override
        {
            // A negative length of the whole string covers the rest from whatever position is
            // current. The open parentheses then never close, so the expansion fails and the test
            // ends quickly even if the work had exploded.
            if (++calls > bound) {
                return -int(str.size());
            }
            return CharExpander::expandEscapedMacro(str, pos, ret);
        }
    };

    // If each level doubled the scans inside it, 26 levels would cost 2^26, about 67 million,
    // lookups. The bound set below allows 104 for 26 levels and 160 for 40.
    for (int levels : { 26, 40 }) {
        const QString input = QString(QStringLiteral("$((")).repeated(levels) + QStringLiteral("%f")
            + QString(QStringLiteral(") )")).repeated(levels);
        CountingExpander expander(QLatin1Char('%'));
        expander.table = { { QLatin1Char('f'), words({ "/home/user/My Videos/it's.mkv" }) } };
        expander.bound = 4 * levels;
        QString str = input;
        QVERIFY2(expander.expandMacrosShellQuote(str), qPrintable(QString::number(expander.calls)));
        QString expected = input;
        // None of the levels is arithmetic in the end, so the value is quoted as a command word
        // and not escaped character by character.
        expected.replace(QLatin1String("%f"), QLatin1String("'/home/user/My Videos/it'\\''s.mkv'"));
        QCOMPARE(str, expected);
    }
    // Deeper nesting than the scanner follows fails at once.
    const QString deep = QString(QStringLiteral("$((")).repeated(100) + QStringLiteral("%f")
        + QString(QStringLiteral(") )")).repeated(100);
    // The 40 levels above must be accepted and 100 must not, so the scanner's nesting limit has to
    // stay between the two.
    QVERIFY(ZMacroExpander::expandMacrosShellQuote(deep, CharTable{ { QLatin1Char('f'), words({ "1" }) } }).isNull());
}

// Runs without a display, since neither the expander nor the shells need a window.
QTEST_GUILESS_MAIN(ZMacroExpanderTest)

#include "zmacroexpandertest.moc"
