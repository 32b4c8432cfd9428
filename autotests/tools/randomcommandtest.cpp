#include "toolrunner.h"

// "zcommons random" in a child process.
class RandomCommandTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void run_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out"); // regular expressions for the whole of standard output
        QTest::addColumn<QString>("err"); // and of standard error

        const QString c = QStringLiteral("C.UTF-8");
        QTest::newRow("random") << c << QStringList{ QStringLiteral("random"), QStringLiteral("24") } << 0
                                << QStringLiteral("^[0-9A-Za-z]{24}\n$") << QStringLiteral("^$");
        QTest::newRow("random zero") << c << QStringList{ QStringLiteral("random"), QStringLiteral("0") } << 1
                                     << QStringLiteral("^$")
                                     << QStringLiteral("^zcommons: invalid length \"0\": [^\n]*\n$");
        QTest::newRow("random no number")
            << c << QStringList{ QStringLiteral("random"), QStringLiteral("ten") } << 1 << QStringLiteral("^$")
            << QStringLiteral("^zcommons: invalid length \"ten\": [^\n]*\n$");
        QTest::newRow("random without length")
            << c << QStringList{ QStringLiteral("random") } << 1 << QStringLiteral("^$")
            << QStringLiteral("^zcommons: random takes exactly one length\n$");
        QTest::newRow("random in German")
            << QStringLiteral("de_DE.UTF-8") << QStringList{ QStringLiteral("random"), QStringLiteral("x") } << 1
            << QStringLiteral("^$")
            << QString::fromUtf8("^zcommons: Ungültige Länge „x“: Geben Sie eine ganze Zahl ab 1 an\n$");
    }

    void run()
    {
        QFETCH(QString, lang);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);

        const ToolRun run = runTool(arguments, lang);
        ZW6_VERIFY_TOOL_RUN(run, exitCode, out, err);
    }
};

QTEST_GUILESS_MAIN(RandomCommandTest)
#include "randomcommandtest.moc"
