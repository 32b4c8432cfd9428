#ifndef ZW6_TOOLRUNNER_H
#define ZW6_TOOLRUNNER_H

// Runs the zcommons tool as a user runs it, for the tests of its commands:
// a fresh home directory, the catalogues of the build, the given locale.

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

struct ToolRun {
    bool finished = false; // ran to its end, without crashing or hanging
    int exitCode = -1;
    QString out;
    QString err;
    QString all() const { return out + err; }
};

// The environment of a tool run: @p home as the home directory and every
// XDG location below it, the build's catalogues, the locale @p lang.
inline QProcessEnvironment toolEnvironment(const QTemporaryDir &home, const QString &lang = QStringLiteral("C"))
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
    return env;
}

inline ToolRun runTool(const QStringList &arguments, const QString &lang = QStringLiteral("C"),
                       const QByteArray &input = QByteArray(), const QProcessEnvironment &extra = QProcessEnvironment())
{
    ToolRun run;
    QTemporaryDir home;
    if (!home.isValid()) {
        return run;
    }
    QProcessEnvironment env = toolEnvironment(home, lang);
    env.insert(extra);

    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ZCOMMONS_TOOL), arguments);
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
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Checks that @p text matches the regular expression @p pattern, showing the text when not.
#define ZW6_VERIFY_MATCH(text, pattern) \
    QVERIFY2(QRegularExpression(pattern).match(text).hasMatch(), \
             qPrintable(QStringLiteral("expected to match: %1\ngot: %2").arg(pattern, text)))

#endif
