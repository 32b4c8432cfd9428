/*
 * Runs one cache from several processes at once: the test process opens a ZSharedDataCache itself
 * and launches a helper executable that works on the same cache name. The running function's name
 * serves as the cache name, and init() deletes that cache first, so a test begins with no file at
 * its path. start() launches a helper and returns at once, run() waits for its exit code, and
 * waitForLines() keeps both sides in step through the helper's standard output. Where the public
 * interface cannot show or cause a state, the tests read or patch the file through ZSDCFile, and
 * inodeOf() tells whether the path leads to another file than before.
 */
#include "zsdcfile.h"
#include "zsdcvalue.h"

#include <ZSharedDataCache>

#include <QtCore/qelapsedtimer.h>
#include <QtCore/qfileinfo.h>
#include <QtCore/qprocess.h>
#include <QtCore/qstandardpaths.h>
#include <QtCore/qtemporarydir.h>
#include <QtTest/qtest.h>

#include <memory>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/stat.h>

// Cross-process behaviour, with the helper program as the other processes.
class ZSharedDataCacheProcessTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void shareBetweenProcesses();
    void concurrentProcesses();
    void killedProcesses();
    void damagedWhileShared();
    void lockHolderKilled_data();
    void lockHolderKilled();
    void largerSegmentAdopted();
    void addressSpaceRunsShort();
    void replacedFileIsFollowed();
    void diskFilledWhileInUse();
    void differentSizesRace();

private:
    // Data rows of one function share this name, so they depend on init() deleting the file
    // between rows.
    QString name() const { return QLatin1String(QTest::currentTestFunction()); }
    // The caller owns the process. QProcess's destructor kills a process that still runs, so a
    // test that returns early from a failed check leaves no helper working on the cache.
    std::unique_ptr<QProcess> start(const QStringList &arguments);
    // Gives the helper's exit code, or -1 if it did not start, crashed or overran its time. The
    // output is replaced, not appended to, and stays untouched when -1 is returned.
    int run(const QStringList &arguments, QByteArray *output = nullptr);

    // Becomes HOME in initTestCase(). Helpers inherit that environment, so both sides resolve a
    // cache name below this directory, which is removed with the test object.
    QTemporaryDir m_home;
};

namespace
{
// Waits until the helper has printed @p count lines starting with @p text.
bool waitForLines(QProcess &process, const QByteArray &text, int count)
{
    // Counts within this call only. Lines read here are gone from the process's buffer, so a later
    // readAllStandardOutput() returns just what was printed after them.
    int seen = 0;
    QElapsedTimer timer;
    timer.start();
    // The limit is tested between waits of at most a second each, so the call can overrun ten
    // seconds by about one.
    while (seen < count && timer.elapsed() < 10000) {
        // Buffered lines are looked for first: waitForReadyRead() reports new data only and would
        // sit out its timeout over lines that have already arrived.
        if (!process.canReadLine() && !process.waitForReadyRead(1000)) {
            // A second of silence is no failure while the helper runs, but one that has ended will
            // print nothing more.
            if (process.state() != QProcess::Running) {
                return false;
            }
            continue;
        }
        // Takes all complete lines, also those beyond the count, which is why the result is tested
        // with >= and not ==.
        while (process.canReadLine()) {
            if (process.readLine().startsWith(text)) {
                ++seen;
            }
        }
    }
    return seen >= count;
}

// Identifies the file behind a path; a path that cannot be examined gives 0. Two files that exist
// at the same time on one file system have different numbers, so a changed number means a replaced
// file.
ino_t inodeOf(const QString &path)
{
    // The keyword struct is needed because stat is also the name of the function called below.
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}
} // namespace

void ZSharedDataCacheProcessTest::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Must come before the first cache path is worked out; afterwards the cache location lies in
    // the temporary home, away from the user's own caches.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    QStandardPaths::setTestModeEnabled(true);
    // If initTestCase() fails, QtTest runs none of the tests, so an absent helper is reported once
    // instead of as a string of timeouts.
    QVERIFY(QFileInfo(QStringLiteral(ZSDC_HELPER)).isExecutable());
}

