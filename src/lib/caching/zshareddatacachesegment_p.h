#ifndef ZSHAREDDATACACHESEGMENT_P_H
#define ZSHAREDDATACACHESEGMENT_P_H

#include "zshareddatacachelayout_p.h"
#include "zsharedlock_p.h"

#include <QtCore/qstring.h>

#include <memory>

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

// One mapping of a shared segment, from a file or anonymous memory, with the
// lock handle made for it.
class ZSharedDataCacheSegment
{
public:
    // Opens the file at @p path (none when empty) for a segment planned with
    // @p cacheSize and @p pageSize, @p length bytes long, and maps it; a
    // damaged file is replaced once, and when no file can be used the
    // segment lives in anonymous memory. The result may hold no segment
    // when even that fails.
    static std::unique_ptr<ZSharedDataCacheSegment> open(const QString &path, unsigned int length,
                                                         unsigned int cacheSize, unsigned int pageSize);

    // Maps @p length bytes of the open file @p fd (taking it over; -1 for
    // anonymous memory) for a segment planned with @p cacheSize and
    // @p pageSize, and joins its set-up. Throws ZSDCCorrupted, and then
    // tells in @p mayReplace whether this process is the one to delete the
    // damaged file.
    ZSharedDataCacheSegment(int fd, unsigned int length, unsigned int cacheSize, unsigned int pageSize,
                            const QString &fileName, bool *mayReplace = nullptr);
    ~ZSharedDataCacheSegment();

    void detach(bool flush);
    ZSharedLock::LockResult lock();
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
    // Where this process starts searching free pages; used under the lock
    // only, and only a hint.
    unsigned int freeRunHint = 0;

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

    std::unique_ptr<ZSharedLock> m_lock;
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

#endif
