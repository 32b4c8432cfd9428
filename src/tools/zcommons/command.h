#ifndef ZCOMMONS_TOOL_COMMAND_H
#define ZCOMMONS_TOOL_COMMAND_H

#include <QtCore/qcommandlineparser.h>
#include <QtCore/qcoreapplication.h>
#include <QtCore/qstringlist.h>

#include <functional>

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
// Writes "label: value" lines with the values aligned in one column.
void outTable(const QList<std::pair<QString, QString>> &rows);
// Prints "zcommons: <message>" on standard error and returns exit status 1.
int fail(const QString &message);
// Processes the arguments with the parser's own --help, and reports unknown
// options as a failure. Returns false when the caller must return *status.
bool parse(QCommandLineParser &parser, const QStringList &arguments, int *status);
} // namespace Tool

// Registers a command or an info line from a command's source file.
#define ZCOMMONS_REGISTER_COMMAND(id, ...) \
    static const bool zcommons_command_##id = (Tool::registerCommand(Command{ __VA_ARGS__ }), true)
#define ZCOMMONS_REGISTER_INFO(id, ...) \
    static const bool zcommons_info_##id = (Tool::registerInfoLine(InfoLine{ __VA_ARGS__ }), true)

#endif
