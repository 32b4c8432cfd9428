// zcommons quote: arguments joined into one command line for a shell.

#include "command.h"

#include <ZShell>

namespace
{
// Turns the command's positional arguments into one shell command line with ZShell::joinArgs() and
// prints it.
CommandUsage quoteUsage()
{
    return { ZCommonsTool::tr("Quotes the arguments for a shell and prints them as one command line."),
             {},
             { { QStringLiteral("WORD"), ZCommonsTool::tr("The words to quote (after -- when one starts with a dash)."),
                 QStringLiteral("[--] WORD...") } } };
}

int runQuote(const QCommandLineParser &parser)
{
    // The words are passed as a list, so their boundaries are still known when they are quoted. An
    // empty list is not refused.
    Tool::out(ZShell::joinArgs(parser.positionalArguments()));
    return 0;
}
} // namespace

ZCOMMONS_REGISTER_COMMAND(quote, "quote",
                          QT_TRANSLATE_NOOP("ZCommonsTool", "Quotes arguments into one command line for a shell."),
                          quoteUsage, runQuote);
