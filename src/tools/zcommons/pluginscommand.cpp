// zcommons plugins: the plug-ins of a plug-in directory.

#include "command.h"

#include <ZPluginMetaData>

#include <QtCore/qcoreapplication.h>
#include <QtCore/qdir.h>
#include <QtCore/qfileinfo.h>
#include <QtCore/qlibrary.h>
#include <QtCore/qset.h>

#include <algorithm>

namespace
{
// Lists plug-ins as a table of id, name, version, flags and file. runPlugins() checks its one
// argument, then takes one of two routes: an absolute path is scanned by pluginsInFolder(), while
// a relative name is looked up by ZPluginMetaData. With --id the result is narrowed to the plug-in
// of that id, and finding none is an error. Whatever was gathered goes to printTable(), and
// missingDirectory() words the failure for a relative name that no library path holds.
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
        // The metadata is the plug-in author's to write: shown escaped.
        rows.append({ Tool::escaped(plugin.pluginId()), Tool::escaped(plugin.name()), Tool::escaped(plugin.version()),
                      yesNo(plugin.isStaticPlugin()), yesNo(plugin.isEnabledByDefault()),
                      Tool::escaped(plugin.fileName()) });
    }
    // The header is the first row, so rows.first() exists even without plug-ins and no column gets
    // narrower than its title.
    QList<qsizetype> widths(rows.first().size(), 0);
    for (const QStringList &row : std::as_const(rows)) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            widths[i] = std::max(widths[i], row.at(i).size());
        }
    }
    for (const QStringList &row : std::as_const(rows)) {
        QString line;
        // Stops before the last cell, which is added unpadded below. The others get two spaces
        // beyond the widest: if the longest id has 8 characters, each id cell is filled to 10.
        for (qsizetype i = 0; i + 1 < row.size(); ++i) {
            line += row.at(i).leftJustified(widths.at(i) + 2);
        }
        Tool::out(line + row.last());
    }
}

// The plug-ins in the folder @p path itself: its libraries with valid
// metadata, in name order, the first of each id.
QList<ZPluginMetaData> pluginsInFolder(const QString &path)
{
    QList<ZPluginMetaData> plugins;
    QSet<QString> ids;
    const QDir folder(path);
    for (const QString &name : folder.entryList(QDir::Files, QDir::Name)) {
        if (!QLibrary::isLibrary(name)) {
            continue;
        }
        const ZPluginMetaData plugin(folder.filePath(name));
        // An id is recorded only for a valid plug-in, so a broken library cannot hide a later good
        // one. If a.so and b.so share an id, only a.so is listed.
        if (plugin.isValid() && !ids.contains(plugin.pluginId())) {
            ids.insert(plugin.pluginId());
            plugins.append(plugin);
        }
    }
    return plugins;
}

// Whether a plug-in directory exists in one of Qt's library paths.
bool inLibraryPaths(const QString &directory)
{
    const QStringList paths = QCoreApplication::libraryPaths();
    return std::any_of(paths.begin(), paths.end(), [&](const QString &path) {
        return QFileInfo(path + QLatin1Char('/') + directory).isDir();
    });
}

int missingDirectory(const QString &directory)
{
    QString message = ZCommonsTool::tr("no plug-in directory \"%1\" in Qt's library paths (%2)")
                          .arg(directory, QCoreApplication::libraryPaths().join(QLatin1String(", ")));
    // Here the relative name is resolved against the working directory, not the library paths, so
    // a folder that exists there gets a hint on how to list it.
    if (QFileInfo(directory).isDir()) {
        message += ZCommonsTool::tr("; to list the folder \"%1\", give its absolute path").arg(directory);
    }
    return Tool::fail(message);
}

CommandUsage pluginsUsage()
{
    return { ZCommonsTool::tr("Lists the plug-ins of a plug-in directory, such as zw6/parts, found in the library "
                              "paths and among the static plug-ins."),
             { { QStringLiteral("id"), ZCommonsTool::tr("Show only the plug-in with this id."),
                 QStringLiteral("ID") } },
             { { QStringLiteral("DIRECTORY"),
                 ZCommonsTool::tr("The plug-in directory, or an absolute path of a folder whose plug-ins to list."),
                 QString() } } };
}

int runPlugins(const QCommandLineParser &parser)
{
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1) {
        return Tool::fail(ZCommonsTool::tr("plugins takes one plug-in directory"));
    }
    const QString directory = positional.first();
    if (directory.isEmpty()) {
        return Tool::emptyArgument(QStringLiteral("DIRECTORY"));
    }
    const bool absolute = QDir::isAbsolutePath(directory);
    // Must precede the next test, which an existing plain file would also meet, with the
    // misleading message that there is no folder.
    if (absolute && QFileInfo::exists(directory) && !QFileInfo(directory).isDir()) {
        return Tool::fail(ZCommonsTool::tr("\"%1\" is not a directory").arg(directory));
    }
    if (absolute && !QFileInfo(directory).isDir()) {
        return Tool::fail(ZCommonsTool::tr("there is no folder \"%1\"").arg(directory));
    }

    QList<ZPluginMetaData> plugins;
    if (parser.isSet(QStringLiteral("id"))) {
        const QString id = parser.value(QStringLiteral("id"));
        if (absolute) {
            for (const ZPluginMetaData &plugin : pluginsInFolder(directory)) {
                // Ids are already unique in this list, so at most one plug-in matches.
                if (plugin.pluginId() == id) {
                    plugins.append(plugin);
                }
            }
        } else if (const ZPluginMetaData plugin = ZPluginMetaData::findPluginById(directory, id); plugin.isValid()) {
            plugins.append(plugin);
        }
        if (plugins.isEmpty()) {
            // An absolute path was found to be a folder above, so only the id can be missing. A
            // relative name needs the library path test to tell a missing id from a missing
            // directory.
            return absolute || inLibraryPaths(directory)
                ? Tool::fail(ZCommonsTool::tr("no plug-in with the id \"%1\" in \"%2\"").arg(id, directory))
                : missingDirectory(directory);
        }
    } else {
        plugins = absolute ? pluginsInFolder(directory) : ZPluginMetaData::findPlugins(directory);
        // Finding nothing is an error only if the directory itself is missing; an existing one
        // without plug-ins prints the header alone and returns 0.
        if (plugins.isEmpty() && !absolute && !inLibraryPaths(directory)) {
            return missingDirectory(directory);
        }
    }
    printTable(plugins);
    return 0;
}
} // namespace

ZCOMMONS_REGISTER_COMMAND(plugins, "plugins",
                          QT_TRANSLATE_NOOP("ZCommonsTool", "Lists the plug-ins of a plug-in directory."), pluginsUsage,
                          runPlugins);
