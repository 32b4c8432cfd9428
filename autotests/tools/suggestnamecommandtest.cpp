/*
 * Runs suggest-name in a child process, with a new directory for each row in which "a (1).txt" is
 * already taken. The rows use that directory, a missing one below it or none at all, and %D stands
 * for its path in both arguments and expected messages.
 */
#include "directoryrun.h"
#include "testfiles.h"

// "zcommons suggest-name" in a child process.
class SuggestNameCommandTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void run_data()
    {
        // %D: a directory holding "a (1).txt".
        addDirectoryRunColumns();

        const QString c = QStringLiteral("C.UTF-8");
        const QString de = QStringLiteral("de_DE.UTF-8");
        const QString none = QStringLiteral("^$");
        // No directory is given, so the taken file plays no part and the first number is
        // suggested.
        QTest::newRow("suggest-name") << c << QStringList{ QStringLiteral("suggest-name"), QStringLiteral("a.txt") }
                                      << 0 << QStringLiteral("^a \\(1\\)\\.txt\n$") << none;
        // Here "a (1).txt" exists, so the number moves on to 2.
        QTest::newRow("suggest-name in a directory")
            << c
            << QStringList{ QStringLiteral("suggest-name"), QStringLiteral("a.txt"), QStringLiteral("--in"),
                            QStringLiteral("%D") }
            << 0 << QStringLiteral("^a \\(2\\)\\.txt\n$") << none;
        QTest::newRow("suggest-name in a missing directory")
            << de
            << QStringList{ QStringLiteral("suggest-name"), QStringLiteral("a.txt"), QStringLiteral("--in"),
                            QStringLiteral("%D/nope") }
            << 1 << none << QString::fromUtf8("^zcommons: „%D/nope“ ist kein Ordner\n$");
        QTest::newRow("suggest-name without a name")
            << c << QStringList{ QStringLiteral("suggest-name") } << 1 << none
            << QStringLiteral("^zcommons: suggest-name takes exactly one name\n$");
    }

    void run()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The file must exist before the tool runs, or the row with the directory would get number
        // 1.
        QVERIFY(writeFile(dir.filePath(QStringLiteral("a (1).txt")), "taken"));
        verifyDirectoryRunRow(dir.path());
    }
};

QTEST_GUILESS_MAIN(SuggestNameCommandTest)
#include "suggestnamecommandtest.moc"
