// zcommons memory: the system's memory figures.

#include "command.h"

#include <ZFormat>
#include <ZMemoryInfo>

namespace
{
// Reads the system's memory figures through ZMemoryInfo and shows them as text, with ZFormat
// turning each byte count into a readable size. runMemory() prints the full table for the
// registered command, while Info::memory() puts the total and available figures into one line.
// Both test isNull() before they use a figure, but the command then fails where the summary
// returns a placeholder.
QString size(const ZFormat &format, quint64 bytes)
{
    return format.formatByteSize(double(bytes));
}

CommandUsage memoryUsage()
{
    return { ZCommonsTool::tr("Shows the system's memory figures."), {}, {} };
}

int runMemory(const QCommandLineParser &parser)
{
    if (!parser.positionalArguments().isEmpty()) {
        return Tool::fail(ZCommonsTool::tr("memory takes no arguments"));
    }
    const ZMemoryInfo info;
    if (info.isNull()) {
        return Tool::fail(ZCommonsTool::tr("the memory figures cannot be read"));
    }
    const ZFormat format;
    Tool::outTable({
        { ZCommonsTool::tr("Total"), size(format, info.totalPhysical()) },
        { ZCommonsTool::tr("Available"), size(format, info.availablePhysical()) },
        { ZCommonsTool::tr("Free"), size(format, info.freePhysical()) },
        { ZCommonsTool::tr("Cached"), size(format, info.cached()) },
        { ZCommonsTool::tr("Buffers"), size(format, info.buffers()) },
        { ZCommonsTool::tr("Swap total"), size(format, info.totalSwapFile()) },
        { ZCommonsTool::tr("Swap free"), size(format, info.freeSwapFile()) },
    });
    return 0;
}
} // namespace

QString Info::memory()
{
    const ZMemoryInfo info;
    if (info.isNull()) {
        return ZCommonsTool::tr("(unknown)");
    }
    const ZFormat format;
    // Both sizes go in through one arg() call, so a percent sign in the first could not be taken
    // for a place marker.
    return ZCommonsTool::tr("%1, %2 available")
        .arg(size(format, info.totalPhysical()), size(format, info.availablePhysical()));
}

ZCOMMONS_REGISTER_COMMAND(memory, "memory", QT_TRANSLATE_NOOP("ZCommonsTool", "Shows the system's memory figures."),
                          memoryUsage, runMemory);
