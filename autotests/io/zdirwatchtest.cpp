// ZDirWatch with real files. The watching method is read once per thread
// from the environment, so main() runs this program again for each method,
// in a child process with the environment set.

#include "dirwatchfixture.h"

#include <ZDirWatch>
#include <ZNetworkMounts>

#include <QtCore/qdir.h>
#include <QtCore/qloggingcategory.h>
#include <QtCore/qprocess.h>
#include <QtCore/qregularexpression.h>
#include <QtCore/qstandardpaths.h>
#include <QtCore/qtemporarydir.h>
#include <QtCore/qthread.h>
#include <QtTest/qsignalspy.h>
#include <QtTest/qtest.h>

#include <cstdio>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr int eventTimeout = 20000; // generous: 2-core machines under sanitizers

// Messages of the watcher's category, for the tests that read them.
QStringList &recordedMessages()
{
    static QStringList list;
    return list;
}
QtMessageHandler s_previousHandler = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && qstrcmp(context.category, "zw.commons.zdirwatch") == 0) {
        recordedMessages().append(message);
        if (type == QtDebugMsg) {
            return;
        }
    }
    s_previousHandler(type, context, message);
}

// Streams a fresh watch that has no paths of its own. The tests look in the result for entries
// added by their other watches, so the text covers the entries of the calling thread, not just
// those of the probe. Call it in the thread whose entries are wanted.
QString listing()
{
    QString text;
    ZDirWatch probe;
    QDebug(&text) << probe;
    return text;
}
} // namespace

class ZDirWatchTest : public QObject
{
    Q_OBJECT

public:
    explicit ZDirWatchTest(const QString &method)
        : m_method(method)
    { }

private Q_SLOTS:
    void initTestCase();
    void init();

    void methodFromEnvironment_data();
    void methodFromEnvironment();
    void pollIntervalFromEnvironment_data();
    void pollIntervalFromEnvironment();
    void nfsPathsArePolled();
    void pollFrequencyFollowsFastestEntry();
    void verboseByApplicationName_data();
    void verboseByApplicationName();
    void refusedPaths();
    void addTwiceRemoveTwice();
    void modifyDeleteRecreate();
    void replacedByRename();
    void movedAwayAndBack();
    void linkAndTarget();
    void missingTreeAppears();
    void createdFileHasNoSpuriousChange();
    void modificationAheadOfChangeTime();
    void childEntries_data();
    void childEntries();
    void twoWatchesShareAnEntry();
    void removeInSlot();
    void stopAndRestartDirectory();
    void stopAndStartThread();
    void watchInAnotherThread();
    void moveToAnotherThread();
    void watchLimitFallsBackToPolling();
    void selfAtExit();
    void networkMountChild_data();
    void networkMountChild();
    void deepMissingPath();
    void manyChildren();
    void directoryRenamedAway_data();
    void directoryRenamedAway();
    void nameNotInLocalEncoding();
    void changeWithinTheSameSecond();

private:
    // Usable only after init() has made the directory. As each test gets a new directory, the same
    // short name gives a different path each time, and an entry left from one test cannot be
    // mistaken for one of the next.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    bool settle(ZDirWatch &watch, WatchRecorder &recorder);

    // Either "QFSWatch" or "Stat", as passed down by main(). Tests also paste it into the text
    // they expect from listing(), so its spelling has to match what the watcher prints.
    const QString m_method;
    // Replaced by init() before each test. The new directory is made first, and the assignment
    // then destroys the old object, which removes the old directory.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Kept for the whole run, unlike m_dir, because HOME points to it from initTestCase() onwards.
    QTemporaryDir m_home;
};

// Proves that nothing else is pending for @p watch: a change made now to a
// sentinel it watches is reported after everything the watch still had to
// report about earlier changes (scans go in path order, and the kernel's
// events come in order). The sentinel's events are taken out again.
bool ZDirWatchTest::settle(ZDirWatch &watch, WatchRecorder &recorder)
{
    // The name has to sort after the other names in the test directory, since a scan in path order
    // must reach the sentinel last. A test that adds a file sorting after "zz-sentinel" would
    // weaken what settle() proves.
    const QString sentinel = path(QStringLiteral("zz-sentinel"));
    if (!QFileInfo::exists(sentinel) && !writeFile(sentinel)) {
        return false;
    }
    // Adds are counted per watch, so repeated calls must not add the sentinel again. The file may
    // already exist when a second watch settles in the same test, which is why existence and being
    // watched are checked separately.
    if (!watch.contains(sentinel)) {
        watch.addFile(sentinel);
    }
    const QString expected = QLatin1String("dirty ") + sentinel;
    // qWaitFor() runs the event loop while it waits, and that is what lets the recorder receive
    // anything. A watch that is stopped as a whole never reports the sentinel, so this would run
    // into the timeout and return false.
    if (!bumpTime(sentinel) || !QTest::qWaitFor([&] { return recorder.events.contains(expected); }, eventTimeout)) {
        return false;
    }
    // Events the Qt watcher read together with the sentinel's are queued by now.
    QCoreApplication::sendPostedEvents();
    // Takes out each copy of the sentinel's report, as one change may be reported more than once.
    // Other events stay in the list, so the caller's next comparison fails on them.
    recorder.events.removeAll(expected);
    return true;
}

void ZDirWatchTest::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Set before test mode is enabled and before the first watch exists, so that whatever is
    // looked up below the home directory lands in the temporary one and the settings of the user
    // running the test play no part.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    QStandardPaths::setTestModeEnabled(true);
    s_previousHandler = qInstallMessageHandler(recordMessage);

    // The first watch of the process.
    ZDirWatch first;
    // The numbers hold only while no other watch has been created in this process, so no earlier
    // code, main() included, may create one.
    QCOMPARE(first.objectName(), QStringLiteral("ZDirWatch-1"));
    ZDirWatch second;
    QCOMPARE(second.objectName(), QStringLiteral("ZDirWatch-2"));
    QCOMPARE(first.internalMethod(), m_method == QLatin1String("Stat") ? ZDirWatch::Stat : ZDirWatch::QFSWatch);
}

void ZDirWatchTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Removing the previous test's watches is finished by the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    recordedMessages().clear();
}

namespace
{
// Runs @p work in a new thread, whose private watcher reads the environment
// as it is now, with debug messages of the watcher recorded.
bool inNewThread(const std::function<void()> &work)
{
    // The rules apply to the whole process, so they are set before the worker starts, to catch its
    // first messages, and put back once it has ended. The caller's changes to the environment must
    // likewise stay in place until this function returns.
    QLoggingCategory::setFilterRules(QStringLiteral("zw.commons.zdirwatch.debug=true"));
    std::unique_ptr<QThread> thread(QThread::create(work));
    thread->start();
    const bool finished = thread->wait(eventTimeout);
    QLoggingCategory::setFilterRules(QString());
    return finished;
}
} // namespace

