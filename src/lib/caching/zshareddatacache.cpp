/*
 * Keeps a key-to-bytes cache in a memory segment that several processes can map from one file, and
 * replaces that segment when it turns out damaged. The public methods turn a key into its encoded
 * form and pass a small piece of work to locked(), which takes the lock through lockSegment(),
 * runs the work on the tables and releases the lock. Damage found on the way is signalled by
 * throwing ZSDCCorrupted; locked() catches it, calls recover() and reports failure for that call.
 * The eviction policy and the timestamp bypass this path and are read and written as single atomic
 * fields of the shared header.
 */
#include "zshareddatacache.h"
#include "zshareddatacache_p.h"
#include "zshareddatacachetable_p.h"

#include "zcommons_logging.h"

#include <QtCore/qdir.h>
#include <QtCore/qfile.h>
#include <QtCore/qfileinfo.h>
#include <QtCore/qrandom.h>
#include <QtCore/qscopeguard.h>
#include <QtCore/qstandardpaths.h>

#include <algorithm>
#include <climits>

using namespace ZSDC;

namespace
{
// Rounds the expected item size down to a power of two and clamps it to the allowed page sizes.
// For 5000 the highest set bit is bit 12, which gives 4096 before the clamp.
unsigned int plannedPageSize(unsigned int expectedItemSize)
{
    // Zero means no expectation. It has to be handled first because __builtin_clz(0) is undefined.
    if (expectedItemSize == 0) {
        return 4096;
    }
    unsigned int size = 1u << (31 - __builtin_clz(expectedItemSize));
    return std::clamp(size, minimumPageSize, maximumPageSize);
}

// The last term raises a small request so that the cache holds at least minimumPageCount pages of
// the chosen size.
unsigned int plannedCacheSize(unsigned int defaultCacheSize, unsigned int pageSize)
{
    return std::max({ defaultCacheSize, minimumCacheSize, minimumPageCount * pageSize });
}

} // namespace

ZSharedDataCachePrivate::ZSharedDataCachePrivate(const QString &name, unsigned int defaultCacheSize,
                                                 unsigned int expectedItemSize)
    : m_cacheName(name)
    , m_defaultCacheSize(defaultCacheSize)
    , m_expectedItemSize(expectedItemSize)
{ }

// Only a whole component equal to ".." is refused: "icons/../x" fails, while "a..b" passes.
bool ZSharedDataCachePrivate::validName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QChar(u'\0'))) {
        return false;
    }
    for (const auto &component : QStringView(name).split(QLatin1Char('/'))) {
        if (component == QLatin1String("..")) {
            return false;
        }
    }
    return true;
}

QString ZSharedDataCachePrivate::cachePath(const QString &name)
{
    const QString location = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (location.isEmpty() || !validName(name)) {
        return QString();
    }
    return location + QLatin1Char('/') + name + QLatin1String(".zcache");
}

namespace
{
void warnAboutKey(const QString &key)
{
    qCWarning(ZW_COMMONS_LOG) << "Refusing the cache key" << key << "- it holds a lone surrogate";
}

void warnAboutName(const QString &name)
{
    qCWarning(ZW_COMMONS_LOG) << "Refusing the cache name" << name
                              << "- a name is relative, not empty, without \"..\" components or NUL characters";
}
} // namespace

// Maps the segment for this cache, dropping the current mapping first. It throws ZSDCCorrupted
// when no segment can be laid out, so each caller has to catch that and leave both members null. A
// bad name or a directory that cannot be made is only logged, and opening goes on.
void ZSharedDataCachePrivate::openSegment() const
{
    // m_shm is the address of the header inside m_mapping, so the two are cleared and set
    // together; otherwise m_shm would point into released memory.
    m_shm = nullptr;
    m_mapping.reset();

    const unsigned int pageSize = plannedPageSize(m_expectedItemSize);
    const unsigned int cacheSize = plannedCacheSize(m_defaultCacheSize, pageSize);
    // Such a name would reach outside the cache location, or be cut short.
    if (!validName(m_cacheName)) {
        warnAboutName(m_cacheName);
    }
    const QString path = cachePath(m_cacheName);
    if (!path.isEmpty()) {
        // A name with slashes places the file in subdirectories of the location.
        const QString directory = QFileInfo(path).absolutePath();
        if (!QDir().mkpath(directory)) {
            qCWarning(ZW_COMMONS_LOG) << "Failed to create cache dir" << directory;
        }
    }

    const quint64 size = segmentSizeFor(cacheSize, pageSize);
    // A size of zero marks a combination of cache and page size for which there is no segment.
    if (size == 0) {
        throw ZSDCCorrupted();
    }
    const auto length = unsigned(size);

    m_mapping = ZSharedDataCacheSegment::open(path, length, cacheSize, pageSize);
    m_shm = reinterpret_cast<unsigned char *>(m_mapping->header);
}

