// zcommons run: a command with an edited environment, through ZProcess::execute.

#include "command.h"

#include <ZProcess>

#include <limits>

namespace
{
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

CommandUsage runUsage()
{
    return { ZCommonsTool::tr("Runs a command and ends with its exit status: 255 when it crashed, 254 when it did not "
                              "end in time or could not be started."),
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
        const std::optional<qulonglong> value = Tool::wholeNumber(
            parser.value(QStringLiteral("timeout")), 0, std::numeric_limits<int>::max(), QStringLiteral("--timeout"), &status);
        if (!value) {
            return status;
        }
        timeout = int(*value);
    }

    ZProcess process;
    if (parser.isSet(QStringLiteral("clear-env"))) {
        process.clearEnvironment();
    }
    const QList<EnvironmentEdit> edits = environmentEdits(parser);
    for (const EnvironmentEdit &edit : edits) {
        if (!edit.set) {
            process.unsetEnv(edit.text);
            continue;
        }
        const qsizetype equals = edit.text.indexOf(u'=');
        if (equals <= 0) {
            return Tool::fail(ZCommonsTool::tr("invalid variable \"%1\": give name=value").arg(edit.text));
        }
        process.setEnv(edit.text.left(equals), edit.text.mid(equals + 1));
    }
    if (command.size() == 1) {
        process.setShellCommand(command.first());
    } else {
        process.setProgram(command);
    }
    Tool::flushOut();
    const int code = process.execute(timeout);
    if (code == -1) {
        Tool::err(QLatin1String("zcommons: ") + ZCommonsTool::tr("the command crashed"));
    } else if (code == -2) {
        Tool::err(QLatin1String("zcommons: ") + ZCommonsTool::tr("the command did not end in time or could not be started"));
    }
    return code;
}
} // namespace

ZCOMMONS_REGISTER_COMMAND(run, "run", QT_TRANSLATE_NOOP("ZCommonsTool", "Runs a command with an edited environment."),
                          runUsage, runRun,
                          { { 1, QT_TRANSLATE_NOOP("ZCommonsTool", "the command failed, or the command's own status 1") },
                            { 254, QT_TRANSLATE_NOOP("ZCommonsTool", "the command did not end in time or could not be started") },
                            { 255, QT_TRANSLATE_NOOP("ZCommonsTool", "the command crashed") } });
