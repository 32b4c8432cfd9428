#ifndef ZSHAREDDATACACHELAYOUT_P_H
#define ZSHAREDDATACACHELAYOUT_P_H

// The binary layout of a shared data cache segment, which is also the layout
// of its file: a 96-byte header, the index table (24-byte entries), the page
// table (32-bit owners) and the data area on a page boundary, all in native
// byte order. This header is the one place that knows it; the library, its
// tests and its fuzzer read it from here.

#include <QtCore/qglobal.h>

#include <climits>
#include <cstddef>

#include <pthread.h>
#include <semaphore.h>

namespace ZSDC
{
constexpr unsigned char formatVersion = 12;
constexpr unsigned int minimumPageSize = 512;
constexpr unsigned int maximumPageSize = 262144;
constexpr unsigned int minimumCacheSize = 4096;
// A new cache always has at least this many pages.
constexpr unsigned int minimumPageCount = 256;

// Values of the ready flag.
constexpr int readyNew = 0;
constexpr int readySettingUp = 1;
constexpr int readyUsable = 2;
// Written by a process that replaced a damaged segment's file: whoever still
// maps the old file moves to the new one.
constexpr int readyReplaced = 3;

// Values of the lock kind.
constexpr int lockKindNone = 0;
constexpr int lockKindMutex = 1;
constexpr int lockKindSemaphore = 2;
constexpr int lockKindSpin = 3;

// The number of eviction policies; a stored value at or above it makes the
// header inconsistent.
constexpr unsigned int policyCount = 4;
} // namespace ZSDC

// The 64 bytes of lock storage in the header: the lock of the stored kind at
// its start, the rest unused.
union ZSDCLockStorage {
    pthread_mutex_t mutex;
    sem_t semaphore;
    int spinWord;
    unsigned char bytes[64];
};

// The segment header, 96 bytes at the start of the segment. Fields marked
// atomic are only accessed through atomic operations.
struct ZSDCHeader {
    int ready; // atomic: one of the ZSDC::ready* values
    unsigned char version;
    unsigned char padding[3];
    ZSDCLockStorage lockStorage;
    int lockKind;
    unsigned int cacheSize;
    unsigned int freePages;
    int evictionPolicy; // atomic
    int pageSize; // atomic
    int timestamp; // atomic, read and written as unsigned
};

// One entry of the index table, 24 bytes. An entry with use count 0 is free.
struct ZSDCIndexEntry {
    unsigned int keyHash;
    unsigned int totalItemSize;
    unsigned int useCount;
    int addTime;
    int lastUsedTime;
    int firstPage; // -1 in a free entry
};

static_assert(sizeof(ZSDCLockStorage) == 64, "the lock storage is 64 bytes");
static_assert(sizeof(ZSDCHeader) == 96, "the segment header is 96 bytes");
static_assert(offsetof(ZSDCHeader, version) == 4 && offsetof(ZSDCHeader, lockStorage) == 8
                  && offsetof(ZSDCHeader, lockKind) == 72 && offsetof(ZSDCHeader, cacheSize) == 76
                  && offsetof(ZSDCHeader, freePages) == 80 && offsetof(ZSDCHeader, evictionPolicy) == 84
                  && offsetof(ZSDCHeader, pageSize) == 88 && offsetof(ZSDCHeader, timestamp) == 92,
              "header field offsets are shared between processes");
static_assert(sizeof(ZSDCIndexEntry) == 24, "index entries are 24 bytes");

namespace ZSDC
{
constexpr unsigned int headerSize = sizeof(ZSDCHeader);

constexpr bool validPageSize(unsigned int pageSize)
{
    return pageSize >= minimumPageSize && pageSize <= maximumPageSize && (pageSize & (pageSize - 1)) == 0;
}

constexpr unsigned int pageCountFor(unsigned int cacheSize, unsigned int pageSize)
{
    return pageSize == 0 ? 0 : cacheSize / pageSize;
}

constexpr unsigned int indexCountFor(unsigned int cacheSize, unsigned int pageSize)
{
    return pageCountFor(cacheSize, pageSize) / 2;
}

constexpr quint64 pageTableOffsetFor(unsigned int cacheSize, unsigned int pageSize)
{
    return headerSize + sizeof(ZSDCIndexEntry) * quint64(indexCountFor(cacheSize, pageSize));
}

// Offset of the data area: the first page boundary after the page table.
constexpr quint64 dataOffsetFor(unsigned int cacheSize, unsigned int pageSize)
{
    const quint64 tablesEnd
        = pageTableOffsetFor(cacheSize, pageSize) + sizeof(int) * quint64(pageCountFor(cacheSize, pageSize));
    return pageSize == 0 ? 0 : (tablesEnd + pageSize - 1) / pageSize * pageSize;
}

// The length of a segment planned with these sizes: the data area holds the
// cache size rounded up to whole pages. 0 when there is none (invalid page
// size, or a length beyond 32 bits).
constexpr quint64 segmentSizeFor(unsigned int cacheSize, unsigned int pageSize)
{
    if (!validPageSize(pageSize)) {
        return 0;
    }
    const quint64 pages = (quint64(cacheSize) + pageSize - 1) / pageSize;
    const quint64 size = dataOffsetFor(cacheSize, pageSize) + pages * pageSize;
    return size > UINT_MAX ? 0 : size;
}

static_assert(segmentSizeFor(256 * 4096, 4096) == 8192 + 256 * 4096, "the default segment");

// Atomic access to the 32-bit fields that processes read without the lock.
inline int atomicLoad(const int *value)
{
    return __atomic_load_n(value, __ATOMIC_ACQUIRE);
}

inline void atomicStore(int *value, int newValue)
{
    __atomic_store_n(value, newValue, __ATOMIC_RELEASE);
}

inline bool atomicTestAndSet(int *value, int expected, int newValue)
{
    return __atomic_compare_exchange_n(value, &expected, newValue, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE);
}
} // namespace ZSDC

#endif
