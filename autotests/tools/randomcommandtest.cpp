#include "toolrunner.h"

// "zcommons random" in a child process.
class RandomCommandTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void run_data()
    {
        addRunColumns();

        const QString c = QStringLiteral("C.UTF-8");
        QTest::newRow("random") << c << QStringList{ QStringLiteral("random"), QStringLiteral("24") } << 0
                                << QStringLiteral("^[0-9A-Za-z]{24}\n$") << QStringLiteral("^$");
        // The rows for a refused length share this pattern, and %1 takes the refused text. The
        // limit is the largest signed 64-bit number, so the row "random too long" passes the limit
        // plus one.
        const QString range = QStringLiteral("^zcommons: the length must be a whole number from 1 to "
                                             "9223372036854775807, not \"%1\"\n$");
        QTest::newRow("random zero") << c << QStringList{ QStringLiteral("random"), QStringLiteral("0") } << 1
                                     << QStringLiteral("^$") << range.arg(QStringLiteral("0"));
        QTest::newRow("random no number") << c << QStringList{ QStringLiteral("random"), QStringLiteral("ten") } << 1
                                          << QStringLiteral("^$") << range.arg(QStringLiteral("ten"));
        // Without "--" the text "-5" would look like an option, and the message about the length
        // would not be reached.
        QTest::newRow("random negative") << c
                                         << QStringList{ QStringLiteral("random"), QStringLiteral("--"),
                                                         QStringLiteral("-5") }
                                         << 1 << QStringLiteral("^$") << range.arg(QStringLiteral("-5"));
        QTest::newRow("random too long") << c
                                         << QStringList{ QStringLiteral("random"),
                                                         QStringLiteral("9223372036854775808") }
                                         << 1 << QStringLiteral("^$")
                                         << range.arg(QStringLiteral("9223372036854775808"));
        QTest::newRow("random without length")
            << c << QStringList{ QStringLiteral("random") } << 1 << QStringLiteral("^$")
            << QStringLiteral("^zcommons: random takes exactly one length\n$");
        QTest::newRow("random in German")
            << QStringLiteral("de_DE.UTF-8") << QStringList{ QStringLiteral("random"), QStringLiteral("x") } << 1
            << QStringLiteral("^$")
            << QString::fromUtf8("^zcommons: die Länge muss eine ganze Zahl von 1 bis 9223372036854775807 sein, "
                                 "nicht „x“\n$");
    }

    void run() { verifyRunRow(); }

    // A length far beyond memory streams: output arrives while the tool runs.
    void streams()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcess process;
        setUpTool(process, home, { QStringLiteral("random"), QStringLiteral("1000000000000000") });
        process.start();
        QVERIFY(process.waitForStarted(30000));
        QByteArray received;
        while (received.size() < 4 * 1024 * 1024 && process.state() == QProcess::Running) {
            process.waitForReadyRead(30000);
            received += process.readAllStandardOutput();
        }
        const bool running = process.state() == QProcess::Running;
        process.kill();
        process.waitForFinished();
        QVERIFY2(running, qPrintable(QString::fromUtf8(process.readAllStandardError())));
        static const QRegularExpression alphanumeric(QStringLiteral("^[0-9A-Za-z]+$"));
        QVERIFY(alphanumeric.match(QString::fromLatin1(received)).hasMatch());
    }
};

QTEST_GUILESS_MAIN(RandomCommandTest)
#include "randomcommandtest.moc"
