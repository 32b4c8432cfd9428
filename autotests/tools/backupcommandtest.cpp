/*
 * Takes the backup command through a table of command lines and checks both what the tool reports
 * and which files it leaves. QtTest fills the table with run_data() and then calls run() once for
 * each row. run() builds a new temporary directory, hands its path to verifyDirectoryRunRow() and
 * then reads the files, so no row depends on the result of another.
 */
#include "directoryrun.h"
#include "testfiles.h"

#include <QtCore/qdir.h>

// "zcommons backup" in a child process, on real files.
class BackupCommandTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void run_data()
    {
        // %D: a directory holding a.txt ("hello"), a.txt.1~ and old/.
        addDirectoryRunColumns();
        // Added after the shared columns, so it is the last value of each row. An empty string
        // means that no backup is expected, and run() then skips the content check.
        QTest::addColumn<QString>("backup"); // a file that must then hold "hello"

        const QString c = QStringLiteral("C.UTF-8");
        const QString de = QStringLiteral("de_DE.UTF-8");
        const QString none = QStringLiteral("^$");
        QTest::newRow("backup") << c << QStringList{ QStringLiteral("backup"), QStringLiteral("%D/a.txt") } << 0
                                << QStringLiteral("^%D/a\\.txt~\n$") << none << "%D/a.txt~";
        QTest::newRow("backup into a directory, own suffix")
            << c << QStringList{ QStringLiteral("backup"), QStringLiteral("%D/a.txt"), QStringLiteral("--dir"),
                                 QStringLiteral("%D/old"), QStringLiteral("--suffix"), QStringLiteral(".bak") }
            << 0 << QStringLiteral("^%D/old/a\\.txt\\.bak\n$") << none << "%D/old/a.txt.bak";
        // a.txt.1~ is already there with "older", so the new backup takes number 1 and the old one
        // has to move up to a.txt.2~, which run() checks separately.
        QTest::newRow("numbered backup") << c
                                         << QStringList{ QStringLiteral("backup"), QStringLiteral("%D/a.txt"),
                                                         QStringLiteral("--numbered"), QStringLiteral("3") }
                                         << 0 << QStringLiteral("^%D/a\\.txt\\.1~\n$") << none << "%D/a.txt.1~";
        QTest::newRow("backup of a missing file")
            << c << QStringList{ QStringLiteral("backup"), QStringLiteral("%D/nope") } << 1 << none
            << QStringLiteral("^zcommons: \"%D/nope\" is not a file\n$") << QString();
        QTest::newRow("backup into a missing directory")
            << c
            << QStringList{ QStringLiteral("backup"), QStringLiteral("%D/a.txt"), QStringLiteral("--dir"),
                            QStringLiteral("%D/nope") }
            << 1 << none << QStringLiteral("^zcommons: \"%D/nope\" is not a directory\n$") << QString();
        // The -1 stands as an argument of its own, and the expected message quotes it: it has to
        // be taken as the value of --numbered, not as another option.
        QTest::newRow("backup with a bad number")
            << c
            << QStringList{ QStringLiteral("backup"), QStringLiteral("%D/a.txt"), QStringLiteral("--numbered"),
                            QStringLiteral("-1") }
            << 1 << none
            << QStringLiteral("^zcommons: --numbered must be a whole number from 1 to 4294967295, not \"-1\"\n$")
            << QString();
        // A count of 0 would delete the whole series and keep no backup.
        QTest::newRow("numbered backup of none")
            << c
            << QStringList{ QStringLiteral("backup"), QStringLiteral("%D/a.txt"), QStringLiteral("--numbered"),
                            QStringLiteral("0") }
            << 1 << none
            << QStringLiteral("^zcommons: --numbered must be a whole number from 1 to 4294967295, not \"0\"\n$")
            << QString();
        // Without a suffix the backup would be the file itself.
        QTest::newRow("backup with an empty suffix")
            << c << QStringList{ QStringLiteral("backup"), QStringLiteral("%D/a.txt"), QStringLiteral("--suffix"), QString() }
            << 1 << none << QStringLiteral("^zcommons: --suffix must not be empty\n$") << QString();
        // Here the empty value is joined to the option with "=", while the row before passes it as
        // a separate empty argument. Both spellings must be refused, with or without --numbered.
        QTest::newRow("numbered backup with an empty suffix")
            << c
            << QStringList{ QStringLiteral("backup"), QStringLiteral("%D/a.txt"), QStringLiteral("--numbered"),
                            QStringLiteral("3"), QStringLiteral("--suffix=") }
            << 1 << none << QStringLiteral("^zcommons: --suffix must not be empty\n$") << QString();
        // The German quotation marks are not ASCII, hence fromUtf8() for the pattern.
        QTest::newRow("backup in German")
            << de << QStringList{ QStringLiteral("backup"), QStringLiteral("%D/nope") } << 1 << none
            << QString::fromUtf8("^zcommons: „%D/nope“ ist keine Datei\n$") << QString();
        QTest::newRow("backup without a file")
            << c << QStringList{ QStringLiteral("backup") } << 1 << none
            << QStringLiteral("^zcommons: backup takes exactly one file\n$") << QString();
    }

    void run()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, backup);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(writeFile(dir.filePath(QStringLiteral("a.txt")), "hello"));
        // The content differs from that of a.txt, so the checks below can tell a backup that was
        // moved from one that was overwritten.
        QVERIFY(writeFile(dir.filePath(QStringLiteral("a.txt.1~")), "older"));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("old"))));
        verifyDirectoryRunRow(dir.path());
        if (!backup.isEmpty()) {
            // The path is only known at run time, so %D is filled in here, in the row's own copy
            // of the string.
            QCOMPARE(readFile(backup.replace(QLatin1String("%D"), dir.path())), QByteArray("hello"));
        }
        // With --numbered 3 the series becomes a.txt.1~ with "hello" and a.txt.2~ with "older":
        // making a new backup must not lose the previous one while the count allows both.
        if (exitCode == 0 && arguments.contains(QLatin1String("--numbered"))) {
            QCOMPARE(readFile(dir.filePath(QStringLiteral("a.txt.2~"))), QByteArray("older"));
        }
        // A refused backup changes nothing.
        if (exitCode != 0) {
            QCOMPARE(readFile(dir.filePath(QStringLiteral("a.txt.1~"))), QByteArray("older"));
            // QDir::Files leaves out the directory old/, so exactly the two files made above may
            // be listed.
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name), QStringList({ QStringLiteral("a.txt"), QStringLiteral("a.txt.1~") }));
        }
    }
};

QTEST_GUILESS_MAIN(BackupCommandTest)
#include "backupcommandtest.moc"
