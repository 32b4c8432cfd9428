// zcommons run: a command with an edited environment, through ZProcess::execute.

#include "command.h"

#include <ZProcess>

#include <QtCore/qfileinfo.h>
#include <QtCore/qstandardpaths.h>

#include <atomic>
#include <csignal>
#include <limits>

#include <signal.h>
#include <sys/types.h>

namespace
{
// One change to the environment. The text is kept as it was typed; runRun() splits and checks it
// when it applies the change.
struct EnvironmentEdit {
    bool set; // true: --env NAME=VALUE, false: --unset NAME
    QString text;
};

// The --env and --unset options in the order given: the parser names each
// option where it was found and keeps each option's values in order.
QList<EnvironmentEdit> environmentEdits(const QCommandLineParser &parser)
{
    QList<EnvironmentEdit> edits;
    const QStringList envValues = parser.values(QStringLiteral("env"));
    const QStringList unsetValues = parser.values(QStringLiteral("unset"));
    qsizetype env = 0;
    qsizetype unset = 0;
    for (const QString &name : parser.optionNames()) {
        if (name == QLatin1String("env") && env < envValues.size()) {
            edits.append({ true, envValues.at(env++) });
        } else if (name == QLatin1String("unset") && unset < unsetValues.size()) {
            edits.append({ false, unsetValues.at(unset++) });
        }
    }
    return edits;
}

// The process group of a command run with a time-out. Such a command is
// started in a group of its own, so that a time-out ends its children too,
// and so no longer gets the terminal's signals (Ctrl+C, a hang-up): the tool
// hands them on to the whole group, then ends by the same signal, as the
// command's group ended before.
std::atomic<pid_t> s_commandGroup{ 0 };

void handOnSignal(int signal)
{
    const pid_t group = s_commandGroup.load();
    if (group > 0) {
        ::kill(-group, signal);
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

sigset_t terminalSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : { SIGINT, SIGQUIT, SIGTERM, SIGHUP }) {
        sigaddset(&set, signal);
    }
    return set;
}

// Installs the handler with the signals held back until the command's
// group is known (see commandStarted()), so that none arriving between the
// fork and then is lost; the command itself gets them unblocked.
void handOnTerminalSignals(ZProcess *process)
{
    const sigset_t set = terminalSignals();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    struct sigaction action = {};
    action.sa_handler = handOnSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : { SIGINT, SIGQUIT, SIGTERM, SIGHUP }) {
        ::sigaction(signal, &action, nullptr);
    }
    process->setChildProcessModifier([set] { ::sigprocmask(SIG_UNBLOCK, &set, nullptr); });
}

// The command's group is known: the signals held back are handed on now.
void releaseTerminalSignals(pid_t group)
{
    s_commandGroup = group;
    const sigset_t set = terminalSignals();
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

// The exit statuses of env and timeout for a command that does not run.
constexpr int timedOut = 124;
constexpr int notExecutable = 126;
constexpr int notFound = 127;

// The exit status and message for a program that cannot be started (not
// found, not an executable file), or nothing when it can be tried.
std::optional<int> cannotStart(const QString &program)
{
    QString path = program;
    if (!program.contains(u'/')) {
        path = QStandardPaths::findExecutable(program);
        if (path.isEmpty()) {
            // A file of that name in the search path that cannot be run.
            const QStringList directories = qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts);
            for (const QString &directory : directories) {
                if (QFileInfo::exists(directory + u'/' + program)) {
                    path = directory + u'/' + program;
                    break;
                }
            }
        }
    }
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        Tool::fail(ZCommonsTool::tr("cannot run \"%1\": no such program").arg(program));
        return notFound;
    }
    if (info.isDir() || !info.isExecutable()) {
        Tool::fail(ZCommonsTool::tr("cannot run \"%1\": not an executable file").arg(program));
        return notExecutable;
    }
    return std::nullopt;
}

