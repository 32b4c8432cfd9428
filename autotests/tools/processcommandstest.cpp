#include "toolrunner.h"

#include <ZFormat>
#include <ZMemoryInfo>
#include <ZOSRelease>

#include <QtCore/qregularexpression.h>
#include <QtCore/qscopeguard.h>

#include <csignal>
#include <unistd.h>

// The process, memory, OS and signal commands of the tool, run as a user runs them.
class ProcessCommandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Must pass before run_data() builds its rows, since these contain paths in the folder and one
    // file written into it.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void run_data()
    {
        addRunColumns();

        const QString c = QStringLiteral("C.UTF-8");
        const QString de = QStringLiteral("de_DE.UTF-8");
        const QString env = QStringLiteral("/usr/bin/env");
        QTest::newRow("run, cleared environment")
            << c << QStringList{ QStringLiteral("run"), QStringLiteral("--clear-env"), QStringLiteral("--env"), QStringLiteral("A=1"), QStringLiteral("--env=B=x=y z"), QStringLiteral("--"), env } << 0
            << QStringLiteral("^A=1\nB=x=y z\n$") << QStringLiteral("^$");
        QTest::newRow("run, edits in order")
            << c << QStringList{ QStringLiteral("run"), QStringLiteral("--clear-env"), QStringLiteral("--env"), QStringLiteral("A=1"), QStringLiteral("--unset"), QStringLiteral("A"), QStringLiteral("--env"), QStringLiteral("B=2"), QStringLiteral("--"), env } << 0
            << QStringLiteral("^B=2\n$") << QStringLiteral("^$");
        QTest::newRow("run, nothing left")
            << c << QStringList{ QStringLiteral("run"), QStringLiteral("--clear-env"), QStringLiteral("--env"), QStringLiteral("A=1"), QStringLiteral("--unset=A"), QStringLiteral("--"), env } << 0
            << QStringLiteral("^_ZPROCESS_DUMMY_=\n$") << QStringLiteral("^$");
        QTest::newRow("run, inherited and unset")
            << c << QStringList{ QStringLiteral("run"), QStringLiteral("--unset"), QStringLiteral("HOME"), QStringLiteral("--"), QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("echo \"${HOME-unset} $LANG\"") } << 0
            << QStringLiteral("^unset C.UTF-8\n$") << QStringLiteral("^$");
        QTest::newRow("run, shell command line")
            << c << QStringList{ QStringLiteral("run"), QStringLiteral("--env"), QStringLiteral("ZW6T=v"), QStringLiteral("--"), QStringLiteral("echo $ZW6T | tr v w; exit 3") } << 3
            << QStringLiteral("^w\n$") << QStringLiteral("^$");
        QTest::newRow("run, crash") << c << QStringList{ QStringLiteral("run"), QStringLiteral("--"), QStringLiteral("kill -SEGV $$") } << 255 << QStringLiteral("^$")
                                    << QStringLiteral("^zcommons: the command crashed\n$");
        QTest::newRow("run, time-out") << c << QStringList{ QStringLiteral("run"), QStringLiteral("--timeout"), QStringLiteral("200"), QStringLiteral("--"), QStringLiteral("sleep"), QStringLiteral("20") } << 124
                                       << QStringLiteral("^$")
                                       << QStringLiteral("^zcommons: the command did not end within 200 ms\n$");
        QTest::newRow("run, not found") << c << QStringList{ QStringLiteral("run"), QStringLiteral("--"), QStringLiteral("/nonexistent/x"), QStringLiteral("y") } << 127
                                        << QStringLiteral("^$") << QStringLiteral("^zcommons: cannot run \"/nonexistent/x\": no such program\n$");
        QTest::newRow("run, no command") << c << QStringList{ QStringLiteral("run") } << 1 << QStringLiteral("^$")
                                         << QStringLiteral("^zcommons: run needs a command\n$");
        QTest::newRow("run, bad time-out") << c << QStringList{ QStringLiteral("run"), QStringLiteral("--timeout"), QStringLiteral("soon"), QStringLiteral("--"), QStringLiteral("true") } << 1
                                           << QStringLiteral("^$") << QStringLiteral("^zcommons: --timeout must be a whole number from 0 to 2147483647, not \"soon\"\n$");
        QTest::newRow("run, time-out too long") << c << QStringList{ QStringLiteral("run"), QStringLiteral("--timeout"), QStringLiteral("2147483648"), QStringLiteral("--"), QStringLiteral("true") } << 1
                                                << QStringLiteral("^$") << QStringLiteral("^zcommons: --timeout must be a whole number from 0 to 2147483647, not \"2147483648\"\n$");
        QTest::newRow("run, bad variable") << c << QStringList{ QStringLiteral("run"), QStringLiteral("--env"), QStringLiteral("=1"), QStringLiteral("--"), QStringLiteral("true") } << 1
                                           << QStringLiteral("^$") << QStringLiteral("^zcommons: invalid variable \"=1\"");
        QTest::newRow("run in German") << de << QStringList{ QStringLiteral("run"), QStringLiteral("--"), QStringLiteral("kill -KILL $$") } << 255
                                       << QStringLiteral("^$") << QStringLiteral("^zcommons: der Befehl ist abgestürzt\n$");

        QTest::newRow("ps, no such user") << c << QStringList{ QStringLiteral("ps"), QStringLiteral("--user"), QStringLiteral("zw6-nobody") } << 1
                                          << QStringLiteral("^$") << QStringLiteral("^zcommons: unknown user \"zw6-nobody\"\n$");
        // A user id without an account owns no process here.
        QTest::newRow("ps in German") << de << QStringList{ QStringLiteral("ps"), QStringLiteral("--user"), QStringLiteral("3999999999") } << 0
                                      << QStringLiteral("^ *PID BENUTZER NAME BEFEHL\n$") << QStringLiteral("^$");
        QTest::newRow("ps, extra argument") << c << QStringList{ QStringLiteral("ps"), QStringLiteral("x") } << 1 << QStringLiteral("^$")
                                            << QStringLiteral("^zcommons: ps takes no arguments\n$");

        const QString missing = m_dir.filePath(QStringLiteral("missing"));
        QTest::newRow("lsof, missing directory") << c << QStringList{ QStringLiteral("lsof"), missing } << 1 << QStringLiteral("^$")
                                                 << QStringLiteral("^zcommons: Path %1 doesn't exist\n$").arg(missing);
        QTest::newRow("lsof in German") << de << QStringList{ QStringLiteral("lsof"), missing } << 1 << QStringLiteral("^$")
                                        << QStringLiteral("^zcommons: Der Pfad %1 existiert nicht\n$").arg(missing);
        QTest::newRow("lsof, empty name") << c << QStringList{ QStringLiteral("lsof"), QString() } << 1 << QStringLiteral("^$")
                                          << QStringLiteral("^zcommons: the argument DIRECTORY is empty\n$");
        QTest::newRow("lsof, nothing open") << c << QStringList{ QStringLiteral("lsof"), m_dir.path() } << 0
                                            << QStringLiteral("^ *PID USER NAME COMMAND\n$") << QStringLiteral("^$");

        const QString release = writeFile("NAME=\"Zavo OS\"\nID_LIKE=\"debian ubuntu\"\nVERSION_ID=1\nZW6_KEY='a b'\n");
        QTest::newRow("os-release")
            << c << QStringList{ QStringLiteral("os-release"), release } << 0
            << QStringLiteral("^Name: +Zavo OS\nId: +linux\nRelated systems: +debian, ubuntu\nVersion id: +1\n"
                              "Full name: +Linux\nZW6_KEY: +a b\n$")
            << QStringLiteral("^$");
        QTest::newRow("os-release in German")
            << de << QStringList{ QStringLiteral("os-release"), release } << 0
            << QStringLiteral("^Name: +Zavo OS\nKennung: +linux\nVerwandte Systeme: +debian, ubuntu\n"
                              "Versionskennung: +1\nVollständiger Name: +Linux\nZW6_KEY: +a b\n$")
            << QStringLiteral("^$");
        // A file that cannot be read has no fields to show, not the defaults.
        QTest::newRow("os-release, missing file") << c << QStringList{ QStringLiteral("os-release"), missing } << 1
                                                  << QStringLiteral("^$")
                                                  << QStringLiteral("^zcommons: cannot read \"%1\": No such file or directory\n$").arg(missing);
        QTest::newRow("os-release, directory in German") << de << QStringList{ QStringLiteral("os-release"), m_dir.path() } << 1
                                                         << QStringLiteral("^$")
                                                         << QStringLiteral("^zcommons: „%1“ kann nicht gelesen werden: ").arg(m_dir.path());
        QTest::newRow("os-release, empty name") << c << QStringList{ QStringLiteral("os-release"), QString() } << 1
                                                << QStringLiteral("^$") << QStringLiteral("^zcommons: the argument FILE is empty\n$");
        QTest::newRow("os-release, two files") << c << QStringList{ QStringLiteral("os-release"), release, release } << 1
                                               << QStringLiteral("^$")
                                               << QStringLiteral("^zcommons: os-release takes at most one file\n$");

        QTest::newRow("memory, argument") << c << QStringList{ QStringLiteral("memory"), QStringLiteral("x") } << 1 << QStringLiteral("^$")
                                          << QStringLiteral("^zcommons: memory takes no arguments\n$");
        QTest::newRow("signals, none") << c << QStringList{ QStringLiteral("signals") } << 1 << QStringLiteral("^$")
                                       << QStringLiteral("^zcommons: signals needs at least one signal\n$");
        QTest::newRow("signals, SIGKILL") << c << QStringList{ QStringLiteral("signals"), QStringLiteral("KILL") } << 1 << QStringLiteral("^$")
                                          << QStringLiteral("^zcommons: signal \"KILL\" cannot be watched\n$");
        QTest::newRow("signals, number out of range") << c << QStringList{ QStringLiteral("signals"), QStringLiteral("USR1"), QStringLiteral("%1").arg(NSIG) } << 1 << QStringLiteral("^$")
                                                      << QStringLiteral("^zcommons: a signal number must be a whole number from 1 to %1, not \"%2\"\n$").arg(NSIG - 1).arg(NSIG);
        QTest::newRow("signals, negative number in German") << de << QStringList{ QStringLiteral("signals"), QStringLiteral("--"), QStringLiteral("-3") } << 1 << QStringLiteral("^$")
                                                            << QStringLiteral("^zcommons: eine Signalnummer muss eine ganze Zahl von 1 bis %1 sein, nicht „-3“\n$").arg(NSIG - 1);
        QTest::newRow("signals in German") << de << QStringList{ QStringLiteral("signals"), QStringLiteral("NOPE") } << 1 << QStringLiteral("^$")
                                           << QStringLiteral("^zcommons: das Signal „NOPE“ kann nicht überwacht werden\n$");
    }

    void run() { verifyRunRow(); }

    void psListsThisProcess()
    {
        const ToolRun run = runTool({ QStringLiteral("ps") });
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        const QString self = QString::number(QCoreApplication::applicationPid());
        // Ties the test to the name of its own executable, in the name column and at the end of
        // the command column. As the command must end there, the test has to be started without
        // arguments.
        ZW6_VERIFY_MATCH(run.out, QStringLiteral("(^|\n) *%1 +\\S+ +processcommandstest +\\S*processcommandstest\n").arg(self));
    }

    // A process names itself: a newline in its name or command forges no
    // line of the table, and no terminal sequence gets through.
    void psEscapesNames()
    {
        const QString program = m_dir.filePath(QStringLiteral("x\x1b[2J\n1 root i"));
        QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), program));
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
        QProcess sleeper;
        sleeper.start(program, { QStringLiteral("30") });
        QVERIFY(sleeper.waitForStarted(30000));
        const QString pid = QString::number(sleeper.processId());
        const ToolRun run = runTool({ QStringLiteral("ps") });
        sleeper.kill();
        sleeper.waitForFinished(30000);
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        ZW6_VERIFY_MATCH(run.out, QStringLiteral("\n *%1 +\\S+ +x\\\\x1b\\[2J\\\\n1 root i +\\S*x\\\\x1b\\[2J\\\\n1 root i 30\n").arg(pid));
        QVERIFY(!run.out.contains(QLatin1String("\n1 root")));
        QVERIFY(!run.outBytes.contains('\x1b'));
    }

    // A field of an os-release file is shown with its control characters
    // escaped: a crafted file sends no terminal sequence and forges no line.
    void osReleaseEscapesFields()
    {
        const QString release = writeFile("NAME=x\nPRETTY_NAME=\"a\x1b[2Jb\"\nZW6_KEY='1\r2'\n");
        const ToolRun run = runTool({ QStringLiteral("os-release"), release });
        ZW6_VERIFY_TOOL_RUN(run, 0, QStringLiteral("\nFull name: +a\\\\x1b\\[2Jb\n(.*\n)*ZW6_KEY: +1\\\\r2\n$"),
                            QStringLiteral("^$"));
        QVERIFY(!run.outBytes.contains('\x1b'));
    }

    void lsofListsAHolder()
    {
        QProcess holder;
        holder.start(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), QStringLiteral("cd \"$0\" && read x"), m_dir.path() });
        QVERIFY(holder.waitForStarted(30000));
        const QString pid = QString::number(holder.processId());
        QTRY_VERIFY_WITH_TIMEOUT(
            matchesPattern(runTool({ QStringLiteral("lsof"), m_dir.path() }).out, QStringLiteral("\n *%1 ").arg(pid)),
            30000);
        const ToolRun run = runTool({ QStringLiteral("lsof"), m_dir.path() });
        ZW6_VERIFY_MATCH(run.out, QStringLiteral("^ *PID USER NAME COMMAND\n *%1 +\\S+ +sh +/bin/sh -c cd \"\\$0\" && read x %2\n$")
                                      .arg(pid, QRegularExpression::escape(m_dir.path())));
        holder.kill();
        holder.waitForFinished(30000);
    }

    // The figures come through the library's byte-size formatter.
    void memory()
    {
        const ToolRun run = runTool({ QStringLiteral("memory") });
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        const ZFormat format;
        // Total memory stays the same between the test and the tool, so it is compared exactly.
        // The other figures can change at any moment, and for them a number and a unit are enough.
        const QString total = format.formatByteSize(double(ZMemoryInfo().totalPhysical()));
        ZW6_VERIFY_MATCH(run.out, QStringLiteral("^Total: +%1\nAvailable: +\\S+ \\S+\nFree: +\\S+ \\S+\nCached: +\\S+ \\S+\n"
                                                 "Buffers: +\\S+ \\S+\nSwap total: +\\S+ \\S+\nSwap free: +\\S+ \\S+\n$")
                                      .arg(QRegularExpression::escape(total)));
    }

    void info()
    {
        const ToolRun run = runTool({ QStringLiteral("info") });
        QCOMPARE(run.exitCode, 0);
        // The system's name is escaped because such names often contain dots and parentheses.
        ZW6_VERIFY_MATCH(run.out, QStringLiteral("\nOperating system: +%1\nMemory: +\\S+ \\S+, \\S+ \\S+ available\n")
                                      .arg(QRegularExpression::escape(ZOSRelease().prettyName())));
    }

    // A command run with a time-out has a process group of its own, out of
    // the terminal's reach: a signal that ends the tool reaches that whole
    // group too. A non-interactive shell starts its background jobs with
    // SIGINT ignored, so an interrupt ends only the command, as a terminal's
    // Ctrl+C would.
    void runHandsOnSignals_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("endsBackgroundJob");
        QTest::newRow("SIGTERM") << int(SIGTERM) << true;
        QTest::newRow("SIGHUP") << int(SIGHUP) << true;
        QTest::newRow("SIGINT") << int(SIGINT) << false;
    }
    void runHandsOnSignals()
    {
        QFETCH(int, signal);
        QFETCH(bool, endsBackgroundJob);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcess tool;
        setUpTool(tool, home,
                  { QStringLiteral("run"), QStringLiteral("--timeout"), QStringLiteral("60000"), QStringLiteral("--"),
                    QStringLiteral("sh"), QStringLiteral("-c"),
                    QStringLiteral("sleep 60 & echo $$ $!; exec sleep 60") });
        tool.start();
        QVERIFY(tool.waitForReadyRead(30000));
        const QStringList pids = QString::fromLatin1(tool.readLine()).split(u' ', Qt::SkipEmptyParts);
        QCOMPARE(pids.size(), 2);
        const pid_t command = pid_t(pids.at(0).toInt());
        const pid_t backgroundJob = pid_t(pids.at(1).trimmed().toInt());
        QVERIFY(command > 0 && backgroundJob > 0);
        const auto reap = qScopeGuard([command, backgroundJob] {
            ::kill(command, SIGKILL);
            ::kill(backgroundJob, SIGKILL);
        });
        QCOMPARE(::kill(pid_t(tool.processId()), signal), 0);
        QVERIFY(tool.waitForFinished(30000));
        QCOMPARE(tool.exitStatus(), QProcess::CrashExit);
        // Gone, or a zombie of init: no longer running.
        QTRY_VERIFY2_WITH_TIMEOUT(!isRunning(command), "the command outlived the tool", 10000);
        if (endsBackgroundJob) {
            QTRY_VERIFY2_WITH_TIMEOUT(!isRunning(backgroundJob), "the command's child outlived the tool", 10000);
        }
    }

    void signalsUntilInterrupt()
    {
        // Declared before the process, so it is destroyed after it and the tool keeps its home
        // directory while it runs.
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcess tool;
        // The signals are given in two spellings, lower case without the prefix and upper case
        // with it. SIGINT is left out on purpose; see the end of this method.
        setUpTool(tool, home, { QStringLiteral("signals"), QStringLiteral("usr1"), QStringLiteral("SIGTERM") });
        tool.start();
        // The first line tells that the tool is watching. A SIGUSR1 sent before that could end it,
        // as this is the signal's default action.
        QVERIFY(tool.waitForReadyRead(30000));
        ZW6_VERIFY_MATCH(QString::fromLocal8Bit(tool.readLine()), QStringLiteral("^Waiting for signals to process %1; ").arg(tool.processId()));
        const pid_t pid = pid_t(tool.processId());
        QCOMPARE(::kill(pid, SIGUSR1), 0);
        // Waits for the answer to SIGUSR1 before the next signal goes out. Two signals pending
        // together need not be delivered in the order of sending, and the pattern below expects
        // that order.
        QTRY_VERIFY(tool.bytesAvailable() > 0 || tool.waitForReadyRead(100));
        QCOMPARE(::kill(pid, SIGTERM), 0);
        // Both reports must have arrived, and the tool must still be running after SIGTERM, since
        // a watched signal is reported and does not end it. peek() leaves the data in place for
        // readAll() below.
        QTRY_VERIFY(tool.canReadLine() && tool.peek(4096).count('\n') >= 2);
        // SIGINT was not asked for, yet it is reported as well and ends the tool.
        QCOMPARE(::kill(pid, SIGINT), 0);
        QVERIFY(tool.waitForFinished(30000));
        // A regular exit with code 0 shows that the tool handled SIGINT itself and was not killed
        // by it.
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tool.exitCode(), 0);
        ZW6_VERIFY_MATCH(QString::fromLocal8Bit(tool.readAll()),
                         QStringLiteral("^Received SIGUSR1 \\(%1\\): [^\n]+\nReceived SIGTERM \\(%2\\): [^\n]+\n"
                                        "Received SIGINT \\(%3\\): [^\n]+\n$")
                             .arg(SIGUSR1).arg(SIGTERM).arg(SIGINT));
    }

private:
    // Whether @p pid names a process that has not ended: neither gone nor
    // a zombie (the state letter of /proc/PID/stat).
    static bool isRunning(pid_t pid)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (::kill(pid, 0) != 0 || !stat.open(QIODevice::ReadOnly)) {
            return false;
        }
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        return close < 0 || close + 2 >= line.size() || line.at(close + 2) != 'Z';
    }

    // Stores the content under one fixed name, so a second call would replace the file of the
    // first. The file is closed when the method returns, and its data is then there for the tool
    // to read.
    QString writeFile(const QByteArray &content)
    {
        const QString path = m_dir.filePath(QStringLiteral("os-release"));
        QFile file(path);
        // A partial write counts as a failure too. The method returns a value, so QVERIFY, which
        // leaves with a plain return, cannot be used, and qFatal() ends the program instead.
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
            qFatal("cannot write %s", qPrintable(path));
        }
        return path;
    }

    // Holds the os-release file and doubles as the directory for lsof. It is deleted with the test
    // object.
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(ProcessCommandsTest)
#include "processcommandstest.moc"