void ZDirWatchTest::methodFromEnvironment_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("set");
    QTest::addColumn<int>("method");
    // The separate flag tells an unset variable from one that is set but empty, which the value
    // alone would not show.
    QTest::newRow("unset") << QByteArray() << false << int(ZDirWatch::QFSWatch);
    QTest::newRow("Stat") << QByteArray("Stat") << true << int(ZDirWatch::Stat);
    // Differs from the row above only in case: the name must match exactly, and anything else
    // gives QFSWatch. The "inotify" row shows the same for a name that means nothing here.
    QTest::newRow("stat") << QByteArray("stat") << true << int(ZDirWatch::QFSWatch);
    QTest::newRow("QFSWatch") << QByteArray("QFSWatch") << true << int(ZDirWatch::QFSWatch);
    QTest::newRow("inotify") << QByteArray("inotify") << true << int(ZDirWatch::QFSWatch);
}

void ZDirWatchTest::methodFromEnvironment()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, set);
    QFETCH(int, method);
    const QByteArray saved = qgetenv("ZDIRWATCH_METHOD");
    if (set) {
        qputenv("ZDIRWATCH_METHOD", value);
    } else {
        qunsetenv("ZDIRWATCH_METHOD");
    }
    // A new thread reads the environment for its own private watcher.
    int seen = -1;
    // The temporary watch lives only for this statement in the worker. The variable is written
    // there and read here without a lock, which is sound only because wait() comes in between.
    std::unique_ptr<QThread> thread(QThread::create([&seen] { seen = ZDirWatch().internalMethod(); }));
    thread->start();
    QVERIFY(thread->wait(eventTimeout));
    // Put back before the comparison, since a failing QCOMPARE returns from the function at once
    // and would leave the changed value to the tests that follow.
    qputenv("ZDIRWATCH_METHOD", saved);
    QCOMPARE(seen, method);
    // This thread's watcher read it when it was created, and keeps it.
    QCOMPARE(ZDirWatch().internalMethod(), m_method == QLatin1String("Stat") ? ZDirWatch::Stat : ZDirWatch::QFSWatch);
}

void ZDirWatchTest::pollIntervalFromEnvironment_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("warned");
    QTest::newRow("decimal") << QByteArray("250") << 250 << false;
    QTest::newRow("hexadecimal") << QByteArray("0x10") << 16 << false;
    QTest::newRow("octal") << QByteArray("010") << 8 << false;
    QTest::newRow("unset") << QByteArray() << 500 << false;
    // Unusable: polling without pause, or never. The default serves instead.
    QTest::newRow("not a number") << QByteArray("soon") << 500 << true;
    QTest::newRow("number and junk") << QByteArray("20ms") << 500 << true;
    QTest::newRow("zero") << QByteArray("0") << 500 << true;
    QTest::newRow("negative") << QByteArray("-100") << 500 << true;
}

void ZDirWatchTest::pollIntervalFromEnvironment()
{
    QFETCH(QByteArray, value);
    QFETCH(int, interval);
    QFETCH(bool, warned);
    const QString file = path(QStringLiteral("f"));
    QVERIFY(writeFile(file));

    const QByteArray savedMethod = qgetenv("ZDIRWATCH_METHOD");
    const QByteArray savedInterval = qgetenv("ZDIRWATCH_POLLINTERVAL");
    qputenv("ZDIRWATCH_METHOD", "Stat");
    if (value.isNull()) {
        qunsetenv("ZDIRWATCH_POLLINTERVAL");
    } else {
        qputenv("ZDIRWATCH_POLLINTERVAL", value);
    }
    const bool finished = inNewThread([&file] { ZDirWatch().addFile(file); });
    qputenv("ZDIRWATCH_METHOD", savedMethod);
    qputenv("ZDIRWATCH_POLLINTERVAL", savedInterval);
    QVERIFY(finished);

    const QString expected = QStringLiteral(" Setup Stat (freq %1) for \"%2\"").arg(interval).arg(file);
    QVERIFY2(recordedMessages().contains(expected), qPrintable(recordedMessages().join(QLatin1Char('\n'))));
    const QStringList warnings = recordedMessages().filter(QStringLiteral("ZDIRWATCH_POLLINTERVAL is"));
    QCOMPARE(warnings.size(), warned ? 1 : 0);
}

void ZDirWatchTest::nfsPathsArePolled()
{
    // Declared NFS by the settings: the NFS method (Stat) and its interval.
    ZNetworkMounts::self()->setPaths({ m_dir->path() }, ZNetworkMounts::NfsPaths);
    const QString onNfs = path(QStringLiteral("nfs-file"));
    QVERIFY(writeFile(onNfs));
    // A second directory is needed because the whole of m_dir has just been declared NFS, which
    // leaves no local path in it.
    QTemporaryDir local;
    const QString localFile = local.filePath(QStringLiteral("local-file"));
    QVERIFY(writeFile(localFile));

    ZDirWatch watch;
    WatchRecorder recorder(&watch);
    watch.addFile(onNfs);
    watch.addFile(localFile);
    // Cleared as soon as both files are added. The listing below still shows polling for the NFS
    // file, so the method is chosen when a path is added and does not follow later changes of the
    // settings.
    ZNetworkMounts::self()->setPaths({}, ZNetworkMounts::NfsPaths);

    const QString text = listing();
    QVERIFY2(text.contains(QStringLiteral("Entry for %1, file, using Stat").arg(onNfs)), qPrintable(text));
    // In the "Stat" run both files are polled and the two checks look alike. It is the "QFSWatch"
    // run that shows two methods side by side in one thread.
    QVERIFY2(text.contains(QStringLiteral("Entry for %1, file, using %2").arg(localFile, m_method)), qPrintable(text));

    QVERIFY(bumpTime(onNfs));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.events, QStringList{ QLatin1String("dirty ") + onNfs }, eventTimeout);
}

void ZDirWatchTest::pollFrequencyFollowsFastestEntry()
{
    // One timer for all polled entries, at the smallest interval in use; it
    // slows down again when the watch with the fast entry removes its watches.
    const QString slow = path(QStringLiteral("slow"));
    const QString fast = path(QStringLiteral("fast"));
    QVERIFY(writeFile(slow));
    QVERIFY(writeFile(fast));
    const QByteArray saved[] = { qgetenv("ZDIRWATCH_METHOD"), qgetenv("ZDIRWATCH_POLLINTERVAL"),
                                 qgetenv("ZDIRWATCH_NFSPOLLINTERVAL") };
    qputenv("ZDIRWATCH_METHOD", "Stat");
    qputenv("ZDIRWATCH_POLLINTERVAL", "200");
    qputenv("ZDIRWATCH_NFSPOLLINTERVAL", "2000");
    ZNetworkMounts::self()->setPaths({ slow }, ZNetworkMounts::NfsPaths);
    const bool finished = inNewThread([&] {
        ZDirWatch slowWatch;
        slowWatch.addFile(slow);
        auto fastWatch = std::make_unique<ZDirWatch>();
        fastWatch->addFile(fast);
        fastWatch.reset();
    });
    ZNetworkMounts::self()->setPaths({}, ZNetworkMounts::NfsPaths);
    qputenv("ZDIRWATCH_METHOD", saved[0]);
    qputenv("ZDIRWATCH_POLLINTERVAL", saved[1]);
    qputenv("ZDIRWATCH_NFSPOLLINTERVAL", saved[2]);
    QVERIFY(finished);

    const QStringList expected{ QStringLiteral("Global Poll Freq is now 2000 msec"),
                                QStringLiteral("Global Poll Freq is now 200 msec"),
                                QStringLiteral("Poll Freq now 2000 msec"),
                                // The last watch leaves: back to the idle frequency.
                                QStringLiteral("Poll Freq now 3600000 msec") };
    QStringList seen;
    for (const QString &message : std::as_const(recordedMessages())) {
        if (message.contains(QLatin1String("Poll Freq"))) {
            seen.append(message);
        }
    }
    QCOMPARE(seen, expected);
}

