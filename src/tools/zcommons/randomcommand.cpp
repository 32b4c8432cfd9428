// zcommons random: prints a random alphanumeric string.

#include "command.h"

#include <ZRandom>

#include <algorithm>
#include <limits>

namespace
{
CommandUsage randomUsage()
{
    return { ZCommonsTool::tr("Prints a string of random letters and digits (not for passwords or keys)."),
             {},
             { { QStringLiteral("LENGTH"), ZCommonsTool::tr("The number of characters, 1 or more."), QString() } } };
}

int runRandom(const QCommandLineParser &parser)
{
    int status = 0;
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1) {
        return Tool::fail(ZCommonsTool::tr("random takes exactly one length"));
    }
    const std::optional<qulonglong> length = Tool::wholeNumber(
        positional.first(), 1, std::numeric_limits<qint64>::max(), ZCommonsTool::tr("the length"), &status);
    if (!length) {
        return status;
    }
    // In pieces, so that a long string never has to fit in memory; a write
    // error ends it early.
    constexpr qulonglong chunk = 64 * 1024;
    for (qulonglong left = *length; left > 0 && !Tool::outputFailed();) {
        const qulonglong size = std::min(left, chunk);
        Tool::outBytes(ZRandom::randomString(int(size)).toLatin1());
        left -= size;
    }
    Tool::outBytes("\n");
    return 0;
}
} // namespace

ZCOMMONS_REGISTER_COMMAND(random, "random", QT_TRANSLATE_NOOP("ZCommonsTool", "Prints a random alphanumeric string."),
                          randomUsage, runRandom);
