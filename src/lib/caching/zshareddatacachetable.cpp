#include "zshareddatacachetable_p.h"

#include "zshareddatacache.h"

#include "zcommons_logging.h"

#include <QtCore/qscopeguard.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <vector>

namespace
{
qint32 now()
{
    return qint32(::time(nullptr));
}

// Division rounding up; a zero divisor or an overflowing dividend is corruption.
unsigned int ceilingDivision(unsigned int dividend, unsigned int divisor)
{
    if (divisor == 0 || quint64(dividend) + divisor - 1 > UINT_MAX) {
        throw ZSDCCorrupted();
    }
    return (dividend + divisor - 1) / divisor;
}

// The use count alone decides whether an entry is taken, which is why insert writes it after the
// other fields.
bool entryUsed(const ZSDCIndexEntry &entry)
{
    return entry.useCount > 0;
}

void clearEntry(ZSDCIndexEntry &entry)
{
    entry.keyHash = 0;
    entry.totalItemSize = 0;
    entry.useCount = 0;
    entry.addTime = 0;
    entry.lastUsedTime = 0;
    // Insert treats an unused entry with any other first page as corruption, so the -1 is part of
    // being free.
    entry.firstPage = -1;
}

} // namespace

ZSDCEncodedKey::ZSDCEncodedKey(const QString &key)
{
    const qsizetype length = key.size();
    const QChar *chars = key.constData();
    bool ascii = length <= inlineCapacity;
    for (qsizetype i = 0; ascii && i < length; ++i) {
        const char16_t unit = chars[i].unicode();
        m_inline[i] = char(unit);
        ascii = unit < 0x80;
    }
    if (ascii) {
        m_inline[length] = 0;
        m_size = length;
    } else {
        valid = key.isValidUtf16();
        m_encoded = key.toUtf8();
        m_data = m_encoded.constData();
        m_size = m_encoded.size();
    }
    hash = ZSharedDataCacheTable::keyHash(QByteArrayView(m_data, m_size));
    time = now();
}

// Blocks are read byte by byte, so
// neither alignment nor the machine's byte order changes the result.
unsigned int ZSharedDataCacheTable::keyHash(QByteArrayView key)
{
    constexpr quint32 m = 0xC6A4A793u;
    const auto *data = reinterpret_cast<const unsigned char *>(key.constData());
    quint32 length = quint32(key.size());
    quint32 h = 0xF0F00F0Fu ^ (length * m);

    while (length >= 4) {
        const quint32 k = quint32(data[0]) | quint32(data[1]) << 8 | quint32(data[2]) << 16 | quint32(data[3]) << 24;
        h += k;
        h *= m;
        h ^= h >> 16;
        data += 4;
        length -= 4;
    }
    switch (length) {
    case 3:
        h += quint32(data[2]) << 16;
        Q_FALLTHROUGH();
    case 2:
        h += quint32(data[1]) << 8;
        Q_FALLTHROUGH();
    case 1:
        h += data[0];
        h *= m;
        h ^= h >> 16;
        break;
    default:
        break;
    }
    h *= m;
    h ^= h >> 10;
    h *= m;
    h ^= h >> 17;
    return h;
}

// Writes the free count, the page table and the index together, because the three describe the
// same state and checkTables compares them.
void ZSharedDataCacheTable::clearTables(const ZSDCLayout &layout, ZSDCHeader *header)
{
    header->freePages = layout.pageCount;
    std::fill_n(layout.pageTable, layout.pageCount, -1);
    for (unsigned int i = 0; i < layout.indexCount; ++i) {
        clearEntry(layout.index[i]);
    }
}