void ZDirWatchTest::verboseByApplicationName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("verbose");
    QTest::newRow("brindleprobe") << QStringLiteral("brindleprobe") << true;
    QTest::newRow("orvalprobe") << QStringLiteral("orvalprobe") << true;
    QTest::newRow("another") << QStringLiteral("zdirwatchtest") << false;
}

void ZDirWatchTest::verboseByApplicationName()
{
    QFETCH(QString, name);
    QFETCH(bool, verbose);
    const QString file = path(QStringLiteral("f"));
    QVERIFY(writeFile(file));
    const QString saved = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(name);
    const bool finished = inNewThread([&] {
        ZDirWatch watch;
        watch.addFile(file);
        watch.addFile(file);
    });
    QCoreApplication::setApplicationName(saved);
    QVERIFY(finished);
    const bool seen = !recordedMessages().filter(QStringLiteral("Added already watched Entry")).isEmpty();
    QCOMPARE(seen, verbose);
    const bool added = !recordedMessages().filter(QRegularExpression(QStringLiteral("^Added File "))).isEmpty();
    QCOMPARE(added, verbose);
}

void ZDirWatchTest::refusedPaths()
{
    ZDirWatch watch;
    // An expected message has to be announced before the call that causes it. Qt Test also fails
    // the test if the message never comes, so this checks the warning as well as hiding it.
    QTest::ignoreMessage(QtWarningMsg, "Cannot watch QRC-like path \":/icons\"");
    watch.addDir(QStringLiteral(":/icons"));
    QVERIFY(!watch.contains(QStringLiteral(":/icons")));

    watch.addFile(QStringLiteral("/dev/null"));
    QVERIFY(!watch.contains(QStringLiteral("/dev/null")));
    watch.addDir(QStringLiteral("/dev"));
    QVERIFY(!watch.contains(QStringLiteral("/dev")));
    if (QFileInfo(QStringLiteral("/dev/shm")).isDir()) {
        // Shared memory is the exception to the refusal of paths below /dev. The file does not
        // exist, yet it gets an entry, as a missing file does elsewhere.
        watch.addFile(QStringLiteral("/dev/shm/zw6-not-there"));
        QVERIFY(watch.contains(QStringLiteral("/dev/shm/zw6-not-there")));
    }

    // A trailing slash names the same entry.
    watch.addDir(m_dir->path() + QLatin1Char('/'));
    QVERIFY(watch.contains(m_dir->path()));

    // Excluded by the network-mount settings: nothing at all.
    ZNetworkMounts *mounts = ZNetworkMounts::self();
    mounts->setPaths({ path(QStringLiteral("net")) }, ZNetworkMounts::NfsPaths);
    // The switch decides what the listed paths mean. In nfsPathsArePolled() they are set with the
    // switch left alone and the file is still watched, by polling. Here, with the switch on, the
    // add is dropped altogether.
    mounts->setEnabled(true);
    watch.addFile(path(QStringLiteral("net/file")));
    // Both settings are undone before contains() is asked, so its answer shows that the path was
    // never added, and later tests start from plain settings.
    mounts->setEnabled(false);
    mounts->setPaths({}, ZNetworkMounts::NfsPaths);
    QVERIFY(!watch.contains(path(QStringLiteral("net/file"))));

    // Kinds that do not match what the file system shows still get watched.
    const QString file = path(QStringLiteral("file"));
    QVERIFY(writeFile(file));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("ZDirWatch: \"%1\" is a file. Use addFile!").arg(file)));
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(QStringLiteral("ZDirWatch: \"%1\" is a file. You can't use recursive or "
                                                   "watchFiles options")
                                        .arg(file)));
    // Two warnings come from this one call, one for the kind of path and one for the mode, which
    // makes sense for directories only. The file is watched all the same.
    watch.addDir(file, ZDirWatch::WatchChildFiles);
    QVERIFY(watch.contains(file));
}

void ZDirWatchTest::addTwiceRemoveTwice()
{
    const QString file = path(QStringLiteral("f"));
    QVERIFY(writeFile(file));
    ZDirWatch watch;
    watch.addFile(file);
    watch.addFile(file);
    watch.removeFile(file);
    // One watch counts its own adds of a path, so the first removal only takes the count from 2 to
    // 1 and the entry stays. The second one ends it.
    QVERIFY(watch.contains(file));
    QVERIFY(watch.ctime(file).isValid());
    watch.removeFile(file);
    QVERIFY(!watch.contains(file));
    // An invalid time means that the path is not watched. A watched path whose file is missing
    // gives a valid time instead, one second before the epoch, as modifyDeleteRecreate() checks.
    QVERIFY(!watch.ctime(file).isValid());
}

void ZDirWatchTest::modifyDeleteRecreate()
{
    const QString file = path(QStringLiteral("f"));
    QVERIFY(writeFile(file));
    ZDirWatch watch;
    WatchRecorder recorder(&watch);
    watch.addFile(file);

    QVERIFY(bumpTime(file));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.events, QStringList{ QLatin1String("dirty ") + file }, eventTimeout);
    QVERIFY(QFile::remove(file));
    // Each change is waited for before the next one is made. Without the waits, a removal followed
    // quickly by a new file could be seen as one change and the count would not be fixed.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.events.size(), 2, eventTimeout);
    QCOMPARE(recorder.events.last(), QLatin1String("deleted ") + file);
    QCOMPARE(watch.ctime(file), QDateTime::fromSecsSinceEpoch(-1));
    QVERIFY(writeFile(file));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.events.size(), 3, eventTimeout);
    QCOMPARE(recorder.events.last(), QLatin1String("created ") + file);
    QVERIFY(bumpTime(file));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.events.size(), 4, eventTimeout);
    QCOMPARE(recorder.events.last(), QLatin1String("dirty ") + file);
    QVERIFY(settle(watch, recorder));
    QCOMPARE(recorder.events.size(), 4);
}

