/*
 * Checks the process-wide lists of network mount paths, the resolving of links below them, and the
 * file system types found from those lists or from the system. A settings file is written before
 * the shared ZNetworkMounts object is first asked for, since that object reads and corrects it on
 * creation. From then on init() puts the object back to known lists before each test, so tests may
 * change the lists freely. Options are not put back, so a test that stores one can affect those
 * after it. The later tests work with real links, real mounts and a helper process.
 */
#include <ZFileSystemType>
#include <ZNetworkMounts>

#include <QtCore/qdir.h>
#include <QtCore/qfile.h>
#include <QtCore/qprocess.h>
#include <QtCore/qsettings.h>
#include <QtCore/qstandardpaths.h>
#include <QtCore/qtemporarydir.h>
#include <QtTest/qtest.h>

class ZNetworkMountsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once before the first test, and init() before each test function and
    // again for each of its data rows.
    void initTestCase();
    void init();

    void storedListsAreNormalised();
    void pathsAndPrefixes_data();
    void pathsAndPrefixes();
    void addPathKeepsDuplicates();
    void anyListsInOrder();
    void optionForPath();
    void settingsReachOtherProcesses();
    void symlinkDirectory();
    void symlinkToNetworkMount();
    void symlinkCache();
    void typeFromSettings();
    void typeOfRealMounts_data();
    void typeOfRealMounts();
    void typeOfRamfs();
    void displayNames_data();
    void displayNames();

private:
    // The answer depends on HOME and on the test mode of QStandardPaths, so it is right only after
    // initTestCase() has set both.
    QString settingsFile() const;

    QTemporaryDir m_home;
    // Both lists are recorded in initTestCase(), because init() overwrites the shared object's
    // lists before the first test runs.
    QStringList m_nfsAtStart;
    QStringList m_nfsOnDiskAtStart;
};

QString ZNetworkMountsTest::settingsFile() const
{
    return QStandardPaths::writableLocation(QStandardPaths::ConfigLocation) + QLatin1String("/network_mounts");
}

void ZNetworkMountsTest::initTestCase()
{
    QVERIFY(m_home.isValid());
    // This has to happen before any path is looked up. It keeps the test away from the real user's
    // settings, and child processes inherit it.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    QStandardPaths::setTestModeEnabled(true);

    // Written before the process-wide object exists: creating it adds the
    // missing slash and writes the list back.
    QDir().mkpath(QFileInfo(settingsFile()).path());
    {
        // The inner block matters: QSettings writes its changes at the latest when it is
        // destroyed, so the file is complete before self() reads it.
        QSettings settings(settingsFile(), QSettings::IniFormat);
        // "/mnt/nfs" lacks its slash on purpose, while "/net/" already has one and must not get a
        // second.
        settings.setValue(QStringLiteral("NfsPaths"), QStringList{ QStringLiteral("/mnt/nfs"), QStringLiteral("/net/") });
        settings.setValue(QStringLiteral("SmbPaths"), QStringList{ QStringLiteral("/srv/smb/") });
    }
    ZNetworkMounts *mounts = ZNetworkMounts::self();
    QVERIFY(mounts);
    // One copy is taken from memory and one from the file, to show that the corrected list is not
    // only returned but also saved.
    m_nfsAtStart = mounts->paths(ZNetworkMounts::NfsPaths);
    mounts->sync();
    m_nfsOnDiskAtStart = QSettings(settingsFile(), QSettings::IniFormat).value(QStringLiteral("NfsPaths")).toStringList();
}

// Gives each test the same two NFS entries and one SMB entry, with the master switch off and both
// link lists empty. Stored options stay as the previous test left them.
void ZNetworkMountsTest::init()
{
    ZNetworkMounts *mounts = ZNetworkMounts::self();
    mounts->setEnabled(false);
    mounts->setPaths({ QStringLiteral("/mnt/nfs/"), QStringLiteral("/net/") }, ZNetworkMounts::NfsPaths);
    mounts->setPaths({ QStringLiteral("/srv/smb/") }, ZNetworkMounts::SmbPaths);
    mounts->setPaths({}, ZNetworkMounts::SymlinkDirectory);
    mounts->setPaths({}, ZNetworkMounts::SymlinkToNetworkMount);
    // Resolved links are remembered across tests, so answers from an earlier test's directories
    // are dropped here.
    mounts->clearCache();
}

