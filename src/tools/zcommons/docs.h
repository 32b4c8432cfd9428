#ifndef ZCOMMONS_TOOL_DOCS_H
#define ZCOMMONS_TOOL_DOCS_H

// The manual page and the bash completion of the tool, both written from its
// command table and its help texts by the build-only generator zcommonsdocs.

#include "command.h"

namespace Docs
{
// A command of the table, or an action of one, with the name the user types
// for it ("zcommons format size").
struct Entry {
    const Command *command;
    QString fullName;
};

// Every command of the table in its order, each followed by its actions.
QList<Entry> entries();
// The usage line of @p entry's help without its "Usage: " ("zcommons backup
// [options] FILE").
QString usageLine(const Entry &entry);
// The options that @p command's help lists, --help last; none for a command
// with actions, whose options are its actions'.
QList<QCommandLineOption> options(const Command &command);
// The names of @p option as the user types them ("-h", "--help").
QStringList dashedNames(const QCommandLineOption &option);

// An option as Qt's help lists it ("  -v, --version  Displays version
// information.", "  --name <VALUE>  ...").
struct HelpOption {
    QStringList names; // "-v", "--version"
    QString valueName;
    QString description;
};

// The tool's own help ("zcommons --help") taken apart.
struct ToolHelp {
    QString usage; // without "Usage: "
    QStringList paragraphs; // the text outside lists
    QList<HelpOption> options;
};
ToolHelp toolHelp();

// The manual page zcommons(1) in roff with the man macros.
QString manPage();
// The bash completion script; it defines the function _zcommons.
QString bashCompletion();
} // namespace Docs

#endif