// Checks in both directions: first that each owned page lies inside the item of its owner, then
// that each used entry owns all the pages its size calls for. One direction alone would miss pages
// left behind by a removed entry, or an entry whose pages were taken away.
void ZSharedDataCacheTable::checkTables(const ZSDCLayout &layout, ZSDCHeader *header)
{
    const unsigned int pageCount = layout.pageCount;
    const unsigned int indexCount = layout.indexCount;
    unsigned int freePages = 0;
    for (unsigned int page = 0; page < pageCount; ++page) {
        const int owner = layout.pageTable[page];
        if (owner == -1) {
            ++freePages;
            continue;
        }
        if (owner < 0 || unsigned(owner) >= indexCount) {
            throw ZSDCCorrupted();
        }
        const ZSDCIndexEntry &entry = layout.index[owner];
        // The order of the tests matters: the subtraction is unsigned and would wrap if the first
        // page were behind this one. An item of 2 pages starting at page 3 may own pages 3 and 4;
        // page 5 gives 5 - 3 = 2, which is not below 2, and throws.
        if (!entryUsed(entry) || entry.firstPage < 0 || unsigned(entry.firstPage) > page
            || page - unsigned(entry.firstPage) >= ceilingDivision(entry.totalItemSize, layout.pageSize)) {
            throw ZSDCCorrupted();
        }
    }
    quint64 ownedPages = 0;
    for (unsigned int i = 0; i < indexCount; ++i) {
        const ZSDCIndexEntry &entry = layout.index[i];
        if (!entryUsed(entry)) {
            continue;
        }
        const unsigned int pages = ceilingDivision(entry.totalItemSize, layout.pageSize);
        // The sum is made in 64 bits so that a huge damaged size cannot wrap around and pass as a
        // small one.
        if (pages == 0 || entry.firstPage < 0 || quint64(entry.firstPage) + pages > pageCount) {
            throw ZSDCCorrupted();
        }
        for (unsigned int page = unsigned(entry.firstPage); page < unsigned(entry.firstPage) + pages; ++page) {
            if (layout.pageTable[page] != int(i)) {
                throw ZSDCCorrupted();
            }
        }
        ownedPages += pages;
    }
    // Every page has to be accounted for exactly once, either as free or as part of one item.
    if (ownedPages + freePages != pageCount) {
        throw ZSDCCorrupted();
    }
    // The count can be derived from the page table, so a wrong one is replaced and does not
    // condemn the cache.
    if (header->freePages != freePages) {
        qCWarning(ZW_COMMONS_LOG) << "Free page count" << header->freePages << "of the shared cache corrected to"
                                  << freePages;
        header->freePages = freePages;
    }
}

unsigned int ZSharedDataCacheTable::pagesFor(unsigned int bytes) const
{
    return ceilingDivision(bytes, layout.pageSize);
}

// Turns a null address from the layout into the corruption exception, so that callers can use the
// result without a test.
unsigned char *ZSharedDataCacheTable::pageOrThrow(int page) const
{
    unsigned char *address = layout.page(page);
    if (!address) {
        throw ZSDCCorrupted();
    }
    return address;
}

// Position of the entry holding @p key, or -1.
int ZSharedDataCacheTable::findNamedEntry(const ZSDCEncodedKey &key) const
{
    const unsigned int hash = key.hash;
    unsigned int position = probePosition(hash, 0, layout.indexCount);
    for (unsigned int step = 1; layout.index[position].keyHash != hash && step < 6; ++step) {
        position = probePosition(hash, step, layout.indexCount);
    }
    const ZSDCIndexEntry &entry = layout.index[position];
    if (entry.keyHash != hash || !entryUsed(entry)) {
        return -1;
    }
    const int firstPage = entry.firstPage;
    if (firstPage < 0 || unsigned(firstPage) >= layout.pageCount) {
        return -1;
    }
    // The entry is trusted only when it is whole: its size covers the
    // key, all its pages belong to it, and its bytes lie in the mapping.
    const unsigned int keyPart = unsigned(key.size()) + 1;
    const unsigned int total = entry.totalItemSize;
    const unsigned int pages = pagesFor(total);
    if (total < keyPart || quint64(firstPage) + pages > layout.pageCount) {
        throw ZSDCCorrupted();
    }
    for (unsigned int page = unsigned(firstPage); page < unsigned(firstPage) + pages; ++page) {
        if (layout.pageTable[page] != int(position)) {
            throw ZSDCCorrupted();
        }
    }
    const unsigned char *item = pageOrThrow(firstPage);
    segment.boundsCheck(item, total);
    if (std::memcmp(item, key.data(), keyPart) != 0) {
        return -1;
    }
    return int(position);
}

