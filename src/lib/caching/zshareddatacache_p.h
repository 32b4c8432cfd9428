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
    void openSegment();
    // Locks the segment for one operation and returns its checked layout;
    // @p prepare gets the layout just before the lock is taken. Returns
    // false when the operation must fail. Throws ZSDCCorrupted.
    template<typename Prepare>
    bool lockSegment(ZSDCLayout *layout, Prepare prepare);
    // Drops a damaged segment and opens a fresh one.
    void recover();
    // Marks the mapped segment as replaced, for the other processes.
    void retire();

    // Runs @p work under the shared lock, and @p prepare with the layout
    // before taking it; a corruption error makes the cache recover and the
    // operation return @p failure.
    template<typename Result, typename Work, typename Prepare>
    Result locked(Result failure, Work work, Prepare prepare);
    template<typename Result, typename Work>
    Result locked(Result failure, Work work);

    // Whether @p name may name a cache file: relative, not empty, without
    // ".." components or NUL characters.
    static bool validName(const QString &name);
    // The path of the file of the cache @p name; empty when it has none.
    static QString cachePath(const QString &name);

    QString m_cacheName;
    unsigned char *m_shm = nullptr;
    std::unique_ptr<ZSharedDataCacheSegment> m_mapping;
    unsigned int m_defaultCacheSize;
    unsigned int m_expectedItemSize;
};

#endif
