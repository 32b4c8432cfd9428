/*
 * Runs the tool's expand command once per data row and compares the exit code and output with what
 * the row expects. The first argument that is not an option is the text, and those after it define
 * values as name=value. With --shell the rows fix how a value is quoted for the place where it
 * lands, or that the expansion fails with exit code 1.
 */
#include "toolrunner.h"

// "zcommons expand" in a child process.
class ExpandCommandTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void run_data()
    {
        addOutcomeColumns();

        QTest::newRow("expand") << QStringList{ QStringLiteral("expand"), QStringLiteral("x %f%% y"),
                                                QStringLiteral("f=1") }
                                << 0 << exactPattern(QStringLiteral("x 1% y\n"));
        // The same value is quoted by context: bare, a b$ becomes 'a b$', while inside double
        // quotes just the $ gets a backslash.
        QTest::newRow("expand words") << QStringList{ QStringLiteral("expand"), QStringLiteral("--shell"),
                                                      QStringLiteral("echo %{name} \"%name\""),
                                                      QStringLiteral("name=a b$") }
                                      << 0 << exactPattern(QStringLiteral("echo 'a b$' \"a b\\$\"\n"));
        QTest::newRow("expand, malformed") << QStringList{ QStringLiteral("expand"), QStringLiteral("--shell"),
                                                           QStringLiteral("a \"%f"), QStringLiteral("f=1") }
                                           << 1 << QString();
        // An unquoted here-document still expands $(...), so the value $(x) must come out as \$(x)
        // to stay plain text.
        QTest::newRow("expand, here-document")
            << QStringList{ QStringLiteral("expand"), QStringLiteral("--shell"), QStringLiteral("cat <<EOF\n%f\nEOF"),
                            QStringLiteral("f=$(x)") }
            << 0 << exactPattern(QStringLiteral("cat <<EOF\n\\$(x)\nEOF\n"));
        // The failure comes from the place, $[...], and not from the value, which is a plain 1.
        QTest::newRow("expand, no safe quoting") << QStringList{ QStringLiteral("expand"), QStringLiteral("--shell"),
                                                                 QStringLiteral("echo $[%f]"), QStringLiteral("f=1") }
                                                 << 1 << QString();
        QTest::newRow("expand, bad definition")
            << QStringList{ QStringLiteral("expand"), QStringLiteral("x"), QStringLiteral("=1") } << 1 << QString();
    }

    void run() { verifyOutcomeRow(); }
};

QTEST_GUILESS_MAIN(ExpandCommandTest)
#include "expandcommandtest.moc"