// Uses the copies from initTestCase(). Asking the object now would prove nothing, since init() has
// just set the same lists.
void ZNetworkMountsTest::storedListsAreNormalised()
{
    const QStringList expected{ QStringLiteral("/mnt/nfs/"), QStringLiteral("/net/") };
    QCOMPARE(m_nfsAtStart, expected);
    QCOMPARE(m_nfsOnDiskAtStart, expected);
}

void ZNetworkMountsTest::pathsAndPrefixes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("slow");

    // The type is stored as an int, which test data can hold without registering a type;
    // pathsAndPrefixes() casts it back.
    const int nfs = ZNetworkMounts::NfsPaths;
    const int smb = ZNetworkMounts::SmbPaths;
    const int any = ZNetworkMounts::Any;
    // The stored entry is "/mnt/nfs/", yet the path without a slash must match as well.
    QTest::newRow("mount point itself") << QStringLiteral("/mnt/nfs") << nfs << true;
    QTest::newRow("below") << QStringLiteral("/mnt/nfs/a/b") << nfs << true;
    QTest::newRow("with slash") << QStringLiteral("/mnt/nfs/") << nfs << true;
    // The entry's closing slash prevents this match. A comparison with "/mnt/nfs" as a bare prefix
    // would accept it.
    QTest::newRow("longer name") << QStringLiteral("/mnt/nfsx") << nfs << false;
    QTest::newRow("parent") << QStringLiteral("/mnt") << nfs << false;
    QTest::newRow("second entry") << QStringLiteral("/net/host") << nfs << true;
    QTest::newRow("case matters") << QStringLiteral("/MNT/nfs/a") << nfs << false;
    // The path is in the SMB list, but only the list asked for is searched. The "any" row below
    // finds it by searching them together.
    QTest::newRow("other list") << QStringLiteral("/srv/smb/x") << nfs << false;
    QTest::newRow("smb") << QStringLiteral("/srv/smb/x") << smb << true;
    QTest::newRow("any") << QStringLiteral("/srv/smb/x") << any << true;
    // init() leaves this list empty, and an empty list matches nothing.
    QTest::newRow("empty list") << QStringLiteral("/x") << int(ZNetworkMounts::SymlinkDirectory) << false;
}

void ZNetworkMountsTest::pathsAndPrefixes()
{
    QFETCH(QString, path);
    QFETCH(int, type);
    QFETCH(bool, slow);
    // The master switch is off here, so a true result also shows that isSlowPath() looks at the
    // lists alone.
    QCOMPARE(ZNetworkMounts::self()->isSlowPath(path, ZNetworkMounts::ZNetworkMountsType(type)), slow);
}

// addPath() adds the missing slash and appends without looking for an equal entry, so the same
// path added twice is listed twice. setPaths() replaces the whole list and keeps the given order.
void ZNetworkMountsTest::addPathKeepsDuplicates()
{
    ZNetworkMounts *mounts = ZNetworkMounts::self();
    mounts->addPath(QStringLiteral("/srv/share"), ZNetworkMounts::SmbPaths);
    mounts->addPath(QStringLiteral("/srv/share"), ZNetworkMounts::SmbPaths);
    QCOMPARE(mounts->paths(ZNetworkMounts::SmbPaths),
             QStringList({ QStringLiteral("/srv/smb/"), QStringLiteral("/srv/share/"), QStringLiteral("/srv/share/") }));
    mounts->setPaths({ QStringLiteral("/a"), QStringLiteral("/b/") }, ZNetworkMounts::SmbPaths);
    QCOMPARE(mounts->paths(ZNetworkMounts::SmbPaths), QStringList({ QStringLiteral("/a/"), QStringLiteral("/b/") }));
}