void ZDirWatchTest::replacedByRename()
{
    // Editors save by writing a new file and renaming it over the old one.
    const QString file = path(QStringLiteral("document"));
    QVERIFY(writeFile(file));
    ZDirWatch watch;
    WatchRecorder recorder(&watch);
    watch.addFile(file);

    QStringList expected;
    // One round would pass even if the path were picked up again only once. Several show that each
    // new file is followed in turn: the list grows by two per round, from 2 events to 8.
    for (int round = 0; round < 4; ++round) {
        const QString temporary = path(QStringLiteral("document.tmp%1").arg(round));
        QVERIFY(writeFile(temporary, QByteArray::number(round)));
        // rename(2) replaces the target in one step; QFile::rename would not.
        QCOMPARE(::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(file).constData()), 0);
        expected << QLatin1String("deleted ") + file << QLatin1String("created ") + file;
        QTRY_COMPARE_WITH_TIMEOUT(recorder.events, expected, eventTimeout);
    }
    // Still watched, by the method asked for: the new file's changes arrive.
    QVERIFY(bumpTime(file));
    expected << QLatin1String("dirty ") + file;
    QTRY_COMPARE_WITH_TIMEOUT(recorder.events, expected, eventTimeout);
    QVERIFY(settle(watch, recorder));
    QCOMPARE(recorder.events, expected);
    const QString text = listing();
    QVERIFY2(text.contains(QStringLiteral("Entry for %1, file, using %2").arg(file, m_method)), qPrintable(text));
}

void ZDirWatchTest::movedAwayAndBack()
{
    // The kernel's watch stays with the moved file: the path must be watched anew.
    const QString file = path(QStringLiteral("f"));
    const QString away = path(QStringLiteral("away"));
    QVERIFY(writeFile(file));
    ZDirWatch watch;
    WatchRecorder recorder(&watch);
    watch.addFile(file);
    QVERIFY(QFile::rename(file, away));
    QVERIFY(QFile::rename(away, file));
    // Gives the watcher time to take in both moves before the list is cleared. A late report of
    // them would otherwise mix with the change made below.
    QVERIFY(settle(watch, recorder));
    recorder.events.clear(); // what the moves gave depends on when they were seen
    QVERIFY(bumpTime(file));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.events, QStringList{ QLatin1String("dirty ") + file }, eventTimeout);
}

void ZDirWatchTest::linkAndTarget()
{
    // Both reach one file: each path reports its changes.
    const QString dir = path(QStringLiteral("d"));
    const QString link = path(QStringLiteral("link"));
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(QFile::link(dir, link));
    ZDirWatch watch;
    WatchRecorder recorder(&watch);
    watch.addDir(dir);
    // The link is added as a file although it leads to a directory. The change below is made to
    // the directory only, and the link has to report it as well.
    watch.addFile(link);
    QVERIFY(bumpTime(dir));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.events.size(), 2, eventTimeout);
    // The order in which the two paths report is not part of what is tested. Sorting puts them
    // into the order of the expected list, "dirty .../d" before "dirty .../link".
    recorder.events.sort();
    QCOMPARE(recorder.events, QStringList({ QLatin1String("dirty ") + dir, QLatin1String("dirty ") + link }));
}

void ZDirWatchTest::missingTreeAppears()
{
    // mkdir -p a/b && touch a/b/c, in one go, with a/b/c watched.
    const QString file = path(QStringLiteral("a/b/c"));
    ZDirWatch watch;
    WatchRecorder recorder(&watch);
    watch.addFile(file);
    QVERIFY(watch.contains(file));
    QVERIFY(!watch.contains(m_dir->path())); // a parent waited on is nobody's watch
    QCOMPARE(watch.ctime(file), QDateTime::fromSecsSinceEpoch(-1));

    // Nothing runs the event loop between these two calls, so the watcher first looks when the
    // whole chain is already there. It has to go all the way down to the file by itself, as no
    // further event would lead it there.
    QVERIFY(QDir().mkpath(path(QStringLiteral("a/b"))));
    QVERIFY(writeFile(file));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.events, QStringList{ QLatin1String("created ") + file }, eventTimeout);
    QVERIFY(watch.ctime(file).isValid());

    // Watched directly from now on; the parents waited on are gone.
    QVERIFY(bumpTime(file));
    const QStringList expected{ QLatin1String("created ") + file, QLatin1String("dirty ") + file };
    QTRY_COMPARE_WITH_TIMEOUT(recorder.events, expected, eventTimeout);
    QVERIFY(settle(watch, recorder));
    QCOMPARE(recorder.events, expected);
    const QString text = listing();
    // The comma ends the path in the listing. Without it, the search for "a" would also match the
    // entry for "a/b/c", which is meant to be there.
    QVERIFY2(!text.contains(QStringLiteral("Entry for %1,").arg(path(QStringLiteral("a")))), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("Entry for %1,").arg(m_dir->path())), qPrintable(text));
}

void ZDirWatchTest::createdFileHasNoSpuriousChange()
{
    // The scan after the one that saw the file appear compares everything it
    // recorded then, the link count included.
    const QString file = path(QStringLiteral("later"));
    ZDirWatch watch;
    WatchRecorder recorder(&watch);
    watch.addFile(file);
    QVERIFY(writeFile(file));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.events, QStringList{ QLatin1String("created ") + file }, eventTimeout);
    QVERIFY(settle(watch, recorder));
    // The second round matters when polling: each one ends with a new report of the sentinel, so
    // at least two scans have gone past the file since its creation was reported.
    QVERIFY(settle(watch, recorder));
    QCOMPARE(recorder.events, QStringList{ QLatin1String("created ") + file });
}

void ZDirWatchTest::modificationAheadOfChangeTime()
{
    // Unpacked archives and copies keep a modification time that may be
    // ahead of the status-change time: adding must record what scans compare.
    const QString file = path(QStringLiteral("unpacked"));
    QVERIFY(writeFile(file));
    // Made before the file is watched, so it belongs to the state recorded when the file is added
    // and must not be reported as a change.
    QVERIFY(bumpTime(file));
    ZDirWatch watch;
    WatchRecorder recorder(&watch);
    watch.addFile(file);
    QVERIFY(settle(watch, recorder));
    QVERIFY(settle(watch, recorder));
    QCOMPARE(recorder.events, QStringList());
    QVERIFY(bumpTime(file));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.events, QStringList{ QLatin1String("dirty ") + file }, eventTimeout);
}

void ZDirWatchTest::childEntries_data()
{
    QTest::addColumn<int>("modes");
    QTest::addColumn<QStringList>("watched"); // besides the directory itself
    using M = ZDirWatch;
    QTest::newRow("no children") << int(M::WatchNoChildren) << QStringList();
    // Watching files does not go down into subdirectories, so "d/sub/f2" is missing here. It
    // appears only in the last row, where following directories and watching files come together.
    // Hidden files count as files.
    QTest::newRow("files") << int(M::WatchChildFiles) << QStringList{ QStringLiteral("d/f1"), QStringLiteral("d/.hidden") };
    QTest::newRow("dirs") << int(M::WatchChildDirs) << QStringList{ QStringLiteral("d/sub"), QStringLiteral("d/sub/deeper") };
    QTest::newRow("both") << int(M::WatchChildFiles | M::WatchChildDirs)
                          << QStringList{ QStringLiteral("d/f1"), QStringLiteral("d/.hidden"), QStringLiteral("d/sub"),
                                          QStringLiteral("d/sub/f2"), QStringLiteral("d/sub/deeper") };
}