void ZSharedDataCacheProcessTest::init()
{
    ZSharedDataCache::deleteCache(name());
}

std::unique_ptr<QProcess> ZSharedDataCacheProcessTest::start(const QStringList &arguments)
{
    auto process = std::make_unique<QProcess>();
    // The channels stay apart because standard output is compared byte for byte, while standard
    // error only serves as the message of a failed check.
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->start(QStringLiteral(ZSDC_HELPER), arguments);
    return process;
}

int ZSharedDataCacheProcessTest::run(const QStringList &arguments, QByteArray *output)
{
    const std::unique_ptr<QProcess> process = start(arguments);
    // The process is destroyed, and with that killed, on the way out of this branch too. The -1
    // cannot be confused with the codes 0 and 1 that the tests expect.
    if (!process->waitForFinished(20000) || process->exitStatus() != QProcess::NormalExit) {
        return -1;
    }
    if (output) {
        *output = process->readAllStandardOutput();
    }
    return process->exitCode();
}

void ZSharedDataCacheProcessTest::shareBetweenProcesses()
{
    // Name, size and item size in the order of the ZSharedDataCache constructor, with the same
    // zeros as the local cache below. The helper's command word goes before them and the key and
    // value after.
    const QStringList cache{ name(), QStringLiteral("0"), QStringLiteral("0") };
    QCOMPARE(run(QStringList{ QStringLiteral("insert") } + cache
                 + QStringList{ QStringLiteral("greeting"), QStringLiteral("hello there") }),
             0);
    QByteArray output;
    QCOMPARE(run(QStringList{ QStringLiteral("find") } + cache + QStringList{ QStringLiteral("greeting") }, &output),
             0);
    // The comparison is exact, so the helper must print the value's bare bytes without a line end.
    QCOMPARE(output, QByteArrayLiteral("hello there"));
    // Exit code 1 stands for a key that was not found, which keeps it apart from a helper that
    // crashed (-1).
    QCOMPARE(run(QStringList{ QStringLiteral("find") } + cache + QStringList{ QStringLiteral("missing") }, &output), 1);

    // Opened after the helpers have exited: the item must outlive the process that stored it. The
    // insert further down then tests the other direction.
    ZSharedDataCache local(name(), 0, 0);
    QByteArray value;
    QVERIFY(local.find(QStringLiteral("greeting"), &value));
    QCOMPARE(value, QByteArrayLiteral("hello there"));
    QVERIFY(local.insert(QStringLiteral("reply"), QByteArrayLiteral("general")));
    QCOMPARE(run(QStringList{ QStringLiteral("find") } + cache + QStringList{ QStringLiteral("reply") }, &output), 0);
    QCOMPARE(output, QByteArrayLiteral("general"));
}

// Six processes on overlapping keys, in a cache too small for all of them,
// so that inserts evict and defragment under each other's feet.
void ZSharedDataCacheProcessTest::concurrentProcesses()
{
    std::vector<std::unique_ptr<QProcess>> helpers;
    for (int i = 0; i < 6; ++i) {
        // All six are started before the first is waited for, otherwise they would run one after
        // another. The item size of 1024 makes pages of 1024 bytes, which the last check reads
        // back from the file; each helper gets a number of its own, 1000 to 1005.
        helpers.push_back(start({ QStringLiteral("stress"), name(), QStringLiteral("0"), QStringLiteral("1024"),
                                  QString::number(1000 + i), QStringLiteral("3000"), QStringLiteral("200") }));
    }
    // Sum of the third field of the helpers' closing lines.
    int hits = 0;
    for (const auto &helper : helpers) {
        QVERIFY(helper->waitForFinished(30000));
        const QByteArray output = helper->readAllStandardOutput();
        QVERIFY2(helper->exitStatus() == QProcess::NormalExit && helper->exitCode() == 0,
                 helper->readAllStandardError().constData());
        // Without trimmed(), the line end would leave an empty last piece after the split. The
        // value() calls below yield an empty array for an absent field, so a short line fails the
        // comparison instead of reading out of range.
        const QList<QByteArray> done = output.trimmed().split('\n').last().split(' ');
        QCOMPARE(done.value(0), QByteArrayLiteral("done"));
        hits += done.value(2).toInt();
    }
    // The processes did find each other's items.
    QVERIFY2(hits > 1000, qPrintable(QString::number(hits)));
    QCOMPARE(ZSDCFile(name()).pageSize(), 1024u);
}

