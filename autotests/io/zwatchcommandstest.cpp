// The watch and fstype commands of the tool, and its info line, run as a
// user runs them.

#include "dirwatchfixture.h"
#include "toolrunner.h"

#include <ZFileSystemType>

#include <QtCore/qdir.h>
#include <QtCore/qregularexpression.h>

// Each case starts the tool as a separate process and checks its exit code and output. The
// patterns allow any number of spaces after a label, so column widths may change without breaking
// the tests.
class ZWatchCommandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fsType();
    void errors_data();
    void errors();
    void infoShowsHomeFileSystem();
    void watch_data();
    void watch();
    void watchChildren();
};

namespace
{
// The expected name comes from the library itself, so the tests hold on whatever file system the
// machine uses. They check what the tool prints, not the detection.
QString typeName(const QString &path)
{
    return ZFileSystemType::fileSystemName(ZFileSystemType::fileSystemType(path));
}

// A running "zcommons watch", read line by line.
class WatchRun
{
public:
    explicit WatchRun(const QStringList &arguments)
    {
        process.setProcessEnvironment(toolEnvironment(home));
        process.start(QStringLiteral(ZCOMMONS_TOOL), QStringList{ QStringLiteral("watch") } + arguments);
    }
    ~WatchRun()
    {
        // A failed check returns from the test early with the tool still running, so it is killed
        // and reaped here.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }

    // Waits until the tool has set up its watches.
    bool ready()
    {
        // waitForReadyRead() reacts to the current read channel only, so this must be standard
        // error while waiting for the start message. It is switched back below because nextLine()
        // waits for standard output.
        process.setReadChannel(QProcess::StandardError);
        while (!errors.contains(QLatin1String("interrupt to stop"))) {
            if (!process.waitForReadyRead(30000)) {
                break;
            }
            errors += QString::fromLocal8Bit(process.readAllStandardError());
        }
        process.setReadChannel(QProcess::StandardOutput);
        return errors.contains(QLatin1String("interrupt to stop"));
    }

    // Waits for the next line of standard output.
    QString nextLine()
    {
        // One read can bring several lines, so the rest stays in output for the next call. Without
        // a new line within 30 seconds, or if the tool ends, a null string is returned and the
        // caller's comparison fails.
        while (!output.contains(QLatin1Char('\n'))) {
            if (!process.waitForReadyRead(30000)) {
                return QString();
            }
            output += QString::fromLocal8Bit(process.readAllStandardOutput());
            errors += QString::fromLocal8Bit(process.readAllStandardError());
        }
        // With "dirty /a\ncreated /b\n", end is 8: the line is "dirty /a", and 9 characters are
        // removed so that the line break goes too.
        const qsizetype end = output.indexOf(QLatin1Char('\n'));
        const QString line = output.left(end);
        output.remove(0, end + 1);
        return line;
    }

    // Declared before process, so the directory outlives the process object that uses it.
    QTemporaryDir home;
    QProcess process;
    QString output;
    QString errors;
};
} // namespace

void ZWatchCommandsTest::fsType()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const ToolRun run = runTool({ QStringLiteral("fstype"), QStringLiteral("/"), dir.path() });
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    // The path is escaped as it may contain characters special to a regular expression. Passing
    // all three values in one arg() call keeps a % in one of them from being taken for a place
    // marker.
    ZW6_VERIFY_MATCH(run.out, QStringLiteral("^/: +%1\\n%2: +%3\\n$")
                                  .arg(typeName(QStringLiteral("/")), QRegularExpression::escape(dir.path()),
                                       typeName(dir.path())));
}

