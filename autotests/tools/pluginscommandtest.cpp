/*
 * Lists plug-ins with the tool's plugins command and compares the table or error it prints with a
 * regular expression. Two test plug-ins are first installed into a temporary folder, one directly
 * in it with its namespace in the file name, the other in a subfolder named after the namespace.
 * The rows cannot know that folder in advance, so they write DIR, which is replaced by the real
 * path just before the run.
 */
#include "testplugins.h"
#include "toolrunner.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// "zcommons plugins" as a user runs it, over plug-ins of both layouts found
// through QT_PLUGIN_PATH.
class PluginsCommandTest : public QObject
{
    Q_OBJECT

private:
    // Shared by all rows: it is filled once in initTestCase(), serves as the plug-in path of the
    // child and is deleted together with the test object.
    QTemporaryDir m_dir;

private Q_SLOTS:
    // Runs before the rows. An empty result from install() counts as a failure and stops the test
    // here, so the rows do not fail one by one for lack of plug-ins.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(!TestPlugins::install(QStringLiteral("libplugins_zw6test_parts_alpha.so"),
                                      m_dir.filePath(QStringLiteral("libplugins_zw6test_parts_alpha.so")))
                     .isEmpty());
        QVERIFY(
            !TestPlugins::install(QStringLiteral("beta.so"), m_dir.filePath(QStringLiteral("zw6test/parts/beta.so")))
                 .isEmpty());
        // An existing folder without plug-ins, to tell "nothing found" from "no such directory".
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("zw6test/empty"))));
    }

    void run_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>(
            "output"); // a regular expression; DIR, here and in the arguments, stands for the plug-in folder

        // One namespace finds both layouts: alpha through its file name, beta through its folder.
        QTest::newRow("list") << QStringList{ QStringLiteral("plugins"), QStringLiteral("zw6test/parts") } << 0
                              << QStringLiteral("^ID +NAME +VERSION +STATIC +ENABLED +FILE\\n"
                                                "(libplugins_zw6test_parts_alpha +Alpha +1\\.2 +no +yes +"
                                                "DIR/libplugins_zw6test_parts_alpha\\.so\\n)"
                                                "beta +Beta +2\\.0 +no +no +DIR/zw6test/parts/beta\\.so\\n$");
        QTest::newRow("by id") << QStringList{
            QStringLiteral("plugins"), QStringLiteral("zw6test/parts"), QStringLiteral("--id"), QStringLiteral("beta")
        } << 0 << QStringLiteral("^ID +[^\\n]+\\nbeta +Beta +2\\.0 +no +no +DIR/zw6test/parts/beta\\.so\\n$");
        // The folder exists but is empty, so the header alone is printed and the run succeeds. The
        // next row asks for a folder that does not exist and fails.
        QTest::newRow("nothing there") << QStringList{ QStringLiteral("plugins"), QStringLiteral("zw6test/empty") } << 0
                                       << QStringLiteral("^ID +NAME +VERSION +STATIC +ENABLED +FILE\\n$");
        QTest::newRow("no such directory")
            << QStringList{ QStringLiteral("plugins"), QStringLiteral("zw6test/none") } << 1
            << QStringLiteral("^zcommons: no plug-in directory \"zw6test/none\" in Qt's library paths \\([^\\n]*DIR"
                              "[^\\n]*\\)\\n$");
        // An absolute path means just this folder, so alpha, which lies two levels up, is not
        // listed although it belongs to the same namespace.
        QTest::newRow("absolute folder") << QStringList{ QStringLiteral("plugins"),
                                                         QStringLiteral("DIR/zw6test/parts") }
                                         << 0
                                         << QStringLiteral("^ID +[^\\n]+\\nbeta +Beta +2\\.0 +no +no +"
                                                           "DIR/zw6test/parts/beta\\.so\\n$");
        QTest::newRow("absolute folder, by id")
            << QStringList{ QStringLiteral("plugins"), QStringLiteral("DIR"), QStringLiteral("--id"),
                            QStringLiteral("libplugins_zw6test_parts_alpha") }
            << 0
            << QStringLiteral("^ID +[^\\n]+\\nlibplugins_zw6test_parts_alpha +Alpha +1\\.2 +no +yes +"
                              "DIR/libplugins_zw6test_parts_alpha\\.so\\n$");
        // Subfolders are not searched: beta lies in DIR/zw6test/parts and is unknown when DIR
        // itself is given.
        QTest::newRow("absolute folder, unknown id")
            << QStringList{ QStringLiteral("plugins"), QStringLiteral("DIR"), QStringLiteral("--id"),
                            QStringLiteral("beta") }
            << 1 << QStringLiteral("^zcommons: no plug-in with the id \"beta\" in \"DIR\"\\n$");
        QTest::newRow("missing absolute folder")
            << QStringList{ QStringLiteral("plugins"), QStringLiteral("DIR/none") } << 1
            << QStringLiteral("^zcommons: there is no folder \"DIR/none\"\\n$");
        QTest::newRow("unknown id") << QStringList{
            QStringLiteral("plugins"), QStringLiteral("zw6test/parts"), QStringLiteral("--id"), QStringLiteral("nope")
        } << 1 << QStringLiteral("^zcommons: no plug-in with the id \"nope\" in \"zw6test/parts\"\\n$");
        QTest::newRow("no directory") << QStringList{ QStringLiteral("plugins") } << 1
                                      << QStringLiteral("^zcommons: plugins takes one plug-in directory\\n$");
    }

    void run()
    {
        QFETCH(QStringList, arguments);
        // The arguments take the plain path, while the pattern further down needs it escaped,
        // hence two separate replacements.
        arguments.replaceInStrings(QStringLiteral("DIR"), m_dir.path());
        QFETCH(int, exitCode);
        QFETCH(QString, output);

        QProcessEnvironment extra;
        // Given to the child alone; the environment of the test process is not changed.
        extra.insert(QStringLiteral("QT_PLUGIN_PATH"), m_dir.path());
        const ToolRun run = runTool(arguments, QStringLiteral("C"), QByteArray(), extra);
        QVERIFY(run.finished);
        // The path may contain characters such as a dot that have a meaning in a regular
        // expression, so it is escaped before it is put in.
        const QString pattern = QString(output).replace(QLatin1String("DIR"), QRegularExpression::escape(m_dir.path()));
        ZW6_VERIFY_MATCH(run.all(), pattern);
        QCOMPARE(run.exitCode, exitCode);
    }
};

QTEST_GUILESS_MAIN(PluginsCommandTest)

#include "pluginscommandtest.moc"
