/*
 * Starts two helper processes on one temporary data directory, kills one and keeps the other
 * alive, then compares what stale-files prints about them. The paths the helpers print and their
 * process ids make up the expected text. The second helper has to live until the last listing that
 * names it as running, and is ended only after that.
 */
#include "toolrunner.h"

#include <QtCore/qfile.h>

#include <signal.h>

// "zcommons stale-files" in a child process, with real editors: helpers
// that hold auto-save files.
class StaleFilesCommandTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An editor that crashed and one that still runs, listed with their
    // documents and owners; listing changes nothing.
    void staleFiles()
    {
        QTemporaryDir data;
        QVERIFY(data.isValid());
        // Setting a process environment replaces the inherited one, so it starts as a copy. The
        // data directory set next keeps the user's own files out of the listing.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
        env.remove(QStringLiteral("ZW6_TEST_MODE"));

        QProcess crashed;
        QProcess running;
        QStringList paths;
        for (auto [process, url] : { std::pair{ &crashed, "file:///home/u/crashed%20doc.txt" },
                                     std::pair{ &running, "file:///home/u/live.txt" } }) {
            process->setProcessEnvironment(env);
            // Only standard error is passed through to the test's own; standard output stays
            // readable here, as the path arrives on it.
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process->start(QStringLiteral(AUTOSAVE_HELPER),
                           { QStringLiteral("editor"), QString::fromLatin1(url), QStringLiteral("10") });
            QVERIFY(process->waitForStarted());
            // Waits for a whole line, since a first chunk could hold just part of the path.
            while (!process->canReadLine()) {
                QVERIFY(process->waitForReadyRead(30000));
            }
            paths.append(QFile::decodeName(process->readLine().trimmed()));
        }
        // Kept now because processId() returns 0 once the process has ended.
        const qint64 crashedPid = crashed.processId();
        // SIGKILL cannot be caught, so the helper gets no chance to tidy up, as in a real crash.
        QCOMPARE(::kill(pid_t(crashedPid), SIGKILL), 0);
        // Also collects the dead child. Until then its process id would still exist and the owner
        // could seem to be running.
        QVERIFY(crashed.waitForFinished());

        QProcessEnvironment extra;
        extra.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
        const QString block
            = QStringLiteral("File:        %1\nApplication: editor\nDocument:    %2\nOwner:       %3\n");
        const QString crashedBlock = block.arg(paths.at(0), QStringLiteral("/home/u/crashed doc.txt"),
                                               QStringLiteral("ended (process %1)").arg(crashedPid));
        const QString runningBlock = block.arg(paths.at(1), QStringLiteral("/home/u/live.txt"),
                                               QStringLiteral("running (process %1)").arg(running.processId()));
        // Sorted by file name, ignoring case: "crashed..." before "live...".
        const QString expected = crashedBlock + QLatin1Char('\n') + runningBlock;
        // Both helpers were started with "editor", so naming that application must give the same
        // list as naming none.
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
        ZW6_VERIFY_MATCH(german.out, QString::fromUtf8("Besitzer:  beendet \\(Prozess %1\\)\n").arg(crashedPid));
        ZW6_VERIFY_MATCH(german.out, QString::fromUtf8("Besitzer:  läuft \\(Prozess %1\\)\n").arg(running.processId()));
        QVERIFY(QFile::exists(paths.at(0)));
        QVERIFY(QFile::exists(paths.at(0) + QLatin1String(".lock")));

        // An application without files is no error: a message is printed and the exit code stays
        // 0.
        const ToolRun other = runTool({ QStringLiteral("stale-files"), QStringLiteral("nothing") },
                                      QStringLiteral("de_DE.UTF-8"), QByteArray(), extra);
        QCOMPARE(other.out, QStringLiteral("Keine verwaisten Dateien.\n"));
        QCOMPARE(other.exitCode, 0);

        // The end of its standard input is the helper's signal to finish, and it must do so with
        // exit code 0.
        running.closeWriteChannel();
        QVERIFY(running.waitForFinished());
        QCOMPARE(running.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(StaleFilesCommandTest)
#include "stalefilescommandtest.moc"
