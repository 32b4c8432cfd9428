#ifndef ZSHAREDDATACACHE_H
#define ZSHAREDDATACACHE_H

#include <zw6commons_export.h>

#include <QtCore/qbytearray.h>
#include <QtCore/qobjectdefs.h>
#include <QtCore/qstring.h>

#include <memory>

class ZSharedDataCachePrivate;

/**
 * A cache of byte arrays under text keys, kept in memory that every process
 * of the user opening the same cache name shares.
 *
 * The memory is backed by the file "<name>.zcache" in the generic cache
 * location; when that file cannot be used the cache lives in anonymous memory
 * of this process alone. Items may disappear at any time: when room runs
 * short they are evicted by the shared eviction policy, and a cache whose
 * memory is found damaged (for example by a process that died while writing)
 * is emptied and made anew. Operations never throw; failure is reported by
 * their return values.
 *
 * Operations of several threads on one object are serialised by the shared
 * lock, but recovery replaces the object's mapping, so use one object from
 * one thread at a time, or one object per thread.
 */
class ZW6COMMONS_EXPORT ZSharedDataCache
{
    Q_GADGET

public:
    /** Which items are evicted first when room runs short; shared by all processes. */
    enum EvictionPolicy {
        EvictByDefault = 0, ///< the lowest use count, as EvictByUseCount
        EvictByLastUse = 1, ///< the least recently found or inserted
        EvictByUseCount = 2, ///< the lowest use count
        EvictByAge = 3, ///< the oldest inserted
    };
    Q_ENUM(EvictionPolicy)

    /**
     * Opens (creating when needed) the cache @p cacheName.
     *
     * @p defaultCacheSize is the size in bytes of a newly created cache
     * (raised to at least 256 pages); a cache that already exists keeps the
     * size it was made with. @p expectedItemSize (0 for none) chooses the page
     * size of a new cache. When opening fails completely every operation
     * returns false or 0.
     *
     * The name is a relative path below the cache location; a name that is
     * empty, absolute, or holds ".." components or NUL characters is refused
     * with a warning, and the cache then lives in memory of this object
     * alone. So does a cache whose file cannot be used: one that is not a
     * regular file of this user, or that others may write, is replaced by a
     * fresh file when possible.
     */
    ZSharedDataCache(const QString &cacheName, unsigned int defaultCacheSize, unsigned int expectedItemSize = 0);
    /** Closes the cache; its file and items stay for other processes. */
    ~ZSharedDataCache();

    ZSharedDataCache(const ZSharedDataCache &) = delete;
    ZSharedDataCache &operator=(const ZSharedDataCache &) = delete;

    /**
     * Stores @p data under @p key, replacing an item with the same key (or
     * with a key of the same hash). Returns false when the item does not fit;
     * an item of that key stored earlier may then already be gone. A key
     * holding a lone surrogate (no valid UTF-16) is refused with a warning;
     * find() and contains() never find it.
     */
    bool insert(const QString &key, const QByteArray &data);
    /**
     * Looks @p key up. Returns true when it is stored, then counts a use and,
     * when @p destination is not null, copies the value into it. A missing
     * key leaves @p destination untouched.
     */
    bool find(const QString &key, QByteArray *destination) const;
    /** Returns whether @p key is stored, without counting a use. */
    bool contains(const QString &key) const;
    /** Removes every item, in all processes sharing the cache. */
    void clear();

    /** Deletes the file of the cache @p cacheName. Processes that have it open keep working on their copy. */
    static void deleteCache(const QString &cacheName);
    /**
     * The path of the file that backs the cache @p cacheName: "<name>.zcache"
     * in the generic cache location. The file need not exist. Empty for a
     * name that is refused (empty, absolute, with ".." components or NUL
     * characters); such a cache lives in memory of its process alone.
     */
    static QString fileName(const QString &cacheName);
    /** Whether the file of the cache @p cacheName exists; only opening a cache creates it. */
    static bool exists(const QString &cacheName);

    /**
     * Whether the cache lives in its file and so is shared with the other
     * processes that open it. False when the cache fell back to memory of
     * this process alone (a refused name, a file that cannot be made or
     * used safely, a full disk) or failed altogether: its items are then
     * lost when this object goes.
     */
    bool isShared() const;

    /** The cache's size in bytes (the room for items, not the file's size); 0 on failure. */
    unsigned int totalSize() const;
    /** The bytes in pages that no item uses; 0 on failure. */
    unsigned int freeSize() const;
    /** The size in bytes of one page, the unit in which items take room; 0 on failure. */
    unsigned int pageSize() const;
    /** The number of items stored, by all processes sharing the cache; 0 on failure. */
    unsigned int entryCount() const;

    /** The shared eviction policy (EvictByDefault in a new cache). */
    EvictionPolicy evictionPolicy() const;
    /** Sets the shared eviction policy as given; a value that is no policy makes eviction go by use count. */
    void setEvictionPolicy(EvictionPolicy newPolicy);

    /** A 32-bit value shared by all processes; a new cache starts with its creation time in seconds. */
    unsigned int timestamp() const;
    /** Sets the shared timestamp; the cache itself never changes it. */
    void setTimestamp(unsigned int newTimestamp);

private:
    const std::unique_ptr<ZSharedDataCachePrivate> d_ptr;
    Q_DECLARE_PRIVATE(ZSharedDataCache)
};

#endif
