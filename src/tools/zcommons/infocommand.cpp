// zcommons info: what the library knows about this machine.

#include "command.h"

#include <ZCommons>
#include <ZRuntimePlatform>

namespace
{
// Prints a table of facts whose rows come from Tool::infoLines() and not from a fixed list here.
// The library version and the runtime platform are registered at the end, so a new fact needs a
// registration and no change to this function.
int runInfo(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(ZCommonsTool::tr("Shows the library version and the facts of this machine."));
    int status = 0;
    if (!Tool::parse(parser, arguments, &status)) {
        return status;
    }
    if (!parser.positionalArguments().isEmpty()) {
        return Tool::fail(ZCommonsTool::tr("info takes no arguments"));
    }

    QList<std::pair<QString, QString>> rows;
    for (const InfoLine &line : Tool::infoLines()) {
        // Labels are only marked for translation where they are registered, so they are translated
        // here, when the table is built.
        rows.append({ ZCommonsTool::tr(line.label), line.value() });
    }
    Tool::outTable(rows);
    return 0;
}

// An empty list gets a text of its own, so that the row does not look blank.
QString platforms()
{
    const QStringList list = ZRuntimePlatform::runtimePlatform();
    return list.isEmpty() ? ZCommonsTool::tr("(none declared)") : list.join(QLatin1String(", "));
}
} // namespace

ZCOMMONS_REGISTER_COMMAND(info, "info",
                          QT_TRANSLATE_NOOP("ZCommonsTool", "Shows the library version and the facts of this machine."),
                          runInfo);
ZCOMMONS_REGISTER_INFO(version, 0, QT_TRANSLATE_NOOP("ZCommonsTool", "Library version"), ZCommons::versionString);
ZCOMMONS_REGISTER_INFO(platform, 10, QT_TRANSLATE_NOOP("ZCommonsTool", "Runtime platform"), platforms);