// Counts from the page table itself and ignores the header, which lets makeRoom check the header's
// figure.
unsigned int ZSharedDataCacheTable::countFreePages() const
{
    return unsigned(std::count(layout.pageTable, layout.pageTable + layout.pageCount, -1));
}

// The first free page from @p page on, or the page count. A free entry is
// the 32-bit word -1, which wmemchr finds with the processor's vector
// instructions, word by word.
unsigned int ZSharedDataCacheTable::nextFreePage(unsigned int page) const
{
    static_assert(sizeof(wchar_t) == sizeof(int), "page-table entries are searched as wide characters");
    if (page >= layout.pageCount) {
        return layout.pageCount;
    }
    const auto *begin = reinterpret_cast<const wchar_t *>(layout.pageTable);
    const wchar_t *hit = std::wmemchr(begin + page, wchar_t(-1), layout.pageCount - page);
    return hit ? unsigned(hit - begin) : layout.pageCount;
}

// First page of the first run of @p pages free pages that starts in
// [@p from, @p startLimit), or the page count.
unsigned int ZSharedDataCacheTable::findFreeRunFrom(unsigned int from, unsigned int startLimit,
                                                    unsigned int pages) const
{
    const unsigned int pageCount = layout.pageCount;
    for (unsigned int page = nextFreePage(from); page < startLimit; page = nextFreePage(page)) {
        unsigned int run = 0;
        while (page + run < pageCount && layout.pageTable[page + run] == -1) {
            if (++run >= pages) {
                return page;
            }
        }
        page += run;
    }
    return pageCount;
}

// First page of a run of @p pages free pages, or the page count. The search
// starts where this process last stored an item and wraps around: the pages
// after it are usually free, where a search from page 0 would first pass
// every page in use. It stays one pass over the page table.
unsigned int ZSharedDataCacheTable::findFreeRun(unsigned int pages) const
{
    const unsigned int pageCount = layout.pageCount;
    if (pages > pageCount) {
        return pageCount;
    }
    pages = std::max(pages, 1u);
    // Only a starting point: any value is safe, and one from another
    // segment or an earlier layout is simply clamped.
    const unsigned int start = freeRunHint < pageCount ? freeRunHint : 0;
    const unsigned int run = findFreeRunFrom(start, pageCount, pages);
    return run < pageCount || start == 0 ? run : findFreeRunFrom(0, start, pages);
}

