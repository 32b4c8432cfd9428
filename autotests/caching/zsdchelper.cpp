// A second process for the shared cache tests. Usage:
//   zsdchelper insert NAME SIZE ITEMSIZE KEY VALUE   exit 1 when not stored
//   zsdchelper find NAME SIZE ITEMSIZE KEY           value on stdout, exit 1 when absent
//   zsdchelper stress NAME SIZE ITEMSIZE SEED ITERATIONS KEYS
//       inserts and finds random keys; every value found must be a valid
//       value of its key (exit 2 otherwise); prints "ready", then "progress"
//       every 256 iterations, then "done FINDS HITS"; with a last argument
//       "probe", then waits for a line on stdin and prints whether the key
//       "probe" is there ("probe found" or "probe missing")
//   zsdchelper limited NAME SIZE KEY VALUE            with an address space only a
//       little larger than it uses, opens NAME with SIZE and no item size,
//       inserts and finds KEY; exit 0 when both worked
//   zsdchelper diskfull NAME SIZE FILLER              opens NAME with SIZE, stores
//       items, fills the disk with the file FILLER, then goes on storing and
//       finding items, and opens a second cache NAME-late on the full disk;
//       exit 0 when every item was stored and found whole
//   zsdchelper race NAME SIZE MINE OTHERS BARRIER     waits until it and the
//       processes named in the comma-separated OTHERS have counted themselves
//       in the first word of the file BARRIER, opens NAME with SIZE, stores
//       MINE and waits (10 s at most each) until every one of OTHERS is
//       there; exit 0 when all were found
//   zsdchelper hold NAME [damage]                     takes the segment's mutex
//       directly in the file, with "damage" gives the last page to entry 0 (as a
//       writer dying half-way might leave it), prints "held" and sleeps until
//       killed (30 s at most)
// The standard locations are in test mode, as in the test itself.

#include "zsdcvalue.h"
#include "zshareddatacachelayout_p.h"

#include <ZSharedDataCache>

#include <QtCore/qcoreapplication.h>
#include <QtCore/qfile.h>
#include <QtCore/qfileinfo.h>
#include <QtCore/qrandom.h>
#include <QtCore/qstandardpaths.h>

#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
void say(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int hold(const QString &name, bool damage)
{
    const QString path = ZSharedDataCache::fileName(name);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return 1;
    }
    const size_t length = size_t(QFileInfo(path).size());
    void *memory = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED || length < sizeof(ZSDCHeader)) {
        return 1;
    }
    auto *header = static_cast<ZSDCHeader *>(memory);
    const int status = ::pthread_mutex_lock(&header->lockStorage.mutex);
    if (status != 0) {
        return 1;
    }
    if (damage) {
        const quint32 pages = ZSDC::pageCountFor(header->cacheSize, unsigned(header->pageSize));
        const quint64 lastOwner
            = ZSDC::pageTableOffsetFor(header->cacheSize, unsigned(header->pageSize)) + sizeof(qint32) * (pages - 1);
        const qint32 owner = 0;
        std::memcpy(static_cast<char *>(memory) + lastOwner, &owner, sizeof owner);
    }
    say("held");
    ::sleep(30);
    return 0;
}

// Leaves room for a few more megabytes of address space, not for a large segment.
bool limitAddressSpace()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return false;
    }
    quint64 used = 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:")) {
            used = line.mid(7).trimmed().split(' ').value(0).toULongLong() * 1024;
        }
    }
    const rlimit limit{ rlim_t(used + 32 * 1024 * 1024), rlim_t(used + 32 * 1024 * 1024) };
    return used > 0 && ::setrlimit(RLIMIT_AS, &limit) == 0;
}

int limited(const QString &name, unsigned int size, const QString &key, const QByteArray &value)
{
    if (!limitAddressSpace()) {
        return 3;
    }
    ZSharedDataCache cache(name, size, 0);
    QByteArray found;
    return cache.insert(key, value) && cache.find(key, &found) && found == value ? 0 : 1;
}

int stress(ZSharedDataCache &cache, quint32 seed, int iterations, int keys)
{
    QRandomGenerator random(seed);
    int finds = 0;
    int hits = 0;
    say("ready");
    for (int i = 0; i < iterations; ++i) {
        const QString key = ZSDCTestValue::key(int(random.bounded(keys)));
        if (random.bounded(2) == 0) {
            cache.insert(key, ZSDCTestValue::make(key, random.generate()));
        } else {
            QByteArray value;
            ++finds;
            if (cache.find(key, &value)) {
                ++hits;
                if (!ZSDCTestValue::valid(key, value)) {
                    std::fprintf(stderr, "invalid value for %s\n", qPrintable(key));
                    return 2;
                }
            }
        }
        if (i % 256 == 255) {
            say("progress");
        }
    }
    say("done " + QByteArray::number(finds) + ' ' + QByteArray::number(hits));
    return 0;
}

