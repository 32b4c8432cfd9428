// zcommons watch, run as a user runs it: lines arrive while it runs.

#include "dirwatchfixture.h"
#include "toolrunner.h"

#include <QtCore/qdir.h>
#include <QtCore/qregularexpression.h>

// Each test but errors() drives a live process through WatchRun and follows one order: start it,
// wait for ready(), change the file system, then read the line. A change made before ready()
// returns could come before the watches exist and be missed.
class WatchCommandTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void watch_data();
    void watch();
    void watchChildren();
    void writeError();
    void escapesNames();
    void errors_data();
    void errors();
};

namespace
{
// A running "zcommons watch", read line by line.
class WatchRun
{
public:
    // Starts the tool without waiting for it; ready() does the waiting. The "C" locale keeps the
    // messages in English, which ready() needs for the phrase it looks for.
    explicit WatchRun(const QStringList &arguments, const ToolOptions &options = ToolOptions())
    {
        setUpTool(process, home, QStringList{ QStringLiteral("watch") } + arguments, QStringLiteral("C"),
                  QProcessEnvironment(), options);
        process.start();
    }
    ~WatchRun()
    {
        // A failed check returns from a test early and leaves the tool running. Waiting after the
        // kill means the process is gone before its home directory is removed.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }

    // Waits until the tool has set up its watches.
    bool ready()
    {
        // waitForReadyRead() reports on the current read channel alone, so waiting on standard
        // output here would sit out the time-out while the notice arrives on standard error.
        process.setReadChannel(QProcess::StandardError);
        // The notice may come in pieces, so the search runs over all the text collected so far,
        // not over the last piece.
        while (!errors.contains(QLatin1String("interrupt to stop"))) {
            if (!process.waitForReadyRead(30000)) {
                break;
            }
            errors += QString::fromLocal8Bit(process.readAllStandardError());
        }
        // Switched back on failure too, since nextLine() waits on standard output.
        process.setReadChannel(QProcess::StandardOutput);
        return errors.contains(QLatin1String("interrupt to stop"));
    }

    // Waits for the next line of standard output.
    QString nextLine()
    {
        // One read may bring half a line or several. What follows the first newline stays in
        // output for the next call: "dirty /a\ncrea" returns "dirty /a" and keeps "crea".
        while (!output.contains(QLatin1Char('\n'))) {
            if (!process.waitForReadyRead(30000)) {
                // A time-out or an ended process gives a null string, which fails the caller's
                // comparison; a partial line stays in output.
                return QString();
            }
            output += QString::fromLocal8Bit(process.readAllStandardOutput());
            errors += QString::fromLocal8Bit(process.readAllStandardError());
        }
        const qsizetype end = output.indexOf(QLatin1Char('\n'));
        const QString line = output.left(end);
        output.remove(0, end + 1);
        return line;
    }

    // Declared before process, so it is destroyed after it.
    QTemporaryDir home;
    QProcess process;
    QString output;
    QString errors;
};
} // namespace

void WatchCommandTest::watch_data()
{
    QTest::addColumn<QString>("method");
    QTest::newRow("QFSWatch") << QStringLiteral("QFSWatch");
    QTest::newRow("Stat") << QStringLiteral("Stat");
}

void WatchCommandTest::watch()
{
    QFETCH(QString, method);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("file"));
    // Neither "later" nor "deeper" exists at the start, so the tool has to watch a path whose
    // parent is missing as well.
    const QString later = dir.filePath(QStringLiteral("later/deeper"));
    QVERIFY(writeFile(file));

    // Relative paths are reported as absolute ones.
    WatchRun run({ QDir::current().relativeFilePath(file), later, QStringLiteral("--method"), method });
    QVERIFY2(run.ready(), qPrintable(run.errors));
    // The start-up text gathered by ready() names the method in use, which shows that --method
    // took effect.
    QVERIFY2(run.errors.contains(method), qPrintable(run.errors));

    // Each change waits for its line before the next one is made, so that events cannot merge or
    // swap places.
    QVERIFY(bumpTime(file));
    QCOMPARE(run.nextLine(), QLatin1String("dirty ") + file);
    // This makes two directories but must give one line: a line for "later" itself would be read
    // first and fail the comparison.
    QVERIFY(QDir().mkpath(later));
    QCOMPARE(run.nextLine(), QLatin1String("created ") + later);
    QVERIFY(QFile::remove(file));
    QCOMPARE(run.nextLine(), QLatin1String("deleted ") + file);

