#include "toolrunner.h"

// "zcommons html" in a child process, fed through standard input.
class HtmlCommandTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void run_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out"); // regular expressions for the whole of standard output
        QTest::addColumn<QString>("err"); // and of standard error

        QTest::newRow("escapes and links")
            << QByteArray("a <b> & http://x.org\n") << 0
            << exactPattern(QStringLiteral("a &lt;b&gt; &amp; <a href=\"http://x.org\">http://x.org</a><br />\n"))
            << QStringLiteral("^$");
        QTest::newRow("UTF-8") << QByteArray("gr\xc3\xbc\xc3\x9f") << 0 << exactPattern(QString::fromUtf8("grüß\n"))
                               << QStringLiteral("^$");
        // Text that is not UTF-8 is refused, not passed on with U+FFFD.
        QTest::newRow("not UTF-8") << QByteArray("a\xff b") << 1 << QStringLiteral("^$")
                                   << QStringLiteral("^zcommons: standard input is not valid UTF-8 text\n$");
    }

    void run()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);

        const ToolRun run = runTool({ QStringLiteral("html") }, QStringLiteral("C.UTF-8"), input);
        ZW6_VERIFY_TOOL_RUN(run, exitCode, out, err);
    }
};

QTEST_GUILESS_MAIN(HtmlCommandTest)
#include "htmlcommandtest.moc"
