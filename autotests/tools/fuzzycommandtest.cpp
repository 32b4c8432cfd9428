#include "toolrunner.h"

// "zcommons fuzzy" in a child process, fed through standard input as in a pipe.
class FuzzyCommandTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void run_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out"); // regular expressions for the whole of standard output
        QTest::addColumn<QString>("err"); // and of standard error

        const QStringList fb{ QStringLiteral("fuzzy"), QStringLiteral("fb") };
        QTest::newRow("fuzzy ranks best first")
            << fb << QByteArray("src/lib/foo_bar.cpp\nsrc/FooBar.h\nREADME\n\nfoobar\nxyz\n") << 0
            << QStringLiteral("^111\tfoobar\n100\tsrc/FooBar.h\n93\tsrc/lib/foo_bar.cpp\n$") << QStringLiteral("^$");
        QTest::newRow("fuzzy keeps input order on ties, strips CR")
            << QStringList{ QStringLiteral("fuzzy"), QStringLiteral("AB") } << QByteArray("yab\r\nxab\r\nab") << 0
            << QStringLiteral("^140\tab\n104\tyab\n104\txab\n$") << QStringLiteral("^$");
        QTest::newRow("fuzzy non-ASCII") << QStringList{ QStringLiteral("fuzzy"), QString::fromUtf8("ü") }
                                         << QByteArray("\xc3\x9c\x62\x65r\nuber\n") << 0
                                         << QString::fromUtf8("^112\tÜber\n$") << QStringLiteral("^$");
        // No match is a failure, as it is for grep.
        QTest::newRow("fuzzy nothing matches")
            << fb << QByteArray("xyz\n") << 1 << QStringLiteral("^$") << QStringLiteral("^$");
        QTest::newRow("fuzzy empty input") << fb << QByteArray() << 1 << QStringLiteral("^$") << QStringLiteral("^$");
        QTest::newRow("fuzzy without pattern")
            << QStringList{ QStringLiteral("fuzzy") } << QByteArray() << 1 << QStringLiteral("^$")
            << QStringLiteral("^zcommons: fuzzy takes exactly one pattern\n$");
    }

    void run()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);

        const ToolRun run = runTool(arguments, QStringLiteral("C.UTF-8"), input);
        ZW6_VERIFY_TOOL_RUN(run, exitCode, out, err);
    }

    // An input large enough to be matched in pieces side by side comes out
    // as one: best first, equal scores in input order across the pieces,
    // every line once, also the last one without an end of line.
    void largeInput()
    {
        QByteArray input;
        for (int i = 0; i < 200000; ++i) {
            const QByteArray line = QByteArray::number(100000 + i) + "-ab-x";
            input += line + (i % 3 == 0 ? "\r\n" : "\n");
            if (i % 5 == 0) {
                input += "none\n\n";
            }
        }
        input += "ab";
        const ToolRun run = runTool({ QStringLiteral("fuzzy"), QStringLiteral("ab") }, QStringLiteral("C.UTF-8"), input);
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        const QList<QByteArray> lines = run.outBytes.split('\n');
        QCOMPARE(lines.size(), 200002);
        QCOMPARE(lines.first(), QByteArray("140\tab"));
        QVERIFY(lines.last().isEmpty());
        const QByteArray score = lines.at(1).left(lines.at(1).indexOf('\t') + 1);
        for (int i = 0; i < 200000; ++i) {
            QCOMPARE(lines.at(i + 1), score + QByteArray::number(100000 + i) + "-ab-x");
        }
    }

    // Lines that are not UTF-8, such as file names, come back byte for byte.
    void keepsBytes()
    {
        const ToolRun run = runTool({ QStringLiteral("fuzzy"), QStringLiteral("ab") }, QStringLiteral("C.UTF-8"),
                                    QByteArray("xa\xff\xfe b\n\xe9t\xe9\n"));
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.outBytes.mid(run.outBytes.indexOf('\t')), QByteArray("\txa\xff\xfe b\n"));
    }
};

QTEST_GUILESS_MAIN(FuzzyCommandTest)
#include "fuzzycommandtest.moc"
