#ifndef ZW6_TOOLRUNNER_H
#define ZW6_TOOLRUNNER_H

// Runs the zcommons tool as a user runs it, for the tests of its commands:
// a fresh home directory, the catalogues of the build, the given locale.

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

struct ToolRun {
    bool finished = false; // ran to its end, without crashing or hanging
    int exitCode = -1;
    QString out;
    QString err;
    QByteArray outBytes; // standard output as it came
    QString all() const { return out + err; }
};

// How runTool starts the tool beyond its arguments.
struct ToolOptions {
    // Standard output goes to this file instead of the test (/dev/full).
    QString outputFile;
    // Arguments as a shell writes them, after any in the list: for bytes that
    // a QString cannot carry ("$(printf '\\377')").
    QString shellArguments;
};

// Prepares @p process to start the tool with @p arguments the way runTool
// does, with @p home as the home directory.
inline void setUpTool(QProcess &process, const QTemporaryDir &home, const QStringList &arguments,
                      const QString &lang = QStringLiteral("C"),
                      const QProcessEnvironment &extra = QProcessEnvironment(),
                      const ToolOptions &options = ToolOptions())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANG"), lang);
    env.insert(QStringLiteral("LC_ALL"), lang);
    env.remove(QStringLiteral("LANGUAGE"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral(ZW6_BUILD_DATA_DIR));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), home.filePath(QStringLiteral("etc")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.insert(extra);
    process.setProcessEnvironment(env);
    if (!options.outputFile.isEmpty()) {
        process.setStandardOutputFile(options.outputFile);
    }
    if (options.shellArguments.isEmpty()) {
        process.setProgram(QStringLiteral(ZCOMMONS_TOOL));
        process.setArguments(arguments);
    } else {
        process.setProgram(QStringLiteral("/bin/sh"));
        process.setArguments(QStringList{ QStringLiteral("-c"),
                                          QStringLiteral("exec \"$0\" \"$@\" ") + options.shellArguments,
                                          QStringLiteral(ZCOMMONS_TOOL) }
                             + arguments);
    }
}

inline ToolRun runTool(const QStringList &arguments, const QString &lang = QStringLiteral("C"),
                       const QByteArray &input = QByteArray(), const QProcessEnvironment &extra = QProcessEnvironment(),
                       const ToolOptions &options = ToolOptions())
{
    ToolRun run;
    QTemporaryDir home;
    if (!home.isValid()) {
        return run;
    }
    QProcess process;
    setUpTool(process, home, arguments, lang, extra, options);
    process.start();
    if (!process.waitForStarted(30000)) {
        return run;
    }
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.finished = process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.outBytes = process.readAllStandardOutput();
    run.out = QString::fromUtf8(run.outBytes);
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// A regular expression that matches @p text and nothing else.
inline QString exactPattern(const QString &text)
{
    return QRegularExpression::anchoredPattern(QRegularExpression::escape(text));
}

// Whether @p text matches the regular expression @p pattern. The patterns of
// the tests are made at run time (table columns, filled-in placeholders), so
// each is compiled where it is used.
inline bool matchesPattern(const QString &text, const QString &pattern)
{
    const QRegularExpression expression(pattern);
    return expression.match(text).hasMatch();
}

// Checks that @p text matches the regular expression @p pattern, showing the text when not.
#define ZW6_VERIFY_MATCH(text, pattern) \
    QVERIFY2(matchesPattern(text, pattern), \
             qPrintable(QStringLiteral("expected to match: %1\ngot: %2").arg(pattern, text)))

// Checks that @p run ended with exit status @p status, its standard output
// matching the regular expression @p outPattern and its standard error @p errPattern.
#define ZW6_VERIFY_TOOL_RUN(run, status, outPattern, errPattern) \
    do { \
        QVERIFY2((run).finished, "the tool did not run to its end"); \
        ZW6_VERIFY_MATCH((run).out, outPattern); \
        ZW6_VERIFY_MATCH((run).err, errPattern); \
        QCOMPARE((run).exitCode, status); \
    } while (false)

// Checks that @p run either succeeded (@p status 0) with standard output
// matching @p outPattern and nothing on standard error, or failed with exit
// status @p status, one "zcommons: " line on standard error and nothing on
// standard output.
#define ZW6_VERIFY_TOOL_OUTCOME(run, status, outPattern) \
    ZW6_VERIFY_TOOL_RUN(run, status, (status) == 0 ? QString(outPattern) : QStringLiteral("^$"), \
                        (status) == 0 ? QStringLiteral("^$") : QStringLiteral("^zcommons: [^\\n]*\\n$"))

// A table of runs checked with ZW6_VERIFY_TOOL_OUTCOME: the columns "arguments"
// (QStringList), "status" (int) and "output" (a regular expression for
// standard output).
inline void addOutcomeColumns()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output");
}

// A table of runs checked with ZW6_VERIFY_TOOL_RUN: the columns "lang",
// "arguments" (QStringList), "exitCode" (int), "out" and "err" (regular
// expressions for the whole of standard output and of standard error).
inline void addRunColumns()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
}

// Runs the current row of such a table in its locale.
inline void verifyRunRow()
{
    QFETCH(QString, lang);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    const ToolRun run = runTool(arguments, lang);
    ZW6_VERIFY_TOOL_RUN(run, exitCode, out, err);
}

// Runs the current row of such a table in the C.UTF-8 locale, with @p extra
// added to the environment.
inline void verifyOutcomeRow(const QProcessEnvironment &extra = QProcessEnvironment())
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, output);

    const ToolRun run = runTool(arguments, QStringLiteral("C.UTF-8"), QByteArray(), extra);
    ZW6_VERIFY_TOOL_OUTCOME(run, status, output);
}

#endif
