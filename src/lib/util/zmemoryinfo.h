#ifndef ZMEMORYINFO_H
#define ZMEMORYINFO_H

#include <zw6commons_export.h>

#include <QtCore/qshareddata.h>

class ZMemoryInfoPrivate;

/**
 * The system's memory figures, in bytes, read once from "/proc/meminfo" at
 * construction. An implicitly shared value; copies may be passed between
 * threads. Construct a new object to see new figures.
 */
class ZW6COMMONS_EXPORT ZMemoryInfo
{
public:
    /**
     * Reads "/proc/meminfo". When the file cannot be read or lacks one of the
     * keys MemTotal, MemFree, MemAvailable, Buffers, Cached, SwapTotal,
     * SwapFree, Shmem and SReclaimable, every figure is 0 and isNull() is true;
     * so it is when a figure in bytes, or Cached and SReclaimable together,
     * do not fit into 64 bits.
     */
    ZMemoryInfo();
    /** Shares @p other's figures. */
    ZMemoryInfo(const ZMemoryInfo &other);
    /** Takes @p other's figures. */
    ZMemoryInfo(ZMemoryInfo &&other) noexcept;
    /** Destroys the object. */
    ~ZMemoryInfo();
    /** Shares @p other's figures. */
    ZMemoryInfo &operator=(const ZMemoryInfo &other);
    /** Takes @p other's figures. */
    ZMemoryInfo &operator=(ZMemoryInfo &&other) noexcept;
    /** Swaps the figures of this object and @p other. */
    void swap(ZMemoryInfo &other) noexcept { d.swap(other.d); }

    /** Whether all seven figures are the same. */
    bool operator==(const ZMemoryInfo &other) const;
    /** Whether any of the seven figures differs. */
    bool operator!=(const ZMemoryInfo &other) const;

    /** Whether reading failed (totalPhysical() is 0). */
    bool isNull() const;

    /** The installed physical memory usable by the system (MemTotal). */
    quint64 totalPhysical() const;
    /** Physical memory not used at all (MemFree). */
    quint64 freePhysical() const;
    /**
     * Physical memory available for new programs without swapping
     * (MemAvailable, at most MemTotal; MemFree where the kernel reports 0).
     */
    quint64 availablePhysical() const;
    /** The page cache and reclaimable kernel caches, without shared memory (Cached + SReclaimable - Shmem). */
    quint64 cached() const;
    /** Memory used by block-device buffers (Buffers). */
    quint64 buffers() const;
    /** The size of all swap space (SwapTotal). */
    quint64 totalSwapFile() const;
    /** Swap space not in use (SwapFree). */
    quint64 freeSwapFile() const;

private:
    QSharedDataPointer<ZMemoryInfoPrivate> d;
};

Q_DECLARE_SHARED(ZMemoryInfo)

#endif