void ZDirWatchTest::childEntries()
{
    QFETCH(int, modes);
    QFETCH(QStringList, watched);
    const QStringList all{ QStringLiteral("d/f1"),  QStringLiteral("d/.hidden"),     QStringLiteral("d/sub"),
                           QStringLiteral("d/sub/f2"), QStringLiteral("d/sub/deeper") };
    QVERIFY(QDir().mkpath(path(QStringLiteral("d/sub/deeper"))));
    for (const QString &name : { QStringLiteral("d/f1"), QStringLiteral("d/.hidden"), QStringLiteral("d/sub/f2") }) {
        QVERIFY(writeFile(path(name)));
    }
    QCOMPARE(::mkfifo(QFile::encodeName(path(QStringLiteral("d/pipe"))).constData(), 0600), 0);
    ZDirWatch watch;
    WatchRecorder recorder(&watch);
    watch.addDir(path(QStringLiteral("d")), ZDirWatch::WatchModes(modes));
    QVERIFY(watch.contains(path(QStringLiteral("d"))));
    for (const QString &name : all) {
        // Checked in both directions: each name in the row must be watched and each other name
        // must not be.
        QVERIFY2(watch.contains(path(name)) == watched.contains(name), qPrintable(name));
    }
    // Special files count as files: watched with the files only.
    QCOMPARE(watch.contains(path(QStringLiteral("d/pipe"))), bool(modes & ZDirWatch::WatchChildFiles));

    // Each watched child reports its own change; the others say nothing.
    QStringList expected;
    // One change at a time, with a wait after each watched one, fixes the order of the reports.
    // Unwatched names have nothing to wait for, so an unwanted report from them is caught by the
    // next comparison or by the one after settle().
    for (const QString &name : all) {
        QVERIFY(bumpTime(path(name)));
        if (watched.contains(name)) {
            expected << QLatin1String("dirty ") + path(name);
            QTRY_COMPARE_WITH_TIMEOUT(recorder.events, expected, eventTimeout);
        }
    }
    QVERIFY(settle(watch, recorder));
    QCOMPARE(recorder.events, expected);

    // Files created later are not added; the directory itself reports them.
    QVERIFY(bumpTime(path(QStringLiteral("d"))));
    expected << QLatin1String("dirty ") + path(QStringLiteral("d"));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.events, expected, eventTimeout);
    QVERIFY(writeFile(path(QStringLiteral("d/new"))));
    QVERIFY(!watch.contains(path(QStringLiteral("d/new"))));
}

void ZDirWatchTest::twoWatchesShareAnEntry()
{
    const QString file = path(QStringLiteral("shared"));
    QVERIFY(writeFile(file));
    ZDirWatch first;
    ZDirWatch second;
    WatchRecorder firstRecorder(&first);
    WatchRecorder secondRecorder(&second);
    first.addFile(file);
    second.addFile(file);
    // Two watches on one path share a single entry with two clients, and the method is still the
    // one this run asked for.
    QVERIFY2(listing().contains(QStringLiteral("Entry for %1, file, using %2, has 2 clients").arg(file, m_method)),
             qPrintable(listing()));

    const QStringList dirty{ QLatin1String("dirty ") + file };
    QVERIFY(bumpTime(file));
    QTRY_COMPARE_WITH_TIMEOUT(firstRecorder.events, dirty, eventTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(secondRecorder.events, dirty, eventTimeout);

    // One leaving does not end the other's watch.
    first.removeFile(file);
    QVERIFY(!first.contains(file));
    QVERIFY(second.contains(file));
    QVERIFY(bumpTime(file));
    QTRY_COMPARE_WITH_TIMEOUT(secondRecorder.events, dirty + dirty, eventTimeout);
    // The sentinel is added to the first watch only. Once its report has come through, the second
    // change of the shared file can no longer arrive here, and the list must still hold the one
    // event from before the removal.
    QVERIFY(settle(first, firstRecorder));
    QCOMPARE(firstRecorder.events, dirty);
}

void ZDirWatchTest::removeInSlot()
{
    const QString file = path(QStringLiteral("f"));
    const QString other = path(QStringLiteral("g"));
    QVERIFY(writeFile(file));
    QVERIFY(writeFile(other));
    ZDirWatch watch;
    WatchRecorder recorder(&watch);
    watch.addFile(file);
    watch.addFile(other);
    // The slot removes both watches, the one reporting and one that is
    // scanned in the same pass.
    int calls = 0;
    // The slot runs while the watcher is still delivering, so an entry can lose its last client in
    // the middle of a pass. The counter sees only reports for the first file, as whether the other
    // file gets its report in before its removal is left open.
    connect(&watch, &ZDirWatch::dirty, this, [&](const QString &changed) {
        if (changed == file) {
            ++calls;
            watch.removeFile(file);
            watch.removeFile(other);
        }
    });
    QVERIFY(bumpTime(file));
    QVERIFY(bumpTime(other));
    QTRY_COMPARE_WITH_TIMEOUT(calls, 1, eventTimeout);
    QVERIFY(!watch.contains(file));
    QVERIFY(!watch.contains(other));
    // Both paths are unwatched by now, so this change must raise neither the counter nor the
    // number of recorded events.
    QVERIFY(bumpTime(file));
    QVERIFY(settle(watch, recorder));
    QCOMPARE(calls, 1);
    QCOMPARE(recorder.events.count(QLatin1String("dirty ") + file), 1);
}

void ZDirWatchTest::stopAndRestartDirectory()
{
    const QString dir = path(QStringLiteral("d"));
    QVERIFY(QDir().mkpath(dir));
    ZDirWatch watch;
    WatchRecorder recorder(&watch);
    watch.addDir(dir);
    QVERIFY(!watch.stopDirScan(path(QStringLiteral("not-watched"))));
    QVERIFY(watch.stopDirScan(dir));

    // Made while stopped: not reported, neither then nor on restart.
    QVERIFY(bumpTime(dir));
    // Only the one directory is stopped. The sentinel belongs to the same watch and still reports,
    // which is why settle() works here but would not after stopScan().
    QVERIFY(settle(watch, recorder));
    // Restarting takes the directory's present state as the new starting point, so the change made
    // in between is dropped. startScan(true) does the opposite and reports it.
    QVERIFY(watch.restartDirScan(dir));
    QVERIFY(!watch.restartDirScan(dir)); // not stopped any more
    QVERIFY(settle(watch, recorder));
    QCOMPARE(recorder.events, QStringList());

    // And it keeps working.
    QVERIFY(bumpTime(dir));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.events, QStringList{ QLatin1String("dirty ") + dir }, eventTimeout);
}

