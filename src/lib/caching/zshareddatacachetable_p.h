#ifndef ZSHAREDDATACACHETABLE_P_H
#define ZSHAREDDATACACHETABLE_P_H

#include "zshareddatacachesegment_p.h"

#include <QtCore/qbytearray.h>
#include <QtCore/qbytearrayview.h>
#include <QtCore/qstring.h>

#include <vector>

// A key as the tables see it, made before the lock is taken so that the
// time other processes wait for it stays short.
class ZSDCEncodedKey
{
public:
    explicit ZSDCEncodedKey(const QString &key);
    ZSDCEncodedKey(const ZSDCEncodedKey &) = delete;
    ZSDCEncodedKey &operator=(const ZSDCEncodedKey &) = delete;

    // The UTF-8 bytes of the key, followed by a zero byte.
    const char *data() const { return m_data; }
    qsizetype size() const { return m_size; }

    // False for a key that is no valid UTF-16: its lone surrogates would all
    // become the same replacement character, and so different keys one.
    bool valid = true;
    unsigned int hash = 0;
    qint32 time = 0;

private:
    // Short ASCII keys, the usual ones, are encoded here, without a
    // conversion or an allocation; others go through QString::toUtf8.
    static constexpr qsizetype inlineCapacity = 256;
    char m_inline[inlineCapacity + 1];
    QByteArray m_encoded;
    const char *m_data = m_inline;
    qsizetype m_size = 0;
};

// The cache operations on the tables and pages of a segment that is locked
// and whose layout was checked. Every inconsistency throws ZSDCCorrupted.
class ZSharedDataCacheTable
{
public:
    ZSharedDataCacheTable(const ZSDCLayout &layout, ZSDCHeader *header, const ZSharedDataCacheSegment &segment,
                          unsigned int &freeRunHint)
        : layout(layout)
        , header(header)
        , segment(segment)
        , freeRunHint(freeRunHint)
    { }

    // Stores @p data under @p key; @p draw, uniform in [0, 2147483647), decides
    // whether a partly full cache culls stale entries on the way.
    bool insert(const QString &key, const ZSDCEncodedKey &encoded, const QByteArray &data, quint32 draw) const;
    // Looks @p encoded up; with @p countUse counts a use and copies the value
    // into @p destination when that is not null.
    bool find(const ZSDCEncodedKey &encoded, QByteArray *destination, bool countUse) const;
    // The number of stored items.
    unsigned int entryCount() const;

    // The index position for @p step (0 to 5) of the probe sequence of @p hash.
    static unsigned int probePosition(unsigned int hash, unsigned int step, unsigned int indexCount)
    {
        return (hash + (step + step * step) / 2) % indexCount;
    }
    // MurmurHash version 1 of @p key with the cache's fixed seed.
    static unsigned int keyHash(QByteArrayView key);
    // Sets the tables of a segment to "all pages free, no entries".
    static void clearTables(const ZSDCLayout &layout, ZSDCHeader *header);
    // Checks every table entry against every other; a segment that passes
    // holds only complete items. Heals a free-page count that disagrees.
    static void checkTables(const ZSDCLayout &layout, ZSDCHeader *header);

    const ZSDCLayout &layout;
    ZSDCHeader *const header;
    const ZSharedDataCacheSegment &segment;
    // Where the free-run search starts: the first page of the item this
    // process removed last, the page after the one it stored last, or the
    // first free page after defragmenting, whichever came last. Kept by the
    // process, never in the segment, and used under the lock only.
    unsigned int &freeRunHint;

private:
    unsigned int pagesFor(unsigned int bytes) const;
    unsigned char *pageOrThrow(int page) const;
    int findNamedEntry(const ZSDCEncodedKey &key) const;
    unsigned int countFreePages() const;
    unsigned int nextFreePage(unsigned int page) const;
    unsigned int findFreeRunFrom(unsigned int from, unsigned int startLimit, unsigned int pages) const;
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
