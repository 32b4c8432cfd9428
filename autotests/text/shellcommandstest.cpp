/*
 * Runs the program at ZCOMMONS_PATH once for each row of a table and checks its exit code,
 * standard output and standard error. commands_data() fills the table with the arguments, the
 * expected status and a pattern for the output; commands() then starts the child in a prepared
 * environment. The temporary directory m_home ties the two together: the child gets it as HOME,
 * and the tilde row expects its path in the output. A row with status 0 must match its pattern and
 * leave standard error empty, while the pattern of a failing row is not looked at.
 */
#include <QtCore/qprocess.h>
#include <QtCore/qregularexpression.h>
#include <QtCore/qstandardpaths.h>
#include <QtCore/qtemporarydir.h>
#include <QtTest/qtest.h>

// The split, quote, expand and user commands of the zcommons tool, run as
// child processes.
class ShellCommandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void commands_data();
    void commands();

private:
    QTemporaryDir m_home;
};

void ShellCommandsTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_home.isValid());
}

void ShellCommandsTest::commands_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output"); // a regular expression for standard output

    const auto exact = [](const QString &text) {
        return QRegularExpression::anchoredPattern(QRegularExpression::escape(text));
    };
    QTest::newRow("split") << QStringList{ QStringLiteral("split"), QStringLiteral("--fail-on-meta"),
                                           QStringLiteral("a 'b c' \"d\\\"e\"") }
                           << 0 << exact(QStringLiteral("a\nb c\nd\"e\n"));
    QTest::newRow("split with tilde") << QStringList{ QStringLiteral("split"), QStringLiteral("--tilde"),
                                                      QStringLiteral("~/x y") }
                                      << 0 << exact(m_home.path() + QLatin1String("/x\ny\n"));
    QTest::newRow("split, meta") << QStringList{ QStringLiteral("split"), QStringLiteral("--fail-on-meta"),
                                                 QStringLiteral("a | b") }
                                 << 1 << QString();
    QTest::newRow("split, quoting error")
        << QStringList{ QStringLiteral("split"), QStringLiteral("a 'b") } << 1 << QString();
    QTest::newRow("quote") << QStringList{ QStringLiteral("quote"), QStringLiteral("--"),   QStringLiteral("-a"),
                                           QStringLiteral("b c"),   QStringLiteral("it's"), QString() }
                           << 0 << exact(QStringLiteral("-a 'b c' 'it'\\''s' ''\n"));
    QTest::newRow("expand") << QStringList{ QStringLiteral("expand"), QStringLiteral("x %f%% y"),
                                            QStringLiteral("f=1") }
                            << 0 << exact(QStringLiteral("x 1% y\n"));
    // The same value is quoted to suit its place: outside quotes a b$ becomes 'a b$', inside
    // double quotes only the $ gets a backslash.
    QTest::newRow("expand words") << QStringList{ QStringLiteral("expand"), QStringLiteral("--shell"),
                                                  QStringLiteral("echo %{name} \"%name\""),
                                                  QStringLiteral("name=a b$") }
                                  << 0 << exact(QStringLiteral("echo 'a b$' \"a b\\$\"\n"));
    QTest::newRow("expand, malformed") << QStringList{ QStringLiteral("expand"), QStringLiteral("--shell"),
                                                       QStringLiteral("a \"%f"), QStringLiteral("f=1") }
                                       << 1 << QString();
    QTest::newRow("expand, bad definition")
        << QStringList{ QStringLiteral("expand"), QStringLiteral("x"), QStringLiteral("=1") } << 1 << QString();
    // (?m) lets ^ and $ match at line ends and [\s\S]* crosses them, so the three fields must
    // appear in this order with anything in between.
    QTest::newRow("user root") << QStringList{ QStringLiteral("user"), QStringLiteral("root") } << 0
                               << QStringLiteral("(?m)^Login name: +root$[\\s\\S]*^User id: +0$[\\s\\S]*^Groups: +");
    QTest::newRow("unknown user") << QStringList{ QStringLiteral("user"), QStringLiteral("nosuchuser9") } << 1
                                  << QString();
    QTest::newRow("info") << QStringList{ QStringLiteral("info") } << 0 << QStringLiteral("(?m)^Current user: +\\S");
}

void ShellCommandsTest::commands()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, output);

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_home.path());
    // LC_ALL overrides the other locale variables, so the labels the patterns look for do not
    // follow the language of the machine.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ZCOMMONS_PATH), arguments);
    // This is also false when the program could not be started, so the exit code below is read
    // only from a process that ended.
    QVERIFY(process.waitForFinished(20000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitCode(), status);
    if (status == 0) {
        QVERIFY2(QRegularExpression(output).match(out).hasMatch(), qPrintable(out));
        QCOMPARE(err, QString());
    } else {
        // A failure is one line on standard error and nothing on standard output.
        QCOMPARE(out, QString());
        QVERIFY2(err.startsWith(QLatin1String("zcommons: ")) && err.count(QLatin1Char('\n')) == 1, qPrintable(err));
    }
}

QTEST_GUILESS_MAIN(ShellCommandsTest)

#include "shellcommandstest.moc"
