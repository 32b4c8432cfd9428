/*
 * Checks the search for plug-ins, findPlugins and findPluginById of ZPluginMetaData, against
 * static plug-ins and library files it lays out itself. The static plug-ins are registered once
 * for the process, while the files are copied into a new temporary directory before a test
 * function or data row runs. The order of the library paths and the names given to the copies
 * decide what a search should return, so the expected lists below follow directly from init(). Log
 * messages are checked as well, since a skipped file shows up nowhere else.
 */
#include "testplugins.h"

#include <ZPluginMetaData>

#include <QCoreApplication>
#include <QDateTime>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// These are the functions that Q_PLUGIN_METADATA generates in a static plug-in, named after the
// class, so renaming a class there breaks the link here. They are declared outside the unnamed
// namespace because a declaration inside it would name a different function.
extern const QStaticPlugin qt_static_plugin_StaticFactory();
extern const QStaticPlugin qt_static_plugin_StaticPlain();
extern const QStaticPlugin qt_static_plugin_StaticNoMeta();

namespace
{
// The same string stands for a sub-folder and for a file name prefix: a file belongs to it as
// zw6test/parts/beta.so or as libplugins_zw6test_parts_alpha.so.
QString partsDirectory()
{
    return QStringLiteral("zw6test/parts");
}

// Keeps the order and the duplicates of the search result, since the tests check both.
QStringList ids(const QList<ZPluginMetaData> &plugins)
{
    QStringList result;
    for (const ZPluginMetaData &plugin : plugins) {
        result.append(plugin.pluginId());
    }
    return result;
}

// Takes a copy, so the caller's list keeps its order. It is used where the order of files within a
// folder is not part of the expectation.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Returns the first match as a pointer into the list, or null. The list must outlive the pointer,
// so do not pass a temporary.
const ZPluginMetaData *findById(const QList<ZPluginMetaData> &plugins, const QString &id)
{
    for (const ZPluginMetaData &plugin : plugins) {
        if (plugin.pluginId() == id) {
            return &plugin;
        }
    }
    return nullptr;
}

bool setModified(const QString &path, const QDateTime &time)
{
    // Setting a file time needs an open file. ReadWrite does not truncate, so the library's
    // content stays as it is.
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime);
}

// Replaces @p path by a copy of the built plug-in @p name under a new inode,
// as a package update would, so nothing that mapped the old file sees it.
bool replaceWith(const QString &name, const QString &path)
{
    // The staged copy lies in the target's own folder, so the rename stays within one file system
    // and swaps the file in a single step.
    const QString staged = path + QLatin1String(".new");
    // QFile::copy refuses to overwrite, so a staged file left behind would make the copy fail.
    QFile::remove(staged);
    // std::rename replaces an existing target, which QFile::rename does not do.
    return QFile::copy(TestPlugins::built(name), staged) && std::rename(qPrintable(staged), qPrintable(path)) == 0;
}
} // namespace

// Groups the tests with the directory layout they share. The slots rely on init() having filled
// the members, and on the static registrations made in initTestCase().
class ZPluginDiscoveryTest : public QObject
{
    Q_OBJECT

private:
    // Owns the directory on disk: assigning a new one deletes the previous one with its content.
    // m_lib1 and m_lib2 are paths below it and become stale with it.
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_lib1;
    QString m_lib2;

