// Opens a shared data cache whose file is the fuzz input and runs a fixed
// sequence of operations on it. Nothing may crash or touch memory outside
// the mapping, whatever the file holds.
//
// The first input byte chooses how much of the input is trusted: 0 uses the
// input as the whole file; 1 and 2 put a well-formed header in front of the
// input's tables and data (2 also keeps the input's free-page count and
// eviction policy), so that the fuzzer reaches the table and item checks; 3
// marks the input's header as set up but keeps its sizes and counts.

#include "zshareddatacachelayout_p.h"

#include <ZSharedDataCache>

#include <QtCore/qbytearray.h>
#include <QtCore/qdir.h>
#include <QtCore/qfile.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
// The cache opened with size 0 and expected item size 512: 256 pages of 512
// bytes, 128 entries, the data area at 4608.
constexpr unsigned int pageSize = 512;
constexpr unsigned int cacheSize = ZSDC::minimumPageCount * pageSize;
constexpr qsizetype segmentSize = qsizetype(ZSDC::segmentSizeFor(cacheSize, pageSize));
static_assert(segmentSize == 4608 + 256 * 512, "the segment of a default cache of 512-byte pages");
const QString cacheName = QStringLiteral("fuzz");
QString cachePath;

void quiet(QtMsgType, const QMessageLogContext &, const QString &) { }

template<typename T>
void put(QByteArray &bytes, qsizetype offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Memory-backed when possible: every run writes a whole segment.
    char directory[] = "/dev/shm/zsdcfuzz-XXXXXX";
    char fallback[] = "/tmp/zsdcfuzz-XXXXXX";
    const char *made = ::mkdtemp(directory);
    if (!made) {
        made = ::mkdtemp(fallback);
    }
    if (!made) {
        std::abort();
    }
    qputenv("XDG_CACHE_HOME", made);
    qInstallMessageHandler(quiet);
    cachePath = ZSharedDataCache::fileName(cacheName);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const int mode = data[0] % 4;
    QByteArray segment(reinterpret_cast<const char *>(data + 1), qsizetype(std::min<size_t>(size - 1, segmentSize)));
    segment.resize(segmentSize, '\0');
    if (mode == 3) {
        put<qint32>(segment, offsetof(ZSDCHeader, ready), ZSDC::readyUsable);
        put<quint8>(segment, offsetof(ZSDCHeader, version), ZSDC::formatVersion);
        put<qint32>(segment, offsetof(ZSDCHeader, lockKind), 1 + data[0] / 4 % 3); // any usable lock kind
    } else if (mode > 0) {
        ZSDCHeader header;
        std::memcpy(&header, segment.constData(), sizeof header);
        const quint32 freePages = mode == 2 ? header.freePages : ZSDC::pageCountFor(cacheSize, pageSize);
        const qint32 policy = mode == 2 ? header.evictionPolicy : 0;
        std::memset(segment.data(), 0, sizeof header);
        put<qint32>(segment, offsetof(ZSDCHeader, ready), ZSDC::readyUsable);
        put<quint8>(segment, offsetof(ZSDCHeader, version), ZSDC::formatVersion);
        put<qint32>(segment, offsetof(ZSDCHeader, lockKind), ZSDC::lockKindMutex);
        put<quint32>(segment, offsetof(ZSDCHeader, cacheSize), cacheSize);
        put<quint32>(segment, offsetof(ZSDCHeader, freePages), freePages);
        put<qint32>(segment, offsetof(ZSDCHeader, evictionPolicy), policy);
        put<qint32>(segment, offsetof(ZSDCHeader, pageSize), qint32(pageSize));
    }
    {
        QFile file(cachePath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(segment) != segment.size()) {
            std::abort();
        }
    }

    ZSharedDataCache cache(cacheName, 0, pageSize);
    QByteArray value;
    for (int i = 0; i < 8; ++i) {
        const QString key = QStringLiteral("key-%1").arg(i);
        cache.find(key, &value);
        cache.contains(key);
    }
    cache.find(QString(), &value);
    cache.insert(QStringLiteral("key-1"), QByteArray(100, 'a'));
    cache.insert(QStringLiteral("key-2"), QByteArray(3000, 'b'));
    cache.find(QStringLiteral("key-1"), &value);
    cache.setEvictionPolicy(ZSharedDataCache::EvictByAge);
    cache.insert(QStringLiteral("key-3"), QByteArray(100000, 'c'));
    cache.insert(QStringLiteral("key-4"), QByteArray(60000, 'd'));
    cache.find(QStringLiteral("key-2"), &value);
    cache.totalSize();
    cache.freeSize();
    cache.clear();
    cache.insert(QStringLiteral("key-5"), QByteArray(10, 'e'));
    cache.find(QStringLiteral("key-5"), &value);
    return 0;
}