// Stores @p count items of about 40 kB under different keys, so that they
// take pages never written before, and finds each of them again, whole.
int storeAndFind(ZSharedDataCache &cache, int count, char fill)
{
    for (int i = 0; i < count; ++i) {
        const QString key = ZSDCTestValue::key(i);
        const QByteArray value = key.toUtf8() + QByteArray(40000, fill);
        QByteArray found;
        if (!cache.insert(key, value) || !cache.find(key, &found)) {
            std::fprintf(stderr, "%s was not stored\n", qPrintable(key));
            return 1;
        }
        if (found != value) {
            std::fprintf(stderr, "%s came back changed\n", qPrintable(key));
            return 2;
        }
    }
    return 0;
}

int diskFull(const QString &name, unsigned int size, const QString &filler)
{
    ZSharedDataCache cache(name, size, 0);
    if (const int status = storeAndFind(cache, 20, 'a')) {
        return status;
    }
    QFile file(filler);
    if (!file.open(QIODevice::WriteOnly)) {
        return 3;
    }
    // Down to the last byte, so that no page of room is left.
    for (const qsizetype blockSize : { 65536, 4096, 1 }) {
        const QByteArray block(blockSize, 'f');
        while (file.write(block) == block.size() && file.flush()) { }
    }
    file.close();
    say("full");
    if (const int status = storeAndFind(cache, 300, 'b')) {
        return status;
    }
    ZSharedDataCache late(name + QLatin1String("-late"), size, 0);
    return storeAndFind(late, 100, 'c');
}

int race(const QString &name, unsigned int size, const QString &mine, const QStringList &others, const QString &barrier)
{
    // All processes open the cache at the same moment: each counts itself in
    // the shared word of the file @p barrier, then spins until all have.
    const int fd = ::open(QFile::encodeName(barrier).constData(), O_RDWR | O_CLOEXEC);
    void *word = fd < 0 ? MAP_FAILED : ::mmap(nullptr, sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (word == MAP_FAILED) {
        return 3;
    }
    auto *count = static_cast<int *>(word);
    __atomic_add_fetch(count, 1, __ATOMIC_ACQ_REL);
    for (long spin = 0; __atomic_load_n(count, __ATOMIC_ACQUIRE) < others.size() + 1; ++spin) {
        if (spin > 1000000000) {
            return 3;
        }
    }
    ZSharedDataCache cache(name, size, 0);
    if (!cache.insert(mine, mine.toUtf8())) {
        return 1;
    }
    // Reaches far into the segment; refused when another process made the
    // cache smaller.
    cache.insert(mine + QLatin1String("-large"), QByteArray(qsizetype(size / 4), 'l'));
    for (const QString &other : others) {
        QByteArray value;
        for (int round = 0; round < 10000 && !cache.find(other, &value); ++round) {
            ::usleep(1000);
        }
        if (value != other.toUtf8()) {
            std::fprintf(stderr, "%s never appeared\n", qPrintable(other));
            return 1;
        }
    }
    return 0;
}

int probe(ZSharedDataCache &cache)
{
    char line[16];
    if (!std::fgets(line, sizeof line, stdin)) {
        return 1;
    }
    say(cache.contains(QStringLiteral("probe")) ? "probe found" : "probe missing");
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const QStringList args = app.arguments();
    if ((args.size() == 3 || args.size() == 4) && args.at(1) == QLatin1String("hold")) {
        return hold(args.at(2), args.size() == 4 && args.at(3) == QLatin1String("damage"));
    }
    if (args.size() == 6 && args.at(1) == QLatin1String("limited")) {
        return limited(args.at(2), args.at(3).toUInt(), args.at(4), args.at(5).toUtf8());
    }
    if (args.size() == 5 && args.at(1) == QLatin1String("diskfull")) {
        return diskFull(args.at(2), args.at(3).toUInt(), args.at(4));
    }
    if (args.size() == 7 && args.at(1) == QLatin1String("race")) {
        return race(args.at(2), args.at(3).toUInt(), args.at(4), args.at(5).split(QLatin1Char(',')), args.at(6));
    }
    if (args.size() < 5) {
        return 3;
    }
    const QString command = args.at(1);
    ZSharedDataCache cache(args.at(2), args.at(3).toUInt(), args.at(4).toUInt());
    if (command == QLatin1String("insert") && args.size() == 7) {
        return cache.insert(args.at(5), args.at(6).toUtf8()) ? 0 : 1;
    }
    if (command == QLatin1String("find") && args.size() == 6) {
        QByteArray value;
        if (!cache.find(args.at(5), &value)) {
            return 1;
        }
        std::fwrite(value.constData(), 1, size_t(value.size()), stdout);
        return 0;
    }
    if (command == QLatin1String("stress") && (args.size() == 8 || args.size() == 9)) {
        const int status = stress(cache, args.at(5).toUInt(), args.at(6).toInt(), args.at(7).toInt());
        return status == 0 && args.size() == 9 && args.at(8) == QLatin1String("probe") ? probe(cache) : status;
    }
    return 3;
}