void ZNetworkMountsTest::anyListsInOrder()
{
    ZNetworkMounts *mounts = ZNetworkMounts::self();
    mounts->setPaths({ QStringLiteral("/d") }, ZNetworkMounts::SymlinkDirectory);
    mounts->setPaths({ QStringLiteral("/l") }, ZNetworkMounts::SymlinkToNetworkMount);
    // The order is that of the types: NFS, SMB, link directories, then links to mounts. Each list
    // keeps its own order within that.
    QCOMPARE(mounts->paths(ZNetworkMounts::Any),
             QStringList({ QStringLiteral("/mnt/nfs/"), QStringLiteral("/net/"), QStringLiteral("/srv/smb/"),
                           QStringLiteral("/d/"), QStringLiteral("/l/") }));
    // A list stored under "Any" is not what paths(Any) reads.
    mounts->setPaths({ QStringLiteral("/any") }, ZNetworkMounts::Any);
    QVERIFY(!mounts->paths(ZNetworkMounts::Any).contains(QStringLiteral("/any/")));
}

// An option holds for a path only if the master switch is on, the path lies in one of the lists,
// and the option is not stored as false. The checks change one of these conditions at a time.
void ZNetworkMountsTest::optionForPath()
{
    ZNetworkMounts *mounts = ZNetworkMounts::self();
    const QString path = QStringLiteral("/mnt/nfs/x");
    // The checks for an option that is not stored need one that no earlier test has set, because
    // init() does not clear options.
    const auto option = ZNetworkMounts::ZDirWatchDontAddWatches;
    QVERIFY(!mounts->isEnabled());
    QVERIFY(!mounts->isOptionEnabledForPath(path, option));
    mounts->setEnabled(true);
    QVERIFY(mounts->isEnabled());
    // Not stored: counts as on for paths, but the caller's default elsewhere.
    QVERIFY(mounts->isOptionEnabledForPath(path, option));
    // The two calls differ only in the default they pass, and each gets its own default back.
    QVERIFY(!mounts->isOptionEnabled(option, false));
    QVERIFY(mounts->isOptionEnabled(option, true));
    // The switch is on, but this path is in no list.
    QVERIFY(!mounts->isOptionEnabledForPath(QStringLiteral("/home/x"), option));
    mounts->setOption(option, false);
    QVERIFY(!mounts->isOptionEnabledForPath(path, option));
    // Once a value is stored it wins over the caller's default, so true is ignored here.
    QVERIFY(!mounts->isOptionEnabled(option, true));
    mounts->setOption(option, true);
    QVERIFY(mounts->isOptionEnabledForPath(path, option));
}

void ZNetworkMountsTest::settingsReachOtherProcesses()
{
    ZNetworkMounts *mounts = ZNetworkMounts::self();
    mounts->setOption(ZNetworkMounts::StrongSideEffectsOptimizations, true);
    // QSettings may hold back its writes for a while; sync() forces them out so that the file can
    // be checked at once.
    mounts->sync();
    const QSettings onDisk(settingsFile(), QSettings::IniFormat);
    QCOMPARE(onDisk.value(QStringLiteral("StrongSideEffectsOptimizations")).toBool(), true);
    QCOMPARE(onDisk.value(QStringLiteral("SmbPaths")).toStringList(), QStringList{ QStringLiteral("/srv/smb/") });
}

namespace
{
// A directory of links, as an automounter's /net would hold: links/net -> server.
struct LinkFarm {
    // Owns the whole tree, which is deleted when the LinkFarm goes out of scope.
    QTemporaryDir dir;
    QString links;
    QString server;
    // A failed check inside the constructor could not end the calling test, so the result is kept
    // here and each test verifies it first.
    bool ok = false;

    LinkFarm()
    {
        links = dir.filePath(QStringLiteral("links"));
        server = dir.filePath(QStringLiteral("server"));
        // The steps build on each other, and the chain stops at the first that fails.
        // QFile::link() takes the target first and the name of the link second.
        ok = dir.isValid() && QDir().mkpath(links) && QDir().mkpath(server + QLatin1String("/docs"))
            && QFile::link(server, links + QLatin1String("/net"));
    }
};
} // namespace

