// zcommons cache NAME stats|insert KEY|find KEY|clear|delete: the shared data cache.

#include "command.h"

#include <ZSharedDataCache>

#include <QtCore/qdatetime.h>
#include <QtCore/qmetaobject.h>

#include <limits>

namespace
{
// A total size of 0 is taken as the sign of a cache that cannot be read, and ends the function
// before any figure is printed.
int stats(ZSharedDataCache &cache)
{
    const unsigned int total = cache.totalSize();
    const unsigned int free = cache.freeSize();
    if (total == 0) {
        return Tool::fail(ZCommonsTool::tr("the cache cannot be read"));
    }
    // Each figure is a snapshot: other processes may change them at any time.
    const unsigned int pageSize = cache.pageSize();
    const unsigned int entries = cache.entryCount();
    const QMetaEnum policies = QMetaEnum::fromType<ZSharedDataCache::EvictionPolicy>();
    // valueToKey() returns null for a value without an enumerator; the policy is then shown as its
    // number.
    const char *policyName = policies.valueToKey(cache.evictionPolicy());
    const QString policy = policyName ? QString::fromLatin1(policyName) : QString::number(int(cache.evictionPolicy()));

    Tool::out(ZCommonsTool::tr("Total size:      %1 bytes").arg(total));
    Tool::out(ZCommonsTool::tr("Free size:       %1 bytes").arg(free));
    // A page size of 0 would divide by zero, so the page and entry lines are left out then. The
    // divisions round down: 10000 free bytes in pages of 4096 count as 2 free pages.
    if (pageSize > 0) {
        Tool::out(ZCommonsTool::tr("Page size:       %1 bytes").arg(pageSize));
        Tool::out(ZCommonsTool::tr("Pages free:      %1 of %2").arg(free / pageSize).arg(total / pageSize));
        Tool::out(ZCommonsTool::tr("Entries:         %1").arg(entries));
    }
    Tool::out(ZCommonsTool::tr("Eviction policy: %1").arg(policy));
    // The time of the cache's creation or last clearing, in seconds since the epoch.
    const unsigned int timestamp = cache.timestamp();
    // Shown in UTC, so the output does not depend on the local time zone; a timestamp of 0 reads
    // 1970-01-01T00:00:00Z.
    const QString date = QDateTime::fromSecsSinceEpoch(timestamp, Qt::UTC).toString(Qt::ISODate);
    Tool::out(ZCommonsTool::tr("Timestamp:       %1 (%2)").arg(date).arg(timestamp));
    return 0;
}

// Both sizes default to "0", which gives wholeNumber() in runCache() a number to parse when the
// options are absent. KEY is written as optional because stats, clear and delete take none.
CommandUsage cacheUsage()
{
    return { ZCommonsTool::tr("Shows and changes a shared data cache."),
             { { QStringLiteral("size"), ZCommonsTool::tr("The size in bytes of a cache that insert creates."),
                 QStringLiteral("BYTES"), QStringLiteral("0") },
               { QStringLiteral("item-size"),
                 ZCommonsTool::tr("The expected item size in bytes of a cache that insert creates."),
                 QStringLiteral("BYTES"), QStringLiteral("0") } },
             { { QStringLiteral("NAME"), ZCommonsTool::tr("The name of the cache."), QString() },
               { QStringLiteral("ACTION"),
                 ZCommonsTool::tr("stats, insert KEY (value from standard input), find KEY (value to standard "
                                  "output), clear or delete."),
                 QString() },
               { QStringLiteral("KEY"), ZCommonsTool::tr("The key of the item that insert or find works on."),
                 QStringLiteral("[KEY]") } } };
}

// Checks the whole command line first, then the cache's name and existence, then reads the input,
// and only then constructs the cache object. An error in an earlier step thus leaves the cache
// untouched.
int runCache(const QCommandLineParser &parser)
{
    int status = 0;

    const QStringList positional = parser.positionalArguments();
    if (positional.size() < 2) {
        return Tool::fail(ZCommonsTool::tr("cache needs a cache name and an action"));
    }
    const QString name = positional.at(0);
    const QString action = positional.at(1);
    // The two flags split the actions by whether a key follows, and an action in neither group is
    // unknown. A new action has to be added to one of them as well as get its own branch below.
    const bool keyed = action == QLatin1String("insert") || action == QLatin1String("find");
    const bool plain
        = action == QLatin1String("stats") || action == QLatin1String("clear") || action == QLatin1String("delete");
    if (!keyed && !plain) {
        return Tool::fail(ZCommonsTool::tr("unknown cache action \"%1\"").arg(action));
    }
    // The name and the action count too: "NAME find KEY" has 3 arguments and "NAME stats" has 2.
    if (positional.size() != (keyed ? 3 : 2)) {
        return Tool::fail(keyed ? ZCommonsTool::tr("%1 needs exactly one key").arg(action)
                                : ZCommonsTool::tr("%1 takes no further arguments").arg(action));
    }
    // The limit lets both sizes be cast to uint below without loss. They are checked for every
    // known action, so a malformed --size also stops stats or delete.
    const uint maxSize = std::numeric_limits<uint>::max();
    const std::optional<qulonglong> size
        = Tool::wholeNumber(parser.value(QStringLiteral("size")), 0, maxSize, QStringLiteral("--size"), &status);
    if (!size) {
        return status;
    }
    const std::optional<qulonglong> itemSize = Tool::wholeNumber(parser.value(QStringLiteral("item-size")), 0, maxSize,
                                                                 QStringLiteral("--item-size"), &status);
    if (!itemSize) {
        return status;
    }

    // A refused name would give a cache in this process's memory alone.
    if (ZSharedDataCache::fileName(name).isEmpty()) {
        return Tool::fail(ZCommonsTool::tr("\"%1\" cannot name a cache file").arg(name));
    }
    // Works through static functions alone, before a cache object is constructed. The result is
    // judged by whether the cache still exists after the call.
    if (action == QLatin1String("delete")) {
        if (!ZSharedDataCache::exists(name)) {
            return Tool::fail(ZCommonsTool::tr("there is no cache named \"%1\"").arg(name));
        }
        ZSharedDataCache::deleteCache(name);
        return ZSharedDataCache::exists(name)
            ? Tool::fail(ZCommonsTool::tr("cannot delete %1").arg(ZSharedDataCache::fileName(name)))
            : 0;
    }
    // Only insert creates a cache; looking into one that does not exist must not.
    if (action != QLatin1String("insert") && !ZSharedDataCache::exists(name)) {
        return Tool::fail(ZCommonsTool::tr("there is no cache named \"%1\"").arg(name));
    }

    // The value is read first: an input that cannot be read stores nothing.
    std::optional<QByteArray> value;
    // The assignment runs only for insert, so the other actions do not wait for standard input. It
    // also guarantees that value is set where the insert branch dereferences it.
    if (action == QLatin1String("insert") && !(value = Tool::readInput(&status))) {
        return status;
    }

    // Apart from insert, an action gets here only when the cache existed a moment ago.
    ZSharedDataCache cache(name, uint(*size), uint(*itemSize));
    const QString key = keyed ? positional.at(2) : QString();
    if (action == QLatin1String("stats")) {
        return stats(cache);
    }
    if (action == QLatin1String("clear")) {
        cache.clear();
        // Success is read from the free size: 0 after clearing counts as a failure.
        return cache.freeSize() > 0 ? 0 : Tool::fail(ZCommonsTool::tr("the cache cannot be cleared"));
    }
    if (action == QLatin1String("insert")) {
        if (!cache.insert(key, *value)) {
            return Tool::fail(ZCommonsTool::tr("\"%1\" could not be stored").arg(key));
        }
        // Stored in memory of this process alone, the item is gone when the
        // tool ends: that is no success.
        if (!cache.isShared()) {
            return Tool::fail(ZCommonsTool::tr("\"%1\" could only be kept in memory of this process, not in "
                                               "the cache file %2")
                                  .arg(key, ZSharedDataCache::fileName(name)));
        }
        return 0;
    }
    QByteArray found;
    // A missing key gives status 1 and writes nothing to standard output, so a script can tell it
    // from a stored empty value, which gives status 0. A value found is written byte for byte,
    // without an added newline.
    if (!cache.find(key, &found)) {
        return Tool::fail(ZCommonsTool::tr("\"%1\" is not in the cache").arg(key));
    }
    Tool::outBytes(found);
    return 0;
}
} // namespace

// The registration runs as the initializer of a static variable, before main(), so no central list
// has to name this command.
ZCOMMONS_REGISTER_COMMAND(cache, "cache", QT_TRANSLATE_NOOP("ZCommonsTool", "Shows and changes a shared data cache."),
                          cacheUsage, runCache);
