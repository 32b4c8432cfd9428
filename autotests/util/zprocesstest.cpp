/*
 * Runs small real programs through ZProcess and compares their output, exit codes and leftovers
 * with what the calls promise, then does the same for the helper path lookup and the sandbox
 * detection. Environment tests replay a row of edits and read the result back from /usr/bin/env.
 * Sandbox tests use a separate probe program, because the answer depends on the environment and
 * root directory of a whole process. The set-up replaces HOME and sets two variables for the test
 * process, and the environment, tilde and detached tests depend on them.
 */
#include <ZLibexec>
#include <ZProcess>
#include <ZSandbox>

#include <QtCore/qdir.h>
#include <QtCore/qfile.h>
#include <QtCore/qlibraryinfo.h>
#include <QtCore/qregularexpression.h>
#include <QtCore/qstandardpaths.h>
#include <QtCore/qtemporarydir.h>
#include <QtTest/qtest.h>

#include <cerrno>
#include <csignal>

namespace
{
// The single entry expected in an environment that was edited until no variable was left. QProcess
// takes an empty list to mean that the child inherits everything, so "no variables" needs a list
// that is not empty.
QString placeholder()
{
    return QStringLiteral("_ZPROCESS_DUMMY_=");
}

// Makes one element of each argument and splits nothing, so an entry such as "set|ZW6T_V|x=y  z|1"
// keeps its spaces.
QStringList words(std::initializer_list<const char *> list)
{
    QStringList result;
    for (const char *word : list) {
        result.append(QString::fromUtf8(word));
    }
    return result;
}

struct Output {
    // Stays at -1 if the probe does not start, crashes or takes too long, so it cannot be mistaken
    // for success (0) or for a skipped test (77).
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the probe to its end and collects both output streams, also after a failure, so that a test
// can show what the probe said. Without @p env the probe gets the environment of the test.
Output runProbe(const QStringList &arguments, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(SANDBOXPROBE_PATH), arguments);
    Output result;
    if (probe.waitForFinished(60000) && probe.exitStatus() == QProcess::NormalExit) {
        result.exitCode = probe.exitCode();
    }
    result.out = QString::fromLocal8Bit(probe.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(probe.readAllStandardError());
    return result;
}

// What /usr/bin/env prints in a child started by @p process, sorted.
QStringList childEnvironment(ZProcess &process)
{
    // The absolute path makes the program independent of PATH, which some rows change.
    process.setProgram(QStringLiteral("/usr/bin/env"), {});
    // A new ZProcess forwards its output to the test's own channels, and there would be nothing to
    // read back.
    process.setOutputChannelMode(ZProcess::SeparateChannels);
    process.start();
    if (!process.waitForFinished(30000)) {
        return { QStringLiteral("<env did not finish>") };
    }
    QStringList lines = QString::fromLocal8Bit(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // The order of the variables is of no interest, so both sides of the comparison are sorted.
    lines.sort();
    return lines;
}

// Reads the inherited environment through a child as well, so the expected list comes about in the
// same way as the one it is compared with.
QStringList childEnvironmentOfParent()
{
    ZProcess plain;
    return childEnvironment(plain);
}

// The ids of this process's children, where the kernel lists them.
QString childrenOfThisProcess()
{
    QString all;
    // The kernel keeps a list of children for each thread, so the lists of all threads are needed.
    // Where it offers no such file the result is empty. Ids of different threads run together,
    // which does no harm as callers only compare with an empty string.
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks) {
        QFile children(QStringLiteral("/proc/self/task/%1/children").arg(task));
        if (children.open(QIODevice::ReadOnly)) {
            all += QString::fromLatin1(children.readAll()).trimmed();
        }
    }
    return all;
}

// Whether @p pid runs: it exists and is not a zombie.
bool processIsAlive(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray line = stat.readAll();
    // The name in parentheses may itself hold spaces or a ")", so the last one marks its end and
    // the state follows two characters later. In "12 (a) b) Z 1" the last ")" is at index 8 and
    // the "Z" at 10.
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && line.mid(close + 2, 1) != "Z";
}

// Exists only for its address, which lies in the test program and not in the library.
void someFunctionOfTheTest() { }
} // namespace

// Each test builds its own ZProcess objects; what the tests share is the temporary home and the
// environment that initTestCase prepares.
class ZProcessTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_home.isValid());
        // Tilde expansion must lead to a known directory, and the tests should not depend on the
        // user's own home.
        qputenv("HOME", QFile::encodeName(m_home.path()));
        // ZW6T_AB is set while ZW6T_A is not, so an edit that matched only the beginning of a name
        // would hit the wrong variable.
        qputenv("ZW6T_AB", "1");
        qputenv("ZW6T_OTHER", "keep me");
    }

    void newProcessForwardsChannels()
    {
        ZProcess process;
        // This differs from a plain QProcess, which starts out with separate channels.
        QCOMPARE(process.outputChannelMode(), ZProcess::ForwardedChannels);
        QCOMPARE(process.processChannelMode(), QProcess::ForwardedChannels);
        for (const ZProcess::OutputChannelMode mode :
             { ZProcess::SeparateChannels, ZProcess::MergedChannels, ZProcess::ForwardedChannels,
               ZProcess::CaptureStderrOnly, ZProcess::CaptureStdoutOnly }) {
            process.setOutputChannelMode(mode);
            QCOMPARE(process.outputChannelMode(), mode);
            // The two enumerations must agree number for number, not just by name.
            QCOMPARE(int(process.processChannelMode()), int(mode));
        }
        // In QProcess, 3 forwards standard output and 4 forwards standard error. What is left to
        // capture is therefore the other stream, as these names say.
        QCOMPARE(int(ZProcess::CaptureStderrOnly), 3);
        QCOMPARE(int(ZProcess::CaptureStdoutOnly), 4);
    }

    // Each row is a sequence of edits ("clear", "set|NAME|VALUE|overwrite",
    // "unset|NAME") and the variables that /usr/bin/env must then print in
    // the child: the parent's (when inherited) with the changes applied
    // ("NAME=VALUE" sets, "-NAME" removes).
    void environmentEdits_data()
    {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<bool>("inherited");
        QTest::addColumn<QStringList>("changes");

        QTest::newRow("clear, set") << words({ "clear", "set|A|1|1" }) << false << words({ "A=1" });
        // Removing a variable that is not there must leave the emptied environment as it is, with
        // the placeholder as its one entry.
        QTest::newRow("clear, unset") << words({ "clear", "unset|A" }) << false << QStringList{ placeholder() };
        QTest::newRow("clear only") << words({ "clear" }) << false << QStringList{ placeholder() };
        QTest::newRow("unset the only variable")
            << words({ "clear", "set|A|1|1", "unset|A" }) << false << QStringList{ placeholder() };
        // PATH is inherited, so without overwriting the edit has no effect and no change is
        // expected.
        QTest::newRow("set PATH, no overwrite") << words({ "set|PATH|/nowhere|0" }) << true << QStringList{};
        QTest::newRow("set PATH, overwrite")
            << words({ "set|PATH|/nowhere|1" }) << true << words({ "PATH=/nowhere" });
        QTest::newRow("A is not AB, unset") << words({ "unset|ZW6T_A" }) << true << QStringList{};
        QTest::newRow("A is not AB, set")
            << words({ "set|ZW6T_A|2|0" }) << true << words({ "ZW6T_A=2" });
        QTest::newRow("unset inherited") << words({ "unset|ZW6T_AB" }) << true << words({ "-ZW6T_AB" });
        QTest::newRow("value with = and spaces")
            << words({ "set|ZW6T_V|x=y  z|1" }) << true << words({ "ZW6T_V=x=y  z" });
        // The second edit replaces 1 by 2; the third asks for 3 without overwriting and is
        // ignored, so A=2 remains.
        QTest::newRow("set twice") << words({ "clear", "set|A|1|1", "set|A|2|1", "set|A|3|0" }) << false
                                   << words({ "A=2" });
        QTest::newRow("clear, set, set other")
            << words({ "clear", "set|A|1|1", "set|B|2|1" }) << false << words({ "A=1", "B=2" });
    }

    void environmentEdits()
    {
        QFETCH(QStringList, edits);
        QFETCH(bool, inherited);
        QFETCH(QStringList, changes);

        ZProcess process;
        for (const QString &edit : std::as_const(edits)) {
            const QStringList parts = edit.split(u'|');
            if (parts.first() == QLatin1String("clear")) {
                process.clearEnvironment();
            } else if (parts.first() == QLatin1String("set")) {
                process.setEnv(parts.at(1), parts.at(2), parts.at(3) == QLatin1String("1"));
            } else {
                process.unsetEnv(parts.at(1));
            }
        }

        // The expected list begins with what the child would inherit, or with nothing after a
        // "clear", and the changes of the row are then applied to it.
        QStringList expected = inherited ? childEnvironmentOfParent() : QStringList();
        for (const QString &change : std::as_const(changes)) {
            // The name ends at the first "=", so "ZW6T_V=x=y  z" gives "ZW6T_V". For a removal
            // such as "-ZW6T_AB" it is the text after the dash.
            const QString name = change.startsWith(u'-') ? change.mid(1) : change.left(change.indexOf(u'='));
            // Matching "name=" and not the name alone keeps ZW6T_AB in the list when ZW6T_A is
            // set.
            expected.removeIf([&name](const QString &line) {
                return line.startsWith(name + u'=');
            });
            if (!change.startsWith(u'-')) {
                // The old line was removed above, so a variable that is replaced appears once,
                // with its new value.
                expected.append(change);
            }
        }
        expected.sort();
        QCOMPARE(childEnvironment(process), expected);
    }

    void placeholderListsStayUntouched()
    {
        ZProcess process;
        process.clearEnvironment();
        // This looks at the stored list itself, whereas environmentEdits sees only what reaches a
        // child.
        QCOMPARE(process.environment(), QStringList{ placeholder() });
        process.unsetEnv(QStringLiteral("A"));
        QCOMPARE(process.environment(), QStringList{ placeholder() });
        // The first real variable takes the place of the placeholder and is not added after it.
        process.setEnv(QStringLiteral("A"), QStringLiteral("1"));
        QCOMPARE(process.environment(), QStringList{ QStringLiteral("A=1") });

        // Without any edit the list stays empty: the child inherits.
        ZProcess fresh;
        // PATH exists in the parent, so nothing is set. The inherited variables must not be copied
        // into the list either, as a list with entries would no longer mean "inherit".
        fresh.setEnv(QStringLiteral("PATH"), QStringLiteral("/x"), false);
        QVERIFY(fresh.environment().isEmpty());
    }

    // A name that is empty or holds "=" or NUL would edit another variable
    // than the one named, and a NUL would cut a value short: such edits are
    // refused with a warning and change nothing, not even the inherited list.
    void refusedEnvironmentEdits_data()
    {
        QTest::addColumn<bool>("set");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");

        // Joined as NAME=VALUE this would read "A=B=x", which sets A to "B=x" and no variable
        // called "A=B".
        QTest::newRow("set a name with =") << true << QStringLiteral("A=B") << QStringLiteral("x");
        QTest::newRow("set LD_PRELOAD through the name")
            << true << QStringLiteral("LD_PRELOAD=/home/other/evil.so X") << QStringLiteral("1");
        QTest::newRow("set an empty name") << true << QString() << QStringLiteral("x");
        // The length is given because a conversion without it would stop at the NUL and yield the
        // valid name "A".
        QTest::newRow("set a name with NUL") << true << QString::fromUtf8("A\0B", 3) << QStringLiteral("x");
        QTest::newRow("set a value with NUL") << true << QStringLiteral("A") << QString::fromUtf8("x\0y", 3);
        QTest::newRow("unset a name with =") << false << QStringLiteral("A=B") << QString();
        QTest::newRow("unset an empty name") << false << QString() << QString();
        QTest::newRow("unset a name with NUL") << false << QString::fromUtf8("A\0", 2) << QString();
    }

    void refusedEnvironmentEdits()
    {
        QFETCH(bool, set);
        QFETCH(QString, name);
        QFETCH(QString, value);
        // Only the row with the bad value has a good name.
        QCOMPARE(ZProcess::isValidEnvironmentName(name), name == QLatin1String("A"));

        // A's value starts with "B=": "A=B" as a name would match A.
        const QStringList edited{ QStringLiteral("A=B=C"), QStringLiteral("B=2") };
        ZProcess process;
        ZProcess fresh;
        // One process has a list of its own, the other still inherits; a refused edit must leave
        // both as they were.
        for (ZProcess *p : { &process, &fresh }) {
            if (p == &process) {
                process.setEnvironment(edited);
            }
            // Each refused edit must give its own warning, so the expectation is renewed on each
            // turn, before the call. Qt Test fails the test if the message does not appear.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(set ? QStringLiteral("^ZProcess::setEnv refuses")
                                                                     : QStringLiteral("^ZProcess::unsetEnv refuses")));
            if (set) {
                p->setEnv(name, value);
            } else {
                p->unsetEnv(name);
            }
        }
        QCOMPARE(process.environment(), edited);
        QCOMPARE(fresh.environment(), QStringList());
        QVERIFY(ZProcess::isValidEnvironmentName(QStringLiteral("A")));
    }

    void settingTheProgram()
    {
        ZProcess process;
        process << QStringLiteral("ls") << QStringLiteral("-l");
        // The qualified call is needed because ZProcess::program() hides the one of QProcess and
        // returns the program together with its arguments.
        QCOMPARE(process.QProcess::program(), QStringLiteral("ls"));
        QCOMPARE(process.arguments(), QStringList{ QStringLiteral("-l") });
        QCOMPARE(process.program(), (QStringList{ QStringLiteral("ls"), QStringLiteral("-l") }));

        // A list given to a process that already has a program is added to its arguments in full.
        process << QStringList{ QStringLiteral("a"), QStringLiteral("b") };
        QCOMPARE(process.program(), (words({ "ls", "-l", "a", "b" })));

        process.clearProgram();
        // Without a program the list is not empty but holds one empty string, the program's place.
        QCOMPARE(process.program(), QStringList{ QString() });
        // After clearing, the first element becomes the program again and the rest follow as
        // arguments.
        process << QStringList{ QStringLiteral("echo"), QStringLiteral("x") } << QStringLiteral("y");
        QCOMPARE(process.program(), (words({ "echo", "x", "y" })));

        process.setProgram(QStringLiteral("cat"), { QStringLiteral("-n") });
        QCOMPARE(process.program(), (words({ "cat", "-n" })));

        // The expectation has to be registered before the call that prints the warning.
        QTest::ignoreMessage(QtWarningMsg,
                             "ZProcess::setProgram(const QStringList &argv) called on an empty string list, no "
                             "process will be started.");
        process.setProgram(QStringList());
        // The empty list also discards the earlier program "cat" instead of leaving it in place.
        QCOMPARE(process.program(), QStringList{ QString() });
    }

    void shellCommand_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("direct");
        QTest::addColumn<QStringList>("arguments");

        // The tilde becomes the temporary home set in initTestCase, which Qt Test runs before it
        // asks for these rows.
        QTest::newRow("plain words with a tilde")
            << QStringLiteral("ls -l ~/x") << true << QStringList{ QStringLiteral("-l"), m_home.path() + QLatin1String("/x") };
        QTest::newRow("quoted words") << QStringLiteral("ls 'a b' \"c\"") << true << words({ "a b", "c" });
        // A pipe needs a shell, so the whole line is handed over unchanged. The same is expected
        // of assignments, unknown programs, an empty line and a quoting error.
        QTest::newRow("pipe") << QStringLiteral("ls | wc") << false << QStringList();
        QTest::newRow("assignment") << QStringLiteral("FOO=1 prog") << false << QStringList();
        QTest::newRow("unknown program") << QStringLiteral("zw6-no-such-program -x") << false << QStringList();
        QTest::newRow("empty") << QString() << false << QStringList();
        QTest::newRow("quoting error") << QStringLiteral("ls 'x") << false << QStringList();
    }

    void shellCommand()
    {
        QFETCH(QString, command);
        QFETCH(bool, direct);
        QFETCH(QStringList, arguments);

        ZProcess process;
        process.setShellCommand(command);
        if (direct) {
            // In the direct case the program is stored with its full path, not as the bare word
            // from the command.
            const QString ls = QStandardPaths::findExecutable(QStringLiteral("ls"));
            QVERIFY(!ls.isEmpty());
            QCOMPARE(process.program(), QStringList{ ls } + arguments);
        } else {
            QCOMPARE(process.program(), (QStringList{ QStringLiteral("/bin/sh"), QStringLiteral("-c"), command }));
        }
    }

    // Both forms run as a shell would run the line.
    void shellCommandRuns_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("output");
        // printf repeats its format for each argument, so the bars show where one argument ends:
        // "b  c" stays whole with both spaces and "~" arrives expanded.
        QTest::newRow("direct") << QStringLiteral("printf '%s|' a 'b  c' ~") << (QLatin1String("a|b  c|") + m_home.path() + u'|');
        // The pipe turns "x" into "y" and the shell computes 3, which neither program could do if
        // it were started directly.
        QTest::newRow("through the shell") << QStringLiteral("printf x | tr x y; echo $((1+2))") << QStringLiteral("y3\n");
    }

    void shellCommandRuns()
    {
        QFETCH(QString, command);
        QFETCH(QString, output);
        ZProcess process;
        process.setOutputChannelMode(ZProcess::SeparateChannels);
        process.setShellCommand(command);
        QCOMPARE(process.execute(30000), 0);
        QCOMPARE(QString::fromLocal8Bit(process.readAllStandardOutput()), output);
    }

    void execute_data()
    {
        QTest::addColumn<QStringList>("argv");
        QTest::addColumn<int>("msecs");
        QTest::addColumn<int>("expected");
        // The rows cover the three kinds of result: the exit code of a program that ended
        // normally, -1 after a crash or a signal, and -2 if it could not be started or ran out of
        // time.
        QTest::newRow("success") << words({ "/bin/sh", "-c", "exit 0" }) << 30000 << 0;
        QTest::newRow("exit code") << words({ "/bin/sh", "-c", "exit 7" }) << -1 << 7;
        QTest::newRow("killed by a signal") << words({ "/bin/sh", "-c", "kill -KILL $$" }) << 30000 << -1;
        QTest::newRow("crashes") << words({ "/bin/sh", "-c", "kill -SEGV $$" }) << 30000 << -1;
        QTest::newRow("not found") << words({ "/nonexistent/zw6-program" }) << 30000 << -2;
        QTest::newRow("too slow") << words({ "sleep", "30" }) << 300 << -2;
    }

    void execute()
    {
        QFETCH(QStringList, argv);
        QFETCH(int, msecs);
        QFETCH(int, expected);
        QCOMPARE(ZProcess::execute(argv, msecs), expected);
        // The form with a separate program and argument list must give the same result as the one
        // that takes a single list.
        QCOMPARE(ZProcess::execute(argv.first(), argv.mid(1), msecs), expected);
        // By now both calls are over, so a child still listed here was left running or was not
        // reaped.
        QCOMPARE(childrenOfThisProcess(), QString());
    }

    // On a time-out the child is killed and reaped, and with it the whole
    // process group it leads: a program it left running in the background,
    // holding the output pipe, goes too.
    void executeLeavesNoChild_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("ourChild");
        // "exec" keeps the process id, so the id that the shell writes is that of the sleep we
        // started ourselves.
        QTest::newRow("the child") << QStringLiteral("echo $$ > \"$0\"; exec sleep 30") << true;
        // "$!" is the id of the background sleep, a child of the shell and not of this process.
        QTest::newRow("a grandchild in the background")
            << QStringLiteral("sleep 30 & echo $! > \"$0\"; exec sleep 30") << false;
    }

    void executeLeavesNoChild()
    {
        QFETCH(QString, script);
        QFETCH(bool, ourChild);
        QTemporaryDir dir;
        const QString pidFile = dir.filePath(QStringLiteral("pid"));
        ZProcess process;
        process.setOutputChannelMode(ZProcess::SeparateChannels);
        process.setProgram(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), script, pidFile });
        // Two seconds leave the script time to write its id, while the sleep of 30 seconds makes
        // sure the limit is reached.
        QCOMPARE(process.execute(2000), -2);
        QFile file(pidFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const pid_t pid = pid_t(file.readAll().trimmed().toInt());
        QVERIFY(pid > 0);
        if (ourChild) {
            // Killed and reaped: not even a zombie is left.
            QCOMPARE(::kill(pid, 0), -1);
            QCOMPARE(errno, ESRCH);
        } else {
            // Gone, or a zombie that its new parent has yet to reap.
            QTRY_VERIFY2(!processIsAlive(pid), qPrintable(QString::number(pid)));
        }

        // With a limit of 0 there is hardly time to start, yet the result must be the same and no
        // child may remain.
        QCOMPARE(ZProcess::execute(QStringList{ QStringLiteral("sleep"), QStringLiteral("30") }, 0), -2);
        QCOMPARE(childrenOfThisProcess(), QString());
    }

    void nextOpenMode()
    {
        ZProcess process;
        process.setProgram(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), QStringLiteral("exit 0") });
        process.start();
        QCOMPARE(process.openMode(), QIODevice::ReadWrite);
        // A process object can be started again only after its previous program has finished.
        QVERIFY(process.waitForFinished(30000));
        // The mode is set between the two runs and must be used by the start() that follows, which
        // is called without a mode.
        process.setNextOpenMode(QIODevice::ReadOnly);
        process.start();
        QCOMPARE(process.openMode(), QIODevice::ReadOnly);
        QVERIFY(process.waitForFinished(30000));
    }

    void startDetached()
    {
        QTemporaryDir dir;
        const QString pidFile = dir.filePath(QStringLiteral("pid"));
        // The shell writes its own id, so comparing it with the return value shows that the id
        // belongs to the program itself and not to a helper in between.
        const int pid = ZProcess::startDetached(
            QStringList{ QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("echo $$ > \"$0\""), pidFile });
        QVERIFY(pid > 0);
        // A detached program cannot be waited for through QProcess. The shell creates the file
        // before it writes to it, so the size is polled, not the existence.
        QTRY_VERIFY(QFile(pidFile).size() > 0);
        QFile file(pidFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().trimmed().toInt(), pid);

        // The member form runs in the working directory, with the inherited
        // environment whatever was edited.
        ZProcess process;
        process.setWorkingDirectory(dir.path());
        process.clearEnvironment();
        process.setProgram(QStringLiteral("/bin/sh"),
                           { QStringLiteral("-c"), QStringLiteral("echo \"$(pwd) $ZW6T_AB\" > out") });
        QVERIFY(process.startDetached() > 0);
        const QString out = dir.filePath(QStringLiteral("out"));
        QTRY_VERIFY(QFile(out).size() > 0);
        QFile outFile(out);
        QVERIFY(outFile.open(QIODevice::ReadOnly));
        // The 1 is the inherited ZW6T_AB, present although the environment was cleared. The path
        // is compared in canonical form because the temporary directory may be reached through a
        // symbolic link.
        QCOMPARE(QString::fromLocal8Bit(outFile.readAll()).trimmed(), QDir(dir.path()).canonicalPath() + QLatin1String(" 1"));

        // For the detached form, 0 in place of a process id reports that nothing was started.
        QCOMPARE(ZProcess::startDetached(QStringLiteral("/nonexistent/zw6-program")), 0);
        QTest::ignoreMessage(QtWarningMsg,
                             "ZProcess::startDetached(const QStringList &argv) called on an empty string list, no "
                             "process will be started.");
        QCOMPARE(ZProcess::startDetached(QStringList()), 0);
    }

    void libexecCandidates()
    {
        const QStringList candidates = ZLibexec::pathCandidates(QStringLiteral("x"));
        const QString libexec = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath);
        // The order counts as well as the content: the program's own directory comes first and the
        // bare argument last.
        QCOMPARE(candidates,
                 (QStringList{ QCoreApplication::applicationDirPath(), libexec, libexec + QLatin1String("/zw6"), QStringLiteral("x") }));
    }

    void libexecPathFromAddress()
    {
        // The library's own file, as the kernel maps it into this process.
        QString library;
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = maps.readAll().split('\n');
        for (const QByteArray &line : lines) {
            // The path is the last field of a line and the fields before it contain no slash, so
            // it starts at the first one.
            const qsizetype slash = line.indexOf('/');
            if (slash >= 0 && line.contains("libZW6Commons.so")) {
                library = QString::fromLocal8Bit(line.mid(slash));
                break;
            }
        }
        QVERIFY(!library.isEmpty());
        // A function that the library exports gives an address inside the library's mapping.
        void *inLibrary = reinterpret_cast<void *>(&ZLibexec::pathCandidates);
        const QFileInfo fromLibrary(ZLibexec::pathFromAddress(QStringLiteral("helper"), inLibrary));
        QVERIFY(fromLibrary.isAbsolute());
        QCOMPARE(fromLibrary.fileName(), QStringLiteral("helper"));
        // Both directories are resolved first, because the loader may have reached the library
        // through a symbolic link.
        QCOMPARE(QFileInfo(fromLibrary.absolutePath()).canonicalFilePath(), QFileInfo(library).canonicalPath());

        void *inTest = reinterpret_cast<void *>(&someFunctionOfTheTest);
        // The helper may contain a subdirectory, which is kept below the directory of the file
        // that owns the address.
        QCOMPARE(ZLibexec::pathFromAddress(QStringLiteral("sub/helper"), inTest),
                 QCoreApplication::applicationDirPath() + QLatin1String("/sub/helper"));

        QTest::ignoreMessage(QtWarningMsg, "Failed to match address to shared object.");
        // A null address belongs to no loaded file, so the directory part is empty and only
        // "/helper" is left.
        QCOMPARE(ZLibexec::pathFromAddress(QStringLiteral("helper"), nullptr), QStringLiteral("/helper"));
    }

    void hostContextOutsideFlatpak()
    {
        if (QFile::exists(QStringLiteral("/.flatpak-info"))) {
            QSKIP("this machine runs the tests inside Flatpak");
        }
        QVERIFY(!ZSandbox::isFlatpak());
        ZProcess process;
        process.setWorkingDirectory(QStringLiteral("/tmp"));
        process.setEnv(QStringLiteral("X"), QStringLiteral("1"));
        process.setProgram(QStringLiteral("ls"), { QStringLiteral("-l") });
        // Outside a sandbox nothing is wrapped: the program stays the bare "ls" and the directory
        // and variable set above do not turn into arguments.
        const ZSandbox::HostContext context = ZSandbox::makeHostContext(process);
        QCOMPARE(context.program, QStringLiteral("ls"));
        QCOMPARE(context.arguments, QStringList{ QStringLiteral("-l") });
    }

    void snapFacts_data()
    {
        QTest::addColumn<bool>("setSnap");
        QTest::addColumn<QString>("facts");
        const QString flatpak = QFile::exists(QStringLiteral("/.flatpak-info")) ? QStringLiteral("1") : QStringLiteral("0");
        // SNAP counts by being present, even with an empty value, and that alone makes the process
        // count as sandboxed.
        QTest::newRow("SNAP empty") << true << QStringLiteral("flatpak=%1 snap=1 inside=1\n").arg(flatpak);
        // arg() replaces both places marked %1, so without SNAP being inside depends on Flatpak
        // alone.
        QTest::newRow("no SNAP") << false
                                 << QStringLiteral("flatpak=%1 snap=0 inside=%1\n").arg(flatpak);
    }

    void snapFacts()
    {
        QFETCH(bool, setSnap);
        QFETCH(QString, facts);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The test may itself run with SNAP set, so the variable is removed first and each row
        // starts from the same state.
        env.remove(QStringLiteral("SNAP"));
        if (setSnap) {
            env.insert(QStringLiteral("SNAP"), QString());
        }
        const Output output = runProbe({ QStringLiteral("facts") }, env);
        QCOMPARE(output.exitCode, 0);
        QCOMPARE(output.out, facts);
    }

    // In a private root with a Flatpak metadata file and a flatpak-spawn
    // stand-in that prints its arguments.
    void flatpakHostContext_data()
    {
        QTest::addColumn<QString>("flatpakInfo");
        QTest::addColumn<QStringList>("lines");

        // The working directory and the changed variable become options of flatpak-spawn. The "--"
        // ends those options, so "-l" is left to ls.
        const QStringList spawnArgs = words({ "--watch-bus", "--host", "--forward-fd=1", "--forward-fd=2",
                                              "--directory=/tmp", "--env=X=1", "--", "ls", "-l" });
        QStringList withTalk{ QStringLiteral("flatpak=1 snap=0 inside=1"),
                              QStringLiteral("program=/usr/bin/flatpak-spawn") };
        for (const QString &arg : spawnArgs) {
            withTalk.append(QLatin1String("arg=") + arg);
        }
        for (const QString &arg : spawnArgs) {
            withTalk.append(QLatin1String("spawned=") + arg);
        }
        QTest::newRow("may talk")
            << QStringLiteral("[Application]\nname=org.zavo.Test\n\n[Session Bus Policy]\norg.freedesktop.Flatpak=talk\n")
            << withTalk;
        // "see" is a weaker permission than "talk", so the program must be left unwrapped.
        QTest::newRow("no permission")
            << QStringLiteral("[Application]\nname=org.zavo.Test\n[Session Bus Policy]\norg.freedesktop.Flatpak=see\n")
            << words({ "flatpak=1 snap=0 inside=1", "program=ls", "arg=-l" });
        // The line contains the wanted text, but after an "x"; a plain search for the text would
        // wrongly find the permission.
        QTest::newRow("permission not on a line of its own")
            << QStringLiteral("[Session Bus Policy]\nxorg.freedesktop.Flatpak=talk\n")
            << words({ "flatpak=1 snap=0 inside=1", "program=ls", "arg=-l" });
    }

    void flatpakHostContext()
    {
        QFETCH(QString, flatpakInfo);
        QFETCH(QStringList, lines);
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The expected lines contain "snap=0", so a SNAP variable inherited from the test's
        // environment would break them.
        env.remove(QStringLiteral("SNAP"));
        const Output output = runProbe({ scratch.path(), flatpakInfo }, env);
        if (output.exitCode == 77) {
            QSKIP(qPrintable(QLatin1String("no private mount namespace here: ") + output.err));
        }
        QCOMPARE(output.exitCode, 0);
        QStringList got = output.out.split(u'\n', Qt::SkipEmptyParts);
        // Without the permission the process runs as it is, inside: only the
        // context lines matter then.
        got.removeIf([&lines](const QString &line) {
            return line.startsWith(QLatin1String("spawned=")) && !lines.contains(line);
        });
        QCOMPARE(got, lines);
        // The line breaks on both sides make this match whole lines only, so the row with "xorg"
        // is also expected to warn.
        if (!flatpakInfo.contains(QLatin1String("\norg.freedesktop.Flatpak=talk\n"))) {
            QVERIFY2(output.err.contains(QLatin1String("Process execution expects 'org.freedesktop.Flatpak=talk' \"ls\"")),
                     qPrintable(output.err));
        }
    }

private:
    // Lives as long as the test object, because HOME points into it from initTestCase onwards.
    QTemporaryDir m_home;
};

// Creates a QCoreApplication, which applicationDirPath() needs, without requiring a display.
QTEST_GUILESS_MAIN(ZProcessTest)
#include "zprocesstest.moc"
