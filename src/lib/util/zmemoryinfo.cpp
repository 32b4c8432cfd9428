#include "zmemoryinfo.h"

#include "zcommons_logging.h"

#include <QtCore/qfile.h>

#include <limits>

class ZMemoryInfoPrivate : public QSharedData
{
public:
    void read();

    quint64 totalPhysical = 0;
    quint64 availablePhysical = 0;
    quint64 freePhysical = 0;
    quint64 totalSwapFile = 0;
    quint64 freeSwapFile = 0;
    quint64 cached = 0;
    quint64 buffers = 0;
};

namespace
{
// The position of @p key at the start of a line, at or after @p from; -1
// when there is none. "Cached:" must not be found inside "SwapCached:".
qsizetype findKey(const QByteArray &buffer, const char *key, qsizetype from)
{
    for (qsizetype pos = buffer.indexOf(key, from); pos >= 0; pos = buffer.indexOf(key, pos + 1)) {
        if (pos == 0 || buffer.at(pos - 1) == '\n') {
            return pos;
        }
    }
    return -1;
}

// Finds "KEY <number> kB" at or after @p from and stores the number in
// bytes. A key found only before @p from (the file lists keys in another
// order than expected) costs a warning and a second search from the start.
bool extractBytes(quint64 &value, const QByteArray &buffer, const char *key, qsizetype &from)
{
    const qsizetype keyLength = qsizetype(qstrlen(key));
    for (;;) {
        const qsizetype start = findKey(buffer, key, from);
        const qsizetype unit = start < 0 ? -1 : buffer.indexOf("kB", start + keyLength);
        if (unit >= 0) {
            from = unit + 2;
            bool ok = false;
            const quint64 kib = buffer.mid(start + keyLength, unit - start - keyLength).trimmed().toULongLong(&ok, 10);
            // A figure too large for bytes in 64 bits cannot be real.
            if (!ok || kib > std::numeric_limits<quint64>::max() / 1024) {
                return false;
            }
            value = kib * 1024;
            return true;
        }
        if (from == 0) {
            return false;
        }
        qCWarning(ZW_MEMORYINFO_LOG) << "ZMemoryInfo: extractBytes: wrong order when extracting" << QLatin1String(key);
        from = 0;
    }
}
} // namespace

void ZMemoryInfoPrivate::read()
{
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    const QByteArray content = file.readAll();
    file.close();

    quint64 memTotal = 0, memFree = 0, memAvailable = 0, buffersKb = 0, cachedKb = 0;
    quint64 swapTotal = 0, swapFree = 0, shmem = 0, sReclaimable = 0;
    qsizetype from = 0;
    // A sum of caches too large for 64 bits cannot be real either: like a
    // figure too large for bytes, it makes the whole reading null.
    if (!extractBytes(memTotal, content, "MemTotal:", from) || !extractBytes(memFree, content, "MemFree:", from)
        || !extractBytes(memAvailable, content, "MemAvailable:", from)
        || !extractBytes(buffersKb, content, "Buffers:", from) || !extractBytes(cachedKb, content, "Cached:", from)
        || !extractBytes(swapTotal, content, "SwapTotal:", from)
        || !extractBytes(swapFree, content, "SwapFree:", from) || !extractBytes(shmem, content, "Shmem:", from)
        || !extractBytes(sReclaimable, content, "SReclaimable:", from)
        || cachedKb > std::numeric_limits<quint64>::max() - sReclaimable) {
        return;
    }
    const quint64 caches = cachedKb + sReclaimable;

    totalPhysical = memTotal;
    availablePhysical = memAvailable != 0 ? qMin(memAvailable, memTotal) : memFree;
    freePhysical = memFree;
    totalSwapFile = swapTotal;
    freeSwapFile = swapFree;
    // Shared memory is counted in Cached; a larger figure (never seen from a
    // real kernel) gives 0 rather than a wrapped-around number.
    cached = caches > shmem ? caches - shmem : 0;
    buffers = buffersKb;
}

ZMemoryInfo::ZMemoryInfo()
    : d(new ZMemoryInfoPrivate)
{
    d->read();
}

ZMemoryInfo::ZMemoryInfo(const ZMemoryInfo &other) = default;
ZMemoryInfo::~ZMemoryInfo() = default;
ZMemoryInfo &ZMemoryInfo::operator=(const ZMemoryInfo &other) = default;
ZMemoryInfo::ZMemoryInfo(ZMemoryInfo &&other) noexcept = default;
ZMemoryInfo &ZMemoryInfo::operator=(ZMemoryInfo &&other) noexcept = default;

bool ZMemoryInfo::operator==(const ZMemoryInfo &other) const
{
    if (d == other.d) {
        return true;
    }
    return d->totalPhysical == other.d->totalPhysical && d->availablePhysical == other.d->availablePhysical
        && d->freePhysical == other.d->freePhysical && d->totalSwapFile == other.d->totalSwapFile
        && d->freeSwapFile == other.d->freeSwapFile && d->cached == other.d->cached
        && d->buffers == other.d->buffers;
}

bool ZMemoryInfo::operator!=(const ZMemoryInfo &other) const
{
    return !(*this == other);
}

bool ZMemoryInfo::isNull() const
{
    return d->totalPhysical == 0;
}

quint64 ZMemoryInfo::totalPhysical() const { return d->totalPhysical; }
quint64 ZMemoryInfo::freePhysical() const { return d->freePhysical; }
quint64 ZMemoryInfo::availablePhysical() const { return d->availablePhysical; }
quint64 ZMemoryInfo::cached() const { return d->cached; }
quint64 ZMemoryInfo::buffers() const { return d->buffers; }
quint64 ZMemoryInfo::totalSwapFile() const { return d->totalSwapFile; }
quint64 ZMemoryInfo::freeSwapFile() const { return d->freeSwapFile; }