// Here the listed entry is a directory that holds links. The first name below it is resolved and
// the rest is appended: for "links/net/docs", "net" leads to server and "/docs" follows, which
// gives "server/docs".
void ZNetworkMountsTest::symlinkDirectory()
{
    LinkFarm farm;
    QVERIFY(farm.ok);
    ZNetworkMounts *mounts = ZNetworkMounts::self();
    mounts->setPaths({ farm.links }, ZNetworkMounts::SymlinkDirectory);
    QCOMPARE(mounts->canonicalSymlinkPath(farm.links + QLatin1String("/net/docs")), farm.server + QLatin1String("/docs"));
    QCOMPARE(mounts->canonicalSymlinkPath(farm.links + QLatin1String("/net")), farm.server);
    // The listed directory itself has no name below it to resolve, so it comes back exactly as
    // given, with or without a closing slash.
    QCOMPARE(mounts->canonicalSymlinkPath(farm.links), farm.links);
    QCOMPARE(mounts->canonicalSymlinkPath(farm.links + QLatin1Char('/')), farm.links + QLatin1Char('/'));
    // Not a link: the path itself.
    QVERIFY(QDir().mkpath(farm.links + QLatin1String("/plain")));
    // "plain" is a real directory, so there is nothing to replace. "f" does not exist, and that
    // makes no difference.
    QCOMPARE(mounts->canonicalSymlinkPath(farm.links + QLatin1String("/plain/f")), farm.links + QLatin1String("/plain/f"));
    // Outside every list: untouched.
    QCOMPARE(mounts->canonicalSymlinkPath(QStringLiteral("/elsewhere/x")), QStringLiteral("/elsewhere/x"));
}

// Here the listed entry is itself the link, so the whole entry is replaced by its target and the
// rest of the path is appended.
void ZNetworkMountsTest::symlinkToNetworkMount()
{
    LinkFarm farm;
    QVERIFY(farm.ok);
    ZNetworkMounts *mounts = ZNetworkMounts::self();
    const QString link = farm.links + QLatin1String("/net");
    mounts->setPaths({ link }, ZNetworkMounts::SymlinkToNetworkMount);
    // "docs/a" was never created: only the link is read, and the remainder is carried over as
    // text.
    QCOMPARE(mounts->canonicalSymlinkPath(link + QLatin1String("/docs/a")), farm.server + QLatin1String("/docs/a"));
    QCOMPARE(mounts->canonicalSymlinkPath(link), farm.server);
    // An entry that is not a link resolves paths to themselves.
    mounts->setPaths({ farm.server }, ZNetworkMounts::SymlinkToNetworkMount);
    QCOMPARE(mounts->canonicalSymlinkPath(farm.server + QLatin1String("/docs")), farm.server + QLatin1String("/docs"));
}

// Follows one path while its link changes from server to other and back, so each answer shows
// whether it came from the cache or from the file system.
void ZNetworkMountsTest::symlinkCache()
{
    LinkFarm farm;
    QVERIFY(farm.ok);
    ZNetworkMounts *mounts = ZNetworkMounts::self();
    mounts->setPaths({ farm.links }, ZNetworkMounts::SymlinkDirectory);
    const QString path = farm.links + QLatin1String("/net/docs");
    QCOMPARE(mounts->canonicalSymlinkPath(path), farm.server + QLatin1String("/docs"));

    // Point the link elsewhere: the cached answer stays until clearCache().
    const QString other = farm.dir.filePath(QStringLiteral("other"));
    QVERIFY(QDir().mkpath(other));
    // Removing a symbolic link deletes the link and leaves its target alone, so server is still
    // there to be linked again.
    QVERIFY(QFile::remove(farm.links + QLatin1String("/net")));
    QVERIFY(QFile::link(other, farm.links + QLatin1String("/net")));
    QCOMPARE(mounts->canonicalSymlinkPath(path), farm.server + QLatin1String("/docs"));
    mounts->clearCache();
    // other has no "docs" directory, but the answer still ends in "/docs" because only the link is
    // looked up.
    QCOMPARE(mounts->canonicalSymlinkPath(path), other + QLatin1String("/docs"));

    // Without the cache every call asks the file system.
    mounts->setOption(ZNetworkMounts::SymlinkPathsUseCache, false);
    QVERIFY(QFile::remove(farm.links + QLatin1String("/net")));
    QVERIFY(QFile::link(farm.server, farm.links + QLatin1String("/net")));
    // The last answer given for this path was below other, so getting server back shows that the
    // cache was not used.
    QCOMPARE(mounts->canonicalSymlinkPath(path), farm.server + QLatin1String("/docs"));
    // Must be switched on again by hand, because init() leaves options alone and later tests would
    // otherwise run without the cache.
    mounts->setOption(ZNetworkMounts::SymlinkPathsUseCache, true);
}