// Processes killed in the middle of their operations leave the survivors
// working and the cache consistent.
void ZSharedDataCacheProcessTest::killedProcesses()
{
    std::vector<std::unique_ptr<QProcess>> victims;
    std::vector<std::unique_ptr<QProcess>> survivors;
    for (int i = 0; i < 3; ++i) {
        // A count of ten million, against 6000 for the survivors, keeps the victims busy until
        // their kill arrives.
        victims.push_back(start({ QStringLiteral("stress"), name(), QStringLiteral("0"), QStringLiteral("1024"),
                                  QString::number(2000 + i), QStringLiteral("10000000"), QStringLiteral("200") }));
        survivors.push_back(start({ QStringLiteral("stress"), name(), QStringLiteral("0"), QStringLiteral("1024"),
                                    QString::number(3000 + i), QStringLiteral("6000"), QStringLiteral("200") }));
    }
    for (int i = 0; i < 3; ++i) {
        // Victims die after 2, 4 and 6 progress lines. Lines printed while another victim was
        // being waited for are still buffered and count, so the kills are staggered by work done
        // and not by time.
        QVERIFY(waitForLines(*victims[i], QByteArrayLiteral("progress"), 2 + 2 * i));
        // SIGKILL cannot be caught, so the victim has no chance to release a lock or finish a
        // write. A result of 0 also shows that the process was still there.
        QCOMPARE(::kill(pid_t(victims[i]->processId()), SIGKILL), 0);
        QVERIFY(victims[i]->waitForFinished(5000));
        // CrashExit proves that the signal ended the helper and that it had not simply run to its
        // end.
        QCOMPARE(victims[i]->exitStatus(), QProcess::CrashExit);
    }
    for (const auto &survivor : survivors) {
        QVERIFY(survivor->waitForFinished(30000));
        QVERIFY2(survivor->exitStatus() == QProcess::NormalExit && survivor->exitCode() == 0,
                 survivor->readAllStandardError().constData());
    }

    ZSharedDataCache cache(name(), 0, 1024);
    for (int i = 0; i < 200; ++i) {
        const QString key = ZSDCTestValue::key(i);
        QByteArray value;
        // A key may be absent, through eviction or a restart of the cache, but a value that is
        // found must name its key and match its checksum.
        if (cache.find(key, &value)) {
            QVERIFY2(ZSDCTestValue::valid(key, value), qPrintable(key));
        }
    }
    QVERIFY(cache.insert(QStringLiteral("after"), QByteArrayLiteral("all")));
    QVERIFY(cache.contains(QStringLiteral("after")));
}

void ZSharedDataCacheProcessTest::lockHolderKilled_data()
{
    QTest::addColumn<bool>("damage");
    QTest::newRow("tables intact") << false;
    QTest::newRow("tables damaged") << true;
}