// Called with the lock held when the tables are found damaged. A process that gets the lock
// afterwards rechecks the ready state in lockSegment() and so stays away from them.
void ZSharedDataCachePrivate::retire() const
{
    if (m_mapping) {
        m_mapping->claimForReplacement();
    }
}

// Gives up the current segment and opens another under the same name. It never throws: when
// opening fails the mapping stays null, and later calls fail at the first check in lockSegment().
void ZSharedDataCachePrivate::recover() const
{
    qCWarning(ZW_COMMONS_LOG) << "Deleting corrupted cache" << m_cacheName;
    const QString path = cachePath(m_cacheName);
    // Only the file this process maps is deleted: one that another process
    // already put in its place, or one beside this process's anonymous
    // memory, is in use by others.
    bool ownFile = false;
    if (m_mapping && m_mapping->header && m_mapping->isFileBacked()) {
        // One process wins the claim and deals with the file; the others wait for the replacement,
        // so that they do not each delete and recreate it.
        if (m_mapping->claimForReplacement()) {
            ownFile = !m_mapping->replacedAt(path);
        } else {
            m_mapping->waitForReplacement(path);
        }
    }
    m_shm = nullptr;
    m_mapping.reset();
    // ownFile was worked out while the old mapping still existed, since comparing the file at the
    // path with the mapped one needs that mapping.
    if (ownFile) {
        ZSharedDataCache::deleteCache(m_cacheName);
    }
    try {
        openSegment();
    } catch (const ZSDCCorrupted &) {
        m_shm = nullptr;
        m_mapping.reset();
    }
}

namespace
{
// The index entry that a key is probably stored in, looked up without the
// lock, or null.
const ZSDCIndexEntry *peekEntry(const ZSDCLayout &layout, unsigned int hash)
{
    // Relaxed atomic loads are used because another process may be writing the entry at this
    // moment. An equal hash does not prove an equal key; the real lookup under the lock decides
    // that.
    for (unsigned int step = 0; step < 6; ++step) {
        const ZSDCIndexEntry &candidate
            = layout.index[ZSharedDataCacheTable::probePosition(hash, step, layout.indexCount)];
        if (__atomic_load_n(&candidate.keyHash, __ATOMIC_RELAXED) == hash) {
            return &candidate;
        }
    }
    return nullptr;
}

// Looks, without the lock, for the item that a key probably has and brings
// it into the processor cache, so that under the lock the lookup finds it
// there and other processes wait less. Returns the length its value
// seems to have, or -1. Only a hint: the entries may change at once.
qsizetype warmUp(const ZSDCLayout &layout, const ZSDCEncodedKey &key)
{
    const ZSDCIndexEntry *entry = peekEntry(layout, key.hash);
    if (!entry) {
        return -1;
    }
    const int firstPage = __atomic_load_n(&entry->firstPage, __ATOMIC_RELAXED);
    const unsigned char *item = layout.page(firstPage);
    if (!item) {
        return -1;
    }
    const quint64 total = __atomic_load_n(&entry->totalItemSize, __ATOMIC_RELAXED);
    // Bytes from the item's first page to the end of the pages, so that a stale or torn size
    // cannot lead the reads outside them. With 256 pages of 4096 bytes and first page 250, that is
    // 6 * 4096 = 24576.
    const quint64 room = quint64(layout.pageCount - unsigned(firstPage)) * layout.pageSize;
    const quint64 length = std::min<quint64>({ total, room, 8192 });
    // Reading one byte per cache line waits for the memory here rather
    // than under the lock.
    unsigned int sink = 0;
    for (quint64 offset = 0; offset < length; offset += 64) {
        sink += __atomic_load_n(item + offset, __ATOMIC_RELAXED);
    }
    // Makes the sum count as used, so that the compiler cannot drop the loop of reads.
    asm volatile("" : : "r"(sink));
    // An item holds the encoded key, one more byte and then the value. A 10-byte key with a total
    // of 111 leaves a value of 100. A total below the key part would wrap around in the unsigned
    // subtraction, hence the check.
    const quint64 keyPart = quint64(key.size()) + 1;
    return total >= keyPart && total <= room ? qsizetype(total - keyPart) : -1;
}
} // namespace

