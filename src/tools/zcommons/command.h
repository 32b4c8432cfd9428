#ifndef ZCOMMONS_TOOL_COMMAND_H
#define ZCOMMONS_TOOL_COMMAND_H

#include <QtCore/qcommandlineparser.h>
#include <QtCore/qcoreapplication.h>
#include <QtCore/qstringlist.h>

#include <functional>
#include <optional>
#include <vector>

// Translation context of the tool's texts: ZCommonsTool::tr("...").
class ZCommonsTool
{
    Q_DECLARE_TR_FUNCTIONS(ZCommonsTool)
};

// A positional argument of a command: its name in the help ("FILE"), what it
// is, and how the usage line writes it ("[FILE]", "FILE..."; the name when empty).
struct CommandArgument {
    QString name;
    QString description;
    QString syntax;
};

// Everything a command's parser knows, as data: the help's description, the
// options (without --help, which every command has) and the arguments.
struct CommandUsage {
    QString description;
    QList<QCommandLineOption> options;
    QList<CommandArgument> arguments;
};

// An exit status of a command and what it means.
struct ExitStatus {
    int code;
    const char *meaning; // marked with QT_TRANSLATE_NOOP("ZCommonsTool", ...)
};

// One sub-command of the tool, held as data: its usage can be built, and its
// parser set up, without running it. A command with actions ("format size")
// dispatches on its first argument to one of them; each action is a command
// of its own.
struct Command {
    const char *name;
    const char *summary; // marked with QT_TRANSLATE_NOOP("ZCommonsTool", ...)
    CommandUsage (*usage)();
    // Runs the command on its parsed arguments and returns the exit status.
    int (*run)(const QCommandLineParser &parser);
    // The exit statuses besides 0 (success) and 1 (failure), or ones that
    // give those two a meaning of their own.
    QList<ExitStatus> exitStatuses = {};
    std::vector<Command> actions = {};
    // For a command with actions, the message for an unknown one: "%1" the
    // action given, "%2" the usage line; marked for translation.
    const char *unknownAction = nullptr;
};

namespace Tool
{
void registerCommand(const Command &command);
const QList<Command> &commands();
const Command *findCommand(const QString &name);

// Sets @p parser up for @p command: its description, options, arguments and
// the --help option.
void setUpParser(const Command &command, QCommandLineParser &parser);
// The -h, --help option that every command has besides those of its usage.
QCommandLineOption commandHelpOption();
// All exit statuses of @p command, 0 and 1 included, in ascending order.
QList<ExitStatus> exitStatuses(const Command &command);
// Runs @p command with @p arguments (its full name first, "zcommons format
// size"): parses them, answers --help, reports a wrong option in the tool's
// own form, and otherwise returns what the command returns.
int runCommand(const Command &command, const QStringList &arguments);
// The error of @p parser, which failed on the arguments of the command
// named @p fullName, in the tool's own form ("unknown option --bogus (see
// zcommons help random)").
QString parseError(const QCommandLineParser &parser, const QString &fullName);
// The help of @p command, whose full name is @p fullName.
QString helpText(const Command &command, const QString &fullName);
// Qt's help of @p parser with @p fullName ("zcommons license") in the usage line.
QString parserHelp(const QCommandLineParser &parser, const QString &fullName);
// The tool's help: its usage and the list of commands.
QString toolHelpText();

// Writes one line to standard output / standard error.
void out(const QString &text);
void err(const QString &text);
// Writes @p bytes to standard output as they are, without a newline.
void outBytes(const QByteArray &bytes);
// Writes @p size bytes from @p data to standard output as they are.
void outBytes(const char *data, qsizetype size);
// Whether writing to standard output failed (a full disk, a closed file).
bool outputFailed();
// Writes out what standard output holds now, for output that a reader must
// see at once; returns false when writing to it has failed, now or before.
bool flushOut();
// Flushes standard output: a write error that happened at any time is
// reported and turns @p status into 1, so that no failure reads as success.
int finish(int status);
// Writes "label: value" lines with the values aligned in one column; both
// are shown with escaped(), as they may come from outside (a path, a field
// of a file).
void outTable(const QList<std::pair<QString, QString>> &rows);
// Prints "zcommons: <message>" on standard error and returns exit status 1.
// The message is shown with escaped(), as it may quote a name from outside.
int fail(const QString &message);
// @p text with every control character written as an escape ("\n", "\x1b",
// "\u009b"), so that text from outside (a file or process name) can neither
// forge a line nor send a terminal sequence.
QString escaped(const QString &text);
// @p bytes as UTF-8 text with escaped(), where each byte that is not part of
// valid UTF-8 is written as "\xHH".
QString escaped(const QByteArray &bytes);
// Reports that the argument @p name ("FILE", as the usage calls it) was
// given empty, and returns exit status 1.
int emptyArgument(const QString &name);
// @p text as a whole number from @p min to @p max; otherwise reports that
// @p what (such as "--lines") must be one from that range and sets *status.
std::optional<qulonglong> wholeNumber(const QString &text, qulonglong min, qulonglong max, const QString &what,
                                      int *status);
// All of standard input, read in large blocks; an input that cannot be read
// (a directory, a closed descriptor) is reported and sets *status.
std::optional<QByteArray> readInput(int *status);
// Standard input, all of it, when it is valid UTF-8; otherwise reports it and
// sets *status.
std::optional<QString> readTextInput(int *status);
// Whether @p bytes are valid UTF-8.
bool isUtf8(const QByteArray &bytes);
// Notes which of the standard streams the tool was started without, and
// holds their descriptors with /dev/null so that no file opened later takes
// their place; reading or writing one of them is then reported as closed.
// To be called first in main().
void checkStandardStreams();
// Keeps the library's log messages off the terminal, where they would stand
// beside the tool's own report of the same failure; QT_LOGGING_RULES set by
// the user lets them through.
void quietLibraryLog();
} // namespace Tool

// The values of "zcommons info" that other commands' files compute; the
// info command holds the order of its lines.
namespace Info
{
QString runtimePlatform();
QString currentUser();
QString operatingSystem();
QString memory();
QString homeFileSystem();
} // namespace Info

// Registers a command from a command's source file.
#define ZCOMMONS_REGISTER_COMMAND(id, ...) \
    static const bool zcommons_command_##id = (Tool::registerCommand(Command{ __VA_ARGS__ }), true)

#endif
