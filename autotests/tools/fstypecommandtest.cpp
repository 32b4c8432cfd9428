// zcommons fstype and the file system in zcommons info, run as a user runs them.

#include "toolrunner.h"

#include <ZFileSystemType>

#include <QtCore/qdir.h>
#include <QtCore/qregularexpression.h>

// The expected file system names are not written down but asked from the library in the test
// process, so the test adapts to the machine it runs on. The error rows use a path that does not
// exist and can therefore name the exact text.
class FsTypeCommandTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fsType();
    void errors_data();
    void errors();
    void infoShowsHomeFileSystem();
};

namespace
{
QString typeName(const QString &path)
{
    return ZFileSystemType::fileSystemName(ZFileSystemType::fileSystemType(path));
}
} // namespace

void FsTypeCommandTest::fsType()
{
    // Must outlive the run, since the folder is deleted when this object goes out of scope.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const ToolRun run = runTool({ QStringLiteral("fstype"), QStringLiteral("/"), dir.path() });
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    // The temporary path is escaped because it becomes part of a regular expression. All three
    // values go into one arg() call, so a %1 inside the path would not be replaced in turn.
    ZW6_VERIFY_MATCH(run.out, QStringLiteral("^/: +%1\\n%2: +%3\\n$")
                                  .arg(typeName(QStringLiteral("/")), QRegularExpression::escape(dir.path()),
                                       typeName(dir.path())));
}

void FsTypeCommandTest::errors_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("output");
    const QString fstype = QStringLiteral("fstype");
    QTest::newRow("no path") << "C" << QStringList{ fstype }
                                         << QStringLiteral("^zcommons: fstype needs at least one path\\n$");
    // The tool still prints a line for the path, with the type Unknown, before it reports the
    // error and fails.
    QTest::newRow("missing path")
        << "C" << QStringList{ fstype, QStringLiteral("/nonexistent/x") }
        << QStringLiteral("^/nonexistent/x: +Unknown\\nzcommons: the file system of \"/nonexistent/x\" cannot be read\\n$");
    QTest::newRow("missing path in German")
        << "de_DE.UTF-8" << QStringList{ fstype, QStringLiteral("/nonexistent/x") }
        << QStringLiteral("^/nonexistent/x: +Unbekannt\\nzcommons: das Dateisystem von „/nonexistent/x“ kann nicht "
                          "gelesen werden\\n$");
}

void FsTypeCommandTest::errors()
{
    QFETCH(QString, lang);
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);
    const ToolRun run = runTool(arguments, lang);
    QVERIFY(run.finished);
    // All rows of errors_data() are failures, which is why they carry no exit code column.
    QCOMPARE(run.exitCode, 1);
    ZW6_VERIFY_MATCH(run.all(), output);
}

void FsTypeCommandTest::infoShowsHomeFileSystem()
{
    // runTool gives the tool a temporary home directory.
    const ToolRun run = runTool({ QStringLiteral("info") });
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    // That home directory lies below the system's temporary folder, so both are expected to have
    // the same file system type.
    ZW6_VERIFY_MATCH(run.out, QStringLiteral("\\nHome file system: +%1\\n").arg(typeName(QDir::tempPath())));
    const ToolRun german = runTool({ QStringLiteral("info") }, QStringLiteral("de_DE.UTF-8"));
    // Just the translated label is checked here; the value was compared in the English run.
    ZW6_VERIFY_MATCH(german.out, QStringLiteral("\\nDateisystem des Benutzerordners: +"));
}

QTEST_GUILESS_MAIN(FsTypeCommandTest)

#include "fstypecommandtest.moc"
