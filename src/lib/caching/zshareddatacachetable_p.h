#ifndef ZSHAREDDATACACHETABLE_P_H
#define ZSHAREDDATACACHETABLE_P_H

#include "zshareddatacachesegment_p.h"

#include <QtCore/qbytearray.h>
#include <QtCore/qstring.h>

#include <vector>

// A key as the tables see it, made before the lock is taken so that the
// time other processes wait for it stays short.
struct ZSDCEncodedKey {
    explicit ZSDCEncodedKey(const QString &key);

    // False for a key that is no valid UTF-16: its lone surrogates would all
    // become the same replacement character, and so different keys one.
    const bool valid;
    const QByteArray bytes;
    const unsigned int hash;
    const qint32 time;
};

// The cache operations on the tables and pages of a segment that is locked
// and whose layout was checked. Every inconsistency throws ZSDCCorrupted.
class ZSharedDataCacheTable
{
public:
    ZSharedDataCacheTable(const ZSDCLayout &layout, ZSDCHeader *header, const ZSharedDataCacheSegment &segment)
        : layout(layout)
        , header(header)
        , segment(segment)
    { }

    bool insert(const QString &key, const ZSDCEncodedKey &encoded, const QByteArray &data) const;
    // Looks @p encoded up; with @p countUse counts a use and copies the value
    // into @p destination when that is not null.
    bool find(const ZSDCEncodedKey &encoded, QByteArray *destination, bool countUse) const;
    // The number of stored items.
    unsigned int entryCount() const;

    // MurmurHash version 1 of @p key with the cache's fixed seed.
    static unsigned int keyHash(const QByteArray &key);
    // Sets the tables of a segment to "all pages free, no entries".
    static void clearTables(const ZSDCLayout &layout, ZSDCHeader *header);
    // Checks every table entry against every other; a segment that passes
    // holds only complete items. Heals a free-page count that disagrees.
    static void checkTables(const ZSDCLayout &layout, ZSDCHeader *header);

    const ZSDCLayout &layout;
    ZSDCHeader *const header;
    const ZSharedDataCacheSegment &segment;

private:
    unsigned int pagesFor(unsigned int bytes) const;
    unsigned char *pageOrThrow(int page) const;
    int findNamedEntry(const QByteArray &key, unsigned int hash) const;
    unsigned int countFreePages() const;
    unsigned int nextFreePage(unsigned int page) const;
    unsigned int findFreeRun(unsigned int pages) const;
    void removeEntry(unsigned int position) const;
    void defragment() const;
    std::vector<ZSDCIndexEntry> evictionOrder() const;
    unsigned int removeUsedPages(unsigned int pages) const;
    // Evicts by the policy until a run of @p pages free pages exists.
    unsigned int evictUntilFits(unsigned int pages) const;
    unsigned int makeRoom(unsigned int pages) const;
};

#endif
