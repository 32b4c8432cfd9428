/*
 * Runs the split command on table rows and checks exit code and output. The temporary directory
 * belongs to the test object because its path is used twice: in an expected output when the rows
 * are built, and as HOME when they run.
 */
#include "toolrunner.h"

// "zcommons split" in a child process.
class SplitCommandTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_home.isValid()); }

    void run_data()
    {
        addOutcomeColumns();

        // Unescaped, the argument is a 'b c' "d\"e", which gives three words, one a line: a, then
        // b c, then d"e.
        QTest::newRow("split") << QStringList{ QStringLiteral("split"), QStringLiteral("--fail-on-meta"),
                                               QStringLiteral("a 'b c' \"d\\\"e\"") }
                               << 0 << exactPattern(QStringLiteral("a\nb c\nd\"e\n"));
        QTest::newRow("split with tilde")
            << QStringList{ QStringLiteral("split"), QStringLiteral("--tilde"), QStringLiteral("~/x y") } << 0
            << exactPattern(m_home.path() + QLatin1String("/x\ny\n"));
        QTest::newRow("split, meta") << QStringList{ QStringLiteral("split"), QStringLiteral("--fail-on-meta"),
                                                     QStringLiteral("a | b") }
                                     << 1 << QString();
        QTest::newRow("split, quoting error")
            << QStringList{ QStringLiteral("split"), QStringLiteral("a 'b") } << 1 << QString();
    }

    void run()
    {
        QProcessEnvironment home;
        home.insert(QStringLiteral("HOME"), m_home.path());
        verifyOutcomeRow(home);
    }

private:
    QTemporaryDir m_home;
};

QTEST_GUILESS_MAIN(SplitCommandTest)
#include "splitcommandtest.moc"
