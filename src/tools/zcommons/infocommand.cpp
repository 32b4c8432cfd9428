// zcommons info: what the library knows about this machine.

#include "command.h"

#include <ZCommons>
#include <ZRuntimePlatform>

namespace
{
// Shows a fixed table of facts, each a label paired with a function that yields its value. runInfo
// walks infoLines in order and calls each function only then, so a new fact needs just a function
// and a line in that table. The functions take no arguments and return text ready to show.
struct InfoLine {
    const char *label; // marked with QT_TRANSLATE_NOOP("ZCommonsTool", ...)
    QString (*value)();
};

QString libraryVersion()
{
    return ZCommons::versionString();
}

// The lines in the order they are shown.
const InfoLine infoLines[] = {
    { QT_TRANSLATE_NOOP("ZCommonsTool", "Library version"), libraryVersion },
    { QT_TRANSLATE_NOOP("ZCommonsTool", "Runtime platform"), Info::runtimePlatform },
    { QT_TRANSLATE_NOOP("ZCommonsTool", "Current user"), Info::currentUser },
    { QT_TRANSLATE_NOOP("ZCommonsTool", "Operating system"), Info::operatingSystem },
    { QT_TRANSLATE_NOOP("ZCommonsTool", "Memory"), Info::memory },
    { QT_TRANSLATE_NOOP("ZCommonsTool", "Home file system"), Info::homeFileSystem },
};

CommandUsage infoUsage()
{
    return { ZCommonsTool::tr("Shows the library version and the facts of this machine."), {}, {} };
}

int runInfo(const QCommandLineParser &parser)
{
    if (!parser.positionalArguments().isEmpty()) {
        return Tool::fail(ZCommonsTool::tr("info takes no arguments"));
    }
    QList<std::pair<QString, QString>> rows;
    for (const InfoLine &line : infoLines) {
        // The table holds the untranslated label, since QT_TRANSLATE_NOOP only marks it; the
        // translation is looked up here, on each run.
        rows.append({ ZCommonsTool::tr(line.label), line.value() });
    }
    Tool::outTable(rows);
    return 0;
}
} // namespace

QString Info::runtimePlatform()
{
    // Several entries share one row, so "a" and "b" show as "a, b"; an empty list gets a text of
    // its own rather than a blank value.
    const QStringList list = ZRuntimePlatform::runtimePlatform();
    return list.isEmpty() ? ZCommonsTool::tr("(none declared)") : list.join(QLatin1String(", "));
}

ZCOMMONS_REGISTER_COMMAND(info, "info",
                          QT_TRANSLATE_NOOP("ZCommonsTool", "Shows the library version and the facts of this machine."),
                          infoUsage, runInfo);