void ZSharedDataCacheTable::removeEntry(unsigned int position) const
{
    if (position >= layout.indexCount || header->freePages > layout.pageCount) {
        throw ZSDCCorrupted();
    }
    ZSDCIndexEntry &entry = layout.index[position];
    const int firstPage = entry.firstPage;
    if (firstPage < 0 || unsigned(firstPage) >= layout.pageCount) {
        qCDebug(ZW_COMMONS_LOG) << "Trying to remove an entry which is already invalid. This "
                                << "cache is likely corrupt.";
        throw ZSDCCorrupted();
    }
    if (layout.pageTable[firstPage] != int(position)) {
        qCCritical(ZW_COMMONS_LOG) << "Removing entry" << position << "but the matching data"
                                   << "doesn't link back -- cache is corrupt, clearing.";
        throw ZSDCCorrupted();
    }
    const unsigned int expected = pagesFor(entry.totalItemSize);
    unsigned int freed = 0;
    for (unsigned int page = unsigned(firstPage); page < layout.pageCount && layout.pageTable[page] == int(position);
         ++page) {
        layout.pageTable[page] = -1;
        ++header->freePages;
        ++freed;
    }
    if (freed != expected) {
        qCCritical(ZW_COMMONS_LOG) << "We somehow did not remove" << expected << "when removing entry" << position
                                   << ", instead we removed" << freed;
        throw ZSDCCorrupted();
    }

    // Leave a marker, so that stale bytes are recognisable in the file.
    char *start = reinterpret_cast<char *>(pageOrThrow(firstPage));
    const size_t room = size_t(freed) * layout.pageSize;
    segment.boundsCheck(start, room);
    // Built in place, by hand: this runs for every replaced item.
    char prefix[32] = "ENTRY ";
    size_t prefixLength = 6;
    char digits[10];
    size_t digitCount = 0;
    for (unsigned int rest = position; digitCount == 0 || rest > 0; rest /= 10) {
        digits[digitCount++] = char('0' + rest % 10);
    }
    while (digitCount > 0) {
        prefix[prefixLength++] = digits[--digitCount];
    }
    std::memcpy(prefix + prefixLength, " REMOVED: ", 10);
    // The pages just freed are where the next search for room starts: an
    // item that replaces one of the same size goes back into its pages.
    freeRunHint = unsigned(firstPage);
    prefixLength += 10;
    const size_t keyLength = std::min(::strnlen(start, room), room - 1 - prefixLength);
    std::memmove(start + prefixLength, start, keyLength);
    std::memcpy(start, prefix, prefixLength);
    start[prefixLength + keyLength] = '\0';

    clearEntry(entry);
}

void ZSharedDataCacheTable::defragment() const
{
    const unsigned int pageCount = layout.pageCount;
    if (quint64(header->freePages) * layout.pageSize == layout.cacheSize) {
        return;
    }
    qCDebug(ZW_COMMONS_LOG) << "Defragmenting the shared cache";
    if (pageCount == 0) {
        throw ZSDCCorrupted();
    }
    unsigned int current = 0;
    while (current < pageCount && layout.pageTable[current] != -1) {
        ++current;
    }
    if (current == pageCount) {
        return;
    }
    unsigned int freeSpot = current;
    // Afterwards every free page lies from the free spot on.
    const auto remember = qScopeGuard([this, &freeSpot] {
        freeRunHint = freeSpot;
    });
    while (current < pageCount) {
        while (current < pageCount && layout.pageTable[current] == -1) {
            ++current;
        }
        if (current == pageCount) {
            return;
        }
        int owner = layout.pageTable[current];
        if (owner < 0 || unsigned(owner) >= layout.indexCount || layout.index[owner].firstPage != int(current)) {
            throw ZSDCCorrupted();
        }
        layout.index[owner].firstPage = int(freeSpot);
        while (current < pageCount && layout.pageTable[current] != -1) {
            const unsigned char *source = layout.page(int(current));
            unsigned char *destination = layout.page(int(freeSpot));
            if (!source || !destination || source < destination) {
                throw ZSDCCorrupted();
            }
            std::memmove(destination, source, layout.pageSize);
            layout.pageTable[freeSpot] = owner;
            layout.pageTable[current] = -1;
            ++current;
            ++freeSpot;
            if (current == pageCount) {
                break;
            }
            const int next = layout.pageTable[current];
            if (next != -1 && next != owner) {
                if (next < 0 || unsigned(next) >= layout.indexCount || layout.index[next].firstPage != int(current)) {
                    throw ZSDCCorrupted();
                }
                layout.index[next].firstPage = int(freeSpot);
                owner = next;
            }
        }
    }
}