void ZDirWatchTest::stopAndStartThread()
{
    const QString file = path(QStringLiteral("f"));
    const QString gone = path(QStringLiteral("gone"));
    QVERIFY(writeFile(file));
    QVERIFY(writeFile(gone));
    ZDirWatch watch;
    WatchRecorder recorder(&watch);
    watch.addFile(file);
    watch.addFile(gone);
    ZDirWatch other;
    QVERIFY(!other.isStopped());
    // Watching the sentinel, and not stopped: shows when the stopped ones are settled.
    ZDirWatch observer;
    WatchRecorder observerRecorder(&observer);
    // Has to come before stopScan(): it adds the sentinel to the observer, and a path added while
    // scanning is stopped would itself start out stopped.
    QVERIFY(settle(observer, observerRecorder));

    watch.stopScan();
    QVERIFY(watch.isStopped());
    // The flag is common to the watches of the thread, but stopping acts on the clients of the
    // watch it was called on. That is why the observer's sentinel still reports below while
    // other.isStopped() is true.
    QVERIFY(other.isStopped()); // shared by the thread
    // A watch added while stopped starts stopped.
    const QString late = path(QStringLiteral("late"));
    QVERIFY(writeFile(late));
    other.addFile(late);
    QVERIFY2(listing().contains(QStringLiteral("by %1 (1 times), stopped").arg(other.objectName())),
             qPrintable(listing()));

    QVERIFY(bumpTime(file));
    QVERIFY(QFile::remove(gone));
    QVERIFY(settle(observer, observerRecorder));
    QCOMPARE(recorder.events, QStringList());

    // startScan(true): what changed while stopped is reported, once.
    watch.startScan(true);
    QVERIFY(!watch.isStopped());
    const QStringList expected{ QLatin1String("dirty ") + file, QLatin1String("deleted ") + gone };
    QTRY_COMPARE_WITH_TIMEOUT(recorder.events, expected, eventTimeout);
    QVERIFY(settle(watch, recorder));
    QCOMPARE(recorder.events, expected);

    // And the entries keep working.
    QVERIFY(bumpTime(file));
    QVERIFY(writeFile(gone));
    // Two changes were made without a wait between them, so the count is awaited first and each
    // event is then looked up without regard to order.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.events.size(), 4, eventTimeout);
    QVERIFY(recorder.events.contains(QLatin1String("dirty ") + file));
    QVERIFY(recorder.events.contains(QLatin1String("created ") + gone));
}

namespace
{
// Lives in the worker thread; forwards what its watch reports.
class ThreadWatcher : public QObject
{
    Q_OBJECT
public:
    // Null until start() has run. It is not created in the constructor, because that runs in the
    // main thread and the watch would then belong to that thread's private watcher.
    ZDirWatch *watch = nullptr;

public Q_SLOTS:
    void start(const QString &file)
    {
        watch = new ZDirWatch(this);
        connect(watch, &ZDirWatch::dirty, this, &ThreadWatcher::dirty);
        watch->addFile(file);
        // Sends the current thread along so that the test can check where the slot really ran.
        Q_EMIT started(watch->contains(file), QThread::currentThread());
    }

Q_SIGNALS:
    void started(bool watching, QThread *thread);
    void dirty(const QString &path);
};
} // namespace

void ZDirWatchTest::watchInAnotherThread()
{
    const QString file = path(QStringLiteral("f"));
    QVERIFY(writeFile(file));
    QThread thread;
    auto *worker = new ThreadWatcher;
    worker->moveToThread(&thread);
    // The worker has no parent, since an object with one cannot be moved to another thread. This
    // connection is what deletes it, and its child watch with it, as the thread ends.
    connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
    QSignalSpy started(worker, &ThreadWatcher::started);
    QSignalSpy dirty(worker, &ThreadWatcher::dirty);
    thread.start();
    // A queued call makes start() run in the worker's event loop. Called directly, it would create
    // the watch in the main thread.
    QMetaObject::invokeMethod(worker, "start", Qt::QueuedConnection, Q_ARG(QString, file));
    QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, eventTimeout);
    QVERIFY(started.at(0).at(0).toBool());
    QCOMPARE(started.at(0).at(1).value<QThread *>(), &thread);
    // That thread's entries are its own.
    ZDirWatch here;
    QVERIFY(!here.contains(file));

    QVERIFY(bumpTime(file));
    QTRY_COMPARE_WITH_TIMEOUT(dirty.size(), 1, eventTimeout);
    QCOMPARE(dirty.at(0).at(0).toString(), file);
    // The thread ends with its watch alive: its private watcher goes with it.
    thread.quit();
    // The thread object is a local variable, and a QThread must not be destroyed while it is still
    // running.
    QVERIFY(thread.wait(eventTimeout));
}

void ZDirWatchTest::moveToAnotherThread()
{
    const QString file = path(QStringLiteral("f"));
    QVERIFY(writeFile(file));
    auto *watch = new ZDirWatch;
    watch->addFile(file);
    QThread thread;
    // The watch has no parent and is not deleted by the test itself: the end of the new thread
    // disposes of it.
    connect(&thread, &QThread::finished, watch, &QObject::deleteLater);
    thread.start();
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^ZDirwatch is moving its thread")));
    watch->moveToThread(&thread);
    // Its watches stayed behind, and are gone.
    QVERIFY2(!listing().contains(file), qPrintable(listing()));

    // In the new thread it watches what it is given anew.
    bool watching = false;
    // The lambda uses local variables by reference, and the blocking call keeps them alive and
    // makes the result ready for the check below. It needs the watch to live in another thread;
    // within one thread it would deadlock.
    QMetaObject::invokeMethod(
        watch,
        [&] {
            watch->addFile(file);
            watching = watch->contains(file);
        },
        Qt::BlockingQueuedConnection);
    QVERIFY(watching);
    thread.quit();
    QVERIFY(thread.wait(eventTimeout));
}

namespace
{
// The status stays -1 unless the probe ended by itself, so a probe that did not start, crashed or
// ran out of time can never look like success or like the skip code.
struct ProbeRun {
    int status = -1;
    QString output;
};

ProbeRun runProbe(const QStringList &arguments)
{
    QProcess probe;
    // Error output is merged in, so that the probe's warnings appear in the text a failing test
    // prints.
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(QStringLiteral(DIRWATCHPROBE_PATH), arguments);
    ProbeRun run;
    // Waits up to two minutes, as the probe does its own waiting for changes.
    if (probe.waitForFinished(120000) && probe.exitStatus() == QProcess::NormalExit) {
        run.status = probe.exitCode();
    }
    run.output = QString::fromLocal8Bit(probe.readAll());
    return run;
}
} // namespace

