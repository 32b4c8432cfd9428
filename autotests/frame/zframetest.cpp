#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <ZCommons>
#include <ZRuntimePlatform>

class ZFrameTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void version();
    void runtimePlatform_data();
    void runtimePlatform();
    void catalogueCascade_data();
    void catalogueCascade();
    void languageChangeWithSameLocale();
    void lateLoadFromWorkerThread();
    void pendingCataloguesInstalledOnRequest();
    void catalogueBesideLinkedLibrary();

private:
    // Runs @p program with the locale set to @p lang, the catalogue root of
    // the data locations holding exactly the catalogues of @p tags, and a copy
    // of the library in a prefix of its own whose data directory holds those
    // of @p besideLibrary ("tag", or "tag=other" for the catalogue of other
    // laid out as tag's); returns its standard output.
    // With LinkedLibrary the prefix holds only a symbolic link to the copy,
    // which lives with those catalogues in a prefix of its own.
    enum LibraryPlacement { CopiedLibrary, LinkedLibrary };
    QString runProbe(const QString &program, const QString &lang, const QStringList &tags,
                     const QStringList &arguments = {}, const QStringList &besideLibrary = {},
                     LibraryPlacement placement = CopiedLibrary);
};

void ZFrameTest::version()
{
    QCOMPARE(ZCommons::version(), 0x060200u);
    QCOMPARE(ZCommons::versionString(), QStringLiteral("6.2.0"));
    QCOMPARE(ZCommons::version(), unsigned(ZW6COMMONS_VERSION));
}

void ZFrameTest::runtimePlatform_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("set");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("unset") << QByteArray() << false << QStringList();
    QTest::newRow("empty") << QByteArray() << true << QStringList();
    QTest::newRow("one") << QByteArray("phone") << true << QStringList{ QStringLiteral("phone") };
    QTest::newRow("empty parts dropped") << QByteArray("phone::tablet:") << true
                                         << QStringList{ QStringLiteral("phone"), QStringLiteral("tablet") };
    QTest::newRow("only separators") << QByteArray(":::") << true << QStringList();
    QTest::newRow("local 8-bit") << QByteArray("t\xc3\xa4v") << true << QStringList{ QString::fromUtf8("t\xc3\xa4v") };
}

void ZFrameTest::runtimePlatform()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, set);
    QFETCH(QStringList, expected);

    if (set) {
        qputenv("LUMEN_PLATFORM", value);
    } else {
        qunsetenv("LUMEN_PLATFORM");
    }
    QCOMPARE(ZRuntimePlatform::runtimePlatform(), expected);
    qunsetenv("LUMEN_PLATFORM");
}

namespace
{
// Copies the probe catalogue @p source to where the catalogue of @p tag lives below @p dataDir.
bool layOutCatalogue(const QString &dataDir, const QString &tag, const QString &source)
{
    const QString dir = dataDir + QLatin1String("/locale/") + tag + QLatin1String("/LC_MESSAGES");
    const QString file = QLatin1String(PROBE_CATALOGUE_DIR "/") + source + QLatin1String(".qm");
    if (!QDir().mkpath(dir) || !QFile::copy(file, dir + QLatin1String("/zcommons6_qt.qm"))) {
        qWarning("cannot lay out the catalogue of %s", qPrintable(tag));
        return false;
    }
    return true;
}
} // namespace

