// Finding plug-ins: the static plug-in registry, the enumeration of plug-in
// files in Qt's library paths and the process-wide metadata cache.

#include "zpluginmetadata.h"
#include "zpluginmetadata_p.h"

#include "zcommons_logging.h"

#include <QtCore/qcoreapplication.h>
#include <QtCore/qdatetime.h>
#include <QtCore/qdebug.h>
#include <QtCore/qdir.h>
#include <QtCore/qdiriterator.h>
#include <QtCore/qfile.h>
#include <QtCore/qfileinfo.h>
#include <QtCore/qhash.h>
#include <QtCore/qlibrary.h>
#include <QtCore/qmap.h>
#include <QtCore/qpluginloader.h>
#include <QtCore/qset.h>

#include <sys/stat.h>

#include <limits>

namespace
{
// Ordered by id, so static plug-ins are always listed in ascending id order.
using StaticPlugins = QMap<QString, QStaticPlugin>;

QHash<QString, StaticPlugins> &staticRegistry()
{
    static QHash<QString, StaticPlugins> registry;
    return registry;
}

// The metadata read from the files of one plug-in directory, at most one
// record per absolute file name.
class DirectoryCache
{
public:
    // The cached record for @p path if it was read with @p options no earlier
    // than @p modified; otherwise a freshly read one, which replaces it.
    ZPluginMetaData metaData(const QString &path, qint64 modified, qint64 now,
                             ZPluginMetaData::ZPluginMetaDataOptions options)
    {
        const auto found = m_index.constFind(path);
        if (found != m_index.constEnd()) {
            const ZPluginMetaData &cached = m_entries.at(*found);
            const ZPluginMetaDataPrivate *record = ZPluginMetaDataPrivate::get(cached);
            // A record read with other options may differ in validity, so it
            // only answers for searches with the same options.
            if (record->cacheStamp >= modified && record->options == options) {
                return cached;
            }
        }
        ZPluginMetaData fresh(path, options);
        ZPluginMetaDataPrivate::setCacheStamp(fresh, now);
        if (found != m_index.constEnd()) {
            m_entries[*found] = fresh;
        } else {
            m_index.insert(path, m_entries.size());
            m_entries.append(fresh);
        }
        return fresh;
    }

private:
    QList<ZPluginMetaData> m_entries;
    QHash<QString, qsizetype> m_index;
};

QHash<QString, DirectoryCache> &metaDataCache()
{
    static QHash<QString, DirectoryCache> cache;
    return cache;
}

// The modification time of @p path in ms since the epoch, from one stat call
// and without the time-zone work of QFileInfo::lastModified(). A file that
// cannot be queried counts as modified now and later, so the cache never
// answers for it.
qint64 modificationTime(const QString &path)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        return std::numeric_limits<qint64>::max();
    }
    return qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
}

// The file-name prefix of the flat layout: libplugins_zw6_parts_ for zw6/parts.
QString flatPrefix(const QString &directory)
{
    QString prefix = QLatin1String("libplugins_") + QString(directory).replace(QLatin1Char('/'), QLatin1Char('_'));
    if (!prefix.endsWith(QLatin1Char('_'))) {
        prefix += QLatin1Char('_');
    }
    return prefix;
}

// Calls @p visit with every plug-in file of @p directory: per library path,
// first the flat files with the directory's prefix, then the libraries in
// the sub-folder named after the directory.
template<typename Visit>
void forEachPluginFile(const QString &directory, Visit visit)
{
    const QStringList paths = QCoreApplication::libraryPaths();
    qCDebug(ZW_COMMONS_LOG) << "Checking for plugins in" << paths;
    const QString prefix = flatPrefix(directory);
    // The empty directory would make every library of a library path a
    // plug-in; it only selects files of the flat layout.
    const bool hasSubFolder = !QDir::cleanPath(directory).isEmpty() && directory != QLatin1String("/");

    for (const QString &path : paths) {
        QDirIterator flat(path, QDir::Files);
        while (flat.hasNext()) {
            flat.next();
            const QString name = flat.fileName();
            if (name.startsWith(prefix) && QLibrary::isLibrary(name)) {
                visit(flat.fileInfo());
            }
        }
        if (!hasSubFolder) {
            continue;
        }
        QDirIterator nested(path + QLatin1Char('/') + directory, QDir::Files);
        while (nested.hasNext()) {
            nested.next();
            if (QLibrary::isLibrary(nested.fileName())) {
                visit(nested.fileInfo());
            }
        }
    }
}
} // namespace

