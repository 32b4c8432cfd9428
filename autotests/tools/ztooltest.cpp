#include "toolrunner.h"

#include <ZCommons>

// The command-line tool as a user runs it, with the catalogues of the build.
class ZToolTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void run_data();
    void run();
    void catalogueBesideLibrary();
};

void ZToolTest::run_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output"); // a regular expression for standard output and error together

    const QString version = ZCommons::versionString();
    QTest::newRow("version") << "C" << QStringList{ QStringLiteral("--version") } << 0
                             << QStringLiteral("^zcommons %1\\n$").arg(version);
    QTest::newRow("info") << "C" << QStringList{ QStringLiteral("info") } << 0
                          << QStringLiteral("Library version: +%1\\nRuntime platform: +phone, tablet\\n").arg(version);
    QTest::newRow("info in German") << "de_DE.UTF-8" << QStringList{ QStringLiteral("info") } << 0
                                    << QStringLiteral("Version der Bibliothek: +%1\\n").arg(version);
    QTest::newRow("no command") << "C" << QStringList() << 1
                                << QStringLiteral(
                                       "^zcommons: no command given; \"zcommons --help\" lists the commands\\n$");
    QTest::newRow("unknown command") << "C" << QStringList{ QStringLiteral("frobnicate") } << 1
                                     << QStringLiteral("^zcommons: unknown command \"frobnicate\";[^\\n]*\\n$");
    QTest::newRow("unknown command in German") << "de_DE.UTF-8" << QStringList{ QStringLiteral("frobnicate") } << 1
                                               << QStringLiteral("^zcommons: unbekannter Befehl \"frobnicate\";");
    QTest::newRow("extra argument") << "C" << QStringList{ QStringLiteral("info"), QStringLiteral("x") } << 1
                                    << QStringLiteral("^zcommons: info takes no arguments\\n$");
    QTest::newRow("unknown option") << "C" << QStringList{ QStringLiteral("info"), QStringLiteral("--bogus") } << 1
                                    << QStringLiteral("^zcommons: Unknown option 'bogus'.\\n$");
    QTest::newRow("help lists commands") << "C" << QStringList{ QStringLiteral("--help") } << 0
                                         << QStringLiteral("Commands:\\n(  [^\\n]*\\n)*  info +Shows");
}

void ZToolTest::run()
{
    QFETCH(QString, lang);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);

    QProcessEnvironment extra;
    extra.insert(QStringLiteral("LUMEN_PLATFORM"), QStringLiteral("phone:tablet"));
    const ToolRun run = runTool(arguments, lang, QByteArray(), extra);
    QVERIFY(run.finished);
    ZW6_VERIFY_MATCH(run.all(), output);
    QCOMPARE(run.exitCode, exitCode);
}

// The build tree is laid out as an installation: the library finds its
// catalogues beside itself when the data locations do not name them.
void ZToolTest::catalogueBesideLibrary()
{
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("XDG_DATA_DIRS"), elsewhere.path());
    const ToolRun german = runTool({ QStringLiteral("info") }, QStringLiteral("de_DE.UTF-8"), QByteArray(), extra);
    QVERIFY(german.finished);
    ZW6_VERIFY_MATCH(german.out, QStringLiteral("^Version der Bibliothek: +"));
    const ToolRun english = runTool({ QStringLiteral("format"), QStringLiteral("spellout"), QStringLiteral("7260000") },
                                    QStringLiteral("C.UTF-8"), QByteArray(), extra);
    QVERIFY(english.finished);
    QCOMPARE(english.out, QStringLiteral("2 hours and 1 minute\n"));
}

QTEST_GUILESS_MAIN(ZToolTest)
#include "ztooltest.moc"
