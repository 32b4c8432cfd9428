#ifndef ZCOMMONS_TOOL_COMMAND_H
#define ZCOMMONS_TOOL_COMMAND_H

#include <QtCore/qcommandlineparser.h>
#include <QtCore/qcoreapplication.h>
#include <QtCore/qstringlist.h>

#include <functional>
#include <optional>

// Translation context of the tool's texts: ZCommonsTool::tr("...").
class ZCommonsTool
{
    Q_DECLARE_TR_FUNCTIONS(ZCommonsTool)
};

// One sub-command of the tool. A command gets its own arguments (the command
// name first, as a program gets argv[0]) and returns the exit status.
struct Command {
    const char *name;
    const char *summary; // marked with QT_TRANSLATE_NOOP("ZCommonsTool", ...)
    std::function<int(const QStringList &arguments)> run;
};

// A line of "zcommons info": a label and a function that yields the value.
struct InfoLine {
    int order;
    const char *label; // marked with QT_TRANSLATE_NOOP("ZCommonsTool", ...)
    std::function<QString()> value;
};

namespace Tool
{
void registerCommand(const Command &command);
const QList<Command> &commands();
void registerInfoLine(const InfoLine &line);
const QList<InfoLine> &infoLines();

// Writes one line to standard output / standard error.
void out(const QString &text);
void err(const QString &text);
// Writes @p bytes to standard output as they are, without a newline.
void outBytes(const QByteArray &bytes);
// Whether writing to standard output failed (a full disk, a closed file).
bool outputFailed();
// Writes out what standard output holds now, for output that a reader must
// see at once; returns false when writing to it has failed, now or before.
bool flushOut();
// Flushes standard output: a write error that happened at any time is
// reported and turns @p status into 1, so that no failure reads as success.
int finish(int status);
// Writes "label: value" lines with the values aligned in one column.
void outTable(const QList<std::pair<QString, QString>> &rows);
// Prints "zcommons: <message>" on standard error and returns exit status 1.
int fail(const QString &message);
// Processes the arguments with a --help option that shows the command's own
// usage, and reports unknown options as a failure. Returns false when the
// caller must return *status.
bool parse(QCommandLineParser &parser, const QStringList &arguments, int *status);
// The parser's help for the command @p command ("zcommons license"): Qt's
// help text with the command in the usage line.
QString helpText(const QCommandLineParser &parser, const QString &command);
// @p text as a whole number from @p min to @p max; otherwise reports that
// @p what (such as "--lines") must be one from that range and sets *status.
std::optional<qulonglong> wholeNumber(const QString &text, qulonglong min, qulonglong max, const QString &what,
                                      int *status);
// Standard input, all of it, when it is valid UTF-8; otherwise reports it and
// sets *status.
std::optional<QString> readTextInput(int *status);
// Whether @p bytes are valid UTF-8.
bool isUtf8(const QByteArray &bytes);
} // namespace Tool

// Registers a command or an info line from a command's source file.
#define ZCOMMONS_REGISTER_COMMAND(id, ...) \
    static const bool zcommons_command_##id = (Tool::registerCommand(Command{ __VA_ARGS__ }), true)
#define ZCOMMONS_REGISTER_INFO(id, ...) \
    static const bool zcommons_info_##id = (Tool::registerInfoLine(InfoLine{ __VA_ARGS__ }), true)

#endif