// Returns true with the lock held and layout filled in. On false or on an exception the lock is
// not held. The prepare callback runs before each attempt to lock, so it may run several times and
// with different layouts.
template<typename Prepare>
bool ZSharedDataCachePrivate::lockSegment(ZSDCLayout *layout, Prepare prepare) const
{
    // The counter is shared by all the ways to start over, so at most six retries happen in one
    // call, whatever mix of causes there is.
    for (int recoveries = 0;;) {
        if (!m_mapping || !m_mapping->header) {
            if (recoveries > 0) {
                qCWarning(ZW_COMMONS_LOG) << "Lost the connection to shared memory for cache" << m_cacheName;
            }
            return false;
        }
        ZSDCHeader *header = m_mapping->header;
        if (atomicLoad(&header->ready) == readyReplaced && m_mapping->replacedAt(cachePath(m_cacheName))) {
            // Another process replaced the segment; move to its new file.
            if (++recoveries > 6) {
                return false;
            }
            // A failed reopening leaves no mapping, and the next pass then returns false at the
            // top of the loop.
            try {
                openSegment();
            } catch (const ZSDCCorrupted &) {
                m_shm = nullptr;
                m_mapping.reset();
            }
            continue;
        }
        // Covers a segment that is retired but whose file has not been replaced yet; the exception
        // takes locked() to recover().
        if (atomicLoad(&header->ready) != readyUsable) {
            throw ZSDCCorrupted();
        }
        // Checked before the lock is touched: a damaged header must not
        // drive a lock call or any table access.
        *layout = m_mapping->layout();
        prepare(*layout);
        // The ready state is read again after locking because it may have changed while this
        // process waited.
        const ZSharedLock::LockResult result = m_mapping->lock();
        if ((result == ZSharedLock::LockTaken || result == ZSharedLock::LockTakenOwnerDied)
            && atomicLoad(&header->ready) != readyUsable) {
            // Retired by a process that held the lock before this one.
            m_mapping->unlock();
            if (++recoveries > 6) {
                return false;
            }
            continue;
        }
        switch (result) {
        case ZSharedLock::LockTaken:
            return true;
        case ZSharedLock::LockTakenOwnerDied:
            qCWarning(ZW_COMMONS_LOG) << "A process died holding the lock of cache" << m_cacheName
                                      << "- checking its tables";
            try {
                // The dead process may have stopped halfway through a change, so the tables are
                // checked before any work uses them. On damage the segment is retired before the
                // unlock, which keeps the next holder of the lock off it.
                ZSharedDataCacheTable::checkTables(*layout, header);
            } catch (...) {
                retire();
                m_mapping->unlock();
                throw;
            }
            return true;
        case ZSharedLock::LockUnusable:
            throw ZSDCCorrupted(QStringLiteral("Invalid cache lock type!"));
        case ZSharedLock::LockFailed:
            break;
        }
        // Reached only when the lock could not be taken. A sound header means that recovery would
        // take the segment away from a process still using it, so only a damaged one is replaced.
        if (m_mapping->headerCheck()) {
            // Consistent, but held by a live process for too long: give up.
            return false;
        }
        if (++recoveries > 6) {
            qCCritical(ZW_COMMONS_LOG) << "There is a very serious problem with the Zavo data cache" << m_cacheName
                                       << "giving up trying to access cache.";
            return false;
        }
        recover();
    }
}