void ZWatchCommandsTest::errors_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("output");
    const QString fstype = QStringLiteral("fstype");
    const QString watch = QStringLiteral("watch");
    QTest::newRow("fstype without path") << "C" << QStringList{ fstype }
                                         << QStringLiteral("^zcommons: fstype needs at least one path\\n$");
    // A path that cannot be read still gets its result line, followed by the error message.
    QTest::newRow("fstype of a missing path")
        << "C" << QStringList{ fstype, QStringLiteral("/nonexistent/x") }
        << QStringLiteral("^/nonexistent/x: +Unknown\\nzcommons: the file system of \"/nonexistent/x\" cannot be read\\n$");
    QTest::newRow("fstype of a missing path in German")
        << "de_DE.UTF-8" << QStringList{ fstype, QStringLiteral("/nonexistent/x") }
        << QStringLiteral("^/nonexistent/x: +Unbekannt\\nzcommons: das Dateisystem von „/nonexistent/x“ kann nicht "
                          "gelesen werden\\n$");
    QTest::newRow("watch without path") << "C" << QStringList{ watch }
                                        << QStringLiteral("^zcommons: watch needs at least one path\\n$");
    // Method names are case-sensitive: "stat" is refused although "Stat" exists. The message must
    // be about the method alone, with no word on the path x.
    QTest::newRow("watch with a bad method")
        << "C" << QStringList{ watch, QStringLiteral("x"), QStringLiteral("--method"), QStringLiteral("stat") }
        << QStringLiteral("^zcommons: unknown method \"stat\"; use Stat or QFSWatch\\n$");
    QTest::newRow("watch with a bad method in German")
        << "de_DE.UTF-8" << QStringList{ watch, QStringLiteral("x"), QStringLiteral("--method"), QStringLiteral("inotify") }
        << QStringLiteral("^zcommons: unbekannte Methode „inotify“; verwenden Sie Stat oder QFSWatch\\n$");
    QTest::newRow("watch a device") << "C" << QStringList{ watch, QStringLiteral("/dev/null") }
                                    << QStringLiteral("^zcommons: \"/dev/null\" cannot be watched\\n$");
}

void ZWatchCommandsTest::errors()
{
    QFETCH(QString, lang);
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);
    const ToolRun run = runTool(arguments, lang);
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 1);
    ZW6_VERIFY_MATCH(run.all(), output);
}

void ZWatchCommandsTest::infoShowsHomeFileSystem()
{
    // runTool gives the tool a temporary home directory.
    const ToolRun run = runTool({ QStringLiteral("info") });
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    // The temporary home lies under QDir::tempPath(), so that directory's file system is the
    // expected one.
    ZW6_VERIFY_MATCH(run.out, QStringLiteral("\\nHome file system: +%1\\n").arg(typeName(QDir::tempPath())));
    const ToolRun german = runTool({ QStringLiteral("info") }, QStringLiteral("de_DE.UTF-8"));
    // Only the label is compared, since the name of the type can be translated as well.
    ZW6_VERIFY_MATCH(german.out, QStringLiteral("\\nDateisystem des Benutzerordners: +"));
}

void ZWatchCommandsTest::watch_data()
{
    QTest::addColumn<QString>("method");
    QTest::newRow("QFSWatch") << QStringLiteral("QFSWatch");
    QTest::newRow("Stat") << QStringLiteral("Stat");
}

void ZWatchCommandsTest::watch()
{
    QFETCH(QString, method);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("file"));
    // Neither "later" nor "deeper" exists yet, so the tool has to accept a path whose parent is
    // missing too.
    const QString later = dir.filePath(QStringLiteral("later/deeper"));
    QVERIFY(writeFile(file));

    // Relative paths are reported as absolute ones.
    WatchRun run({ QDir::current().relativeFilePath(file), later, QStringLiteral("--method"), method });
    // The changes below must wait for this, or they could happen before the watches exist and go
    // unreported.
    QVERIFY2(run.ready(), qPrintable(run.errors));
    QVERIFY2(run.errors.contains(method), qPrintable(run.errors));

    QVERIFY(bumpTime(file));
    // Each change is made only after the line for the previous one has been read, which fixes the
    // order of the output and keeps changes from being merged.
    QCOMPARE(run.nextLine(), QLatin1String("dirty ") + file);
    QVERIFY(QDir().mkpath(later));
    // mkpath() creates two directories, but only the watched one may be reported: the next line
    // read must already be the deletion.
    QCOMPARE(run.nextLine(), QLatin1String("created ") + later);
    QVERIFY(QFile::remove(file));
    QCOMPARE(run.nextLine(), QLatin1String("deleted ") + file);

    // Interrupting ends it normally.
    run.process.terminate();
    QVERIFY(run.process.waitForFinished(30000));
    // A process ended by the signal itself would give CrashExit, so this shows that the tool
    // handles the request and leaves with code 0.
    QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process.exitCode(), 0);
}

void ZWatchCommandsTest::watchChildren()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString child = dir.filePath(QStringLiteral("sub/child"));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("sub"))));
    QVERIFY(writeFile(child));
    // The changed file is in a subdirectory of the watched one, so both options are given, and the
    // line must name the file, not a directory.
    WatchRun run({ dir.path(), QStringLiteral("--child-files"), QStringLiteral("--child-dirs") });
    QVERIFY2(run.ready(), qPrintable(run.errors));
    QVERIFY(bumpTime(child));
    QCOMPARE(run.nextLine(), QLatin1String("dirty ") + child);
}

QTEST_GUILESS_MAIN(ZWatchCommandsTest)

#include "zwatchcommandstest.moc"