// Sorting a copy leaves the index in place, where a position is tied to the key's hash and is
// named by the page table. The positions stay valid while entries are removed or pages moved.
std::vector<ZSDCIndexEntry> ZSharedDataCacheTable::evictionOrder() const
{
    // A copy of the index, the entries to evict first coming first; each copy
    // remembers its position in the first-page field (-1 when unused).
    const unsigned int indexCount = layout.indexCount;
    std::vector<ZSDCIndexEntry> order(layout.index, layout.index + indexCount);
    for (unsigned int i = 0; i < indexCount; ++i) {
        order[i].firstPage = order[i].useCount > 0 ? int(i) : -1;
    }
    // Read once, so that the comparison cannot change its meaning in the middle of the sort.
    const int policy = ZSDC::atomicLoad(&header->evictionPolicy);
    std::sort(order.begin(), order.end(), [policy](const ZSDCIndexEntry &a, const ZSDCIndexEntry &b) {
        const bool aUsed = a.firstPage >= 0;
        const bool bUsed = b.firstPage >= 0;
        // Used entries come before unused ones, so callers can take the first negative position as
        // the end of what can be evicted.
        if (aUsed != bUsed) {
            return aUsed;
        }
        switch (policy) {
        case ZSharedDataCache::EvictByAge:
            return a.addTime < b.addTime;
        case ZSharedDataCache::EvictByLastUse:
            return a.lastUsedTime < b.lastUsedTime;
        // Every other policy value evicts the least used items first.
        default:
            return a.useCount < b.useCount;
        }
    });
    return order;
}

// Compacts first and then removes items one by one, so no more is evicted than the request needs.
// Returns the page count when even an empty order of candidates leaves no run.
unsigned int ZSharedDataCacheTable::evictUntilFits(unsigned int pages) const
{
    const unsigned int pageCount = layout.pageCount;
    defragment();
    unsigned int run = findFreeRun(pages);
    for (const ZSDCIndexEntry &copy : evictionOrder()) {
        if (run < pageCount || copy.firstPage < 0) {
            break;
        }
        qCDebug(ZW_COMMONS_LOG) << "Removing entry of" << layout.index[copy.firstPage].totalItemSize
                                << "size to make room";
        removeEntry(unsigned(copy.firstPage));
        // While fewer pages than needed are free, no run can be long enough, and the costly move
        // is skipped.
        if (header->freePages >= pages) {
            defragment();
            run = findFreeRun(pages);
        }
    }
    return run;
}

// Works in two phases over one eviction order: first until enough pages are free in total, then
// until enough of them are adjacent. The run returned has the length asked for here, which may
// differ from the size of the item to be stored.
unsigned int ZSharedDataCacheTable::removeUsedPages(unsigned int pages) const
{
    const unsigned int pageCount = layout.pageCount;
    if (pages == 0) {
        qCCritical(ZW_COMMONS_LOG) << "Internal error: Asked to remove exactly 0 pages for some reason.";
        throw ZSDCCorrupted();
    }
    if (pages > pageCount) {
        qCCritical(ZW_COMMONS_LOG) << "Internal error: Requested more space than exists in the cache.";
        qCCritical(ZW_COMMONS_LOG) << pages << "requested, " << pageCount << "is the total possible.";
        throw ZSDCCorrupted();
    }
    qCDebug(ZW_COMMONS_LOG) << "Removing old entries to free up" << pages << "pages," << header->freePages
                            << "are already theoretically available.";

    // With more than three times the request free, only scattering can be the problem, so moving
    // pages is tried before any item is given up. For 4 pages this applies from 13 free pages on.
    if (header->freePages > 3 * quint64(pages)) {
        defragment();
        const unsigned int run = findFreeRun(pages);
        if (run < pageCount) {
            return run;
        }
        qCCritical(ZW_COMMONS_LOG) << "Just defragmented a locked cache, but still there"
                                   << "isn't enough room for the current request.";
    }

    const unsigned int indexCount = layout.indexCount;
    const std::vector<ZSDCIndexEntry> order = evictionOrder();

    // A negative position is an unused entry: in the first phase it
    // means every item is gone and there is still too little room.
    auto positionOf = [indexCount](const ZSDCIndexEntry &copy, bool negativeIsValid) {
        const int position = copy.firstPage;
        if ((position < 0 && !negativeIsValid) || (position >= 0 && unsigned(position) >= indexCount)) {
            qCCritical(ZW_COMMONS_LOG) << "Trying to remove index" << position
                                       << "out-of-bounds for index table of size" << indexCount;
            throw ZSDCCorrupted();
        }
        return position;
    };

    size_t next = 0;
    for (; next < order.size() && header->freePages < pages; ++next) {
        const int position = positionOf(order[next], false);
        qCDebug(ZW_COMMONS_LOG) << "Removing entry of" << layout.index[position].totalItemSize << "size";
        removeEntry(unsigned(position));
    }

    defragment();
    unsigned int run = findFreeRun(pages);
    // Continues where the first phase stopped, so no entry is removed twice.
    for (; run >= pageCount && next < order.size(); ++next) {
        const int position = positionOf(order[next], true);
        if (position < 0) {
            defragment();
            return findFreeRun(pages);
        }
        removeEntry(unsigned(position));
        run = findFreeRun(pages);
    }
    return run;
}

