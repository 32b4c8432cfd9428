/*
 * Keeps lists of network path prefixes and option switches in a settings file, matches paths
 * against them, and resolves symbolic links that lead to network mounts. Matching rests on one
 * rule: stored prefixes end with a slash, which the constructor establishes for existing lists and
 * setPaths() and addPath() keep up. Queries read the settings anew on each call. Only resolved
 * links are held in memory, in a process-wide cache that canonicalSymlinkPath() fills and
 * clearCache() empties.
 */
#include "znetworkmounts.h"
#include "znetworkmounts_p.h"
#include "zprocesswide.h"

#include <QtCore/qfileinfo.h>
#include <QtCore/qhash.h>
#include <QtCore/qmetaobject.h>


namespace
{
// The resolved forms of the paths that canonicalSymlinkPath() has seen.
using SymlinkCache = QHash<QString, QString>;

// Null once the process has destroyed it at exit.
SymlinkCache *symlinkCache()
{
    return ZProcessWide<SymlinkCache>::instance([] { return new SymlinkCache; });
}

QString withTrailingSlash(const QString &path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

QStringList withTrailingSlashes(const QStringList &paths)
{
    QStringList result;
    result.reserve(paths.size());
    for (const QString &path : paths) {
        result.append(withTrailingSlash(path));
    }
    return result;
}

QString typeKey(ZNetworkMounts::ZNetworkMountsType type)
{
    // The enumerator's name is the settings key, so renaming an enumerator would leave the values
    // stored under the old name unread.
    return QString::fromLatin1(QMetaEnum::fromType<ZNetworkMounts::ZNetworkMountsType>().valueToKey(type));
}

QString optionKey(ZNetworkMounts::ZNetworkMountOption option)
{
    return QString::fromLatin1(QMetaEnum::fromType<ZNetworkMounts::ZNetworkMountOption>().valueToKey(option));
}

// The first prefix of @p prefixes that @p path lies below, or an empty string.
QString matchingPrefix(const QString &path, const QStringList &prefixes)
{
    if (prefixes.isEmpty()) {
        return QString();
    }
    // The slash is added to the path as well, so that /mnt/nfs matches the prefix /mnt/nfs/ while
    // /mnt/nfsx does not. The first match in list order wins, not the longest.
    const QString slashed = withTrailingSlash(path);
    for (const QString &prefix : prefixes) {
        if (slashed.startsWith(prefix)) {
            return prefix;
        }
    }
    return QString();
}

// The lists that are really stored; Any is left out because it only stands for their
// concatenation. The order here is the order in which paths(Any) returns them.
const ZNetworkMounts::ZNetworkMountsType storedTypes[] = {
    ZNetworkMounts::NfsPaths,
    ZNetworkMounts::SmbPaths,
    ZNetworkMounts::SymlinkDirectory,
    ZNetworkMounts::SymlinkToNetworkMount,
};
} // namespace

ZNetworkMounts *ZNetworkMounts::self()
{
    return ZProcessWide<ZNetworkMounts>::instance([] { return new ZNetworkMounts; });
}

ZNetworkMounts::ZNetworkMounts()
    : d_ptr(std::make_unique<ZNetworkMountsPrivate>(this))
{
    Q_D(ZNetworkMounts);
    for (ZNetworkMountsType type : storedTypes) {
        const QString key = typeKey(type);
        const QStringList stored = d->m_settings->value(key).toStringList();
        const QStringList normalised = withTrailingSlashes(stored);
        // Writes back only lists that changed, so that merely creating the object does not modify
        // settings already in order.
        if (normalised != stored) {
            d->m_settings->setValue(key, normalised);
        }
    }
}

ZNetworkMounts::~ZNetworkMounts() = default;

bool ZNetworkMounts::isEnabled() const
{
    Q_D(const ZNetworkMounts);
    return d->m_settings->value(QStringLiteral("EnableOptimizations"), false).toBool();
}

void ZNetworkMounts::setEnabled(bool value)
{
    Q_D(ZNetworkMounts);
    d->m_settings->setValue(QStringLiteral("EnableOptimizations"), value);
}

bool ZNetworkMounts::isOptionEnabled(ZNetworkMountOption option, bool defaultValue) const
{
    Q_D(const ZNetworkMounts);
    return d->m_settings->value(optionKey(option), defaultValue).toBool();
}

void ZNetworkMounts::setOption(ZNetworkMountOption option, bool value)
{
    Q_D(ZNetworkMounts);
    d->m_settings->setValue(optionKey(option), value);
}

QStringList ZNetworkMounts::paths(ZNetworkMountsType type) const
{
    Q_D(const ZNetworkMounts);
    if (type != Any) {
        return d->m_settings->value(typeKey(type)).toStringList();
    }
    QStringList all;
    for (ZNetworkMountsType stored : storedTypes) {
        all += d->m_settings->value(typeKey(stored)).toStringList();
    }
    return all;
}

void ZNetworkMounts::setPaths(const QStringList &paths, ZNetworkMountsType type)
{
    Q_D(ZNetworkMounts);
    d->m_settings->setValue(typeKey(type), withTrailingSlashes(paths));
}

void ZNetworkMounts::addPath(const QString &path, ZNetworkMountsType type)
{
    Q_D(ZNetworkMounts);
    QStringList list = d->m_settings->value(typeKey(type)).toStringList();
    // Only the new path needs its slash; the rest of the list was normalised when it was loaded or
    // stored.
    list.append(withTrailingSlash(path));
    d->m_settings->setValue(typeKey(type), list);
}

bool ZNetworkMounts::isSlowPath(const QString &path, ZNetworkMountsType type)
{
    return !matchingPrefix(path, paths(type)).isEmpty();
}

bool ZNetworkMounts::isOptionEnabledForPath(const QString &path, ZNetworkMountOption option)
{
    // The option defaults to on here, unlike in isOptionEnabled(), so turning on the master switch
    // is enough for listed paths. With the switch off, the lists are not read.
    return isEnabled() && isSlowPath(path, Any) && isOptionEnabled(option, true);
}

QString ZNetworkMounts::canonicalSymlinkPath(const QString &path)
{
    const bool useCache = isOptionEnabled(SymlinkPathsUseCache, true);
    // A null cache, whether switched off or already destroyed at exit, makes every step below work
    // without caching.
    SymlinkCache *cache = useCache ? symlinkCache() : nullptr;
    // Stores the result under the full path that was asked for, not under the link inside it.
    const auto remember = [cache, &path](const QString &result) -> QString {
        if (cache) {
            cache->insert(path, result);
        }
        return result;
    };
    // The length must not count a slash after the link, since the rest of the path brings its own:
    // replacing the first 9 characters of /mnt/link/a by /srv gives /srv/a.
    const auto replaceLeading = [&path](qsizetype length, const QString &replacement) -> QString {
        return replacement + QStringView(path).mid(length);
    };

    if (cache) {
        const QString cached = cache->value(path);
        if (!cached.isEmpty()) {
            return cached;
        }
    }

    const QString link = matchingPrefix(path, paths(SymlinkToNetworkMount));
    if (!link.isEmpty()) {
        // Without its final slash the path names the link itself; with it, the system would follow
        // the link to its target. Cutting one character relies on the prefix ending with a slash.
        const QString linkPath = link.chopped(1);
        const QString target = QFileInfo(linkPath).symLinkTarget();
        // An empty target means that this is not a link at present; the path then stays as it is,
        // and that answer is cached too.
        return remember(target.isEmpty() ? path : replaceLeading(linkPath.size(), target));
    }

    const QString directory = matchingPrefix(path, paths(SymlinkDirectory));
    if (directory.isEmpty()) {
        // Not remembered, so paths outside the lists do not fill the cache, and one listed later
        // is resolved on its next call.
        return path;
    }
    // The directory itself is not one of the entries below it. Without this test, its path would
    // be taken for such an element and, if a link, be replaced.
    if (withTrailingSlash(path) == directory) {
        return remember(path);
    }
    // Cuts the path after the first element below the directory. For /mnt/links/ and
    // /mnt/links/share/a the search starts at index 11 and finds the slash at 16, so the element
    // is /mnt/links/share; without a further slash it is the whole path.
    const qsizetype slash = path.indexOf(QLatin1Char('/'), directory.size());
    const QString element = slash < 0 ? path : path.left(slash);
    if (cache) {
        // Hits when the element itself was asked for earlier; its cached result then serves the
        // paths below it without looking at the file system.
        const auto it = cache->constFind(element);
        if (it != cache->constEnd()) {
            return remember(replaceLeading(element.size(), it.value()));
        }
    }
    const QFileInfo info(element);
    // Only this element is examined; links deeper in the path stay unresolved.
    if (info.isSymLink()) {
        return remember(replaceLeading(element.size(), info.symLinkTarget()));
    }
    return remember(path);
}

void ZNetworkMounts::clearCache()
{
    // A cache not made yet holds nothing to clear.
    if (ZProcessWide<SymlinkCache>::isAlive()) {
        symlinkCache()->clear();
    }
}

void ZNetworkMounts::sync()
{
    Q_D(ZNetworkMounts);
    d->m_settings->sync();
}
