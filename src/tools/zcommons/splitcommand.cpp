// zcommons split: the words a shell would make of a command line.

#include "command.h"

#include <ZShell>

namespace
{
// Passes one command line to ZShell::splitArgs() and prints the resulting words. The two switches
// map directly to splitter options, and the splitter's error code decides between printing and
// failing. Words are printed after that check, so a failed split leaves no partial list on the
// output.
CommandUsage splitUsage()
{
    return { ZCommonsTool::tr("Splits a command line into words as a shell would, one a line."),
             { { QStringLiteral("tilde"), ZCommonsTool::tr("Expand ~ and ~user to home directories.") },
               { QStringLiteral("fail-on-meta"), ZCommonsTool::tr("Fail when the command line needs a real shell.") } },
             { { QStringLiteral("COMMAND_LINE"), ZCommonsTool::tr("The command line to split."), QString() } } };
}

int runSplit(const QCommandLineParser &parser)
{
    const QStringList positional = parser.positionalArguments();
    // The caller's own shell has already split the arguments, so the command line must be quoted
    // to arrive as one: split 'a b' passes, split a b is refused with two.
    if (positional.size() != 1) {
        return Tool::fail(ZCommonsTool::tr("split takes exactly one command line"));
    }

    ZShell::Options options;
    options.setFlag(ZShell::ExpandTilde, parser.isSet(QStringLiteral("tilde")));
    options.setFlag(ZShell::FailOnMeta, parser.isSet(QStringLiteral("fail-on-meta")));
    ZShell::Errors error = ZShell::Success;
    const QStringList words = ZShell::splitArgs(positional.first(), options, &error);
    switch (error) {
    case ZShell::Success:
        break;
    case ZShell::QuotingError:
        return Tool::fail(ZCommonsTool::tr("unterminated quote, trailing backslash or malformed $'...' escape"));
    case ZShell::MetaCharacterFound:
        return Tool::fail(ZCommonsTool::tr("the command line needs a shell: it uses a shell meta character or "
                                           "assigns a variable"));
    }
    // An empty word still takes a line of its own. An empty list prints nothing and counts as
    // success.
    for (const QString &word : words) {
        Tool::out(word);
    }
    return 0;
}
} // namespace

ZCOMMONS_REGISTER_COMMAND(split, "split",
                          QT_TRANSLATE_NOOP("ZCommonsTool", "Splits a command line into words as a shell would."),
                          splitUsage, runSplit);