QString ZFrameTest::runProbe(const QString &program, const QString &lang, const QStringList &tags,
                             const QStringList &arguments, const QStringList &besideLibrary, LibraryPlacement placement)
{
    QTemporaryDir root;
    QTemporaryDir home;
    QTemporaryDir prefix;
    QTemporaryDir realPrefix;
    if (!root.isValid() || !home.isValid() || !prefix.isValid() || !realPrefix.isValid()) {
        qWarning("cannot create temporary directories");
        return QString();
    }
    for (const QString &tag : tags) {
        if (!layOutCatalogue(root.path(), tag, tag)) {
            return QString();
        }
    }
    // The probes find this copy of the library first, and so no catalogue
    // beside the build's own library.
    const QString libDir = prefix.filePath(QStringLiteral(ZW6_LIBDIR));
    const QTemporaryDir &libraryPrefix = placement == LinkedLibrary ? realPrefix : prefix;
    const QString copy = libraryPrefix.filePath(QStringLiteral(ZW6_LIBDIR "/" ZW6_LIBRARY_SONAME));
    if (!QDir().mkpath(libDir) || !QDir().mkpath(QFileInfo(copy).path())
        || !QFile::copy(QStringLiteral(ZW6_LIBRARY_FILE), copy)
        || (placement == LinkedLibrary && !QFile::link(copy, libDir + QLatin1String("/" ZW6_LIBRARY_SONAME)))) {
        qWarning("cannot copy the library");
        return QString();
    }
    for (const QString &entry : besideLibrary) {
        const QStringList names = entry.split(QLatin1Char('='));
        if (!layOutCatalogue(libraryPrefix.filePath(QStringLiteral(ZW6_DATADIR)), names.constFirst(),
                             names.constLast())) {
            return QString();
        }
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANG"), lang);
    env.insert(QStringLiteral("LC_ALL"), lang);
    env.remove(QStringLiteral("LANGUAGE"));
    env.remove(QStringLiteral("LC_MESSAGES"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_DIRS"), root.path());
    env.insert(QStringLiteral("LD_LIBRARY_PATH"), libDir);

    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning("probe failed: %s", process.readAllStandardError().constData());
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

void ZFrameTest::catalogueCascade_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<QStringList>("besideLibrary");
    QTest::addColumn<QString>("expected"); // answering catalogue and number of translators

    const QString en = QStringLiteral("en");
    const QString de = QStringLiteral("de");
    const QString deDE = QStringLiteral("de_DE");
    const QString enUS = QStringLiteral("en_US");

    // English is always installed first, so any later catalogue answers first.
    QTest::newRow("de_DE, only de present") << "de_DE.UTF-8" << QStringList{ en, de } << QStringList() << "de 2";
    QTest::newRow("de_DE present wins over de")
        << "de_DE.UTF-8" << QStringList{ en, de, deDE } << QStringList() << "de_DE 2";
    QTest::newRow("de_AT through its BCP 47 name")
        << "de_AT.UTF-8" << QStringList{ en, de, QStringLiteral("de-AT") } << QStringList() << "de-AT 2";
    // en_US: en, then en_US, en-US, and finally the bare language en once more.
    QTest::newRow("en_US, only en present") << "en_US.UTF-8" << QStringList{ en, de } << QStringList() << "en 2";
    QTest::newRow("en_US present") << "en_US.UTF-8" << QStringList{ en, enUS } << QStringList() << "en_US 2";
    // C has no '_': after C and its BCP 47 name (en) nothing more is tried.
    QTest::newRow("C, BCP 47 name en") << "C" << QStringList{ en, de } << QStringList() << "en 2";
    QTest::newRow("C, neither C nor en") << "C" << QStringList{ de } << QStringList() << "untranslated 0";
    QTest::newRow("C with a C catalogue") << "C" << QStringList{ en, QStringLiteral("C") } << QStringList() << "C 2";
    QTest::newRow("nothing present") << "de_DE.UTF-8" << QStringList() << QStringList() << "untranslated 0";
    QTest::newRow("language only, no English") << "de_DE.UTF-8" << QStringList{ de } << QStringList() << "de 1";
    // Beside the library, after the data locations, catalogue by catalogue.
    QTest::newRow("beside the library") << "de_DE.UTF-8" << QStringList() << QStringList{ en, de } << "de 2";
    QTest::newRow("data locations first")
        << "de_DE.UTF-8" << QStringList{ deDE } << QStringList{ QStringLiteral("de_DE=de-AT"), en } << "de_DE 2";
}

void ZFrameTest::catalogueCascade()
{
    QFETCH(QString, lang);
    QFETCH(QStringList, tags);
    QFETCH(QStringList, besideLibrary);
    QFETCH(QString, expected);

    QCOMPARE(runProbe(QStringLiteral(CATALOGUE_PROBE), lang, tags, {}, besideLibrary), expected);
}

void ZFrameTest::languageChangeWithSameLocale()
{
    // An unchanged system locale loads nothing on a language change.
    const QString output
        = runProbe(QStringLiteral(CATALOGUE_PROBE), QStringLiteral("de_DE.UTF-8"),
                   { QStringLiteral("en"), QStringLiteral("de") }, { QStringLiteral("languagechange") });
    QCOMPARE(output, QStringLiteral("de 2\nde 2"));
}

void ZFrameTest::lateLoadFromWorkerThread()
{
    // The catalogues arrive through the application thread's event loop, not
    // in the worker that loaded the library.
    const QString output = runProbe(QStringLiteral(LATE_CATALOGUE_PROBE), QStringLiteral("de_DE.UTF-8"),
                                    { QStringLiteral("en"), QStringLiteral("de") });
    QCOMPARE(output, QStringLiteral("untranslated de"));
}

void ZFrameTest::pendingCataloguesInstalledOnRequest()
{
    // Asked on the application thread, the library installs the catalogues
    // left to the event loop at once, and the posted event adds none again.
    const QString output = runProbe(QStringLiteral(LATE_CATALOGUE_PROBE), QStringLiteral("de_DE.UTF-8"),
                                    { QStringLiteral("en"), QStringLiteral("de") }, { QStringLiteral("pending") });
    QCOMPARE(output, QStringLiteral("de 2\nde 2"));
}

void ZFrameTest::catalogueBesideLinkedLibrary()
{
    // A library reached through a symbolic link finds the catalogues where
    // the file itself was installed.
    const QString output = runProbe(QStringLiteral(CATALOGUE_PROBE), QStringLiteral("de_DE.UTF-8"), {}, {},
                                    { QStringLiteral("en"), QStringLiteral("de") }, LinkedLibrary);
    QCOMPARE(output, QStringLiteral("de 2"));
}

QTEST_GUILESS_MAIN(ZFrameTest)
#include "zframetest.moc"