QList<ZPluginMetaData> ZPluginMetaData::findPlugins(const QString &directory,
                                                    std::function<bool(const ZPluginMetaData &)> filter,
                                                    ZPluginMetaDataOptions options)
{
    QList<ZPluginMetaData> result;
    const auto accepts = [&filter](const ZPluginMetaData &metaData) {
        return !filter || filter(metaData);
    };

    const StaticPlugins statics = staticRegistry().value(directory);
    for (auto it = statics.cbegin(); it != statics.cend(); ++it) {
        const ZPluginMetaData metaData(directory, it.key(), it.value(), options);
        if (metaData.isValid() && accepts(metaData)) {
            result.append(metaData);
        }
    }

    QSet<QString> seenIds;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const bool useCache = options.testFlag(CacheMetaData);
    DirectoryCache &cache = metaDataCache()[directory];

    forEachPluginFile(directory, [&](const QFileInfo &file) {
        const QString path = file.absoluteFilePath();
        const ZPluginMetaData metaData
            = useCache ? cache.metaData(path, modificationTime(path), now, options) : ZPluginMetaData(path, options);
        if (!metaData.isValid()) {
            qCDebug(ZW_COMMONS_LOG) << path << "does not contain valid JSON metadata";
            return;
        }
        if (seenIds.contains(metaData.pluginId())) {
            return;
        }
        if (!accepts(metaData)) {
            return;
        }
        seenIds.insert(metaData.pluginId());
        result.append(metaData);
    });
    return result;
}

ZPluginMetaData ZPluginMetaData::findPluginById(const QString &directory, const QString &pluginId,
                                                ZPluginMetaDataOptions options)
{
    // An id is a plain name: one with a path in it would load a library
    // from outside the plug-in directory.
    if (pluginId.contains(QLatin1Char('/')) || pluginId.contains(QLatin1String(".."))) {
        qCWarning(ZW_COMMONS_LOG) << "Not a plug-in id:" << pluginId;
        return ZPluginMetaData();
    }
    QPluginLoader loader;
    ZPluginMetaDataPrivate::pointLoaderAt(loader, directory + QLatin1Char('/') + pluginId);
    if (loader.fileName().isEmpty()) {
        // The flat layout: libplugins_<directory>_<id>, or the whole file
        // name when the id is the base name of such a file.
        const QString prefix = flatPrefix(directory);
        ZPluginMetaDataPrivate::pointLoaderAt(loader, prefix + pluginId);
        if (loader.fileName().isEmpty() && pluginId.startsWith(prefix)) {
            ZPluginMetaDataPrivate::pointLoaderAt(loader, pluginId);
        }
    }
    if (!loader.fileName().isEmpty() && loader.load()) {
        const ZPluginMetaData metaData(loader, options);
        if (metaData.isValid()) {
            return metaData;
        }
    }

    const auto registered = staticRegistry().constFind(directory);
    if (registered != staticRegistry().constEnd()) {
        const auto plugin = registered->constFind(pluginId);
        if (plugin != registered->constEnd()) {
            return ZPluginMetaData(directory, pluginId, *plugin, options);
        }
    }
    return ZPluginMetaData();
}

void zRegisterStaticPluginFunction(const QString &pluginId, const QString &directory, QStaticPlugin plugin)
{
    staticRegistry()[directory].insert(pluginId, plugin);
}
