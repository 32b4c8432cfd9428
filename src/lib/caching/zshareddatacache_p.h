#ifndef ZSHAREDDATACACHE_P_H
#define ZSHAREDDATACACHE_P_H

#include "zshareddatacache.h"

#include <QtCore/qstring.h>

#include <cstddef>
#include <memory>

#include <pthread.h>
#include <semaphore.h>
#include <sys/types.h>

// The corruption error of the shared segment. Raised by every layout and
// consistency check, caught by every operation of ZSharedDataCache, never
// thrown out of the library. Constructing one logs a warning.
class ZSDCCorrupted
{
public:
    ZSDCCorrupted();
    explicit ZSDCCorrupted(const QString &message);
};

// Per-process handle on the lock storage in the segment header. Destroying a
// handle never touches the shared storage.
class ZSDCLock
{
public:
    enum LockResult {
        LockFailed, // not taken (time-out or error); the storage may still be fine
        LockTaken,
        LockTakenOwnerDied, // taken, but the previous holder died holding it
        LockUnusable, // the storage cannot be locked at all
    };

    virtual ~ZSDCLock();
    // Prepares the storage for first use; @p processSharingSupported tells
    // whether the lock works across processes.
    virtual bool initialize(bool &processSharingSupported);
    virtual LockResult lock();
    virtual void unlock();
};

class pthreadLock : public ZSDCLock
{
public:
    explicit pthreadLock(pthread_mutex_t *mutex);
    bool initialize(bool &processSharingSupported) override;
    LockResult lock() override;
    void unlock() override;

protected:
    LockResult lockResult(int status);
    pthread_mutex_t *m_mutex;
};

class pthreadTimedLock : public pthreadLock
{
public:
    explicit pthreadTimedLock(pthread_mutex_t *mutex);
    LockResult lock() override;
};

class semaphoreLock : public ZSDCLock
{
public:
    explicit semaphoreLock(sem_t *semaphore);
    bool initialize(bool &processSharingSupported) override;
    LockResult lock() override;
    void unlock() override;

protected:
    sem_t *m_semaphore;
};

class semaphoreTimedLock : public semaphoreLock
{
public:
    explicit semaphoreTimedLock(sem_t *semaphore);
    LockResult lock() override;
};

class simpleSpinLock : public ZSDCLock
{
public:
    explicit simpleSpinLock(int *word);
    bool initialize(bool &processSharingSupported) override;
    LockResult lock() override;
    void unlock() override;

private:
    int *m_word;
};

// The segment header, 96 bytes at the start of the segment, native byte
// order. Fields marked atomic are only accessed through the atomic helpers.
struct ZSDCHeader {
    int ready; // atomic: 0 new, 1 being set up, 2 usable, 3 replaced by a fresh file
    unsigned char version;
    unsigned char padding[3];
    union {
        pthread_mutex_t mutex;
        sem_t semaphore;
        int spinWord;
        unsigned char bytes[64];
    } lockStorage;
    int lockKind;
    unsigned int cacheSize;
    unsigned int freePages;
    int evictionPolicy; // atomic
    int pageSize; // atomic
    int timestamp; // atomic, read and written as unsigned
};

// One entry of the index table, 24 bytes.
struct ZSDCIndexEntry {
    unsigned int keyHash;
    unsigned int totalItemSize;
    unsigned int useCount;
    int addTime;
    int lastUsedTime;
    int firstPage;
};

static_assert(sizeof(ZSDCHeader) == 96, "the segment header is 96 bytes");
static_assert(offsetof(ZSDCHeader, version) == 4 && offsetof(ZSDCHeader, lockStorage) == 8
                  && offsetof(ZSDCHeader, lockKind) == 72 && offsetof(ZSDCHeader, cacheSize) == 76
                  && offsetof(ZSDCHeader, freePages) == 80 && offsetof(ZSDCHeader, evictionPolicy) == 84
                  && offsetof(ZSDCHeader, pageSize) == 88 && offsetof(ZSDCHeader, timestamp) == 92,
              "header field offsets are shared between processes");