void ZDirWatchTest::watchLimitFallsBackToPolling()
{
    if (m_method != QLatin1String("QFSWatch")) {
        QSKIP("polling takes no kernel watches");
    }
    // The probe lowers its own inotify budget to two watches in a user
    // namespace of its own, watches five files and must see every change,
    // with one warning about the limit.
    const ProbeRun run = runProbe({ QStringLiteral("limit"), m_dir->path(), QStringLiteral("2") });
    // The probe returns 77 when it could not set up its limits. That tells nothing about the
    // watcher, so the test is skipped and not failed.
    if (run.status == 77) {
        QSKIP(qPrintable(QLatin1String("this machine allows no user namespace with its own inotify limits: ")
                         + run.output.trimmed()));
    }
    QVERIFY2(run.status == 0, qPrintable(run.output));
}

void ZDirWatchTest::selfAtExit()
{
    const QString file = path(QStringLiteral("f"));
    QVERIFY(writeFile(file));
    // What happens after exit can only be seen from outside, hence a process of its own. The exit
    // code alone is not enough: the line it prints must be there too, which shows that the check
    // at the end was reached.
    const ProbeRun run = runProbe({ QStringLiteral("self"), file });
    QVERIFY2(run.status == 0, qPrintable(run.output));
    QVERIFY2(run.output.contains(QLatin1String("self() is null after exit")), qPrintable(run.output));
}

void ZDirWatchTest::networkMountChild_data()
{
    QTest::addColumn<QByteArray>("nfsMethod");
    QTest::addColumn<bool>("dontAddWatches");
    QTest::addColumn<QString>("childMethod"); // empty: not watched at all
    QTest::newRow("polled, watches allowed") << QByteArray("Stat") << false << QStringLiteral("Stat");
    QTest::newRow("polled, no watches") << QByteArray("Stat") << true << QString();
    QTest::newRow("Qt watcher, watches allowed") << QByteArray("QFSWatch") << false << QStringLiteral("QFSWatch");
    QTest::newRow("Qt watcher, no watches") << QByteArray("QFSWatch") << true << QString();
}

void ZDirWatchTest::networkMountChild()
{
    // A child that a directory scan finds is treated as adding it directly.
    QFETCH(QByteArray, nfsMethod);
    QFETCH(bool, dontAddWatches);
    QFETCH(QString, childMethod);
    const QString parent = path(QStringLiteral("parent"));
    const QString child = path(QStringLiteral("parent/nfs"));
    QVERIFY(QDir().mkpath(child));
    ZNetworkMounts *mounts = ZNetworkMounts::self();
    mounts->setPaths({ child }, ZNetworkMounts::NfsPaths);
    mounts->setEnabled(dontAddWatches);
    const QByteArray saved = qgetenv("ZDIRWATCH_NFSMETHOD");
    qputenv("ZDIRWATCH_NFSMETHOD", nfsMethod);

    // Each in a thread of its own, whose private watcher reads the method.
    struct Seen {
        bool contains = false;
        QString listing;
    } direct, scanned;
    const bool finished = inNewThread([&] {
        ZDirWatch watch;
        watch.addDir(child);
        direct = { watch.contains(child), listing() };
    }) && inNewThread([&] {
        ZDirWatch watch;
        watch.addDir(parent, ZDirWatch::WatchChildDirs);
        scanned = { watch.contains(child), listing() };
    });
    qputenv("ZDIRWATCH_NFSMETHOD", saved);
    mounts->setEnabled(false);
    mounts->setPaths({}, ZNetworkMounts::NfsPaths);
    QVERIFY(finished);

    QCOMPARE(scanned.contains, direct.contains);
    QCOMPARE(direct.contains, !childMethod.isEmpty());
    if (!childMethod.isEmpty()) {
        const QString line = QStringLiteral("Entry for %1, dir, using %2,").arg(child, childMethod);
        QVERIFY2(direct.listing.contains(line), qPrintable(direct.listing));
        QVERIFY2(scanned.listing.contains(line), qPrintable(scanned.listing));
    }
}

void ZDirWatchTest::deepMissingPath()
{
    // Ten thousand missing levels: each waits on its parent, and none of it
    // may cost a stack frame per level.
    QString deep = m_dir->path();
    for (int level = 0; level < 10000; ++level) {
        deep += QLatin1String("/a");
    }
    deep += QLatin1String("/file");
    {
        ZDirWatch watch;
        watch.addFile(deep);
        QVERIFY(watch.contains(deep));
        QCOMPARE(watch.ctime(deep), QDateTime::fromSecsSinceEpoch(-1));
        if (m_method == QLatin1String("QFSWatch")) {
            // The first level that exists is the one watched.
            const QString text = listing();
            QVERIFY(text.contains(QStringLiteral("Entry for %1, dir, using QFSWatch, has 0 clients").arg(m_dir->path())));
        }
        watch.removeFile(deep);
        QVERIFY(!watch.contains(deep));
        // Every level it waited on went with it.
        QCOMPARE(listing().trimmed(), QStringLiteral("Entries watched:\n  None."));
        watch.addFile(deep); // and once more for the destructor
    }
    QCOMPARE(listing().trimmed(), QStringLiteral("Entries watched:\n  None."));
}

namespace
{
// The number of kernel watches in each inotify instance of this process.
QList<int> inotifyWatches()
{
    QList<int> counts;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::Files | QDir::System)) {
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() != QLatin1String("anon_inode:inotify")
            && !QFile::symLinkTarget(fds.filePath(fd)).endsWith(QLatin1String("inotify"))) {
            continue;
        }
        QFile info(QStringLiteral("/proc/self/fdinfo/") + fd);
        if (info.open(QIODevice::ReadOnly)) {
            counts.append(int(info.readAll().count("inotify wd:")));
        }
    }
    return counts;
}
} // namespace

void ZDirWatchTest::manyChildren()
{
    // A QFileSystemWatcher looks through all it holds for every path it is
    // given or gives back, so the cost of one that holds all paths grows
    // with their square: no Qt watcher may hold more than a few thousand.
    const int files = 12000;
    const QString dir = path(QStringLiteral("many"));
    QVERIFY(QDir().mkpath(dir));
    for (int i = 0; i < files; ++i) {
        QVERIFY(writeFile(dir + QStringLiteral("/f%1").arg(i)));
    }
    const QString last = dir + QStringLiteral("/f%1").arg(files - 1);
    const QList<int> before = m_method == QLatin1String("QFSWatch") ? inotifyWatches() : QList<int>();
    {
        ZDirWatch watch;
        WatchRecorder recorder(&watch);
        watch.addDir(dir, ZDirWatch::WatchChildFiles);
        QVERIFY(watch.contains(last));
        if (m_method == QLatin1String("QFSWatch")) {
            const QList<int> counts = inotifyWatches();
            int total = 0;
            for (int count : counts) {
                total += count;
                QVERIFY2(count <= 5000, qPrintable(QStringLiteral("one inotify instance holds %1 watches").arg(count)));
            }
            QVERIFY2(total >= files + 1, qPrintable(QStringLiteral("%1 watches for %2 files").arg(total).arg(files)));
        }
        QVERIFY(bumpTime(last));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.events, QStringList{ QLatin1String("dirty ") + last }, eventTimeout);
    }
    // All given back when the watch goes.
    if (m_method == QLatin1String("QFSWatch")) {
        int total = 0;
        for (int count : inotifyWatches()) {
            total += count;
        }
        int totalBefore = 0;
        for (int count : before) {
            totalBefore += count;
        }
        QCOMPARE(total, totalBefore);
    }
}