// Finds room for @p pages pages by searching, defragmenting and evicting.
unsigned int ZSharedDataCacheTable::makeRoom(unsigned int pages) const
{
    const unsigned int pageCount = layout.pageCount;
    unsigned int run = pageCount;
    if (pages <= header->freePages) {
        run = findFreeRun(pages);
    }
    if (run < pageCount) {
        return run;
    }
    // Room must be made. A free-page count that disagrees with the page
    // table would make eviction run dry and every later insert fail.
    const unsigned int counted = countFreePages();
    if (counted != header->freePages) {
        qCWarning(ZW_COMMONS_LOG) << "Free page count" << header->freePages << "of the shared cache corrected to"
                                  << counted;
        header->freePages = counted;
        if (pages <= counted) {
            run = findFreeRun(pages);
            if (run < pageCount) {
                return run;
            }
        }
    }
    // For 10 pages this is 3 * 5 = 15: above 15 free pages compacting is enough. Otherwise the
    // goal is 30 free pages, or all pages in a smaller cache, and with 12 free removeUsedPages is
    // asked for 18. The margin spares the next inserts from evicting again.
    const unsigned int desired = 3 * std::max(1u, pages / 2);
    if (header->freePages > desired) {
        defragment();
        run = findFreeRun(pages);
    } else {
        const unsigned int wanted = std::min(2 * desired, pageCount);
        // The comparison keeps the unsigned difference from wrapping and from being 0, which
        // removeUsedPages rejects.
        run = wanted > header->freePages ? removeUsedPages(wanted - header->freePages) : findFreeRun(pages);
    }
    // The run found may be shorter than the item (eviction searches runs
    // of the pages it was asked to free), and eviction stops early when
    // free pages abound but lie scattered: take only a run that holds the
    // item, and when there is none, evict by the policy until it fits.
    run = run < pageCount && header->freePages >= pages ? findFreeRun(pages) : pageCount;
    return run < pageCount ? run : evictUntilFits(pages);
}

