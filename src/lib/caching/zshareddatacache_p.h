#ifndef ZSHAREDDATACACHE_P_H
#define ZSHAREDDATACACHE_P_H

#include "zshareddatacache.h"
#include "zshareddatacachesegment_p.h"

#include <QtCore/qstring.h>

#include <memory>

class ZSharedDataCachePrivate
{
public:
    ZSharedDataCachePrivate(const QString &name, unsigned int defaultCacheSize, unsigned int expectedItemSize);

    // Opens (or reopens) the segment of the cache. Throws ZSDCCorrupted.
    void openSegment() const;
    // Locks the segment for one operation and returns its checked layout;
    // @p prepare gets the layout just before the lock is taken. Returns
    // false when the operation must fail. Throws ZSDCCorrupted.
    template<typename Prepare>
    bool lockSegment(ZSDCLayout *layout, Prepare prepare) const;
    // Drops a damaged segment and opens a fresh one.
    void recover() const;
    // Marks the mapped segment as replaced, for the other processes.
    void retire() const;

    // Runs @p work under the shared lock, and @p prepare with the layout
    // before taking it; a corruption error makes the cache recover and the
    // operation return @p failure.
    template<typename Result, typename Work, typename Prepare>
    Result locked(Result failure, Work work, Prepare prepare) const;
    template<typename Result, typename Work>
    Result locked(Result failure, Work work) const;

    // Whether @p name may name a cache file: relative, not empty, without
    // ".." components or NUL characters.
    static bool validName(const QString &name);
    // The path of the file of the cache @p name; empty when it has none.
    static QString cachePath(const QString &name);

    QString m_cacheName;
    // The mapped segment. Reopening it when another process replaced it, or
    // when it was found damaged, is the cache's own housekeeping and happens
    // during a const lookup too.
    mutable unsigned char *m_shm = nullptr;
    mutable std::unique_ptr<ZSharedDataCacheSegment> m_mapping;
    // Set when the cache could not be set up at all: every operation fails.
    bool m_failed = false;
    unsigned int m_defaultCacheSize;
    unsigned int m_expectedItemSize;
};

#endif