// The segment is damaged under four busy processes: each of them notices,
// one replaces the file, and all go on together in the new one.
void ZSharedDataCacheProcessTest::damagedWhileShared()
{
    std::vector<std::unique_ptr<QProcess>> helpers;
    for (int i = 0; i < 4; ++i) {
        helpers.push_back(start({ QStringLiteral("stress"), name(), QStringLiteral("0"), QStringLiteral("1024"),
                                  QString::number(4000 + i), QStringLiteral("4000"), QStringLiteral("200"),
                                  QStringLiteral("probe") }));
    }
    // Two progress lines from each helper show that all four are at work in the old segment before
    // it is damaged.
    for (const auto &helper : helpers) {
        QVERIFY(waitForLines(*helper, QByteArrayLiteral("progress"), 2));
    }
    const QString path = ZSDCFile::path(name());
    // The open handle keeps the old inode in use after its name is gone. Its number cannot pass to
    // the replacement, which would make the comparison below fail although the file had changed.
    QFile original(path);
    QVERIFY(original.open(QIODevice::ReadOnly));
    const ino_t before = inodeOf(path);
    // Only the version byte changes, from 12 to 13.
    QVERIFY(ZSDCFile(name()).patchValue<quint8>(ZSDCFile::versionOffset, 13));

    for (const auto &helper : helpers) {
        // Waits for a line and not for the end: with the extra argument "probe" a helper stays
        // alive after "done" until it reads "check" from its standard input.
        QVERIFY(waitForLines(*helper, QByteArrayLiteral("done"), 1));
    }
    QVERIFY(inodeOf(path) != before);
    QCOMPARE(ZSDCFile(name()).version(), quint8(12));

    // Whatever file each helper ended on, it must be the one at the path.
    ZSharedDataCache cache(name(), 0, 1024);
    QVERIFY(cache.insert(QStringLiteral("probe"), QByteArrayLiteral("here")));
    for (const auto &helper : helpers) {
        helper->write("check\n");
        QVERIFY(helper->waitForFinished(30000));
        QVERIFY2(helper->exitStatus() == QProcess::NormalExit && helper->exitCode() == 0,
                 helper->readAllStandardError().constData());
        // waitForLines() has consumed everything up to "done", so the answer to "check" is all
        // that is left to read.
        QCOMPARE(helper->readAllStandardOutput().trimmed(), QByteArrayLiteral("probe found"));
    }
}

// A process killed while it holds the lock stalls the others only until the
// system reports its death; what it left half-done is found and dropped.
void ZSharedDataCacheProcessTest::lockHolderKilled()
{
    QFETCH(bool, damage);
    ZSharedDataCache cache(name(), 0, 0);
    QVERIFY(cache.insert(QStringLiteral("key"), QByteArrayLiteral("value")));
    // Held open, so that a new file cannot get the old one's inode number.
    QFile original(ZSDCFile::path(name()));
    QVERIFY(original.open(QIODevice::ReadOnly));
    const ino_t before = inodeOf(ZSDCFile::path(name()));

    QStringList arguments{ QStringLiteral("hold"), name() };
    if (damage) {
        arguments.append(QStringLiteral("damage"));
    }
    const std::unique_ptr<QProcess> holder = start(arguments);
    // Without this wait, find() could get the lock before the holder does and return at once.
    QVERIFY(waitForLines(*holder, QByteArrayLiteral("held"), 1));

    // Copied out first so that the second thread needs no access to the QProcess object.
    const pid_t pid = pid_t(holder->processId());
    QElapsedTimer timer;
    qint64 killedAt = 0;
    timer.start();
    // find() blocks this thread, so another one has to do the killing. No check may stand between
    // here and join(): a failed one would return and destroy a joinable thread, which ends the
    // program.
    std::thread killer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Taken just before the signal, so a find() that really waited cannot end earlier than
        // this. The main thread reads it only after join(), which orders the two accesses.
        killedAt = timer.elapsed();
        ::kill(pid, SIGKILL);
    });
    QByteArray value;
    const bool found = cache.find(QStringLiteral("key"), &value);
    const qint64 doneAt = timer.elapsed();
    killer.join();
    QVERIFY(holder->waitForFinished(5000));

    qInfo("find waited %lld ms for the lock holder, %lld ms of them after its SIGKILL", doneAt, doneAt - killedAt);
    QVERIFY2(doneAt >= killedAt, "find returned while the lock was held");
    QVERIFY2(doneAt - killedAt < 3000, qPrintable(QString::number(doneAt - killedAt)));
    // Damaged tables make the cache start afresh, in a new file.
    QCOMPARE(found, !damage);
    QCOMPARE(value, damage ? QByteArray() : QByteArrayLiteral("value"));
    // The inode must change exactly when the tables were damaged: a mere death of the lock holder
    // keeps the file and its items.
    QCOMPARE(inodeOf(ZSDCFile::path(name())) != before, damage);
    QVERIFY(cache.insert(QStringLiteral("next"), QByteArrayLiteral("works")));
    QVERIFY(cache.contains(QStringLiteral("next")));
}