void ZDirWatchTest::directoryRenamedAway_data()
{
    QTest::addColumn<bool>("replaced");
    QTest::newRow("renamed away") << false;
    QTest::newRow("renamed away and replaced") << true;
}

void ZDirWatchTest::directoryRenamedAway()
{
    // Nothing changes inside the directory: only the rename tells.
    QFETCH(bool, replaced);
    const QString dir = path(QStringLiteral("d"));
    const QString moved = path(QStringLiteral("d2"));
    QVERIFY(QDir().mkpath(dir));
    ZDirWatch watch;
    WatchRecorder recorder(&watch);
    watch.addDir(dir);
    QVERIFY(QDir().rename(dir, moved));
    QStringList expected{ QLatin1String("deleted ") + dir };
    QTRY_COMPARE_WITH_TIMEOUT(recorder.events, expected, eventTimeout);
    if (!replaced) {
        QVERIFY(settle(watch, recorder));
        QCOMPARE(recorder.events, expected);
        return;
    }
    // mkdir d; mv d2 d/child
    QVERIFY(QDir().mkpath(dir));
    expected << QLatin1String("created ") + dir;
    QTRY_COMPARE_WITH_TIMEOUT(recorder.events, expected, eventTimeout);
    QVERIFY(QDir().rename(moved, dir + QLatin1String("/child")));
    expected << QLatin1String("dirty ") + dir;
    QTRY_COMPARE_WITH_TIMEOUT(recorder.events, expected, eventTimeout);
    QVERIFY(settle(watch, recorder));
    QCOMPARE(recorder.events, expected);
}

void ZDirWatchTest::nameNotInLocalEncoding()
{
    // Bytes that are not UTF-8 come out of QString as U+FFFD, which names
    // another file: such a path is refused, and said so, once.
    const QString dir = path(QStringLiteral("d"));
    QVERIFY(QDir().mkpath(dir));
    const QByteArray badName = QFile::encodeName(dir) + "/bad\xff\xfename";
    const int fd = ::open(badName.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    QVERIFY(fd >= 0);
    ::close(fd);
    const QString bad = QFile::decodeName(badName);
    const QRegularExpression warning(QStringLiteral("^Cannot watch .* its name is not valid in the local encoding"));

    ZDirWatch watch;
    WatchRecorder recorder(&watch);
    recordedMessages().clear();
    QTest::ignoreMessage(QtWarningMsg, warning);
    watch.addFile(bad);
    QVERIFY(!watch.contains(bad));
    QVERIFY2(recordedMessages().filter(warning).size() == 1, qPrintable(recordedMessages().join(QLatin1Char('\n'))));

    // Found inside a watched directory: refused the same way, and the
    // directory still reports what happens to it.
    recordedMessages().clear();
    QTest::ignoreMessage(QtWarningMsg, warning);
    watch.addDir(dir, ZDirWatch::WatchChildFiles);
    QVERIFY(watch.contains(dir));
    QVERIFY(!watch.contains(bad));
    QVERIFY2(recordedMessages().filter(warning).size() == 1, qPrintable(recordedMessages().join(QLatin1Char('\n')) + listing()));
    QCOMPARE(::unlink(badName.constData()), 0);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.events, QStringList{ QLatin1String("dirty ") + dir }, eventTimeout);
}

void ZDirWatchTest::changeWithinTheSameSecond()
{
    // The file system keeps nanoseconds: a change in the second of the last
    // look is a change. The times are ahead of the clock, so that they are
    // what the scan compares, and each stays in one second.
    const QString file = path(QStringLiteral("f"));
    QVERIFY(writeFile(file));
    const time_t second = time_t(QDateTime::currentSecsSinceEpoch() + 5000);
    const auto setTime = [&file, second](long nanoseconds) {
        const struct timespec times[2] = { { second, nanoseconds }, { second, nanoseconds } };
        return ::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0) == 0;
    };
    QVERIFY(setTime(100));
    ZDirWatch watch;
    WatchRecorder recorder(&watch);
    watch.addFile(file);
    QStringList expected;
    for (long nanoseconds : { 200L, 300000L, 999999999L }) {
        QVERIFY(setTime(nanoseconds));
        expected << QLatin1String("dirty ") + file;
        QTRY_COMPARE_WITH_TIMEOUT(recorder.events, expected, eventTimeout);
    }
    QCOMPARE(watch.ctime(file), QDateTime::fromSecsSinceEpoch(second));
}

int main(int argc, char **argv)
{
    // Empty in the process that is started by hand, which then only launches the children; set in
    // a child, which runs the tests. It is separate from ZDIRWATCH_METHOD, so setting that one by
    // hand does not turn the first process into a child.
    const QByteArray method = qgetenv("ZW6_DIRWATCHTEST_METHOD");
    if (method.isEmpty()) {
        QCoreApplication app(argc, argv);
        // Passed on without the program name, so that test names and options given on the command
        // line reach both children.
        QStringList arguments = QCoreApplication::arguments();
        arguments.removeFirst();
        int status = 0;
        // The second method runs even when the first has failed; one failure is enough to make the
        // final status 1.
        for (const char *each : { "QFSWatch", "Stat" }) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("ZW6_DIRWATCHTEST_METHOD"), QString::fromLatin1(each));
            env.insert(QStringLiteral("ZDIRWATCH_METHOD"), QString::fromLatin1(each));
            // Setting both intervals keeps the polling tests quick. It also gives the tests that
            // save and restore these variables a real value to put back.
            env.insert(QStringLiteral("ZDIRWATCH_POLLINTERVAL"), QStringLiteral("100"));
            env.insert(QStringLiteral("ZDIRWATCH_NFSPOLLINTERVAL"), QStringLiteral("300"));
            // Taken out so that the user's own setting cannot change the NFS method, which
            // nfsPathsArePolled() expects to be Stat.
            env.remove(QStringLiteral("ZDIRWATCH_NFSMETHOD"));
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.setProcessEnvironment(env);
            std::printf("=== watching with %s ===\n", each);
            // The child writes straight to the same output. Without the flush, the heading could
            // stay in this process's buffer and appear after the child's results.
            std::fflush(stdout);
            child.start(QCoreApplication::applicationFilePath(), arguments);
            // Waits without a limit, as the single tests have their own. A child that cannot be
            // started, crashes or returns anything but 0 counts as failed; qExec() returns a value
            // other than 0 when tests fail.
            if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
                std::printf("=== %s: failed ===\n", each);
                status = 1;
            }
        }
        return status;
    }
    QCoreApplication app(argc, argv);
    ZDirWatchTest test(QString::fromLatin1(method));
    return QTest::qExec(&test, argc, argv);
}

#include "zdirwatchtest.moc"
