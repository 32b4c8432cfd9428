/*
 * Compares the process records of ZProcessList and ZListOpenFilesJob with what ps and lsof say
 * about the same processes, and with fixed output from scripts that take the place of those tools.
 * The set-up starts a group of long-lived children with awkward names and notes the name and
 * command line expected of each. Later tests find them by process id or by their index in
 * m_children, so the order in which they are started matters. Tests that change PATH or the
 * current directory put it back, because the whole test process shares both.
 */
#include <ZListOpenFilesJob>
#include <ZProcessList>

#include <QtCore/qdir.h>
#include <QtCore/qfile.h>
#include <QtCore/qfileinfo.h>
#include <QtCore/qpointer.h>
#include <QtCore/qscopeguard.h>
#include <QtCore/qprocess.h>
#include <QtCore/qset.h>
#include <QtCore/qstandardpaths.h>
#include <QtCore/qtemporarydir.h>
#include <QtTest/qsignalspy.h>
#include <QtTest/qtest.h>

#include <algorithm>
#include <memory>

using ZProcessList::ZProcessInfo;

namespace
{
// One column of "ps" for one process, as ps prints it.
QString psField(qint64 pid, const char *field)
{
    QProcess ps;
    // The "=" after the field gives the column an empty header, so ps leaves the header line out
    // and prints the bare value: "state" is sent as "state=" and a zombie yields "Z" once trimmed.
    ps.start(QStringLiteral("ps"), { QStringLiteral("-p"), QString::number(pid), QStringLiteral("-o"),
                                     QString::fromLatin1(field) + u'=' });
    if (!ps.waitForFinished(30000)) {
        // A text that differs from a real column makes the caller's comparison fail with a visible
        // reason.
        return QStringLiteral("<ps did not finish>");
    }
    return QString::fromLocal8Bit(ps.readAllStandardOutput()).trimmed();
}

// The process ids of "ps -e -o pid=,user:64=,comm=,args=", and the user of
// each (the width keeps ps from cutting long names short with a "+").
QHash<qint64, QString> psUsers()
{
    QProcess ps;
    ps.start(QStringLiteral("ps"), { QStringLiteral("-e"), QStringLiteral("-o"), QStringLiteral("pid=,user:64=,comm=,args=") });
    QHash<qint64, QString> users;
    // An empty hash is enough to report the time-out: the caller requires more entries than the
    // test has children.
    if (!ps.waitForFinished(30000)) {
        return users;
    }
    const QStringList lines = QString::fromLocal8Bit(ps.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        // Ids and users come first in the requested columns, so spaces in the command name or
        // arguments cannot shift them; simplified() removes the padding that would otherwise give
        // empty columns.
        const QStringList columns = line.simplified().split(u' ');
        if (columns.size() >= 2) {
            users.insert(columns.at(0).toLongLong(), columns.at(1));
        }
    }
    users.remove(ps.processId());
    return users;
}

// Indexes the records by process id for lookup. Should an id occur twice, the later record
// replaces the earlier one.
QHash<qint64, ZProcessInfo> byPid(const QList<ZProcessInfo> &list)
{
    QHash<qint64, ZProcessInfo> hash;
    for (const ZProcessInfo &info : list) {
        hash.insert(info.pid(), info);
    }
    return hash;
}

// A process that runs until the test ends, started from @p program.
struct Child {
    // QProcess can be neither copied nor moved; owning it through a pointer lets a Child move into
    // the vector while the process object stays at its address.
    std::unique_ptr<QProcess> process;
    QString name; // the base name of its first argument
    QString command; // its arguments joined by spaces
};
} // namespace