// Runs work under the lock and returns its result, or failure when the lock was not obtained or
// damage was found. After damage the segment is replaced but work is not repeated, so it is the
// next call that sees the new segment.
template<typename Result, typename Work, typename Prepare>
Result ZSharedDataCachePrivate::locked(Result failure, Work work, Prepare prepare) const
{
    try {
        ZSDCLayout layout;
        if (!lockSegment(&layout, prepare)) {
            return failure;
        }
        bool unlocked = false;
        // Releases the lock on a normal return and on any other exception. The result of work is
        // built before the guard runs, so values read from the tables are taken under the lock.
        // The flag prevents a second unlock after the handler below has released it.
        const auto unlock = qScopeGuard([this, &unlocked] {
            if (!unlocked) {
                m_mapping->unlock();
            }
        });
        try {
            const ZSharedDataCacheTable table(layout, m_mapping->header, *m_mapping, m_mapping->freeRunHint);
            return work(table);
        } catch (const ZSDCCorrupted &) {
            // Retired while the lock is still held, so that no other process
            // goes on to work on the damaged tables.
            retire();
            m_mapping->unlock();
            unlocked = true;
        }
    } catch (const ZSDCCorrupted &) { }
    recover();
    return failure;
}

template<typename Result, typename Work>
Result ZSharedDataCachePrivate::locked(Result failure, Work work) const
{
    return locked(failure, work, [](const ZSDCLayout &) { });
}

// When the segment cannot be opened here, m_failed stays set and this object never tries again:
// lookups and inserts return false and sizes return 0.
ZSharedDataCache::ZSharedDataCache(const QString &cacheName, unsigned int defaultCacheSize,
                                   unsigned int expectedItemSize)
    : d_ptr(std::make_unique<ZSharedDataCachePrivate>(cacheName, defaultCacheSize, expectedItemSize))
{
    try {
        d_ptr->openSegment();
    } catch (const ZSDCCorrupted &) {
        qCCritical(ZW_COMMONS_LOG) << "Failed to initialize ZSharedDataCache!";
        d_ptr->m_mapping.reset();
        d_ptr->m_shm = nullptr;
        d_ptr->m_failed = true;
    }
}

ZSharedDataCache::~ZSharedDataCache() = default;

bool ZSharedDataCache::insert(const QString &key, const QByteArray &data)
{
    Q_D(ZSharedDataCache);
    if (d->m_failed) {
        return false;
    }
    const ZSDCEncodedKey encoded(key);
    if (!encoded.valid) {
        warnAboutKey(key);
        return false;
    }
    // Drawn before the lock, though only a partly full cache needs it.
    const quint32 draw = QRandomGenerator::global()->bounded(2147483647u);
    return d->locked(false, [&](const ZSharedDataCacheTable &table) {
        return table.insert(key, encoded, data, draw);
    });
}

bool ZSharedDataCache::find(const QString &key, QByteArray *destination) const
{
    Q_D(const ZSharedDataCache);
    if (d->m_failed) {
        return false;
    }
    const ZSDCEncodedKey encoded(key);
    if (!encoded.valid) {
        warnAboutKey(key);
        return false;
    }
    // With no buffer to fill there is nothing to prepare. This differs from contains() only in the
    // last argument passed to the table's find().
    if (!destination) {
        return d->locked(false, [&](const ZSharedDataCacheTable &table) {
            return table.find(encoded, nullptr, true);
        });
    }
    // The value is copied into a buffer made before the lock: the
    // destination's own when it has room, else a new one of the size the
    // item seems to have, which replaces the destination's after the lock.
    QByteArray fresh;
    QByteArray *target = destination;
    const auto prepare = [&](const ZSDCLayout &layout) {
        const qsizetype length = warmUp(layout, encoded);
        // A shared or too small destination would have to allocate while other processes wait for
        // the lock. For example, a capacity of 100 and a likely length of 300 lead to a new buffer
        // of 300. With no estimate, -1, the destination itself is used.
        if (length >= 0 && (!destination->isDetached() || destination->capacity() < length)) {
            fresh = QByteArray(length, Qt::Uninitialized);
            target = &fresh;
        }
    };
    const bool found = d->locked(
        false,
        [&](const ZSharedDataCacheTable &table) {
            return table.find(encoded, target, true);
        },
        prepare);
    // When the new buffer was used, a miss leaves the caller's destination as it was.
    if (found && target == &fresh) {
        destination->swap(fresh);
    }
    return found;
}

bool ZSharedDataCache::contains(const QString &key) const
{
    Q_D(const ZSharedDataCache);
    if (d->m_failed) {
        return false;
    }
    const ZSDCEncodedKey encoded(key);
    if (!encoded.valid) {
        warnAboutKey(key);
        return false;
    }
    return d->locked(false, [&](const ZSharedDataCacheTable &table) {
        return table.find(encoded, nullptr, false);
    });
}