static_assert(sizeof(ZSDCIndexEntry) == 24, "index entries are 24 bytes");

// Where the tables and pages of a checked segment lie. Made once per
// operation from header values that were checked against the mapping, so no
// later change of the header can move an access outside the mapping.
struct ZSDCLayout {
    unsigned char *base = nullptr;
    unsigned int cacheSize = 0;
    unsigned int pageSize = 0;
    unsigned int pageCount = 0;
    unsigned int indexCount = 0;
    unsigned int dataOffset = 0;
    ZSDCIndexEntry *index = nullptr;
    int *pageTable = nullptr;

    // Address of page @p page, or null when there is no such page.
    unsigned char *page(int page) const;
};

// One mapping of a segment, with the lock handle made for it.
class ZSDCMapping
{
public:
    // Maps @p length bytes of the open file @p fd (taking it over; -1 for
    // anonymous memory) for a segment planned with @p cacheSize and
    // @p pageSize, and joins its set-up. Throws ZSDCCorrupted, and then
    // tells in @p mayReplace whether this process is the one to delete the
    // damaged file.
    ZSDCMapping(int fd, unsigned int length, unsigned int cacheSize, unsigned int pageSize, const QString &fileName,
                bool *mayReplace = nullptr);
    ~ZSDCMapping();

    void detach(bool flush);
    ZSDCLock::LockResult lock();
    void unlock();
    // Whether the header is consistent with this mapping.
    bool headerCheck() const;
    // Throws unless [start, start + length) lies inside the mapping.
    void boundsCheck(const void *start, quint64 length) const;
    // Checks the header fields that drive memory accesses and returns the
    // layout they give. Throws ZSDCCorrupted.
    ZSDCLayout layout() const;
    // Whether the file at @p path is no longer the file this mapping shows.
    bool replacedAt(const QString &path) const;
    // Marks the segment replaced; true when this mapping is the one that
    // did so, and so the one to delete its file.
    bool claimForReplacement();
    // Waits (a short, bounded while) until the file at @p path is another one.
    bool waitForReplacement(const QString &path) const;
    bool isFileBacked() const { return m_fd >= 0; }

    ZSDCHeader *header = nullptr;

private:
    void mapFile(unsigned int length);
    void probeAccess();
    // Waits for (or performs) the segment's set-up and makes the lock
    // handle. Returns false when the segment is larger than this process
    // can map; a failed set-up leaves no segment and returns true.
    bool joinSetup(bool soleUser);
    bool performInitialSetup();
    bool adoptStoredGeometry();
    void makeLock();

    std::unique_ptr<ZSDCLock> m_lock;
    unsigned int m_length = 0;
    int m_lockKind = 0;
    unsigned int m_cacheSize = 0;
    unsigned int m_pageSize = 0;
    int m_fd = -1;
    bool m_claimed = false;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    QString m_fileName;
};

class ZSharedDataCachePrivate
{
public:
    ZSharedDataCachePrivate(const QString &name, unsigned int defaultCacheSize, unsigned int expectedItemSize);

    // Opens (or reopens) the segment of the cache. Throws ZSDCCorrupted.
    void openSegment();
    // Locks the segment for one operation and returns its checked layout;
    // with @p warmUpHash, first prefetches the item of that key hash.
    // Returns false when the operation must fail. Throws ZSDCCorrupted.
    bool lockSegment(ZSDCLayout *layout, const unsigned int *warmUpHash = nullptr);
    // Drops a damaged segment and opens a fresh one.
    void recover();
    // Marks the mapped segment as replaced, for the other processes.
    void retire();

    // Runs @p work under the shared lock; a corruption error makes the cache
    // recover and the operation return @p failure.
    template<typename Result, typename Work>
    Result locked(Result failure, Work work, const unsigned int *warmUpHash = nullptr);

    static QString cachePath(const QString &name);

    QString m_cacheName;
    unsigned char *m_shm = nullptr;
    std::unique_ptr<ZSDCMapping> m_mapping;
    unsigned int m_defaultCacheSize;
    unsigned int m_expectedItemSize;
};

#endif
