// zcommons plugins: the plug-ins of a plug-in directory.

#include "command.h"

#include <ZPluginMetaData>

#include <algorithm>

namespace
{
QString yesNo(bool value)
{
    return value ? ZCommonsTool::tr("yes") : ZCommonsTool::tr("no");
}

// One row per plug-in under a header, in columns as wide as their widest cell.
void printTable(const QList<ZPluginMetaData> &plugins)
{
    QList<QStringList> rows;
    rows.append({ ZCommonsTool::tr("ID"), ZCommonsTool::tr("NAME"), ZCommonsTool::tr("VERSION"),
                  ZCommonsTool::tr("STATIC"), ZCommonsTool::tr("ENABLED"), ZCommonsTool::tr("FILE") });
    for (const ZPluginMetaData &plugin : plugins) {
        rows.append({ plugin.pluginId(), plugin.name(), plugin.version(), yesNo(plugin.isStaticPlugin()),
                      yesNo(plugin.isEnabledByDefault()), plugin.fileName() });
    }
    QList<qsizetype> widths(rows.first().size(), 0);
    for (const QStringList &row : std::as_const(rows)) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            widths[i] = std::max(widths[i], row.at(i).size());
        }
    }
    for (const QStringList &row : std::as_const(rows)) {
        QString line;
        for (qsizetype i = 0; i + 1 < row.size(); ++i) {
            line += row.at(i).leftJustified(widths.at(i) + 2);
        }
        Tool::out(line + row.last());
    }
}

int runPlugins(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        ZCommonsTool::tr("Lists the plug-ins of a plug-in directory, such as zw6/parts, found in the library paths "
                         "and among the static plug-ins."));
    parser.addPositionalArgument(QStringLiteral("directory"), ZCommonsTool::tr("The plug-in directory."));
    const QCommandLineOption idOption(QStringLiteral("id"), ZCommonsTool::tr("Show only the plug-in with this id."),
                                      QStringLiteral("id"));
    parser.addOption(idOption);
    int status = 0;
    if (!Tool::parse(parser, arguments, &status)) {
        return status;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1) {
        return Tool::fail(ZCommonsTool::tr("plugins takes one plug-in directory"));
    }
    const QString directory = positional.first();

    if (parser.isSet(idOption)) {
        const QString id = parser.value(idOption);
        const ZPluginMetaData plugin = ZPluginMetaData::findPluginById(directory, id);
        if (!plugin.isValid()) {
            return Tool::fail(ZCommonsTool::tr("no plug-in with the id \"%1\" in \"%2\"").arg(id, directory));
        }
        printTable({ plugin });
        return 0;
    }
    printTable(ZPluginMetaData::findPlugins(directory));
    return 0;
}
} // namespace

ZCOMMONS_REGISTER_COMMAND(plugins, "plugins",
                          QT_TRANSLATE_NOOP("ZCommonsTool", "Lists the plug-ins of a plug-in directory."), runPlugins);
