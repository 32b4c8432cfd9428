/*
 * Runs the quote command once and compares its whole output with a shell-ready line.
 */
#include "toolrunner.h"

// "zcommons quote" in a child process.
class QuoteCommandTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void run()
    {
        // "--" ends the options, so "-a" counts as text. An apostrophe closes the quotes, follows
        // escaped, and opens them again.
        const ToolRun run = runTool({ QStringLiteral("quote"), QStringLiteral("--"), QStringLiteral("-a"),
                                      QStringLiteral("b c"), QStringLiteral("it's"), QString() },
                                    QStringLiteral("C.UTF-8"));
        ZW6_VERIFY_TOOL_OUTCOME(run, 0, exactPattern(QStringLiteral("-a 'b c' 'it'\\''s' ''\n")));
    }
};

QTEST_GUILESS_MAIN(QuoteCommandTest)
#include "quotecommandtest.moc"