void ZNetworkMountsTest::typeFromSettings()
{
    // The settings decide without asking the file system, master switch off.
    QVERIFY(!ZNetworkMounts::self()->isEnabled());
    QCOMPARE(ZFileSystemType::fileSystemType(QStringLiteral("/mnt/nfs/x")), ZFileSystemType::TypeNfs);
    // The path has no closing slash, so this also covers the mount point itself.
    QCOMPARE(ZFileSystemType::fileSystemType(QStringLiteral("/srv/smb")), ZFileSystemType::TypeSmb);
    // SMB is asked first.
    ZNetworkMounts::self()->addPath(QStringLiteral("/mnt/nfs/smb"), ZNetworkMounts::SmbPaths);
    // This path lies below both "/mnt/nfs/" and "/mnt/nfs/smb/", so the result depends on which
    // list is asked first.
    QCOMPARE(ZFileSystemType::fileSystemType(QStringLiteral("/mnt/nfs/smb/y")), ZFileSystemType::TypeSmb);
    // In no list and not on the disk either, so the type is unknown, which differs from TypeOther
    // for a file system that was found but has no type of its own.
    QCOMPARE(ZFileSystemType::fileSystemType(QStringLiteral("/nonexistent/path/x")), ZFileSystemType::TypeUnknown);
}

void ZNetworkMountsTest::typeOfRealMounts_data()
{
    QTest::addColumn<QString>("path");
    // The types behind these paths vary between machines, so the rows name no expected type; the
    // test finds it out when it runs.
    QTest::newRow("root") << QStringLiteral("/");
    QTest::newRow("shm") << QStringLiteral("/dev/shm");
    QTest::newRow("proc") << QStringLiteral("/proc");
    QTest::newRow("temp") << QDir::tempPath();
}

void ZNetworkMountsTest::typeOfRealMounts()
{
    QFETCH(QString, path);
    if (!QFileInfo::exists(path)) {
        QSKIP("not present on this machine");
    }
    // What the system's own tool calls the file system.
    QProcess stat;
    // "-f" asks about the file system instead of the file, and "%T" prints its type as a readable
    // name. If the tool cannot be started, waitForFinished() returns false and the test fails
    // there.
    stat.start(QStringLiteral("stat"), { QStringLiteral("-f"), QStringLiteral("-c"), QStringLiteral("%T"), path });
    QVERIFY(stat.waitForFinished(10000));
    const QString name = QString::fromLocal8Bit(stat.readAllStandardOutput()).trimmed();
    // Without this check an empty name would be looked up below and quietly become TypeOther.
    QVERIFY2(!name.isEmpty(), qPrintable(QString::fromLocal8Bit(stat.readAllStandardError())));

    // Several names share a type: "autofs" counts as NFS, and "smb", "smb2" and "cifs" all count
    // as SMB.
    const QHash<QString, ZFileSystemType::Type> known{
        { QStringLiteral("nfs"), ZFileSystemType::TypeNfs },       { QStringLiteral("autofs"), ZFileSystemType::TypeNfs },
        { QStringLiteral("smb"), ZFileSystemType::TypeSmb },       { QStringLiteral("smb2"), ZFileSystemType::TypeSmb },
        { QStringLiteral("cifs"), ZFileSystemType::TypeSmb },      { QStringLiteral("msdos"), ZFileSystemType::TypeFat },
        { QStringLiteral("ramfs"), ZFileSystemType::TypeRamfs },   { QStringLiteral("ntfs"), ZFileSystemType::TypeNtfs },
        { QStringLiteral("exfat"), ZFileSystemType::TypeExfat },   { QStringLiteral("fuseblk"), ZFileSystemType::TypeFuse },
        { QStringLiteral("fuse"), ZFileSystemType::TypeFuse },
    };
    // Names outside the table, such as "tmpfs" or "proc", are expected to be TypeOther.
    const ZFileSystemType::Type expected = known.value(name, ZFileSystemType::TypeOther);
    QCOMPARE(ZFileSystemType::fileSystemType(path), expected);
}

