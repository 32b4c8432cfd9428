/*
 * Runs the command-line tool once per table row and checks what a caller of the process can see:
 * standard output, standard error and the exit code. Each row gives the language, the arguments
 * and the bytes for standard input, which run() hands to runTool().
 */
#include "toolrunner.h"

#include <QtCore/qregularexpression.h>

// "zcommons fuzzy" and "zcommons random" in a child process, fed through
// standard input as in a pipe.
class ZTextCommandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void run_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out"); // regular expressions for the whole of standard output
        QTest::addColumn<QString>("err"); // and of standard error

        const QString c = QStringLiteral("C.UTF-8");
        const QStringList fb{ QStringLiteral("fuzzy"), QStringLiteral("fb") };
        // Each result line has the score, a tab and the input line, highest score first. Lines
        // that do not match, and the empty one, are left out.
        QTest::newRow("fuzzy ranks best first")
            << c << fb << QByteArray("src/lib/foo_bar.cpp\nsrc/FooBar.h\nREADME\n\nfoobar\nxyz\n") << 0
            << QStringLiteral("^111\tfoobar\n100\tsrc/FooBar.h\n93\tsrc/lib/foo_bar.cpp\n$") << QStringLiteral("^$");
        // "yab" and "xab" both score 104 and keep their input order. The last line counts although
        // it has no newline.
        QTest::newRow("fuzzy keeps input order on ties, strips CR")
            << c << QStringList{ QStringLiteral("fuzzy"), QStringLiteral("AB") } << QByteArray("yab\r\nxab\r\nab") << 0
            << QStringLiteral("^140\tab\n104\tyab\n104\txab\n$") << QStringLiteral("^$");
        // The letters "b" and "e" are written as escapes because they are hexadecimal digits and
        // would otherwise extend \x9c.
        QTest::newRow("fuzzy non-ASCII") << c << QStringList{ QStringLiteral("fuzzy"), QString::fromUtf8("ü") }
                                         << QByteArray("\xc3\x9c\x62\x65r\nuber\n") << 0
                                         << QString::fromUtf8("^112\tÜber\n$") << QStringLiteral("^$");
        // Finding nothing is not an error: the exit code stays 0.
        QTest::newRow("fuzzy nothing matches")
            << c << fb << QByteArray("xyz\n") << 0 << QStringLiteral("^$") << QStringLiteral("^$");
        QTest::newRow("fuzzy without pattern")
            << c << QStringList{ QStringLiteral("fuzzy") } << QByteArray() << 1 << QStringLiteral("^$")
            << QStringLiteral("^zcommons: fuzzy takes exactly one pattern\n$");
        // The characters differ from run to run, so only their number and range can be checked.
        QTest::newRow("random") << c << QStringList{ QStringLiteral("random"), QStringLiteral("24") } << QByteArray()
                                << 0 << QStringLiteral("^[0-9A-Za-z]{24}\n$") << QStringLiteral("^$");
        // The expression leaves the wording of the reason open but holds it to one line.
        QTest::newRow("random zero") << c << QStringList{ QStringLiteral("random"), QStringLiteral("0") }
                                     << QByteArray() << 1 << QStringLiteral("^$")
                                     << QStringLiteral("^zcommons: invalid length \"0\": [^\n]*\n$");
        QTest::newRow("random no number")
            << c << QStringList{ QStringLiteral("random"), QStringLiteral("ten") } << QByteArray() << 1
            << QStringLiteral("^$") << QStringLiteral("^zcommons: invalid length \"ten\": [^\n]*\n$");
        QTest::newRow("random without length")
            << c << QStringList{ QStringLiteral("random") } << QByteArray() << 1 << QStringLiteral("^$")
            << QStringLiteral("^zcommons: random takes exactly one length\n$");
        // Shows that the message follows the language, down to the quotation marks.
        QTest::newRow("random in German")
            << QStringLiteral("de_DE.UTF-8") << QStringList{ QStringLiteral("random"), QStringLiteral("x") }
            << QByteArray() << 1 << QStringLiteral("^$")
            << QString::fromUtf8("^zcommons: Ungültige Länge „x“: Geben Sie eine ganze Zahl ab 1 an\n$");
    }

    void run()
    {
        QFETCH(QString, lang);
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);

        const ToolRun run = runTool(arguments, lang, input);
        // Comes first, since the output and exit code of an unfinished run would prove nothing.
        QVERIFY(run.finished);
        ZW6_VERIFY_MATCH(run.out, out);
        ZW6_VERIFY_MATCH(run.err, err);
        // Checked last, so that a row with wrong output fails on the text.
        QCOMPARE(run.exitCode, exitCode);
    }
};

QTEST_GUILESS_MAIN(ZTextCommandsTest)
#include "ztextcommandstest.moc"
