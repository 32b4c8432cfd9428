/*
 * Runs the tool for a known user, an unknown one and the current one, and matches only the stable
 * parts of its output.
 */
#include "toolrunner.h"

// "zcommons user", and the line it adds to "zcommons info", in a child process.
class UserCommandTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void run_data()
    {
        addOutcomeColumns();

        // (?m) lets ^ and $ match at line ends, and [\s\S]* crosses lines, so the three lines must
        // come in this order.
        QTest::newRow("user root") << QStringList{ QStringLiteral("user"), QStringLiteral("root") } << 0
                                   << QStringLiteral(
                                          "(?m)^Login name: +root$[\\s\\S]*^User id: +0$[\\s\\S]*^Groups: +");
        QTest::newRow("unknown user") << QStringList{ QStringLiteral("user"), QStringLiteral("nosuchuser9") } << 1
                                      << QString();
        QTest::newRow("info") << QStringList{ QStringLiteral("info") } << 0
                              << QStringLiteral("(?m)^Current user: +\\S");
    }

    void run() { verifyOutcomeRow(); }
};

QTEST_GUILESS_MAIN(UserCommandTest)
#include "usercommandtest.moc"
