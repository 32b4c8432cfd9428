/*
 * Runs the zcommons tool as a separate process and checks its exit code, its standard output and
 * standard error, and the files it leaves behind. The table-driven test fills a fresh directory
 * for each row, puts that directory's path into the arguments and the expected patterns, and then
 * compares. The stale-files test starts two helper processes that report a file each, kills one of
 * them, and compares the tool's listing with text built from the real paths and process ids. Each
 * run is given a locale, so the German cases cover the translated messages too.
 */
#include "testfiles.h"
#include "toolrunner.h"

#include <QtCore/qdir.h>
#include <QtCore/qregularexpression.h>

#include <signal.h>

// "zcommons backup", "suggest-name" and "stale-files" run as a user runs them.
class ZFileCommandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows rely on the files that run() creates: a.txt, "a (1).txt", "a.txt.1~" and an empty
    // directory "old". Changing that set changes the expected numbers below.
    void run_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QStringList>("arguments"); // %D stands for a directory holding a.txt ("hello")
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out"); // regular expressions for the whole of standard output, %D escaped
        QTest::addColumn<QString>("err"); // and of standard error
        QTest::addColumn<QString>("backup"); // a file that must then hold "hello"

        const QString c = QStringLiteral("C.UTF-8");
        const QString de = QStringLiteral("de_DE.UTF-8");
        // As a regular expression an empty string matches any text, so silence has to be spelled
        // with both anchors.
        const QString none = QStringLiteral("^$");
        // The default suffix is "~", and the tool prints the path of the backup it made. The
        // "a.txt.1~" lying in the directory does not matter without --numbered.
        QTest::newRow("backup") << c << QStringList{ QStringLiteral("backup"), QStringLiteral("%D/a.txt") } << 0
                                << QStringLiteral("^%D/a\\.txt~\n$") << none << "%D/a.txt~";
        QTest::newRow("backup into a directory, own suffix")
            << c << QStringList{ QStringLiteral("backup"), QStringLiteral("%D/a.txt"), QStringLiteral("--dir"),
                                 QStringLiteral("%D/old"), QStringLiteral("--suffix"), QStringLiteral(".bak") }
            << 0 << QStringLiteral("^%D/old/a\\.txt\\.bak\n$") << none << "%D/old/a.txt.bak";
        // Number 1 is already taken by a file holding "older". The new backup still gets number 1,
        // and the older one moves up to "a.txt.2~", which run() checks at its end.
        QTest::newRow("numbered backup") << c
                                         << QStringList{ QStringLiteral("backup"), QStringLiteral("%D/a.txt"),
                                                         QStringLiteral("--numbered"), QStringLiteral("3") }
                                         << 0 << QStringLiteral("^%D/a\\.txt\\.1~\n$") << none << "%D/a.txt.1~";
        // An empty last column makes run() skip the check of the backup's content, as no backup is
        // expected here.
        QTest::newRow("backup of a missing file")
            << c << QStringList{ QStringLiteral("backup"), QStringLiteral("%D/nope") } << 1 << none
            << QStringLiteral("^zcommons: \"%D/nope\" is not a file\n$") << QString();
        QTest::newRow("backup into a missing directory")
            << c
            << QStringList{ QStringLiteral("backup"), QStringLiteral("%D/a.txt"), QStringLiteral("--dir"),
                            QStringLiteral("%D/nope") }
            << 1 << none << QStringLiteral("^zcommons: \"%D/nope\" is not a directory\n$") << QString();
        // Only the start of the message is fixed; "[^\n]*" accepts whatever explanation follows,
        // as long as it stays on one line.
        QTest::newRow("backup with a bad number")
            << c
            << QStringList{ QStringLiteral("backup"), QStringLiteral("%D/a.txt"), QStringLiteral("--numbered"),
                            QStringLiteral("-1") }
            << 1 << none << QStringLiteral("^zcommons: invalid number of backups \"-1\": [^\n]*\n$") << QString();
        QTest::newRow("backup in German")
            << de << QStringList{ QStringLiteral("backup"), QStringLiteral("%D/nope") } << 1 << none
            << QString::fromUtf8("^zcommons: „%D/nope“ ist keine Datei\n$") << QString();
        QTest::newRow("backup without a file")
            << c << QStringList{ QStringLiteral("backup") } << 1 << none
            << QStringLiteral("^zcommons: backup takes exactly one file\n$") << QString();

        // Without --in the temporary directory is not named, so the "a (1).txt" in it does not
        // push the number up.
        QTest::newRow("suggest-name") << c << QStringList{ QStringLiteral("suggest-name"), QStringLiteral("a.txt") }
                                      << 0 << QStringLiteral("^a \\(1\\)\\.txt\n$") << none << QString();
        // Here "a (1).txt" is found in the directory, so the next number is suggested.
        QTest::newRow("suggest-name in a directory")
            << c
            << QStringList{ QStringLiteral("suggest-name"), QStringLiteral("a.txt"), QStringLiteral("--in"),
                            QStringLiteral("%D") }
            << 0 << QStringLiteral("^a \\(2\\)\\.txt\n$") << none << QString();
        QTest::newRow("suggest-name in a missing directory")
            << de
            << QStringList{ QStringLiteral("suggest-name"), QStringLiteral("a.txt"), QStringLiteral("--in"),
                            QStringLiteral("%D/nope") }
            << 1 << none << QString::fromUtf8("^zcommons: „%D/nope“ ist kein Ordner\n$") << QString();
        QTest::newRow("suggest-name without a name")
            << c << QStringList{ QStringLiteral("suggest-name") } << 1 << none
            << QStringLiteral("^zcommons: suggest-name takes exactly one name\n$") << QString();
    }

    void run()
    {
        QFETCH(QString, lang);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QFETCH(QString, backup);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // "hello" is the content a backup must carry. The other two files hold different text, so
        // a mix-up between them shows in the comparison.
        QVERIFY(writeFile(dir.filePath(QStringLiteral("a.txt")), "hello"));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("a (1).txt")), "taken"));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("a.txt.1~")), "older"));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("old"))));
        arguments.replaceInStrings(QStringLiteral("%D"), dir.path());
        // The arguments need the path as it is, but the patterns need it escaped: in a path such
        // as /tmp/x.y the dot would otherwise match any character.
        const QString escaped = QRegularExpression::escape(dir.path());

        const ToolRun run = runTool(arguments, lang);
        QVERIFY(run.finished);
        ZW6_VERIFY_MATCH(run.out, QString(out).replace(QLatin1String("%D"), escaped));
        ZW6_VERIFY_MATCH(run.err, QString(err).replace(QLatin1String("%D"), escaped));
        QCOMPARE(run.exitCode, exitCode);
        if (!backup.isEmpty()) {
            QCOMPARE(readFile(backup.replace(QLatin1String("%D"), dir.path())), QByteArray("hello"));
        }
        // The other half of the numbered row: the former number 1 must survive as number 2. The
        // test of the exit code keeps out the row with the bad number, which also passes
        // --numbered.
        if (exitCode == 0 && arguments.contains(QLatin1String("--numbered"))) {
            QCOMPARE(readFile(dir.filePath(QStringLiteral("a.txt.2~"))), QByteArray("older"));
        }
    }

    // An editor that crashed and one that still runs, listed with their
    // documents and owners; listing changes nothing.
    void staleFiles()
    {
        // The helpers and the tool must share one data directory to see the same files, and a
        // fresh one keeps the user's own files out of the exact comparison below.
        QTemporaryDir data;
        QVERIFY(data.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
        env.remove(QStringLiteral("ZW6_TEST_MODE"));

        // Both objects must outlive the loop, because destroying a QProcess kills its process.
        // That also ends the helpers when a check fails and returns early.
        QProcess crashed;
        QProcess running;
        QStringList paths;
        // The order fixes the indexes used later: paths.at(0) belongs to the crashed editor,
        // paths.at(1) to the running one. "%20" in the first URL must come out as a space in the
        // listing.
        for (auto [process, url] : { std::pair{ &crashed, "file:///home/u/crashed%20doc.txt" },
                                     std::pair{ &running, "file:///home/u/live.txt" } }) {
            process->setProcessEnvironment(env);
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process->start(QStringLiteral(AUTOSAVE_HELPER),
                           { QStringLiteral("editor"), QString::fromLatin1(url), QStringLiteral("10") });
            QVERIFY(process->waitForStarted());
            // Data may arrive in pieces, so this waits for a complete line. The line holds the
            // path of the helper's file.
            while (!process->canReadLine()) {
                QVERIFY(process->waitForReadyRead(30000));
            }
            paths.append(QFile::decodeName(process->readLine().trimmed()));
        }
        // processId() returns 0 once the process has ended, so the number is saved before the
        // kill.
        const qint64 crashedPid = crashed.processId();
        // SIGKILL cannot be caught, so the helper has no chance to tidy up its file or its lock.
        QCOMPARE(::kill(pid_t(crashedPid), SIGKILL), 0);
        // Waiting also reaps the child. Until then it would be a zombie whose process id still
        // exists.
        QVERIFY(crashed.waitForFinished());

        QProcessEnvironment extra;
        extra.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
        const QString block
            = QStringLiteral("File:        %1\nApplication: editor\nDocument:    %2\nOwner:       %3\n");
        // Giving arg() all three strings at once fills the places in a single pass, so a "%1"
        // inside a path would not be replaced again.
        const QString crashedBlock = block.arg(paths.at(0), QStringLiteral("/home/u/crashed doc.txt"),
                                               QStringLiteral("ended (process %1)").arg(crashedPid));
        const QString runningBlock = block.arg(paths.at(1), QStringLiteral("/home/u/live.txt"),
                                               QStringLiteral("running (process %1)").arg(running.processId()));
        // Sorted by file name, ignoring case: "crashed..." before "live...".
        const QString expected = crashedBlock + QLatin1Char('\n') + runningBlock;
        // Both helpers call themselves "editor", so the listing with that name must equal the one
        // without a name.
        for (const QStringList &arguments :
             { QStringList{ QStringLiteral("stale-files") },
               QStringList{ QStringLiteral("stale-files"), QStringLiteral("editor") } }) {
            const ToolRun run = runTool(arguments, QStringLiteral("C.UTF-8"), QByteArray(), extra);
            QVERIFY(run.finished);
            QCOMPARE(run.out, expected);
            QCOMPARE(run.err, QString());
            QCOMPARE(run.exitCode, 0);
        }
        const ToolRun german = runTool({ QStringLiteral("stale-files"), QStringLiteral("editor") },
                                       QStringLiteral("de_DE.UTF-8"), QByteArray(), extra);
        // These patterns are not anchored and look for the owner line anywhere in the text. The
        // parentheses are escaped because they would otherwise form a group.
        ZW6_VERIFY_MATCH(german.out, QString::fromUtf8("Besitzer:  beendet \\(Prozess %1\\)\n").arg(crashedPid));
        ZW6_VERIFY_MATCH(german.out, QString::fromUtf8("Besitzer:  läuft \\(Prozess %1\\)\n").arg(running.processId()));
        QVERIFY(QFile::exists(paths.at(0)));
        QVERIFY(QFile::exists(paths.at(0) + QLatin1String(".lock")));

        // No helper used this name. Finding nothing is reported as a message with exit code 0, not
        // as an error.
        const ToolRun other = runTool({ QStringLiteral("stale-files"), QStringLiteral("nothing") },
                                      QStringLiteral("de_DE.UTF-8"), QByteArray(), extra);
        QCOMPARE(other.out, QStringLiteral("Keine verwaisten Dateien.\n"));
        QCOMPARE(other.exitCode, 0);

        // The helper ends by itself when its standard input closes. This must come last, since the
        // listings above expect it to be running.
        running.closeWriteChannel();
        QVERIFY(running.waitForFinished());
        QCOMPARE(running.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(ZFileCommandsTest)
#include "zfilecommandstest.moc"