void ZNetworkMountsTest::typeOfRamfs()
{
    // A file system with a magic number of its own, mounted for real in a
    // helper's own namespaces.
    QTemporaryDir mountPoint;
    QVERIFY(mountPoint.isValid());
    // The mount is visible only inside the helper's namespaces, so the helper has to ask for the
    // type itself and print the answer.
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_home.path()); // no settings of the machine's user
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(DIRWATCHPROBE_PATH), { QStringLiteral("ramfs"), mountPoint.path() });
    QVERIFY(probe.waitForFinished(60000));
    // Read before the exit code is looked at, because the skip message quotes it.
    const QString errors = QString::fromLocal8Bit(probe.readAllStandardError()).trimmed();
    // Exit code 77 means that the helper could not set up the mount, which leaves nothing to test.
    // Any other code than 0 fails the check below.
    if (probe.exitCode() == 77) {
        QSKIP(qPrintable(QLatin1String("no mount namespace for a ramfs here: ") + errors));
    }
    QCOMPARE(probe.exitCode(), 0);
    // The helper prints the type's number and its display name. The number is taken from the enum
    // here, so renumbering the types does not break the comparison.
    QCOMPARE(QString::fromLocal8Bit(probe.readAllStandardOutput()).trimmed(),
             QStringLiteral("%1 RAMFS").arg(int(ZFileSystemType::TypeRamfs)));
}

void ZNetworkMountsTest::displayNames_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::newRow("unknown") << int(ZFileSystemType::TypeUnknown) << QStringLiteral("Unknown");
    QTest::newRow("nfs") << int(ZFileSystemType::TypeNfs) << QStringLiteral("NFS");
    QTest::newRow("smb") << int(ZFileSystemType::TypeSmb) << QStringLiteral("SMB");
    QTest::newRow("fat") << int(ZFileSystemType::TypeFat) << QStringLiteral("FAT");
    QTest::newRow("ramfs") << int(ZFileSystemType::TypeRamfs) << QStringLiteral("RAMFS");
    QTest::newRow("other") << int(ZFileSystemType::TypeOther) << QStringLiteral("Other");
    QTest::newRow("ntfs") << int(ZFileSystemType::TypeNtfs) << QStringLiteral("NTFS");
    QTest::newRow("exfat") << int(ZFileSystemType::TypeExfat) << QStringLiteral("ExFAT");
    QTest::newRow("fuse") << int(ZFileSystemType::TypeFuse) << QStringLiteral("FUSE");
    // 99 matches none of the types and must give an empty name, not "Unknown" or "Other".
    QTest::newRow("outside") << 99 << QString();
}

void ZNetworkMountsTest::displayNames()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    // QString compares a null string and an empty one as equal, so either passes for the row
    // outside the enum.
    QCOMPARE(ZFileSystemType::fileSystemName(ZFileSystemType::Type(type)), name);
}

QTEST_GUILESS_MAIN(ZNetworkMountsTest)

#include "znetworkmountstest.moc"