CommandUsage runUsage()
{
    return { ZCommonsTool::tr("Runs a command and ends with its exit status: 255 when it crashed, 124 when it did not "
                              "end in time, 126 when it cannot be run and 127 when it is not found."),
             { { QStringLiteral("env"), ZCommonsTool::tr("Sets a variable in the command's environment."),
                 QStringLiteral("NAME=VALUE") },
               { QStringLiteral("unset"), ZCommonsTool::tr("Removes a variable from the command's environment."),
                 QStringLiteral("NAME") },
               { QStringLiteral("clear-env"), ZCommonsTool::tr("Starts from an empty environment.") },
               { QStringLiteral("timeout"), ZCommonsTool::tr("Stops the command after this many milliseconds."),
                 QStringLiteral("MILLISECONDS") } },
             { { QStringLiteral("COMMAND"),
                 ZCommonsTool::tr("The program and its arguments, after \"--\"; a single argument is read as a "
                                  "shell command line."),
                 QStringLiteral("-- COMMAND...") } } };
}

int runRun(const QCommandLineParser &parser)
{
    int status = 0;
    const QStringList command = parser.positionalArguments();
    if (command.isEmpty()) {
        return Tool::fail(ZCommonsTool::tr("run needs a command"));
    }
    int timeout = -1;
    if (parser.isSet(QStringLiteral("timeout"))) {
        const std::optional<qulonglong> value
            = Tool::wholeNumber(parser.value(QStringLiteral("timeout")), 0, std::numeric_limits<int>::max(),
                                QStringLiteral("--timeout"), &status);
        if (!value) {
            return status;
        }
        timeout = int(*value);
    }

    // An empty command line would run nothing and pass.
    if (command.constFirst().trimmed().isEmpty()) {
        return Tool::fail(ZCommonsTool::tr("the command is empty"));
    }

    ZProcess process;
    // The command reads what the tool was given, as under env or nice.
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    if (parser.isSet(QStringLiteral("clear-env"))) {
        process.clearEnvironment();
    }
    const QList<EnvironmentEdit> edits = environmentEdits(parser);
    for (const EnvironmentEdit &edit : edits) {
        const qsizetype equals = edit.set ? edit.text.indexOf(u'=') : edit.text.size();
        const QString name = edit.text.left(equals);
        if (!ZProcess::isValidEnvironmentName(name)) {
            return Tool::fail(edit.set ? ZCommonsTool::tr("invalid variable \"%1\": give NAME=VALUE").arg(edit.text)
                                       : ZCommonsTool::tr("invalid variable name \"%1\"").arg(edit.text));
        }
        if (edit.set) {
            process.setEnv(name, edit.text.mid(equals + 1));
        } else {
            process.unsetEnv(name);
        }
    }
    if (command.size() == 1) {
        // A shell reports a command it cannot find or run with 127 or 126 itself.
        process.setShellCommand(command.first());
    } else {
        const std::optional<int> unusable = cannotStart(command.first());
        if (unusable) {
            return *unusable;
        }
        process.setProgram(command);
    }
    if (timeout >= 0) {
        QObject::connect(&process, &QProcess::started, &process,
                         [started = &process] { releaseTerminalSignals(pid_t(started->processId())); });
        handOnTerminalSignals(&process);
    }
    Tool::flushOut();
    const int code = process.execute(timeout);
    // A command that never started releases nothing: a signal held back
    // ends the tool now.
    releaseTerminalSignals(0);
    if (code == -1) {
        Tool::err(QLatin1String("zcommons: ") + ZCommonsTool::tr("the command crashed"));
        return 255;
    }
    if (code == -2) {
        if (process.error() == QProcess::FailedToStart) {
            Tool::fail(ZCommonsTool::tr("cannot run \"%1\": %2").arg(command.first(), process.errorString()));
            return notExecutable;
        }
        Tool::fail(ZCommonsTool::tr("the command did not end within %1 ms").arg(timeout));
        return timedOut;
    }
    return code;
}
} // namespace

ZCOMMONS_REGISTER_COMMAND(
    run, "run", QT_TRANSLATE_NOOP("ZCommonsTool", "Runs a command with an edited environment."), runUsage, runRun,
    { { 0, QT_TRANSLATE_NOOP("ZCommonsTool", "the command's own exit status, as each other not listed") },
      { 1, QT_TRANSLATE_NOOP("ZCommonsTool", "the command's own status 1, or a wrong argument") },
      { timedOut, QT_TRANSLATE_NOOP("ZCommonsTool", "the command did not end in time") },
      { notExecutable, QT_TRANSLATE_NOOP("ZCommonsTool", "the command cannot be run") },
      { notFound, QT_TRANSLATE_NOOP("ZCommonsTool", "the command is not found") },
      { 255, QT_TRANSLATE_NOOP("ZCommonsTool", "the command crashed") } });