void ZSharedDataCacheProcessTest::largerSegmentAdopted()
{
    const QStringList big{ name(), QString::number(4 * 1024 * 1024), QStringLiteral("0") };
    QCOMPARE(
        run(QStringList{ QStringLiteral("insert") } + big + QStringList{ QStringLiteral("k"), QStringLiteral("v") }),
        0);
    const qint64 bigFile = QFileInfo(ZSDCFile::path(name())).size();

    ZSharedDataCache cache(name(), 0, 0);
    // The segment's own size wins over the zeros passed here, which would give 1 MiB for a new
    // cache.
    QCOMPARE(cache.totalSize(), 4u * 1024 * 1024);
    QByteArray value;
    QVERIFY(cache.find(QStringLiteral("k"), &value));
    QCOMPARE(value, QByteArrayLiteral("v"));
    // The last page is usable: the mapping covers the whole larger segment.
    QVERIFY(cache.insert(QStringLiteral("large"), QByteArray(4 * 1024 * 1024 - 3 * 4096, 'x')));
    QVERIFY(cache.find(QStringLiteral("large"), &value));
    QCOMPARE(value.size(), 4 * 1024 * 1024 - 3 * 4096);
    // Opening with a smaller size must not have shrunk the file.
    QCOMPARE(QFileInfo(ZSDCFile::path(name())).size(), bigFile);

    // A file shorter than its header says is not mapped beyond its end.
    ZSharedDataCache::deleteCache(name());
    QCOMPARE(
        run(QStringList{ QStringLiteral("insert") } + big + QStringList{ QStringLiteral("k"), QStringLiteral("v") }),
        0);
    // The header still claims 4 MiB of data. The object opened earlier is not affected, since it
    // maps the deleted file and not this new one.
    QVERIFY(QFile::resize(ZSDCFile::path(name()), 2 * 1024 * 1024));
    ZSharedDataCache truncated(name(), 0, 0);
    QVERIFY(!truncated.contains(QStringLiteral("k")));
    // The size is the 1 MiB default, neither the 4 MiB of the header nor the 2 MiB of the file, so
    // the cache was made anew.
    QCOMPARE(truncated.totalSize(), 1024u * 1024);
    QVERIFY(truncated.insert(QStringLiteral("k"), QByteArrayLiteral("again")));
}

// A process that cannot map a larger segment another process made works
// alone in anonymous memory; the file and its items stay for the others. One
// that cannot map even that holds no segment, and every operation fails.
void ZSharedDataCacheProcessTest::addressSpaceRunsShort()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the address sanitizer needs more address space than the limit leaves");
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    // The inner condition is nested because a compiler without __has_feature could not parse it as
    // part of the line above.
    QSKIP("the address sanitizer needs more address space than the limit leaves");