void ZSharedDataCache::clear()
{
    Q_D(ZSharedDataCache);
    if (d->m_failed) {
        return;
    }
    // The returned true only satisfies locked(), which needs a result type; a failure to clear is
    // not reported to the caller.
    d->locked(false, [](const ZSharedDataCacheTable &table) {
        ZSharedDataCacheTable::clearTables(table.layout, table.header);
        return true;
    });
}

// Removes only the file name: on POSIX systems, processes that have the file mapped keep their
// memory. An empty path is reported only for a bad name, not for a missing cache location.
void ZSharedDataCache::deleteCache(const QString &cacheName)
{
    const QString path = ZSharedDataCachePrivate::cachePath(cacheName);
    if (path.isEmpty()) {
        if (!ZSharedDataCachePrivate::validName(cacheName)) {
            warnAboutName(cacheName);
        }
        return;
    }
    qCDebug(ZW_COMMONS_LOG) << "Removing cache at" << path;
    QFile::remove(path);
}

QString ZSharedDataCache::fileName(const QString &cacheName)
{
    return ZSharedDataCachePrivate::cachePath(cacheName);
}

bool ZSharedDataCache::exists(const QString &cacheName)
{
    const QString path = fileName(cacheName);
    return !path.isEmpty() && QFile::exists(path);
}

bool ZSharedDataCache::isShared() const
{
    Q_D(const ZSharedDataCache);
    return d->m_mapping && d->m_mapping->isFileBacked();
}

unsigned int ZSharedDataCache::totalSize() const
{
    Q_D(const ZSharedDataCache);
    if (d->m_failed) {
        return 0;
    }
    return d->locked(0u, [](const ZSharedDataCacheTable &table) {
        return table.layout.cacheSize;
    });
}

unsigned int ZSharedDataCache::freeSize() const
{
    Q_D(const ZSharedDataCache);
    if (d->m_failed) {
        return 0;
    }
    return d->locked(0u, [](const ZSharedDataCacheTable &table) {
        // The product is formed in 64 bits and capped: 1048576 free pages of 4096 bytes make
        // 4294967296, one more than a 32-bit unsigned int holds, so 4294967295 is returned.
        const quint64 bytes = quint64(table.header->freePages) * table.layout.pageSize;
        return unsigned(std::min<quint64>(bytes, UINT_MAX));
    });
}

unsigned int ZSharedDataCache::pageSize() const
{
    Q_D(const ZSharedDataCache);
    if (d->m_failed) {
        return 0;
    }
    return d->locked(0u, [](const ZSharedDataCacheTable &table) {
        return table.layout.pageSize;
    });
}

unsigned int ZSharedDataCache::entryCount() const
{
    Q_D(const ZSharedDataCache);
    if (d->m_failed) {
        return 0;
    }
    return d->locked(0u, [](const ZSharedDataCacheTable &table) {
        return table.entryCount();
    });
}

// Read without the lock, which a single atomic field allows. The value lives in the shared header,
// so a change made by one process is seen by the others mapping the same segment.
ZSharedDataCache::EvictionPolicy ZSharedDataCache::evictionPolicy() const
{
    Q_D(const ZSharedDataCache);
    if (!d->m_mapping || !d->m_mapping->header) {
        return EvictByDefault;
    }
    return EvictionPolicy(atomicLoad(&d->m_mapping->header->evictionPolicy));
}

void ZSharedDataCache::setEvictionPolicy(EvictionPolicy newPolicy)
{
    Q_D(ZSharedDataCache);
    if (d->m_mapping && d->m_mapping->header) {
        atomicStore(&d->m_mapping->header->evictionPolicy, int(newPolicy));
    }
}

unsigned int ZSharedDataCache::timestamp() const
{
    Q_D(const ZSharedDataCache);
    if (!d->m_mapping || !d->m_mapping->header) {
        return 0;
    }
    return unsigned(atomicLoad(&d->m_mapping->header->timestamp));
}

void ZSharedDataCache::setTimestamp(unsigned int newTimestamp)
{
    Q_D(ZSharedDataCache);
    if (d->m_mapping && d->m_mapping->header) {
        // Stored as a signed int and converted back in timestamp(): 4000000000 is kept as
        // -294967296 and reads back as 4000000000.
        atomicStore(&d->m_mapping->header->timestamp, int(newTimestamp));
    }
}
