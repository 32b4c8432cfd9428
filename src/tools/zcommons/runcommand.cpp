// zcommons run: a command with an edited environment, through ZProcess::execute.

#include "command.h"

#include <ZProcess>

#include <limits>

namespace
{
// One change to the environment. The text is kept as it was typed; runRun() splits and checks it
// when it applies the change.
struct EnvironmentEdit {
    bool set; // true: --env NAME=VALUE, false: --unset NAME
    QString text;
};

// The --env and --unset options in the order given, which the parser does
// not keep across the two options.
QList<EnvironmentEdit> environmentEdits(const QStringList &arguments)
{
    // This second walk over the arguments has to skip option values just as the parser does. It
    // runs after parse() has accepted them, so it does not report errors itself. Element 0 is the
    // program's name.
    QList<EnvironmentEdit> edits;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        // What follows "--" belongs to the command to run, so an --env there is not one of ours.
        if (arg == QLatin1String("--")) {
            break;
        }
        for (const auto &[name, set] : { std::pair{ QLatin1String("--env"), true }, std::pair{ QLatin1String("--unset"), false } }) {
            if (arg == name && i + 1 < arguments.size()) {
                // Stepping over the value keeps one that looks like an option from being read as
                // one. arg still refers to the option itself, so the remaining comparisons are not
                // affected.
                edits.append({ set, arguments.at(++i) });
            } else if (arg.startsWith(name + u'=')) {
                // For "--env=A=1" the name has 5 characters, so the text from position 6 on is
                // "A=1".
                edits.append({ set, arg.mid(name.size() + 1) });
            }
        }
        if (arg == QLatin1String("--timeout")) {
            // The value of --timeout is skipped as well, or a value that looks like --env would
            // count as an edit. The form --timeout=5 is one argument and needs no skipping.
            ++i;
        }
    }
    return edits;
}

// Prepares the environment, then chooses between shell and direct start, and returns the command's
// own status as that of the tool.
int runRun(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        ZCommonsTool::tr("Runs a command and ends with its exit status: 255 when it crashed, 254 when it did not end in "
                         "time or could not be started."));
    const QCommandLineOption envOption(QStringLiteral("env"), ZCommonsTool::tr("Sets a variable in the command's environment."),
                                       ZCommonsTool::tr("name=value"));
    const QCommandLineOption unsetOption(QStringLiteral("unset"),
                                         ZCommonsTool::tr("Removes a variable from the command's environment."),
                                         ZCommonsTool::tr("name"));
    const QCommandLineOption clearOption(QStringLiteral("clear-env"),
                                         ZCommonsTool::tr("Starts from an empty environment."));
    const QCommandLineOption timeoutOption(QStringLiteral("timeout"),
                                           ZCommonsTool::tr("Stops the command after this many milliseconds."),
                                           ZCommonsTool::tr("milliseconds"));
    parser.addOptions({ envOption, unsetOption, clearOption, timeoutOption });
    parser.addPositionalArgument(QStringLiteral("command"),
                                 ZCommonsTool::tr("The program and its arguments, after \"--\"; a single argument is "
                                                  "read as a shell command line."),
                                 QStringLiteral("-- COMMAND..."));
    int status = 0;
    if (!Tool::parse(parser, arguments, &status)) {
        return status;
    }
    const QStringList command = parser.positionalArguments();
    if (command.isEmpty()) {
        return Tool::fail(ZCommonsTool::tr("run needs a command"));
    }
    // The option accepts nothing below 0, so -1 can only mean that it was not given; the command
    // may then run without a limit.
    int timeout = -1;
    if (parser.isSet(timeoutOption)) {
        const std::optional<qulonglong> value = Tool::wholeNumber(
            parser.value(timeoutOption), 0, std::numeric_limits<int>::max(), QStringLiteral("--timeout"), &status);
        if (!value) {
            return status;
        }
        timeout = int(*value);
    }

    ZProcess process;
    // The clearing comes before all edits, wherever --clear-env stands on the command line; done
    // later, it would remove the variables just set.
    if (parser.isSet(clearOption)) {
        process.clearEnvironment();
    }
    const QList<EnvironmentEdit> edits = environmentEdits(arguments);
    // The edits are applied in order, so the last one for a name wins: --env A=1 followed by
    // --unset A leaves A unset.
    for (const EnvironmentEdit &edit : edits) {
        if (!edit.set) {
            process.unsetEnv(edit.text);
            continue;
        }
        const qsizetype equals = edit.text.indexOf(u'=');
        // -1 means that there is no equals sign and 0 that the name is empty; both are refused.
        // "A=" is accepted and sets an empty value, and "A=b=c" splits at the first sign into A
        // and "b=c".
        if (equals <= 0) {
            return Tool::fail(ZCommonsTool::tr("invalid variable \"%1\": give name=value").arg(edit.text));
        }
        process.setEnv(edit.text.left(equals), edit.text.mid(equals + 1));
    }
    // A single argument may be a whole line such as "ls | wc -l" and goes to a shell. With two or
    // more, the first is the program and the others reach it as they are, without a shell reading
    // them.
    if (command.size() == 1) {
        process.setShellCommand(command.first());
    } else {
        process.setProgram(command);
    }
    // The tool's own buffered output has to go out first, or it could appear after that of the
    // command.
    Tool::flushOut();
    const int code = process.execute(timeout);
    if (code == -1) {
        Tool::err(QLatin1String("zcommons: ") + ZCommonsTool::tr("the command crashed"));
    } else if (code == -2) {
        Tool::err(QLatin1String("zcommons: ") + ZCommonsTool::tr("the command did not end in time or could not be started"));
    }
    // Negative results are returned as they are. An exit status keeps only the low eight bits, so
    // -1 becomes 255 and -2 becomes 254, the values that the help text names.
    return code;
}
} // namespace

ZCOMMONS_REGISTER_COMMAND(run, "run", QT_TRANSLATE_NOOP("ZCommonsTool", "Runs a command with an edited environment."),
                          runRun);
