/*
 * Takes the cache command through its subcommands and checks the result from two sides: the output
 * of the tool, and ZSharedDataCache opened in the test process itself. initTestCase() runs first
 * and points both processes at one temporary directory. The test functions share that directory
 * but use different cache names, so they do not disturb each other; only
 * insertIntoPrivateMemoryFails() brings a location of its own.
 */
#include "toolrunner.h"

#include <ZSharedDataCache>

#include <QtCore/qfile.h>

// "zcommons cache" in a child process, on a cache that this test shares.
class CacheCommandTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_cache.isValid());
        // The tool and this test look into the same cache location.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cache.path()));
        // runTool() inserts the extra variables last, so this replaces the cache directory it sets
        // up inside its temporary home. Without it each run would have a cache location of its own
        // that is gone when the run ends, and find could not see what insert stored.
        m_environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_cache.path());
    }

    void commands()
    {
        const QString name = QStringLiteral("toolcache");
        // Puts "cache" and the name in front, so { "find", "some key" } runs as "cache toolcache
        // find" with the key as one argument.
        auto tool = [&](const QStringList &arguments, const QByteArray &input = QByteArray()) {
            return runTool(QStringList{ QStringLiteral("cache"), name } + arguments, QStringLiteral("C"), input,
                           m_environment);
        };
        ToolRun run = tool({ QStringLiteral("stats") });
        // With a status other than 0 the macro ignores the pattern and expects empty standard
        // output and one error line, so an empty string will do.
        ZW6_VERIFY_TOOL_OUTCOME(run, 1, QString());
        // Asking for statistics must not create the cache as a side effect.
        QVERIFY(!ZSharedDataCache::exists(name));

        // The length is given because a plain C string would end at the first zero, after 5 bytes.
        // The literal has 18 characters, and 19 takes in its terminating zero too, so the value
        // has a zero both inside and at its end.
        const QByteArray binary("bytes\0with a zero\n", 19);
        run = tool({ QStringLiteral("insert"), QStringLiteral("some key") }, binary);
        ZW6_VERIFY_TOOL_OUTCOME(run, 0, QStringLiteral("^$"));
        run = tool({ QStringLiteral("find"), QStringLiteral("some key") });
        // Compared as a whole value, not by a pattern, so a newline added by find or a value cut
        // at a zero byte would show.
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out.toUtf8(), binary);
        run = tool({ QStringLiteral("find"), QStringLiteral("other key") });
        ZW6_VERIFY_TOOL_OUTCOME(run, 1, QString());

        // Stays open to the end of the function, so the clear and delete below act on a cache that
        // another process is using.
        ZSharedDataCache cache(name, 0, 0);
        QByteArray value;
        QVERIFY(cache.find(QStringLiteral("some key"), &value));
        QCOMPARE(value, binary);

        run = tool({ QStringLiteral("stats") });
        // [\s\S]* is used because a plain dot does not match a newline, and the parts looked for
        // are on different lines.
        ZW6_VERIFY_TOOL_OUTCOME(
            run, 0, QStringLiteral("1048576[\\s\\S]*255 of 256[\\s\\S]*Entries:         1\n[\\s\\S]*EvictByDefault\n"
                                   "Timestamp: +\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ \\(\\d+\\)\n$"));

        run = tool({ QStringLiteral("clear") });
        ZW6_VERIFY_TOOL_OUTCOME(run, 0, QStringLiteral("^$"));
        // The object was opened before the tool cleared the cache, so this checks that the change
        // reaches a process already attached.
        QVERIFY(!cache.contains(QStringLiteral("some key")));
        run = tool({ QStringLiteral("delete") });
        ZW6_VERIFY_TOOL_OUTCOME(run, 0, QStringLiteral("^$"));
        QVERIFY(!ZSharedDataCache::exists(name));
        run = tool({ QStringLiteral("bogus") });
        ZW6_VERIFY_TOOL_OUTCOME(run, 1, QString());
        // Calls runTool() directly because the lambda always passes the valid name. A name with
        // "../" would lead out of the cache directory and has to be refused.
        run = runTool(
            { QStringLiteral("cache"), QStringLiteral("../outside"), QStringLiteral("insert"), QStringLiteral("key") },
            QStringLiteral("C"), QByteArrayLiteral("value"), m_environment);
        ZW6_VERIFY_TOOL_OUTCOME(run, 1, QString());
    }

    // A cache that cannot have its file (here its location is a regular file,
    // so no directory can be made there) lives in the tool's memory alone:
    // an insert into it is lost when the tool ends and must not pass.
    void insertIntoPrivateMemoryFails()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile blocker(dir.filePath(QStringLiteral("not-a-directory")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        // Opening the file for writing was only needed to create it; it stays empty.
        blocker.close();
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), blocker.fileName());
        const ToolRun run = runTool({ QStringLiteral("cache"), QStringLiteral("nowhere"), QStringLiteral("insert"),
                                      QStringLiteral("key") },
                                    QStringLiteral("C"), QByteArrayLiteral("value"), environment);
        // Checked with the full message, not just as a failure, since an insert refused for some
        // other reason would also end with status 1.
        ZW6_VERIFY_TOOL_RUN(run, 1, QStringLiteral("^$"),
                            QStringLiteral("^zcommons: \"key\" could only be kept in memory of this process, "
                                           "not in the cache file [^\n]*/nowhere\\.zcache\n$"));
    }

    // What a user gets wrong is said in full, in the user's language.
    void errors_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        const QString cache = QStringLiteral("cache");
        const QString name = QStringLiteral("errorcache");
        const QString insert = QStringLiteral("insert");
        // One more than the largest 32-bit value. Cut to 32 bits it would become 0, which is in
        // the accepted range, so the check has to come before any narrowing.
        QTest::newRow("size too large")
            << "C" << QStringList{ cache, name, insert, QStringLiteral("k"), QStringLiteral("--size"), QStringLiteral("4294967296") }
            << QStringLiteral("^zcommons: --size must be a whole number from 0 to 4294967295, not \"4294967296\"\n$");
        QTest::newRow("negative item size")
            << "C" << QStringList{ cache, name, insert, QStringLiteral("k"), QStringLiteral("--item-size=-1") }
            << QStringLiteral("^zcommons: --item-size must be a whole number from 0 to 4294967295, not \"-1\"\n$");
        QTest::newRow("bad name in German")
            << "de_DE.UTF-8" << QStringList{ cache, QStringLiteral("../outside"), QStringLiteral("stats") }
            << QStringLiteral("^zcommons: „\\.\\./outside“ kann keine Zwischenspeicherdatei benennen\n$");
    }

    void errors()
    {
        QFETCH(QString, lang);
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        // The input gives insert a value to store, which leaves the bad option as the only thing
        // wrong.
        const ToolRun run = runTool(arguments, lang, QByteArrayLiteral("value"), m_environment);
        ZW6_VERIFY_TOOL_RUN(run, 1, QStringLiteral("^$"), error);
        // For the two size rows this shows that the options are refused before a cache is created.
        QVERIFY(!ZSharedDataCache::exists(QStringLiteral("errorcache")));
    }

    // A value that cannot be written out is one failure, with its reason.
    void findWriteError()
    {
        const QString name = QStringLiteral("fullcache");
        // The insert has to succeed first, so that the find below can fail only in writing and not
        // because the key is missing.
        ToolRun run = runTool({ QStringLiteral("cache"), name, QStringLiteral("insert"), QStringLiteral("k") },
                              QStringLiteral("C"), QByteArrayLiteral("value"), m_environment);
        ZW6_VERIFY_TOOL_OUTCOME(run, 0, QStringLiteral("^$"));
        ToolOptions options;
        // On Linux every write to this device fails with "No space left on device", the reason
        // expected in the message.
        options.outputFile = QStringLiteral("/dev/full");
        run = runTool({ QStringLiteral("cache"), name, QStringLiteral("find"), QStringLiteral("k") }, QStringLiteral("C"),
                      QByteArray(), m_environment, options);
        ZW6_VERIFY_TOOL_RUN(run, 1, QStringLiteral("^$"),
                            QStringLiteral("^zcommons: cannot write standard output: No space left on device\n$"));
    }

private:
    // Lives as long as the test object, so the cache files last from one tool run to the next and
    // are removed at the end.
    QTemporaryDir m_cache;
    QProcessEnvironment m_environment;
};

QTEST_GUILESS_MAIN(CacheCommandTest)
#include "cachecommandtest.moc"