bool ZSharedDataCacheTable::insert(const QString &key, const ZSDCEncodedKey &encoded, const QByteArray &data,
                                   quint32 draw) const
{
    const unsigned int hash = encoded.hash;
    const unsigned int indexCount = layout.indexCount;

    const double load = 1.0 - double(header->freePages) * layout.pageSize / double(layout.cacheSize);
    bool cull = load >= 0.96;
    if (!cull && load > 0.5) {
        const auto threshold = quint32((load - 0.5) * 2147483647.0 / (0.96 - 0.5));
        cull = draw < threshold;
    }

    const qint32 currentTime = encoded.time;
    unsigned int position = probePosition(hash, 0, indexCount);
    for (unsigned int step = 1;; ++step) {
        ZSDCIndexEntry &entry = layout.index[position];
        if (!entryUsed(entry) || entry.keyHash == hash) {
            break;
        }
        if (cull && qint64(currentTime) - entry.lastUsedTime > 60) {
            entry.useCount >>= 1;
            if (entry.useCount == 0) {
                qCDebug(ZW_COMMONS_LOG) << "Overwriting existing old cached entry due to collision.";
                removeEntry(position);
                break;
            }
        }
        position = probePosition(hash, step, indexCount);
        if (step == 5) {
            break;
        }
    }

    ZSDCIndexEntry &entry = layout.index[position];
    if (entryUsed(entry) && entry.firstPage >= 0) {
        qCDebug(ZW_COMMONS_LOG) << "Overwriting existing cached entry due to collision.";
        removeEntry(position);
    } else if (entryUsed(entry) || entry.firstPage != -1) {
        // An entry marked free must own nothing.
        throw ZSDCCorrupted();
    }
    // The key may also be stored at a later probe position, when an earlier
    // one was taken at the time; left there, it would be found again once
    // the new item is gone.
    for (unsigned int step = 0; step < 6; ++step) {
        const unsigned int other = probePosition(hash, step, indexCount);
        if (other != position && entryUsed(layout.index[other]) && layout.index[other].keyHash == hash) {
            qCDebug(ZW_COMMONS_LOG) << "Removing an older entry of the same key.";
            removeEntry(other);
        }
    }

    const quint64 keyPart = quint64(encoded.size()) + 1;
    const quint64 total = keyPart + quint64(data.size());
    if (total > UINT_MAX) {
        qCWarning(ZW_COMMONS_LOG) << key << "is too large to be cached.";
        return false;
    }
    const unsigned int pages = pagesFor(unsigned(total));
    if (pages >= layout.pageCount) {
        qCWarning(ZW_COMMONS_LOG) << key << "is too large to be cached.";
        return false;
    }

    const unsigned int firstPage = makeRoom(pages);
    if (firstPage >= layout.pageCount) {
        qCCritical(ZW_COMMONS_LOG) << "Unable to free up memory for" << key;
        return false;
    }

    unsigned char *item = pageOrThrow(int(firstPage));
    segment.boundsCheck(item, total);
    for (unsigned int page = firstPage; page < firstPage + pages; ++page) {
        layout.pageTable[page] = int(position);
    }
    // The bytes go in before the entry is marked used, so that a process
    // dying in between leaves a table inconsistency, never a half item.
    // With its zero byte.
    std::memcpy(item, encoded.data(), size_t(keyPart));
    if (!data.isEmpty()) {
        std::memcpy(item + keyPart, data.constData(), size_t(data.size()));
    }
    entry.keyHash = hash;
    entry.totalItemSize = unsigned(total);
    entry.addTime = currentTime;
    entry.lastUsedTime = currentTime;
    entry.firstPage = int(firstPage);
    __atomic_store_n(&entry.useCount, 1u, __ATOMIC_RELEASE);
    header->freePages -= pages;
    freeRunHint = firstPage + pages;
    return true;
}

bool ZSharedDataCacheTable::find(const ZSDCEncodedKey &encoded, QByteArray *destination, bool countUse) const
{
    const int position = findNamedEntry(encoded);
    if (position < 0) {
        return false;
    }
    if (!countUse) {
        return true;
    }
    ZSDCIndexEntry &entry = layout.index[position];
    ++entry.useCount;
    entry.lastUsedTime = encoded.time;
    if (destination) {
        // Reuses the destination's own buffer when it has room.
        const unsigned char *item = layout.page(entry.firstPage);
        const qsizetype keyPart = encoded.size() + 1;
        const qsizetype length = qsizetype(entry.totalItemSize) - keyPart;
        destination->resize(length);
        std::memcpy(destination->data(), item + keyPart, size_t(length));
    }
    return true;
}

// Walks the whole index, as no running count is kept.
unsigned int ZSharedDataCacheTable::entryCount() const
{
    unsigned int count = 0;
    for (unsigned int i = 0; i < layout.indexCount; ++i) {
        count += entryUsed(layout.index[i]) ? 1 : 0;
    }
    return count;
}