#endif
#endif
    ZSharedDataCache cache(name(), 64 * 1024 * 1024, 0);
    QVERIFY(cache.insert(QStringLiteral("kept"), QByteArrayLiteral("value")));
    const ino_t inode = inodeOf(ZSDCFile::path(name()));

    const QStringList item{ QStringLiteral("alone"), QStringLiteral("item") };
    // The helper asks for the default size but meets the 64 MiB file, more than its limit lets it
    // map. It must still succeed with its item.
    QCOMPARE(run(QStringList{ QStringLiteral("limited"), name(), QStringLiteral("0") } + item), 0);
    // Same inode and same ready value: the helper neither replaced the file nor disturbed its
    // state.
    QCOMPARE(inodeOf(ZSDCFile::path(name())), inode);
    QCOMPARE(ZSDCFile(name()).ready(), 2);
    QByteArray value;
    QVERIFY(cache.find(QStringLiteral("kept"), &value));
    QCOMPARE(value, QByteArrayLiteral("value"));
    QVERIFY(!cache.contains(QStringLiteral("alone")));

    // No file either: a plain file stands where the cache directory would.
    QTemporaryDir home;
    // In test mode Qt puts the cache location below .qttest in the home directory, so a plain file
    // of that name keeps the directories from being made.
    QFile blocker(home.filePath(QStringLiteral(".qttest")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QProcess helper;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only this helper gets the blocked home; the test process and its cache keep theirs.
    environment.insert(QStringLiteral("HOME"), home.path());
    helper.setProcessEnvironment(environment);
    // This time the helper asks for 64 MiB itself, so its anonymous segment is as far out of reach
    // as the file was.
    helper.start(QStringLiteral(ZSDC_HELPER),
                 QStringList{ QStringLiteral("limited"), name(), QString::number(64 * 1024 * 1024) } + item);
    QVERIFY(helper.waitForFinished(20000));
    const QByteArray errors = helper.readAllStandardError();
    QCOMPARE(helper.exitCode(), 1);
    QVERIFY2(errors.contains("Unable to allocate shared memory segment for shared data cache of size"),
             errors.constData());
}

// A process whose segment was replaced by another process's recovery moves
// to the new file, so that the processes go on sharing one cache.
void ZSharedDataCacheProcessTest::replacedFileIsFollowed()
{
    const QStringList cache{ name(), QStringLiteral("0"), QStringLiteral("0") };
    ZSharedDataCache local(name(), 0, 0);
    QVERIFY(local.insert(QStringLiteral("victim"), QByteArrayLiteral("short")));
    QFile original(ZSDCFile::path(name()));
    QVERIFY(original.open(QIODevice::ReadOnly));
    const ino_t before = inodeOf(ZSDCFile::path(name()));

    // Damage the item so that the helper, finding it, recovers.
    const ZSDCFile file(name());
    // The cache holds a single item, so whichever used entry the scan ends on is the victim.
    int position = -1;
    for (quint32 i = 0; i < file.indexCount(); ++i) {
        if (file.entry(i).useCount > 0) {
            position = int(i);
        }
    }
    QVERIFY(position >= 0);
    // The true size is 12 bytes: 6 for the key, 1 for the zero byte and 5 for the value. A size of
    // 100000 would span 25 pages of 4096, which the item does not own.
    QVERIFY(file.patchValue<quint32>(ZSDCFile::entryOffset(quint32(position)) + ZSDCFile::totalSizeField, 100000));
    QCOMPARE(run(QStringList{ QStringLiteral("find") } + cache + QStringList{ QStringLiteral("victim") }), 1);
    QVERIFY(inodeOf(ZSDCFile::path(name())) != before);
    QCOMPARE(run(QStringList{ QStringLiteral("insert") } + cache
                 + QStringList{ QStringLiteral("after"), QStringLiteral("recovery") }),
             0);

    QByteArray value;
    // The local object has mapped the damaged file since the start and never reopened it, so
    // finding this item means that it moved to the new file by itself.
    QVERIFY(local.find(QStringLiteral("after"), &value));
    QCOMPARE(value, QByteArrayLiteral("recovery"));
    QVERIFY(local.insert(QStringLiteral("back"), QByteArrayLiteral("again")));
    QByteArray output;
    QCOMPARE(run(QStringList{ QStringLiteral("find") } + cache + QStringList{ QStringLiteral("back") }, &output), 0);
    QCOMPARE(output, QByteArrayLiteral("again"));
}

// A cache on a small file system that another program fills while the
// cache is in use: no write through the mapping may fault (SIGBUS), and a
// cache opened on the full disk works from memory.
void ZSharedDataCacheProcessTest::diskFilledWhileInUse()
{
    QProcess probe;
    // Tries the same options with a harmless command. A system without the tool, or one that
    // forbids such namespaces, skips the test instead of failing it.
    probe.start(QStringLiteral("unshare"), { QStringLiteral("-rm"), QStringLiteral("true") });
    if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
        QSKIP("no private mount namespace for a small tmpfs here: \"unshare -rm true\" fails");
    }
    QTemporaryDir mountPoint;
    QVERIFY(mountPoint.isValid());
    QProcess helper;
    // The second "sh" fills $0, so the mount point, helper and cache name arrive as $1 to $3 and
    // need no quoting inside the script. A 16 MiB cache on a 20 MiB file system leaves little for
    // the filler. Because of exec, the exit status seen here is the helper's own, and the mount
    // disappears with its namespace.
    helper.start(QStringLiteral("unshare"),
                 { QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                   QStringLiteral("mount -t tmpfs -o size=20m zsdctest \"$1\" && HOME=\"$1\" exec \"$2\" diskfull "
                                  "\"$3\" 16777216 \"$1/filler\""),
                   QStringLiteral("sh"), mountPoint.path(), QStringLiteral(ZSDC_HELPER), name() });
    QVERIFY(helper.waitForFinished(60000));
    const QByteArray errors = helper.readAllStandardError();
    // A SIGBUS in the helper would show here as CrashExit.
    QVERIFY2(helper.exitStatus() == QProcess::NormalExit, errors.constData());
    // The word shows that the file system really did fill up; without it, an exit code of 0 would
    // prove little.
    QVERIFY2(helper.readAllStandardOutput().contains("full"), errors.constData());
    QVERIFY2(helper.exitCode() == 0, errors.constData());
}