    // Builds a path only; nothing is created or checked.
    QString lib1(const QString &name) const { return m_lib1 + QLatin1Char('/') + name; }
    QString lib2(const QString &name) const { return m_lib2 + QLatin1Char('/') + name; }

private Q_SLOTS:
    // Runs once before the other tests. The registrations are not undone, so the tests have to
    // count with the static ids a, b, beta and nometa in the parts directory.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Registered in reverse order, and "b" twice: the second one stays.
        zRegisterStaticPluginFunction(QStringLiteral("b"), partsDirectory(), qt_static_plugin_StaticNoMeta());
        zRegisterStaticPluginFunction(QStringLiteral("b"), partsDirectory(), qt_static_plugin_StaticPlain());
        zRegisterStaticPluginFunction(QStringLiteral("a"), partsDirectory(), qt_static_plugin_StaticFactory());
        // Shares its id with the beta.so files, which shows how a search treats a static plug-in
        // and a file of the same id.
        zRegisterStaticPluginFunction(QStringLiteral("beta"), partsDirectory(), qt_static_plugin_StaticPlain());
        // Has no metadata document, so findPlugins lists it only when empty metadata is allowed.
        zRegisterStaticPluginFunction(QStringLiteral("nometa"), partsDirectory(), qt_static_plugin_StaticNoMeta());
        // Lies in another directory and must not turn up in a search of the parts directory.
        zRegisterStaticPluginFunction(QStringLiteral("elsewhere"), QStringLiteral("zw6test/other"),
                                      qt_static_plugin_StaticPlain());
    }

    // A fresh layout for every test, so that no library loaded by one test
    // is seen by another: two library paths, both layouts, and files that
    // only look like plug-ins.
    void init()
    {
        // The new directory is made before the assignment deletes the old one, so two successive
        // layouts do not share a path.
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(m_root->isValid());
        m_lib1 = m_root->filePath(QStringLiteral("lib1"));
        m_lib2 = m_root->filePath(QStringLiteral("lib2"));
        const QString alpha = QStringLiteral("libplugins_zw6test_parts_alpha.so");
        // install() returns an empty string on failure, hence the negated checks.
        QVERIFY(!TestPlugins::install(alpha, lib1(alpha)).isEmpty());
        QVERIFY(!TestPlugins::install(QStringLiteral("libplugins_zw6test_parts_plain.so"),
                                      lib1(QStringLiteral("libplugins_zw6test_parts_plain.so")))
                     .isEmpty());
        // The alpha library again, under a name that places it in zw6test/other. Its expected id
        // comes from the file name, not from the content.
        QVERIFY(!TestPlugins::install(alpha, lib1(QStringLiteral("libplugins_zw6test_other_gamma.so"))).isEmpty());
        // Text in a file with a library's name: skipped by default, yet listed when empty metadata
        // is allowed.
        QVERIFY(TestPlugins::writeFile(lib1(QStringLiteral("libplugins_zw6test_parts_broken.so")), "no library"));
        // A real plug-in with the wrong suffix, which is expected in no result, not even with
        // empty metadata allowed.
        QVERIFY(!TestPlugins::install(alpha, lib1(QStringLiteral("libplugins_zw6test_parts_notes.txt"))).isEmpty());
        QVERIFY(
            !TestPlugins::install(QStringLiteral("beta.so"), lib1(QStringLiteral("zw6test/parts/beta.so"))).isEmpty());
        QVERIFY(!TestPlugins::install(QStringLiteral("nometa.so"), lib1(QStringLiteral("zw6test/parts/nometa.so")))
                     .isEmpty());
        // A different build of beta under the same id in the second library path. Its name, "Beta
        // (other copy)", tells the tests which of the two was found.
        QVERIFY(!TestPlugins::install(QStringLiteral("other/beta.so"), lib2(QStringLiteral("zw6test/parts/beta.so")))
                     .isEmpty());
        // The order matters: for a duplicate id the file in lib1 is expected to win.
        QCoreApplication::setLibraryPaths({ m_lib1, m_lib2 });
    }

    // Also runs after a failed test, so the application does not keep paths into a directory that
    // is about to be deleted.
    void cleanup() { QCoreApplication::setLibraryPaths({}); }

    void staticPluginsFirstThenFiles()
    {
        // Has to exist before the search, because it is the recorder that enables debug messages.
        LogRecorder log;
        const QList<ZPluginMetaData> plugins = ZPluginMetaData::findPlugins(partsDirectory());
        const QStringList found = ids(plugins);
        // Statics in id order ("nometa" has no document), then the files.
        QCOMPARE(found.mid(0, 3), QStringList({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("beta") }));
        // The first three entries are the static ones, so the files start at index 3. They are
        // sorted because the order of the two flat files is left open.
        QCOMPARE(sorted(found.mid(3)),
                 QStringList({ QStringLiteral("beta"), QStringLiteral("libplugins_zw6test_parts_alpha"),
                               QStringLiteral("libplugins_zw6test_parts_plain") }));

        const ZPluginMetaData &a = plugins.at(0);
        QVERIFY(a.isStaticPlugin());
        QCOMPARE(a.fileName(), QStringLiteral("zw6test/parts/a"));
        QCOMPARE(a.name(), QStringLiteral("Static factory"));
        QCOMPARE(plugins.at(1).name(), QStringLiteral("Plain")); // the second registration of "b"

        // Of the two files with the id beta the first library path wins.
        const ZPluginMetaData &beta = plugins.at(3 + found.mid(3).indexOf(QStringLiteral("beta")));
        // The lookup starts after the static entries, because the static beta at index 2 has the
        // same id. With the files alpha, plain, beta it finds 2 in the remainder and so takes
        // entry 3 + 2 = 5.
        QVERIFY(!beta.isStaticPlugin());
        QCOMPARE(beta.fileName(), lib1(QStringLiteral("zw6test/parts/beta.so")));
        QCOMPARE(beta.name(), QStringLiteral("Beta"));
        // Within a library path the flat files come before the sub-folder.
        QCOMPARE(found.last(), QStringLiteral("beta"));

        const QStringList debug = log.texts(QtDebugMsg);
        // The expected text has the form in which QDebug prints a string list, with quotes around
        // the paths.
        QVERIFY(debug.contains(QLatin1String("Checking for plugins in QList(\"") + m_lib1 + QLatin1String("\", \"")
                               + m_lib2 + QLatin1String("\")")));
        for (const QString &skipped : { lib1(QStringLiteral("libplugins_zw6test_parts_broken.so")),
                                        lib1(QStringLiteral("zw6test/parts/nometa.so")) }) {
            QVERIFY2(
                debug.contains(QLatin1Char('"') + skipped + QLatin1String("\" does not contain valid JSON metadata")),
                qPrintable(skipped));
        }
    }

    void directorySelectsFiles_data()
    {
        // Expected are the ids of files alone; the test leaves out static plug-ins before it
        // compares.
        QTest::addColumn<QString>("searched");
        QTest::addColumn<QStringList>("expected");

        const QString alpha = QStringLiteral("libplugins_zw6test_parts_alpha");
        const QString plain = QStringLiteral("libplugins_zw6test_parts_plain");
        const QString gamma = QStringLiteral("libplugins_zw6test_other_gamma");
        QTest::newRow("directory") << partsDirectory() << QStringList({ QStringLiteral("beta"), alpha, plain });
        QTest::newRow("trailing slash") << QStringLiteral("zw6test/parts/")
                                        << QStringList({ QStringLiteral("beta"), alpha, plain });
        QTest::newRow("other directory") << QStringLiteral("zw6test/other") << QStringList({ gamma });
        // With an empty directory the files lying directly in a library path match, whatever
        // prefix they carry. Beta is missing because it lies in a sub-folder.
        QTest::newRow("empty: every flat file") << QString() << QStringList({ gamma, alpha, plain });
        QTest::newRow("nothing there") << QStringLiteral("zw6test/none") << QStringList();
    }

    void directorySelectsFiles()
    {
        QFETCH(QString, searched);
        QFETCH(QStringList, expected);

        QStringList files;
        for (const ZPluginMetaData &plugin : ZPluginMetaData::findPlugins(searched)) {
            if (!plugin.isStaticPlugin()) {
                files.append(plugin.pluginId());
            }
        }
        // Both sides are sorted, so a row may list its ids in any order.
        QCOMPARE(sorted(files), sorted(expected));
    }

    void allowEmptyMetaData()
    {
        const QList<ZPluginMetaData> plugins
            = ZPluginMetaData::findPlugins(partsDirectory(), {}, ZPluginMetaData::AllowEmptyMetaData);
        const QStringList found = ids(plugins);
        // The static nometa now joins as the fourth entry, which moves the files from index 3 to
        // index 4.
        QCOMPARE(found.mid(0, 4),
                 QStringList(
                     { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("beta"), QStringLiteral("nometa") }));
        QVERIFY(plugins.at(3).isStaticPlugin());
        QVERIFY(plugins.at(3).rawData().isEmpty());
        // Files without a document are admitted too, named after their file.
        const QStringList files = sorted(found.mid(4));
        // The text file named broken is admitted here, while the one ending in .txt is still left
        // out.
        QCOMPARE(files,
                 QStringList({ QStringLiteral("beta"), QStringLiteral("libplugins_zw6test_parts_alpha"),
                               QStringLiteral("libplugins_zw6test_parts_broken"),
                               QStringLiteral("libplugins_zw6test_parts_plain"), QStringLiteral("nometa") }));
    }

    void filter()
    {
        const QString firstBeta = lib1(QStringLiteral("zw6test/parts/beta.so"));
        QStringList offered;
        // The filter notes the file names it is shown and rejects the static plug-ins and the beta
        // in lib1.
        const QList<ZPluginMetaData> plugins
            = ZPluginMetaData::findPlugins(partsDirectory(), [&](const ZPluginMetaData &plugin) {
                  offered.append(plugin.fileName());
                  return !plugin.isStaticPlugin() && plugin.fileName() != firstBeta;
              });
        // The rejected first beta does not hide the second one.
        const ZPluginMetaData *beta = findById(plugins, QStringLiteral("beta"));
        QVERIFY(beta);
        QCOMPARE(beta->fileName(), lib2(QStringLiteral("zw6test/parts/beta.so")));
        QCOMPARE(beta->name(), QStringLiteral("Beta (other copy)"));
        // What remains is alpha, plain and the beta of lib2.
        QCOMPARE(plugins.size(), 3);
        QVERIFY(offered.contains(QStringLiteral("zw6test/parts/a")));
        QVERIFY(!offered.contains(QStringLiteral("zw6test/parts/nometa"))); // invalid ones are not offered
    }

    // The steps build on one another: an early search fills the cache, and the later ones change
    // the file or its time and check whether the cached record is still used.
    void metaDataCache()
    {
        const auto options = ZPluginMetaData::CacheMetaData;
        const QString path = lib1(QStringLiteral("zw6test/parts/beta.so"));
        // Looks for the path rather than the id, since the static plug-in and the copy in lib2 are
        // called beta too. The fallback text makes a failed comparison readable.
        const auto betaName = [&](ZPluginMetaData::ZPluginMetaDataOptions searchOptions) {
            const QList<ZPluginMetaData> plugins = ZPluginMetaData::findPlugins(partsDirectory(), {}, searchOptions);
            for (const ZPluginMetaData &plugin : plugins) {
                if (plugin.fileName() == path) {
                    return plugin.name();
                }
            }
            return QStringLiteral("(not found)");
        };

        // An hour back is clearly apart from the times set later, so no comparison hangs on the
        // clock's resolution.
        const QDateTime past = QDateTime::currentDateTime().addSecs(-3600);
        QVERIFY(setModified(path, past));
        const QList<ZPluginMetaData> first = ZPluginMetaData::findPlugins(partsDirectory(), {}, options);
        QCOMPARE(betaName(options), QStringLiteral("Beta"));
        QCOMPARE(ZPluginMetaData::findPlugins(partsDirectory(), {}, options), first);

        // New content with the old time: the cache answers, an uncached search reads the file.
        QVERIFY(replaceWith(QStringLiteral("other/beta.so"), path));
        // The copy got a new time when it was made. Setting the old one again leaves the content
        // as the difference.
        QVERIFY(setModified(path, past));
        QCOMPARE(betaName(options), QStringLiteral("Beta"));
        QCOMPARE(betaName({}), QStringLiteral("Beta (other copy)"));

        // Touched: read again.
        QVERIFY(setModified(path, QDateTime::currentDateTime().addSecs(5)));
        QCOMPARE(betaName(options), QStringLiteral("Beta (other copy)"));

        // Records read with other options do not answer for a search that admits more.
        const QList<ZPluginMetaData> allowing
            = ZPluginMetaData::findPlugins(partsDirectory(), {}, options | ZPluginMetaData::AllowEmptyMetaData);
        const ZPluginMetaData *nometa = nullptr;
        for (const ZPluginMetaData &plugin : allowing) {
            if (!plugin.isStaticPlugin() && plugin.pluginId() == QLatin1String("nometa")) {
                nometa = &plugin;
            }
        }
        // The cached searches above skipped nometa.so. If their records were reused here, the
        // library would be missing.
        QVERIFY(nometa);
        QCOMPARE(nometa->fileName(), lib1(QStringLiteral("zw6test/parts/nometa.so")));
    }

    void findPluginById_data()
    {
        QTest::addColumn<QString>("id");
        // Passed as a plain int and turned back into options by the test, so the option type needs
        // no registration with QTest.
        QTest::addColumn<int>("options");
        QTest::addColumn<QString>("fileName"); // relative to the temporary root, or the static name
        QTest::addColumn<bool>("isStatic");
        QTest::addColumn<bool>("valid");

        // There is a static beta as well; the file is expected to be preferred.
        QTest::newRow("sub-folder layout") << "beta" << 0 << "lib1/zw6test/parts/beta.so" << false << true;
        // The short id and the whole base name in the next row lead to the same flat file.
        QTest::newRow("flat layout") << "alpha" << 0 << "lib1/libplugins_zw6test_parts_alpha.so" << false << true;
        QTest::newRow("flat layout, whole file name")
            << "libplugins_zw6test_parts_alpha" << 0 << "lib1/libplugins_zw6test_parts_alpha.so" << false << true;
        QTest::newRow("static only") << "a" << 0 << "zw6test/parts/a" << true << true;
        // The library is refused for want of a document, so the static plug-in is returned. It has
        // none either, hence a file name together with an invalid result.
        QTest::newRow("library without document, static fallback")
            << "nometa" << 0 << "zw6test/parts/nometa" << true << false;
        QTest::newRow("library without document, allowed")
            << "nometa" << int(ZPluginMetaData::AllowEmptyMetaData) << "lib1/zw6test/parts/nometa.so" << false << true;
        QTest::newRow("missing") << "nothing" << 0 << QString() << false << false;
        QTest::newRow("static of another directory") << "elsewhere" << 0 << QString() << false << false;
    }

    // An id with a path in it reaches no library outside the plug-in
    // directory, not even one of another plug-in directory.
    void findPluginByIdTakesPlainNames_data()
    {
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("id");
        // Joined to the directory, this id would lead to the existing beta.so, and so would the
        // one in the next row. An invalid result therefore means that the id was refused, not that
        // the file was absent.
        QTest::newRow("dot-dot") << partsDirectory() << "../parts/beta";
        QTest::newRow("slash") << "zw6test"
                               << "parts/beta";
        QTest::newRow("dot-dot without slash") << partsDirectory() << "..beta";
    }

    void findPluginByIdTakesPlainNames()
    {
        QFETCH(QString, directory);
        QFETCH(QString, id);
        // Must come before the call. The test also fails if the warning does not appear.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Not a plug-in id:")));
        const ZPluginMetaData md = ZPluginMetaData::findPluginById(directory, id);
        QVERIFY2(!md.isValid(), qPrintable(md.fileName()));
    }

    void findPluginById()
    {
        QFETCH(QString, id);
        QFETCH(int, options);
        QFETCH(QString, fileName);
        QFETCH(bool, isStatic);
        QFETCH(bool, valid);

        const ZPluginMetaData md = ZPluginMetaData::findPluginById(
            partsDirectory(), id,
            ZPluginMetaData::ZPluginMetaDataOptions(ZPluginMetaData::ZPluginMetaDataOption(options)));
        QCOMPARE(md.isValid(), valid);
        QCOMPARE(md.isStaticPlugin(), isStatic);
        // Static plug-ins have a name that is not a path on disk, and a missing plug-in has none.
        // Only files are looked up below the temporary root.
        const QString expectedFile = isStatic || fileName.isEmpty() ? fileName : m_root->filePath(fileName);
        QCOMPARE(md.fileName(), expectedFile);
    }
};

QTEST_GUILESS_MAIN(ZPluginDiscoveryTest)

#include "zplugindiscoverytest.moc"