// Qt Test runs initTestCase first and cleanupTestCase last, and runs a slot once for each row of
// the "_data" slot of the same name. In m_children, index 0 is the name with spaces, 1 the long
// name and 2 the shell; the bash child is there only where bash is installed, and the parent of
// the zombie comes last.
class ZProcessListTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        const QString sleepPath = QStandardPaths::findExecutable(QStringLiteral("sleep"));
        QVERIFY(!sleepPath.isEmpty());
        // A name with spaces, a name longer than the kernel's 15 characters,
        // and arguments with spaces of their own.
        for (const QString &name : { QStringLiteral("zw6 sleeper with spaces"),
                                     QStringLiteral("zw6-a-program-name-longer-than-fifteen") }) {
            // Running a copy of sleep under another file name gives the process that name, both in
            // its first argument and in the kernel. QFile::copy keeps the permissions, so the copy
            // can be executed.
            const QString copy = m_dir.filePath(name);
            QVERIFY(QFile::copy(sleepPath, copy));
            startChild(copy, { QStringLiteral("1000") }, name);
        }
        // The shell waits in its builtin "read" for input that is not sent, so it stays "sh" and
        // does not exit. The two spaces in "zw6  word" must survive in the reported command line.
        startChild(QStringLiteral("/bin/sh"),
                   { QStringLiteral("-c"), QStringLiteral("read x"), QStringLiteral("zw6  word"), QStringLiteral("two") },
                   QStringLiteral("sh"));
        // An empty first argument names nothing; the kernel's name stands.
        if (!QStandardPaths::findExecutable(QStringLiteral("bash")).isEmpty()) {
            // The shell replaces itself with sleep, so the arguments given to QProcess are no
            // longer the ones to expect. With an empty first argument only "1000" remains as the
            // command, and the name has to be "sleep" from the kernel.
            startChild(QStringLiteral("bash"), { QStringLiteral("-c"), QStringLiteral("exec -a '' sleep 1000") },
                       QStringLiteral("sleep"), QStringLiteral("1000"));
        }
        // A zombie whose kernel name has spaces: the background child exits
        // and its parent, now sleep, never reaps it.
        startChild(QStringLiteral("/bin/sh"),
                   { QStringLiteral("-c"), QStringLiteral("\"$0\" 0 & echo $!; exec sleep 1000"),
                     m_dir.filePath(QStringLiteral("zw6 sleeper with spaces")) },
                   QStringLiteral("sleep"), QStringLiteral("sleep 1000"));
        // This relies on startChild having just appended the zombie's parent as the last element.
        QProcess *zombieParent = m_children.back().process.get();
        // The id may already be in the buffer, because startChild processes events while it waits.
        // waitForReadyRead alone would then wait for further output that does not come.
        QVERIFY(zombieParent->canReadLine() || zombieParent->waitForReadyRead(30000));
        m_zombie = zombieParent->readAllStandardOutput().trimmed().toLongLong();
        QVERIFY(m_zombie > 0);
        // The id is printed as soon as the child is started, possibly before it has exited, so the
        // state is polled until it is "Z".
        QTRY_COMPARE(psField(m_zombie, "state"), QStringLiteral("Z"));
    }

    void cleanupTestCase()
    {
        // Waiting after the kill reaps each child, so no QProcess is destroyed while its program
        // still runs. The zombie is passed on to another parent once its own has died.
        for (Child &child : m_children) {
            child.process->kill();
            child.process->waitForFinished(30000);
        }
    }

    void records()
    {
        const ZProcessInfo invalid;
        QVERIFY(!invalid.isValid());
        QCOMPARE(invalid.pid(), qint64(-1));
        QVERIFY(invalid.name().isEmpty() && invalid.command().isEmpty() && invalid.user().isEmpty());

        const ZProcessInfo info(42, QStringLiteral("/usr/bin/foo --x y"), QStringLiteral("foo"), QStringLiteral("me"));
        ZProcessInfo copy = info;
        QVERIFY(copy.isValid());
        QCOMPARE(copy.pid(), qint64(42));
        QCOMPARE(copy.name(), QStringLiteral("foo"));
        QCOMPARE(copy.command(), QStringLiteral("/usr/bin/foo --x y"));
        QCOMPARE(copy.user(), QStringLiteral("me"));
        // Overwriting the copy must not reach the record it was copied from, which is checked two
        // lines below.
        copy = invalid;
        QVERIFY(!copy.isValid());
        QCOMPARE(info.name(), QStringLiteral("foo"));

        // The constructor without a name leaves name() to fall back on the command line, here "cmd
        // line".
        const ZProcessInfo unnamed(7, QStringLiteral("cmd line"), QStringLiteral("me"));
        QCOMPARE(unnamed.name(), QStringLiteral("cmd line"));
    }

    // The test's own processes, each as ps sees it.
    void againstPs()
    {
        // One listing serves the whole loop; each child is then also looked up singly, so that
        // both ways of reading a process must agree.
        const QHash<qint64, ZProcessInfo> all = byPid(ZProcessList::processInfoList());
        for (const Child &child : m_children) {
            const qint64 pid = child.process->processId();
            const ZProcessInfo info = ZProcessList::processInfo(pid);
            QVERIFY2(info.isValid(), qPrintable(child.command));
            QVERIFY(all.contains(pid));
            const ZProcessInfo listed = all.value(pid);
            QCOMPARE(listed.command(), info.command());

            QCOMPARE(info.pid(), pid);
            QCOMPARE(info.name(), child.name);
            QCOMPARE(info.command(), child.command);
            QCOMPARE(info.command(), psField(pid, "args"));
            QCOMPARE(info.user(), psField(pid, "user:64"));
            // ps shows the kernel's name, cut at 15 characters.
            const QString comm = psField(pid, "comm");
            // For the second child the kernel's name is "zw6-a-program-n", the first 15 characters
            // of the full name, so only a prefix can be compared.
            QVERIFY2(info.name().startsWith(comm), qPrintable(info.name() + QLatin1String(" / ") + comm));
        }
        // Index 1 is the child with the long name. All 38 characters must be there, which shows
        // that the name was not taken from the kernel's shortened one.
        QCOMPARE(all.value(m_children.at(1).process->processId()).name().size(), qsizetype(38));
    }

    // A kernel thread and a zombie have no command line: both fields hold
    // the kernel's name, which ps shows in brackets.
    void withoutCommandLine()
    {
        // Stays at -1 if no kernel thread is found, and the loop below skips negative ids.
        qint64 kernelThread = -1;
        const QList<ZProcessInfo> list = ZProcessList::processInfoList();
        for (const ZProcessInfo &info : list) {
            QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(info.pid()));
            QFile status(QStringLiteral("/proc/%1/status").arg(info.pid()));
            // An empty command line alone would also fit a zombie, so the parent must be process
            // 2, the parent of kernel threads on Linux. The newline after the 2 keeps a parent
            // such as 27 from matching.
            if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().isEmpty() && status.open(QIODevice::ReadOnly)
                && status.readAll().contains("\nPPid:\t2\n")) {
                kernelThread = info.pid();
                break;
            }
        }
        for (const qint64 pid : { kernelThread, m_zombie }) {
            // In a container with its own process ids there may be no kernel thread to see. The
            // zombie is still checked in that case.
            if (pid < 0) {
                qWarning("no kernel thread is visible here");
                continue;
            }
            const ZProcessInfo info = ZProcessList::processInfo(pid);
            QVERIFY(info.isValid());
            QCOMPARE(info.command(), info.name());
            // /proc/<pid>/stat writes the name in parentheses, and these must not end up in the
            // record.
            QVERIFY(!info.name().startsWith(u'('));
            QString args = psField(pid, "args");
            // For a zombie ps prints "[zw6 sleeper wit] <defunct>"; without the suffix it has the
            // same bracketed form as a kernel thread.
            args.remove(QLatin1String(" <defunct>"));
            QCOMPARE(QLatin1Char('[') + info.name() + QLatin1Char(']'), args);
            QCOMPARE(info.user(), psField(pid, "user:64"));
        }
        // The kernel keeps 15 characters of the name, spaces included.
        QCOMPARE(ZProcessList::processInfo(m_zombie).name(), QStringLiteral("zw6 sleeper wit"));
    }

    // Every process that lives throughout is listed by both, with the same owner.
    void wholeListAgainstPs()
    {
        // The two listings enclose the ps run. A process found in both was there while ps ran and
        // so must be in its output, while one that ended in between is skipped instead of failing
        // the test.
        const QHash<qint64, ZProcessInfo> before = byPid(ZProcessList::processInfoList());
        const QHash<qint64, QString> ps = psUsers();
        const QHash<qint64, ZProcessInfo> after = byPid(ZProcessList::processInfoList());
        // Guards against a ps run that failed or printed next to nothing, which would make the
        // comparison below meaningless.
        QVERIFY(size_t(ps.size()) > m_children.size());
        int compared = 0;
        for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
            QVERIFY(it.key() > 0);
            if (!after.contains(it.key())) {
                continue;
            }
            QVERIFY2(ps.contains(it.key()), qPrintable(QString::number(it.key()) + u' ' + it->command()));
            QString user = ps.value(it.key());
            // ps cuts long user names and marks that with a plus.
            if (user.endsWith(u'+')) {
                user.chop(1);
            }
            QVERIFY2(it->user().startsWith(user), qPrintable(it->user() + QLatin1String(" / ") + user));
            ++compared;
        }
        // Counting the comparisons makes sure the loop did not pass merely by skipping nearly
        // everything.
        QVERIFY(size_t(compared) > m_children.size());
    }

    void missingProcesses()
    {
        QProcess gone;
        gone.start(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), QStringLiteral("exit 0") });
        QVERIFY(gone.waitForFinished(30000));
        // An id without a process must give the default record, whose pid() is -1 and not the id
        // that was asked for.
        for (const qint64 pid : { gone.processId(), qint64(0), qint64(-1), qint64(0x7fffffff) }) {
            const ZProcessInfo info = ZProcessList::processInfo(pid);
            QVERIFY(!info.isValid());
            QCOMPARE(info.pid(), qint64(-1));
        }
    }

    // Processes that come and go all the time are listed whole or not at all.
    void vanishingProcesses()
    {
        QProcess churn;
        // QVERIFY and QCOMPARE leave the function on failure, so the guard is what ends the
        // endless loop on every path out.
        auto stopChurn = qScopeGuard([&churn] {
            churn.kill();
            churn.waitForFinished(30000);
        });
        // Each turn of the loop starts a shell that ends immediately, so processes disappear while
        // the list is being read.
        churn.start(QStringLiteral("/bin/sh"),
                    { QStringLiteral("-c"), QStringLiteral("while :; do /bin/sh -c : zw6-vanishing-child; done") });
        QVERIFY(churn.waitForStarted(30000));
        // Whether a process vanishes in the middle of a read is a matter of timing; repeating the
        // listing gives it many chances.
        for (int round = 0; round < 30; ++round) {
            const QList<ZProcessInfo> list = ZProcessList::processInfoList();
            const QHash<qint64, ZProcessInfo> hash = byPid(list);
            // Skipping vanished processes must not cost the list any that are still running.
            for (const Child &child : m_children) {
                QVERIFY(hash.contains(child.process->processId()));
            }
            for (const ZProcessInfo &info : list) {
                QVERIFY(info.isValid());
                QVERIFY(info.pid() > 0);
                QVERIFY(!info.name().isEmpty());
                // Between fork and exec a child still shows the loop's own command line, which
                // ends in "done". The suffix therefore picks out just the shells that have been
                // executed, and their line must be complete.
                if (info.command().endsWith(QLatin1String(" zw6-vanishing-child"))) {
                    QCOMPARE(info.command(), QStringLiteral("/bin/sh -c : zw6-vanishing-child"));
                    QCOMPARE(info.name(), QStringLiteral("sh"));
                }
            }
        }
    }

    // A directory given by a relative name that starts with "-" is still
    // a directory to lsof, never one of its options.
    void openFilesAgainstLsof_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("relative");
        QTest::newRow("absolute") << QStringLiteral("plain") << false;
        QTest::newRow("relative, reads as an option") << QStringLiteral("-h") << true;
    }

    void openFilesAgainstLsof()
    {
        QFETCH(QString, name);
        QFETCH(bool, relative);
        QTemporaryDir top;
        QVERIFY(top.isValid());
        const QString dirPath = top.filePath(name);
        QVERIFY(QDir().mkpath(dirPath));
        const QString savedCurrent = QDir::currentPath();
        // The relative row passes only "-h" to the job, which names the new directory just as long
        // as this is the current one.
        QVERIFY(QDir::setCurrent(top.path()));
        // Declared after the temporary directory, the guard runs before that is removed, so the
        // process is not left in a deleted directory.
        auto restoreCurrent = qScopeGuard([&savedCurrent] {
            QDir::setCurrent(savedCurrent);
        });
        const QString file = QDir(dirPath).filePath(QStringLiteral("held open"));
        QFile create(file);
        QVERIFY(create.open(QIODevice::WriteOnly));
        create.close();

        // QList needs elements it can copy, which QProcess is not. The shared pointers also end
        // the shells when a check below returns early, since destroying a QProcess kills its
        // program.
        QList<std::shared_ptr<QProcess>> holders;
        // The first shell holds the file open on descriptor 3, the second has the directory as its
        // working directory. "lsof +d" counts both as uses of the directory, and "read x" keeps
        // both alive.
        for (const QString &script : { QStringLiteral("exec 3<\"$0\"; read x"), QStringLiteral("cd \"$(dirname \"$0\")\"; read x") }) {
            auto holder = std::make_shared<QProcess>();
            holder->start(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), script, file });
            QVERIFY(holder->waitForStarted(30000));
            holders.append(holder);
        }
        const QString lsofPath = QStandardPaths::findExecutable(QStringLiteral("lsof"));
        if (lsofPath.isEmpty()) {
            QSKIP("lsof is not installed");
        }
        // Wait until both hold the directory, then ask lsof itself.
        QList<qint64> expected;
        // waitForStarted says only that the shells run, not that they have opened the file or
        // changed directory. The lambda therefore asks lsof again on each try and clears the ids
        // of the try before.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                QProcess lsof;
                // "-t" reduces the output to process ids, one on each line.
                lsof.start(lsofPath, { QStringLiteral("-t"), QStringLiteral("+d"), dirPath });
                lsof.waitForFinished(30000);
                expected.clear();
                // simplified() turns the line breaks into single spaces. Empty output still splits
                // into one empty word, which converts to 0 and is left out.
                const QList<QByteArray> words = lsof.readAllStandardOutput().simplified().split(' ');
                for (const QByteArray &word : words) {
                    if (word.toLongLong() != 0) {
                        expected.append(word.toLongLong());
                    }
                }
                return expected.contains(holders.at(0)->processId()) && expected.contains(holders.at(1)->processId());
            }(),
            30000);

        QPointer<ZListOpenFilesJob> job = new ZListOpenFilesJob(relative ? name : dirPath);
        QSignalSpy results(job.data(), &ZJob::result);
        QVERIFY2(job->exec(), qPrintable(job->errorText()));
        QCOMPARE(results.count(), 1);
        QList<qint64> got;
        const QList<ZProcessInfo> list = job->processInfoList();
        for (const ZProcessInfo &info : list) {
            QVERIFY(info.isValid());
            QCOMPARE(info.command(), ZProcessList::processInfo(info.pid()).command());
            got.append(info.pid());
        }
        // The order of the ids is not part of the check. Comparing the sorted lists still catches
        // an id that is missing, extra or repeated.
        std::sort(expected.begin(), expected.end());
        std::sort(got.begin(), got.end());
        QCOMPARE(got, expected);
        for (const auto &holder : std::as_const(holders)) {
            holder->kill();
            holder->waitForFinished(30000);
        }
    }

    void openFilesErrors()
    {
        QPointer<ZListOpenFilesJob> job = new ZListOpenFilesJob(m_dir.filePath(QStringLiteral("missing")));
        QVERIFY(!job->exec());
        QCOMPARE(job->error(), int(ZListOpenFilesJob::ListOpenFilesPathMissing));
        QCOMPARE(job->errorText(), QStringLiteral("Path %1 doesn't exist").arg(m_dir.filePath(QStringLiteral("missing"))));

        // PATH is pointed at a directory without any program, so lsof cannot be found. The job
        // gets an existing directory, which rules out the missing-path error tested above.
        QTemporaryDir emptyPath;
        const QByteArray savedPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(emptyPath.path()));
        job = new ZListOpenFilesJob(m_dir.path());
        // The outcome is stored and checked only after PATH is back, because a failing QVERIFY
        // would return at once and leave later tests without their programs.
        const bool ok = job->exec();
        qputenv("PATH", savedPath);
        QVERIFY(!ok);
        QCOMPARE(job->error(), int(ZListOpenFilesJob::ListOpenFilesInternalError));
        QCOMPARE(job->errorText(), QLatin1String("Could not find lsof executable in PATH: ") + emptyPath.path());
    }

    // An lsof stand-in on the PATH shows how the output is read and how its
    // failures are reported, exactly once each.
    void openFilesFromStandIn_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("errorText");
        QTest::addColumn<int>("records");

        // The script prints the first id, an empty line, the second id and "abc 0". Only the two
        // ids may become records, and exit code 1 with nothing on standard error is no failure.
        QTest::newRow("two ids, an empty line, words and 0")
            << QStringLiteral("#!/bin/sh\nprintf '%s\\n\\n%s\\nabc 0\\n' $ZW6T_PID1 $ZW6T_PID2\nexit 1\n") << 0
            << QString() << 2;
        QTest::newRow("a process that has gone") << QStringLiteral("#!/bin/sh\necho $ZW6T_GONE $ZW6T_PID1\n") << 0
                                                 << QString() << 1;
        QTest::newRow("no output") << QStringLiteral("#!/bin/sh\nexit 1\n") << 0 << QString() << 0;
        QTest::newRow("ids, exit 1 and nothing said") << QStringLiteral("#!/bin/sh\necho $ZW6T_PID1\nexit 1\n") << 0
                                                    << QString() << 1;
        // The same exit code 1 as above counts as a failure once there is text on standard error,
        // and that text is added to the message.
        QTest::newRow("exit 1 with a reason") << QStringLiteral("#!/bin/sh\necho 'lsof: status error on +d' >&2\nexit 1\n")
                                              << 102 << QStringLiteral("`lsof' failed with exit code 1: lsof: status error on +d")
                                              << 0;
        // Any ids printed before exit code 2 are dropped: the row expects no records along with
        // the error.
        QTest::newRow("exit 2 with ids") << QStringLiteral("#!/bin/sh\necho $ZW6T_PID1\nexit 2\n") << 102
                                         << QStringLiteral("`lsof' failed with exit code 2") << 0;
        // The codes in this text and in the next row are QProcess::FailedToStart (0) and
        // QProcess::Crashed (1).
        QTest::newRow("cannot start") << QStringLiteral("#!/nonexistent/interpreter\n") << 102
                                      << QStringLiteral("Failed to execute `lsof'. Error code 0") << 0;
        QTest::newRow("crashes") << QStringLiteral("#!/bin/sh\necho $ZW6T_PID1\nkill -KILL $$\n") << 102
                                 << QStringLiteral("Failed to execute `lsof'. Error code 1") << 0;
    }

    void openFilesFromStandIn()
    {
        QFETCH(QString, script);
        QFETCH(int, error);
        QFETCH(QString, errorText);
        QFETCH(int, records);

        QTemporaryDir bin;
        QFile lsof(bin.filePath(QStringLiteral("lsof")));
        QVERIFY(lsof.open(QIODevice::WriteOnly));
        lsof.write(script.toUtf8());
        // Closing writes the script out and ends the write access; Linux refuses to execute a file
        // that is open for writing.
        lsof.close();
        QVERIFY(lsof.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

        QProcess gone;
        gone.start(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), QStringLiteral("exit 0") });
        QVERIFY(gone.waitForFinished(30000));
        const qint64 pid1 = m_children.at(0).process->processId();
        const qint64 pid2 = m_children.at(2).process->processId();
        // The scripts take the ids from these variables, which they inherit from the test process.
        qputenv("ZW6T_PID1", QByteArray::number(pid1));
        qputenv("ZW6T_PID2", QByteArray::number(pid2));
        qputenv("ZW6T_GONE", QByteArray::number(gone.processId()));
        const QByteArray savedPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()) + ':' + savedPath);

        QPointer<ZListOpenFilesJob> job = new ZListOpenFilesJob(m_dir.path());
        QSignalSpy results(job.data(), &ZJob::result);
        // The return value is ignored because some rows expect failure; error() and errorText()
        // tell the rows apart.
        job->exec();
        qputenv("PATH", savedPath);
        QCOMPARE(job->error(), error);
        QCOMPARE(job->errorText(), errorText);
        // The records are fetched before the event loop runs again, and the job is not touched
        // after that, so it may be deleted during the wait.
        const QList<ZProcessInfo> list = job->processInfoList();
        // A late second report would come through the event loop.
        QTest::qWait(100);
        QCOMPARE(results.count(), 1);
        QCOMPARE(list.size(), qsizetype(records));
        if (records > 0) {
            // Records are expected in the order in which the ids were printed.
            QCOMPARE(list.at(0).pid(), pid1);
            QCOMPARE(list.at(0).command(), m_children.at(0).command);
        }
        if (records > 1) {
            QCOMPARE(list.at(1).pid(), pid2);
        }
    }

    // Without /proc the list comes from ps, in the columns of its own
    // header line; here ps is a stand-in in a private root.
    void psFallback_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("records");
        QTest::addColumn<QString>("warning");

        // The script answers only to the exact arguments. Double spaces inside a command shrink to
        // one, and "zw6 user" fills two columns, giving user "zw6" and name "user". The line of 77
        // has too few fields and is dropped; the last one lacks just the command and is kept. Its
        // id, 2 to the power of 32, does not fit 32 bits and comes out as 0.
        QTest::newRow("output") << QStringLiteral("#!/bin/sh\n[ \"$*\" = '-e -o pid,state,user:64,comm,cmd' ] || exit 1\n"
                                                  "echo '    PID S USER     COMMAND         CMD'\n"
                                                  "echo '      1 S root     init            /sbin/init  splash'\n"
                                                  "echo\n"
                                                  "echo '  42 R zw6 user  prog   --flag x'\n"
                                                  "echo '  77 S short'\n"
                                                  "echo ' 4294967296 S u n'\n")
                                << QString()
                                << QStringLiteral("1|root|init|/sbin/init splash\n42|zw6|user|prog --flag x\n0|u|n|\n")
                                << QString();
        // Text on the standard error of ps leads to a warning, but the records it printed are
        // still used.
        QTest::newRow("errors") << QStringLiteral("#!/bin/sh\necho 'PID S USER COMMAND CMD'\necho '5 S me x y'\n"
                                                  "echo oops >&2\n")
                                << QString() << QStringLiteral("5|me|x|y\n") << QStringLiteral("ps said \"oops\\n\"");
        QTest::newRow("no ps") << QStringLiteral("-") << QStringLiteral("/nonexistent") << QString()
                               << QStringLiteral("Failed to execute ps QList(\"-e\", \"-o\", \"pid,state,user:64,comm,cmd\")");
    }

    void psFallback()
    {
        QFETCH(QString, script);
        QFETCH(QString, path);
        QFETCH(QString, records);
        QFETCH(QString, warning);
        QTemporaryDir scratch;
        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!path.isEmpty()) {
            // The changed PATH applies to the probe alone; the test process keeps its own.
            env.insert(QStringLiteral("PATH"), path);
        }
        // A leak checker reads /proc at exit, which this root lacks.
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        probe.setProcessEnvironment(env);
        probe.start(QStringLiteral(PSPROBE_PATH), { scratch.path(), script });
        QVERIFY(probe.waitForFinished(60000));
        const QString err = QString::fromLocal8Bit(probe.readAllStandardError());
        // Exit code 77 stands for a machine that does not allow the private root, so it has to be
        // handled before the check for 0.
        if (probe.exitCode() == 77) {
            QSKIP(qPrintable(QLatin1String("no private mount namespace here: ") + err));
        }
        QCOMPARE(probe.exitCode(), 0);
        QCOMPARE(QString::fromLocal8Bit(probe.readAllStandardOutput()), records);
        // A row without a warning demands silence on standard error; the others only need their
        // text to occur somewhere in it.
        if (warning.isEmpty()) {
            QCOMPARE(err, QString());
        } else {
            QVERIFY2(err.contains(warning), qPrintable(err));
        }
    }

private:
    // Starts a program and adds it to m_children once its command line is the expected one. Where
    // a script ends in "exec", @p command is the line of the final program, so on return the
    // earlier steps of the script have been run.
    void startChild(const QString &program, const QStringList &args, const QString &name,
                    const QString &command = QString())
    {
        Child child{ std::make_unique<QProcess>(), name,
                     command.isEmpty() ? (QStringList{ program } + args).join(u' ') : command };
        child.process->start(program, args);
        QVERIFY(child.process->waitForStarted(30000));
        // The command line is the new program's once it has been executed.
        const qint64 pid = child.process->processId();
        QTRY_COMPARE(ZProcessList::processInfo(pid).command(), child.command);
        m_children.push_back(std::move(child));
    }

    // Declared before m_children and thus destroyed after it, so the copied programs outlast the
    // processes that run them.
    QTemporaryDir m_dir;
    // Kept in start order, since some tests pick a child by index. Child can only be moved, which
    // suits std::vector but not the sharing QList.
    std::vector<Child> m_children;
    qint64 m_zombie = -1;
};

QTEST_GUILESS_MAIN(ZProcessListTest)
#include "zprocesslisttest.moc"