// Processes opening a fresh cache with different sizes at the same moment:
// none crashes, and they all end up sharing one file.
void ZSharedDataCacheProcessTest::differentSizesRace()
{
    // Each string is both a key and a size in MiB: "4" makes a helper store key 4 and ask for
    // 4194304 bytes.
    const QStringList keys{ QStringLiteral("8"), QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("2") };
    QTemporaryDir scratch;
    const QString barrier = scratch.filePath(QStringLiteral("barrier"));
    // The outcome depends on how the processes interleave, hence many trials, each from a deleted
    // cache.
    for (int trial = 0; trial < 100; ++trial) {
        ZSharedDataCache::deleteCache(name());
        QFile word(barrier);
        // Truncating and writing one zero int resets the barrier for the trial. It has to be
        // closed, and so flushed, before the first helper starts.
        QVERIFY(word.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(word.write(QByteArray(sizeof(int), '\0')), qint64(sizeof(int)));
        word.close();
        std::vector<std::unique_ptr<QProcess>> processes;
        for (const QString &key : keys) {
            QStringList others = keys;
            // Leaves the keys of the other three, so the helper for "4" gets "8,1,2".
            others.removeOne(key);
            processes.push_back(start({ QStringLiteral("race"), name(), QString::number(key.toUInt() * 1024 * 1024),
                                        key, others.join(QLatin1Char(',')), barrier }));
        }
        for (const auto &process : processes) {
            QVERIFY(process->waitForFinished(60000));
            const QByteArray errors = process->readAllStandardError();
            // exitCode() means nothing after a crash, so the message shows -1 in that case.
            QVERIFY2(process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0,
                     qPrintable(QStringLiteral("trial %1: exit %2 %3")
                                    .arg(trial)
                                    .arg(process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1)
                                    .arg(QString::fromLocal8Bit(errors))));
        }
    }
}

QTEST_GUILESS_MAIN(ZSharedDataCacheProcessTest)

#include "zshareddatacacheprocesstest.moc"