    // Interrupting ends it normally.
    run.process.terminate();
    // terminate() sends SIGTERM, whose default action would show as a crash exit. A normal exit
    // with 0 therefore means that the tool handled the signal.
    QVERIFY(run.process.waitForFinished(30000));
    QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process.exitCode(), 0);
}

void WatchCommandTest::watchChildren()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The changed file lies two levels below the watched directory, so it is reported only if the
    // watch reaches into "sub".
    const QString child = dir.filePath(QStringLiteral("sub/child"));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("sub"))));
    QVERIFY(writeFile(child));
    WatchRun run({ dir.path(), QStringLiteral("--child-files"), QStringLiteral("--child-dirs") });
    QVERIFY2(run.ready(), qPrintable(run.errors));
    QVERIFY(bumpTime(child));
    QCOMPARE(run.nextLine(), QLatin1String("dirty ") + child);
}

// Lines that cannot be written out end the watch as a failure, at once.
void WatchCommandTest::writeError()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ToolOptions options;
    // Every write to /dev/full fails with "No space left on device". The start-up notice goes to
    // standard error, so ready() still works.
    options.outputFile = QStringLiteral("/dev/full");
    WatchRun run({ dir.path() }, options);
    QVERIFY2(run.ready(), qPrintable(run.errors));
    // Nothing interrupts the tool here: the failed write of this event's line has to end it.
    QVERIFY(bumpTime(dir.path()));
    QVERIFY(run.process.waitForFinished(30000));
    QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process.exitCode(), 1);
    // ready() stopped reading at the notice, so the rest is added now. The leading newline in the
    // pattern makes the message start a line of its own.
    run.errors += QString::fromLocal8Bit(run.process.readAllStandardError());
    ZW6_VERIFY_MATCH(run.errors, QStringLiteral("\nzcommons: cannot write standard output: No space left on device\n$"));
}

// A file's name is anyone's to choose: a newline in it forges no line.
void WatchCommandTest::escapesNames()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Printed raw, this name would give two lines, the second being "deleted fake". The expected
    // text has a backslash and an "n" in place of the newline.
    const QString file = dir.filePath(QStringLiteral("nl\ndeleted fake"));
    WatchRun run({ file });
    QVERIFY2(run.ready(), qPrintable(run.errors));
    QVERIFY(writeFile(file));
    QCOMPARE(run.nextLine(), QLatin1String("created ") + dir.path() + QLatin1String("/nl\\ndeleted fake"));
}

void WatchCommandTest::errors_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("output");
    const QString watch = QStringLiteral("watch");
    QTest::newRow("watch without path") << "C" << QStringList{ watch }
                                        << QStringLiteral("^zcommons: watch needs at least one path\\n$");
    // Method names are matched by case: "stat" is refused although "Stat" exists.
    QTest::newRow("watch with a bad method")
        << "C" << QStringList{ watch, QStringLiteral("x"), QStringLiteral("--method"), QStringLiteral("stat") }
        << QStringLiteral("^zcommons: unknown method \"stat\"; use Stat or QFSWatch\\n$");
    QTest::newRow("watch with a bad method in German")
        << "de_DE.UTF-8" << QStringList{ watch, QStringLiteral("x"), QStringLiteral("--method"), QStringLiteral("inotify") }
        << QStringLiteral("^zcommons: unbekannte Methode „inotify“; verwenden Sie Stat oder QFSWatch\\n$");
    QTest::newRow("watch a device") << "C" << QStringList{ watch, QStringLiteral("/dev/null") }
                                    << QStringLiteral("^zcommons: \"/dev/null\" cannot be watched\\n$");
    // A path the system cannot even look at is said at once, not waited on.
    const QString tooLong = QDir::tempPath() + u'/' + QString(300, u'x');
    // A name of 300 characters is over the limit of 255 bytes usual on Linux file systems, so
    // looking it up fails with an error other than "not found".
    QTest::newRow("watch a name too long") << "C" << QStringList{ watch, tooLong }
                                           << QStringLiteral("^zcommons: \"%1\" cannot be watched: File name too long\\n$").arg(tooLong);
}

void WatchCommandTest::errors()
{
    QFETCH(QString, lang);
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);
    // These calls have to end by themselves, so runTool() is enough and no WatchRun is needed. A
    // tool that began to watch would fail the check of finished.
    const ToolRun run = runTool(arguments, lang);
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 1);
    ZW6_VERIFY_MATCH(run.all(), output);
}

QTEST_GUILESS_MAIN(WatchCommandTest)

#include "watchcommandtest.moc"
