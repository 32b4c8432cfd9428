#include "zshareddatacache.h"
#include "zshareddatacache_p.h"

#include "zcommons_logging.h"

#include <QtCore/qdir.h>
#include <QtCore/qfile.h>
#include <QtCore/qfileinfo.h>
#include <QtCore/qrandom.h>
#include <QtCore/qscopeguard.h>
#include <QtCore/qstandardpaths.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr unsigned char formatVersion = 12;
constexpr unsigned int headerSize = sizeof(ZSDCHeader);
constexpr unsigned int minimumPageSize = 512;
constexpr unsigned int maximumPageSize = 262144;
constexpr unsigned int minimumCacheSize = 4096;
constexpr int readyNew = 0;
constexpr int readySettingUp = 1;
constexpr int readyUsable = 2;
// Written by a process that replaced a damaged segment's file: whoever still
// maps the old file moves to the new one.
constexpr int readyReplaced = 3;
constexpr int lockKindMutex = 1;
constexpr int lockKindSemaphore = 2;
constexpr int lockKindSpin = 3;

int atomicLoad(const int *value)
{
    return __atomic_load_n(value, __ATOMIC_ACQUIRE);
}

void atomicStore(int *value, int newValue)
{
    __atomic_store_n(value, newValue, __ATOMIC_RELEASE);
}

bool atomicTestAndSet(int *value, int expected, int newValue)
{
    return __atomic_compare_exchange_n(value, &expected, newValue, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE);
}

bool posixAtLeast2001(int name)
{
    return ::sysconf(name) >= 200112L;
}

qint32 now()
{
    return qint32(::time(nullptr));
}

// Division rounding up; a zero divisor or an overflowing dividend is corruption.
unsigned int ceilingDivision(unsigned int dividend, unsigned int divisor)
{
    if (divisor == 0 || quint64(dividend) + divisor - 1 > UINT_MAX) {
        throw ZSDCCorrupted();
    }
    return (dividend + divisor - 1) / divisor;
}

bool validPageSize(unsigned int pageSize)
{
    return pageSize >= minimumPageSize && pageSize <= maximumPageSize && (pageSize & (pageSize - 1)) == 0;
}

unsigned int pageCountFor(unsigned int cacheSize, unsigned int pageSize)
{
    return cacheSize / pageSize;
}

// Offset of the data area: the first page boundary after the page table.
quint64 dataOffsetFor(unsigned int cacheSize, unsigned int pageSize)
{
    const quint64 pages = pageCountFor(cacheSize, pageSize);
    const quint64 tablesEnd = headerSize + sizeof(ZSDCIndexEntry) * (pages / 2) + sizeof(int) * pages;
    return (tablesEnd + pageSize - 1) / pageSize * pageSize;
}

// The length of a segment planned with these sizes, or 0 when there is none
// (invalid page size, or a size beyond 32 bits).
quint64 segmentSizeFor(unsigned int cacheSize, unsigned int pageSize)
{
    if (!validPageSize(pageSize)) {
        return 0;
    }
    const quint64 size = dataOffsetFor(cacheSize, pageSize) + quint64(ceilingDivision(cacheSize, pageSize)) * pageSize;
    return size > UINT_MAX ? 0 : size;
}

unsigned int plannedPageSize(unsigned int expectedItemSize)
{
    if (expectedItemSize == 0) {
        return 4096;
    }
    unsigned int size = 1u << (31 - __builtin_clz(expectedItemSize));
    return std::clamp(size, minimumPageSize, maximumPageSize);
}

unsigned int plannedCacheSize(unsigned int defaultCacheSize, unsigned int pageSize)
{
    return std::max({ defaultCacheSize, minimumCacheSize, 256 * pageSize });
}

// MurmurHash version 1 with a fixed seed. Blocks are read byte by byte, so
// neither alignment nor the machine's byte order changes the result.
unsigned int keyHash(const QByteArray &key)
{
    constexpr quint32 m = 0xC6A4A793u;
    const auto *data = reinterpret_cast<const unsigned char *>(key.constData());
    quint32 length = quint32(key.size());
    quint32 h = 0xF0F00F0Fu ^ (length * m);

    while (length >= 4) {
        const quint32 k = quint32(data[0]) | quint32(data[1]) << 8 | quint32(data[2]) << 16 | quint32(data[3]) << 24;
        h += k;
        h *= m;
        h ^= h >> 16;
        data += 4;
        length -= 4;
    }
    switch (length) {
    case 3:
        h += quint32(data[2]) << 16;
        Q_FALLTHROUGH();
    case 2:
        h += quint32(data[1]) << 8;
        Q_FALLTHROUGH();
    case 1:
        h += data[0];
        h *= m;
        h ^= h >> 16;
        break;
    default:
        break;
    }
    h *= m;
    h ^= h >> 10;
    h *= m;
    h ^= h >> 17;
    return h;
}

unsigned int probePosition(unsigned int hash, unsigned int step, unsigned int indexCount)
{
    return (hash + (step + step * step) / 2) % indexCount;
}

bool entryUsed(const ZSDCIndexEntry &entry)
{
    return entry.useCount > 0;
}

void clearEntry(ZSDCIndexEntry &entry)
{
    entry.keyHash = 0;
    entry.totalItemSize = 0;
    entry.useCount = 0;
    entry.addTime = 0;
    entry.lastUsedTime = 0;
    entry.firstPage = -1;
}

std::unique_ptr<ZSDCLock> lockForKind(int kind, ZSDCHeader *header)
{
    switch (kind) {
    case lockKindMutex:
        if (posixAtLeast2001(_SC_TIMEOUTS)) {
            return std::make_unique<pthreadTimedLock>(&header->lockStorage.mutex);
        }
        return std::make_unique<pthreadLock>(&header->lockStorage.mutex);
    case lockKindSemaphore:
        if (posixAtLeast2001(_SC_SEMAPHORES)) {
            return std::make_unique<semaphoreTimedLock>(&header->lockStorage.semaphore);
        }
        return std::make_unique<semaphoreLock>(&header->lockStorage.semaphore);
    case lockKindSpin:
        return std::make_unique<simpleSpinLock>(&header->lockStorage.spinWord);
    default:
        qCCritical(ZW_COMMONS_LOG) << "Creating shell of a lock!";
        return std::make_unique<ZSDCLock>();
    }
}

// Whether this process can use a lock of the stored kind at all.
bool lockKindUsable(int kind)
{
    switch (kind) {
    case lockKindMutex:
        return posixAtLeast2001(_SC_THREAD_PROCESS_SHARED);
    case lockKindSemaphore:
        return posixAtLeast2001(_SC_SEMAPHORES);
    case lockKindSpin:
        return true;
    default:
        return false;
    }
}

// Whether a lock of this kind, made on the stack, works across processes.
template<typename Plain, typename Timed, typename Storage>
bool sharesAcrossProcesses(bool timeouts, int (*destroy)(Storage *))
{
    Storage storage;
    bool shared = false;
    const std::unique_ptr<Plain> probe
        = timeouts ? std::make_unique<Timed>(&storage) : std::make_unique<Plain>(&storage);
    if (probe->initialize(shared)) {
        destroy(&storage);
    }
    return shared;
}

// Probes the system with temporary locks, preferring timed process-shared
// kinds; nothing in the segment is touched.
int chooseLockKind()
{
    const bool timeouts = posixAtLeast2001(_SC_TIMEOUTS);
    const bool mutexShared = sharesAcrossProcesses<pthreadLock, pthreadTimedLock>(timeouts, ::pthread_mutex_destroy);
    if (timeouts && mutexShared) {
        return lockKindMutex;
    }
    const bool semaphoreShared = sharesAcrossProcesses<semaphoreLock, semaphoreTimedLock>(timeouts, ::sem_destroy);
    if (timeouts && semaphoreShared) {
        return lockKindSemaphore;
    }
    if (mutexShared) {
        return lockKindMutex;
    }
    if (semaphoreShared) {
        return lockKindSemaphore;
    }
    return lockKindSpin;
}

void cpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

timespec lockDeadline()
{
    timespec deadline{};
    deadline.tv_sec = ::time(nullptr) + 10;
    return deadline;
}

int retryOnInterrupt(int (*call)(int, int), int fd, int operation)
{
    int result;
    do {
        result = call(fd, operation);
    } while (result == -1 && errno == EINTR);
    return result;
}

// Sets the tables of a segment to "all pages free, no entries".
void clearTables(const ZSDCLayout &layout, ZSDCHeader *header)
{
    header->freePages = layout.pageCount;
    std::fill_n(layout.pageTable, layout.pageCount, -1);
    for (unsigned int i = 0; i < layout.indexCount; ++i) {
        clearEntry(layout.index[i]);
    }
}

// Checks every table entry against every other; a segment that passes holds
// only complete items. Heals a free-page count that disagrees.
void checkTables(const ZSDCLayout &layout, ZSDCHeader *header)
{
    const unsigned int pageCount = layout.pageCount;
    const unsigned int indexCount = layout.indexCount;
    unsigned int freePages = 0;
    for (unsigned int page = 0; page < pageCount; ++page) {
        const int owner = layout.pageTable[page];
        if (owner == -1) {
            ++freePages;
            continue;
        }
        if (owner < 0 || unsigned(owner) >= indexCount) {
            throw ZSDCCorrupted();
        }
        const ZSDCIndexEntry &entry = layout.index[owner];
        if (!entryUsed(entry) || entry.firstPage < 0 || unsigned(entry.firstPage) > page
            || page - unsigned(entry.firstPage) >= ceilingDivision(entry.totalItemSize, layout.pageSize)) {
            throw ZSDCCorrupted();
        }
    }
    quint64 ownedPages = 0;
    for (unsigned int i = 0; i < indexCount; ++i) {
        const ZSDCIndexEntry &entry = layout.index[i];
        if (!entryUsed(entry)) {
            continue;
        }
        const unsigned int pages = ceilingDivision(entry.totalItemSize, layout.pageSize);
        if (pages == 0 || entry.firstPage < 0 || quint64(entry.firstPage) + pages > pageCount) {
            throw ZSDCCorrupted();
        }
        for (unsigned int page = unsigned(entry.firstPage); page < unsigned(entry.firstPage) + pages; ++page) {
            if (layout.pageTable[page] != int(i)) {
                throw ZSDCCorrupted();
            }
        }
        ownedPages += pages;
    }
    if (ownedPages + freePages != pageCount) {
        throw ZSDCCorrupted();
    }
    if (header->freePages != freePages) {
        qCWarning(ZW_COMMONS_LOG) << "Free page count" << header->freePages << "of the shared cache corrected to"
                                  << freePages;
        header->freePages = freePages;
    }
}
} // namespace

// ---------------------------------------------------------------------------
// Corruption error and locks

ZSDCCorrupted::ZSDCCorrupted()
{
    qCWarning(ZW_COMMONS_LOG) << "Error detected in cache!";
}

ZSDCCorrupted::ZSDCCorrupted(const QString &message)
{
    qCWarning(ZW_COMMONS_LOG).noquote() << message;
}

ZSDCLock::~ZSDCLock() = default;

bool ZSDCLock::initialize(bool &processSharingSupported)
{
    processSharingSupported = false;
    return false;
}

ZSDCLock::LockResult ZSDCLock::lock()
{
    return LockUnusable;
}

void ZSDCLock::unlock() { }

pthreadLock::pthreadLock(pthread_mutex_t *mutex)
    : m_mutex(mutex)
{ }

bool pthreadLock::initialize(bool &processSharingSupported)
{
    processSharingSupported = false;
    bool initialized = false;
    pthread_mutexattr_t attributes;
    if (posixAtLeast2001(_SC_THREAD_PROCESS_SHARED) && ::pthread_mutexattr_init(&attributes) == 0) {
        // Robust: a process that dies holding the mutex does not stall the
        // others; the next locker is told and checks the tables. Where
        // robust mutexes are missing, a process-shared one still serves, and
        // a dead holder then only makes operations time out.
        if (::pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED) == 0) {
            if (::pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST) != 0) {
                qCDebug(ZW_COMMONS_LOG) << "No robust mutexes: a process dying with the cache locked"
                                        << "stalls the others until the lock times out";
            }
            if (::pthread_mutex_init(m_mutex, &attributes) == 0) {
                processSharingSupported = true;
                initialized = true;
            }
        }
        ::pthread_mutexattr_destroy(&attributes);
    }
    if (!processSharingSupported) {
        initialized = ::pthread_mutex_init(m_mutex, nullptr) == 0;
    }
    return initialized;
}

ZSDCLock::LockResult pthreadLock::lockResult(int status)
{
    switch (status) {
    case 0:
        return LockTaken;
    case EOWNERDEAD:
        if (::pthread_mutex_consistent(m_mutex) != 0) {
            ::pthread_mutex_unlock(m_mutex);
            return LockUnusable;
        }
        return LockTakenOwnerDied;
    case ENOTRECOVERABLE:
    case EINVAL:
        return LockUnusable;
    default:
        return LockFailed;
    }
}

ZSDCLock::LockResult pthreadLock::lock()
{
    return lockResult(::pthread_mutex_lock(m_mutex));
}

void pthreadLock::unlock()
{
    ::pthread_mutex_unlock(m_mutex);
}

pthreadTimedLock::pthreadTimedLock(pthread_mutex_t *mutex)
    : pthreadLock(mutex)
{ }

ZSDCLock::LockResult pthreadTimedLock::lock()
{
    // Operations hold the lock for a short while: spinning briefly spares
    // sleeping in the kernel, and the uncontended case reads no clock.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int status = ::pthread_mutex_trylock(m_mutex);
        if (status != EBUSY) {
            return lockResult(status);
        }
        cpuRelax();
    }
    const timespec deadline = lockDeadline();
    return lockResult(::pthread_mutex_timedlock(m_mutex, &deadline));
}

semaphoreLock::semaphoreLock(sem_t *semaphore)
    : m_semaphore(semaphore)
{ }

bool semaphoreLock::initialize(bool &processSharingSupported)
{
    processSharingSupported = false;
    if (!posixAtLeast2001(_SC_SEMAPHORES)) {
        return false;
    }
    if (::sem_init(m_semaphore, 1, 1) == 0) {
        processSharingSupported = true;
        return true;
    }
    return ::sem_init(m_semaphore, 0, 1) == 0;
}

ZSDCLock::LockResult semaphoreLock::lock()
{
    int result;
    do {
        result = ::sem_wait(m_semaphore);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? LockTaken : LockFailed;
}

void semaphoreLock::unlock()
{
    ::sem_post(m_semaphore);
}

semaphoreTimedLock::semaphoreTimedLock(sem_t *semaphore)
    : semaphoreLock(semaphore)
{ }

ZSDCLock::LockResult semaphoreTimedLock::lock()
{
    if (::sem_trywait(m_semaphore) == 0) {
        return LockTaken;
    }
    const timespec deadline = lockDeadline();
    int result;
    do {
        result = ::sem_timedwait(m_semaphore, &deadline);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? LockTaken : LockFailed;
}

simpleSpinLock::simpleSpinLock(int *word)
    : m_word(word)
{ }

bool simpleSpinLock::initialize(bool &processSharingSupported)
{
    atomicStore(m_word, 0);
    processSharingSupported = true;
    return true;
}

ZSDCLock::LockResult simpleSpinLock::lock()
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (atomicTestAndSet(m_word, 0, 1)) {
            return LockTaken;
        }
        ::sched_yield();
    }
    return LockFailed;
}

void simpleSpinLock::unlock()
{
    atomicTestAndSet(m_word, 1, 0);
}

// ---------------------------------------------------------------------------
// Layout and mapping

unsigned char *ZSDCLayout::page(int page) const
{
    if (page < 0 || unsigned(page) >= pageCount) {
        return nullptr;
    }
    return base + dataOffset + quint64(page) * pageSize;
}

ZSDCMapping::ZSDCMapping(int fd, unsigned int length, unsigned int cacheSize, unsigned int pageSize,
                         const QString &fileName, bool *mayReplace)
    : m_length(length)
    , m_cacheSize(cacheSize)
    , m_pageSize(pageSize)
    , m_fd(fd)
    , m_fileName(fileName)
{
    if (m_fd >= 0) {
        struct stat info;
        if (::fstat(m_fd, &info) == 0) {
            m_device = info.st_dev;
            m_inode = info.st_ino;
        }
        // Every process keeps a shared lock on the file while it maps it, so
        // the one that gets an exclusive lock knows nobody else uses it.
        const bool soleUser = retryOnInterrupt(::flock, m_fd, LOCK_EX | LOCK_NB) == 0;
        if (!soleUser) {
            retryOnInterrupt(::flock, m_fd, LOCK_SH);
        }
        // While this process waited for the file lock, another one may have
        // replaced the file; the new one is the cache.
        if (replacedAt(fileName)) {
            ::close(m_fd);
            m_fd = -1;
            throw ZSDCCorrupted(QLatin1String("Cache was replaced while opening ") + fileName);
        }
        bool mapped = false;
        try {
            mapFile(length);
            mapped = header && joinSetup(soleUser);
        } catch (...) {
            if (mayReplace) {
                *mayReplace = header && (soleUser || claimForReplacement());
            }
            detach(false);
            throw;
        }
        if (mapped || (!header && m_fd < 0)) {
            // Joined the file's segment, or its set-up failed and left none.
            if (m_fd >= 0 && soleUser) {
                retryOnInterrupt(::flock, m_fd, LOCK_SH);
            }
            return;
        }
        // The file could not be mapped (in its stored size): this process
        // works alone, and leaves the file to the others.
        detach(false);
    }

    m_length = length;
    m_cacheSize = cacheSize;
    m_pageSize = pageSize;
    qCWarning(ZW_COMMONS_LOG) << "Couldn't establish file backed memory mapping, will fallback"
                              << "to anonymous memory";
    void *memory = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        if (fileName.isEmpty()) {
            qCCritical(ZW_COMMONS_LOG) << "Unable to allocate shared memory segment for shared data cache"
                                       << "of size" << length;
        } else {
            qCCritical(ZW_COMMONS_LOG) << "Unable to allocate shared memory segment for shared data cache" << fileName
                                       << "of size" << length;
        }
        m_length = 0;
        return;
    }
    header = static_cast<ZSDCHeader *>(memory);
    try {
        joinSetup(true);
    } catch (...) {
        detach(false);
        throw;
    }
}

ZSDCMapping::~ZSDCMapping()
{
    detach(true);
}

void ZSDCMapping::mapFile(unsigned int length)
{
    void *memory = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
    if (memory == MAP_FAILED) {
        return;
    }
    header = static_cast<ZSDCHeader *>(memory);
    m_length = length;
    probeAccess();

    if (header->version != 0 && header->version != formatVersion) {
        throw ZSDCCorrupted(QLatin1String("Wrong version of cache ") + m_fileName);
    }
    const int ready = atomicLoad(&header->ready);
    if (ready < readyNew || ready > readyUsable) {
        throw ZSDCCorrupted(QLatin1String("Cache was replaced or damaged ") + m_fileName);
    }
}

void ZSDCMapping::probeAccess()
{
    rlimit limit;
    if (::getrlimit(RLIMIT_MEMLOCK, &limit) != 0 || limit.rlim_cur < 2) {
        qCWarning(ZW_COMMONS_LOG) << "Failed to get RLIMIT_MEMLOCK!";
        return;
    }
    const size_t probe = size_t(std::min<rlim_t>(limit.rlim_cur / 2, m_length));
    if (::mlock(header, probe) != 0) {
        throw ZSDCCorrupted(QLatin1String("Cache is inaccessible ") + m_fileName);
    }
    if (::munlock(header, probe) != 0) {
        qCDebug(ZW_COMMONS_LOG) << "Failed to munlock!";
    }
}

bool ZSDCMapping::joinSetup(bool soleUser)
{
    unsigned long wait = 8;
    while (atomicLoad(&header->ready) != readyUsable) {
        // Nobody else has the file open, so nobody is setting it up.
        if (wait >= (1ul << 21) || (soleUser && atomicLoad(&header->ready) == readySettingUp)) {
            throw ZSDCCorrupted(QStringLiteral("Unable to acquire shared lock, is the cache corrupt?"));
        }
        if (atomicTestAndSet(&header->ready, readyNew, readySettingUp)) {
            if (!performInitialSetup()) {
                qCCritical(ZW_COMMONS_LOG)
                    << "Unable to perform initial setup, this system probably does not really support process-shared "
                       "pthreads or semaphores, even though it claims otherwise.";
                detach(false);
                return true;
            }
            soleUser = false;
        } else {
            ::usleep(useconds_t(wait));
            wait *= 2;
        }
    }

    if (header->version != formatVersion) {
        throw ZSDCCorrupted(QLatin1String("Wrong version of cache ") + m_fileName);
    }
    if (!adoptStoredGeometry()) {
        return false;
    }

    m_lockKind = header->lockKind;
    if (!lockKindUsable(m_lockKind)) {
        qCCritical(ZW_COMMONS_LOG) << "Unable to setup shared cache lock, although it worked when created.";
        throw ZSDCCorrupted();
    }
    const ZSDCLayout checked = layout();
    if (soleUser) {
        // No other process maps the segment: its lock storage may hold
        // whatever a dead process or a damaged disk left, so set it up anew,
        // and accept the tables only when they are consistent.
        checkTables(checked, header);
        bool shared = false;
        if (!lockForKind(m_lockKind, header)->initialize(shared)) {
            throw ZSDCCorrupted(QStringLiteral("Unable to initialize the lock for the cache!"));
        }
    }
    makeLock();
    return true;
}

bool ZSDCMapping::performInitialSetup()
{
    if (m_cacheSize < minimumCacheSize) {
        qCCritical(ZW_COMMONS_LOG) << "Internal error: Attempted to create a cache sized < " << minimumCacheSize;
        return false;
    }
    if (m_pageSize == 0) {
        qCCritical(ZW_COMMONS_LOG) << "Internal error: Attempted to create a cache with 0-sized pages.";
        return false;
    }
    const int kind = chooseLockKind();
    header->lockKind = kind;
    if (kind == 0) {
        qCCritical(ZW_COMMONS_LOG) << "Unable to find an appropriate lock to guard the shared cache. "
                                   << "This *should* be essentially impossible. :(";
        return false;
    }
    bool shared = false;
    if (!lockForKind(kind, header)->initialize(shared)) {
        qCCritical(ZW_COMMONS_LOG) << "Unable to initialize the lock for the cache!";
        return false;
    }
    if (!shared) {
        qCWarning(ZW_COMMONS_LOG) << "Cache initialized, but does not support being"
                                  << "shared across processes.";
    }

    header->cacheSize = m_cacheSize;
    atomicStore(&header->pageSize, int(m_pageSize));
    header->version = formatVersion;
    atomicStore(&header->timestamp, int(::time(nullptr)));

    ZSDCLayout fresh;
    fresh.base = reinterpret_cast<unsigned char *>(header);
    fresh.pageSize = m_pageSize;
    fresh.pageCount = pageCountFor(m_cacheSize, m_pageSize);
    fresh.indexCount = fresh.pageCount / 2;
    fresh.index = reinterpret_cast<ZSDCIndexEntry *>(fresh.base + headerSize);
    fresh.pageTable = reinterpret_cast<int *>(fresh.index + fresh.indexCount);
    clearTables(fresh, header);

    __atomic_fetch_add(&header->ready, 1, __ATOMIC_SEQ_CST);
    return true;
}

// A segment made by another process with other sizes is used with its own
// sizes, once the file is known to be long enough for them. Returns false
// when this process cannot map that much.
bool ZSDCMapping::adoptStoredGeometry()
{
    const unsigned int storedCacheSize = header->cacheSize;
    const unsigned int storedPageSize = unsigned(atomicLoad(&header->pageSize));
    const quint64 storedLength = segmentSizeFor(storedCacheSize, storedPageSize);
    if (storedLength == 0) {
        throw ZSDCCorrupted();
    }
    if (storedLength == m_length) {
        m_cacheSize = storedCacheSize;
        m_pageSize = storedPageSize;
        return true;
    }
    struct stat info;
    if (m_fd < 0 || ::fstat(m_fd, &info) != 0 || quint64(info.st_size) < storedLength) {
        throw ZSDCCorrupted(QLatin1String("Cache is shorter than its header says ") + m_fileName);
    }
    void *memory = ::mmap(nullptr, storedLength, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
    if (memory == MAP_FAILED) {
        // Out of address space, not a damaged file: the others keep using it.
        return false;
    }
    ::munmap(header, m_length);
    header = static_cast<ZSDCHeader *>(memory);
    m_length = unsigned(storedLength);
    // Another process may have changed the header between the two mappings.
    if (header->cacheSize != storedCacheSize || unsigned(atomicLoad(&header->pageSize)) != storedPageSize) {
        throw ZSDCCorrupted();
    }
    m_cacheSize = storedCacheSize;
    m_pageSize = storedPageSize;
    return true;
}

void ZSDCMapping::makeLock()
{
    m_lock = lockForKind(m_lockKind, header);
}

void ZSDCMapping::detach(bool flush)
{
    m_lock.reset();
    if (header) {
        if (flush) {
            ::msync(header, m_length, MS_ASYNC | MS_INVALIDATE);
        }
        if (::munmap(header, m_length) != 0) {
            qCCritical(ZW_COMMONS_LOG) << "Unable to unmap shared memory segment" << static_cast<void *>(header) << ":"
                                       << ::strerror(errno);
        }
    }
    header = nullptr;
    m_length = 0;
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

ZSDCLock::LockResult ZSDCMapping::lock()
{
    if (!header || !m_lock) {
        return ZSDCLock::LockFailed;
    }
    if (header->lockKind != m_lockKind) {
        throw ZSDCCorrupted(QStringLiteral("Invalid cache lock type!"));
    }
    return m_lock->lock();
}

void ZSDCMapping::unlock()
{
    if (m_lock) {
        m_lock->unlock();
    }
}

bool ZSDCMapping::headerCheck() const
{
    if (!header) {
        return false;
    }
    const unsigned int pageSize = unsigned(atomicLoad(&header->pageSize));
    if (!validPageSize(pageSize)) {
        return false;
    }
    return segmentSizeFor(header->cacheSize, pageSize) == m_length && header->version == formatVersion
        && unsigned(atomicLoad(&header->evictionPolicy)) < 4;
}

void ZSDCMapping::boundsCheck(const void *start, quint64 length) const
{
    const auto begin = quintptr(header);
    const auto address = quintptr(start);
    if (!header || address < begin || address + length < address || address + length > begin + m_length) {
        throw ZSDCCorrupted();
    }
}

ZSDCLayout ZSDCMapping::layout() const
{
    if (!header) {
        throw ZSDCCorrupted();
    }
    ZSDCLayout layout;
    layout.base = reinterpret_cast<unsigned char *>(header);
    layout.cacheSize = header->cacheSize;
    layout.pageSize = unsigned(atomicLoad(&header->pageSize));
    if (header->lockKind != m_lockKind) {
        throw ZSDCCorrupted(QStringLiteral("Invalid cache lock type!"));
    }
    if (header->version != formatVersion || !validPageSize(layout.pageSize)
        || segmentSizeFor(layout.cacheSize, layout.pageSize) != m_length) {
        throw ZSDCCorrupted();
    }
    layout.pageCount = pageCountFor(layout.cacheSize, layout.pageSize);
    layout.indexCount = layout.pageCount / 2;
    // No segment made by this code is that small; the lookups need entries.
    if (layout.cacheSize < minimumCacheSize || layout.indexCount == 0) {
        throw ZSDCCorrupted();
    }
    layout.dataOffset = unsigned(dataOffsetFor(layout.cacheSize, layout.pageSize));
    layout.index = reinterpret_cast<ZSDCIndexEntry *>(layout.base + headerSize);
    layout.pageTable = reinterpret_cast<int *>(layout.index + layout.indexCount);
    return layout;
}

bool ZSDCMapping::claimForReplacement()
{
    if (!header || m_fd < 0) {
        return false;
    }
    if (m_claimed) {
        return true;
    }
    // Of all the processes that find the segment damaged, the one that
    // changes its ready flag to "replaced" deletes the file; the others wait
    // for the new one.
    for (int ready = atomicLoad(&header->ready); ready != readyReplaced; ready = atomicLoad(&header->ready)) {
        if (atomicTestAndSet(&header->ready, ready, readyReplaced)) {
            m_claimed = true;
            return true;
        }
    }
    return false;
}

bool ZSDCMapping::waitForReplacement(const QString &path) const
{
    // The process that claimed the file replaces it within moments; one
    // that died on the way leaves it, and then this process gives up.
    for (int round = 0; round < 2000; ++round) {
        if (replacedAt(path)) {
            return true;
        }
        ::usleep(1000);
    }
    return false;
}

bool ZSDCMapping::replacedAt(const QString &path) const
{
    if (m_fd < 0) {
        return false;
    }
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return true;
    }
    return info.st_dev != m_device || info.st_ino != m_inode;
}

// ---------------------------------------------------------------------------
// Cache operations on a locked, checked segment

namespace
{
// A key as the tables see it, made before the lock is taken so that the
// time other processes wait for it stays short.
struct EncodedKey {
    explicit EncodedKey(const QString &key)
        : bytes(key.toUtf8())
        , hash(keyHash(bytes))
        , time(now())
    { }
    const QByteArray bytes;
    const unsigned int hash;
    const qint32 time;
};

struct Operations {
    const ZSDCLayout &layout;
    ZSDCHeader *header;
    const ZSDCMapping &mapping;

    unsigned int pagesFor(unsigned int bytes) const { return ceilingDivision(bytes, layout.pageSize); }

    unsigned char *pageOrThrow(int page) const
    {
        unsigned char *address = layout.page(page);
        if (!address) {
            throw ZSDCCorrupted();
        }
        return address;
    }

    // Position of the entry holding @p key, or -1.
    int findNamedEntry(const QByteArray &key, unsigned int hash) const
    {
        unsigned int position = probePosition(hash, 0, layout.indexCount);
        for (unsigned int step = 1; layout.index[position].keyHash != hash && step < 6; ++step) {
            position = probePosition(hash, step, layout.indexCount);
        }
        const ZSDCIndexEntry &entry = layout.index[position];
        if (entry.keyHash != hash || !entryUsed(entry)) {
            return -1;
        }
        const int firstPage = entry.firstPage;
        if (firstPage < 0 || unsigned(firstPage) >= layout.pageCount) {
            return -1;
        }
        // The entry is trusted only when it is whole: its size covers the
        // key, all its pages belong to it, and its bytes lie in the mapping.
        const unsigned int keyPart = unsigned(key.size()) + 1;
        const unsigned int total = entry.totalItemSize;
        const unsigned int pages = pagesFor(total);
        if (total < keyPart || quint64(firstPage) + pages > layout.pageCount) {
            throw ZSDCCorrupted();
        }
        for (unsigned int page = unsigned(firstPage); page < unsigned(firstPage) + pages; ++page) {
            if (layout.pageTable[page] != int(position)) {
                throw ZSDCCorrupted();
            }
        }
        const unsigned char *item = pageOrThrow(firstPage);
        mapping.boundsCheck(item, total);
        if (std::memcmp(item, key.constData(), keyPart) != 0) {
            return -1;
        }
        return int(position);
    }

    unsigned int countFreePages() const
    {
        return unsigned(std::count(layout.pageTable, layout.pageTable + layout.pageCount, -1));
    }

    // The first free page from @p page on, or the page count. Free entries
    // are -1, all bytes 0xff, which memchr finds far faster than a loop
    // over the entries; owners with such a byte are checked and skipped.
    unsigned int nextFreePage(unsigned int page) const
    {
        const auto *begin = reinterpret_cast<const unsigned char *>(layout.pageTable);
        const unsigned char *end = begin + sizeof(int) * quint64(layout.pageCount);
        const unsigned char *from = begin + sizeof(int) * quint64(page);
        while (from < end) {
            const void *hit = std::memchr(from, 0xff, size_t(end - from));
            if (!hit) {
                break;
            }
            const auto candidate = unsigned((static_cast<const unsigned char *>(hit) - begin) / sizeof(int));
            if (layout.pageTable[candidate] == -1) {
                return candidate;
            }
            from = begin + sizeof(int) * (quint64(candidate) + 1);
        }
        return layout.pageCount;
    }

    // First page of the lowest run of @p pages free pages, or the page count.
    unsigned int findFreeRun(unsigned int pages) const
    {
        const unsigned int pageCount = layout.pageCount;
        if (pages > pageCount) {
            return pageCount;
        }
        pages = std::max(pages, 1u);
        for (unsigned int page = nextFreePage(0); page < pageCount; page = nextFreePage(page)) {
            unsigned int run = 0;
            while (page + run < pageCount && layout.pageTable[page + run] == -1) {
                if (++run >= pages) {
                    return page;
                }
            }
            page += run;
        }
        return pageCount;
    }

    void removeEntry(unsigned int position) const
    {
        if (position >= layout.indexCount || header->freePages > layout.pageCount) {
            throw ZSDCCorrupted();
        }
        ZSDCIndexEntry &entry = layout.index[position];
        const int firstPage = entry.firstPage;
        if (firstPage < 0 || unsigned(firstPage) >= layout.pageCount) {
            qCDebug(ZW_COMMONS_LOG) << "Trying to remove an entry which is already invalid. This "
                                    << "cache is likely corrupt.";
            throw ZSDCCorrupted();
        }
        if (layout.pageTable[firstPage] != int(position)) {
            qCCritical(ZW_COMMONS_LOG) << "Removing entry" << position << "but the matching data"
                                       << "doesn't link back -- cache is corrupt, clearing.";
            throw ZSDCCorrupted();
        }
        const unsigned int expected = pagesFor(entry.totalItemSize);
        unsigned int freed = 0;
        for (unsigned int page = unsigned(firstPage);
             page < layout.pageCount && layout.pageTable[page] == int(position); ++page) {
            layout.pageTable[page] = -1;
            ++header->freePages;
            ++freed;
        }
        if (freed != expected) {
            qCCritical(ZW_COMMONS_LOG) << "We somehow did not remove" << expected << "when removing entry" << position
                                       << ", instead we removed" << freed;
            throw ZSDCCorrupted();
        }

        // Leave a marker, so that stale bytes are recognisable in the file.
        char *start = reinterpret_cast<char *>(pageOrThrow(firstPage));
        const size_t room = size_t(freed) * layout.pageSize;
        mapping.boundsCheck(start, room);
        // Built in place: nothing is allocated while the lock is held.
        char prefix[32];
        const auto prefixLength = size_t(std::snprintf(prefix, sizeof prefix, "ENTRY %u REMOVED: ", position));
        const size_t keyLength = std::min(::strnlen(start, room), room - 1 - prefixLength);
        std::memmove(start + prefixLength, start, keyLength);
        std::memcpy(start, prefix, prefixLength);
        start[prefixLength + keyLength] = '\0';

        clearEntry(entry);
    }

    void defragment() const
    {
        const unsigned int pageCount = layout.pageCount;
        if (quint64(header->freePages) * layout.pageSize == layout.cacheSize) {
            return;
        }
        qCDebug(ZW_COMMONS_LOG) << "Defragmenting the shared cache";
        if (pageCount == 0) {
            throw ZSDCCorrupted();
        }
        unsigned int current = 0;
        while (current < pageCount && layout.pageTable[current] != -1) {
            ++current;
        }
        if (current == pageCount) {
            return;
        }
        unsigned int freeSpot = current;
        while (current < pageCount) {
            while (current < pageCount && layout.pageTable[current] == -1) {
                ++current;
            }
            if (current == pageCount) {
                return;
            }
            int owner = layout.pageTable[current];
            if (owner < 0 || unsigned(owner) >= layout.indexCount || layout.index[owner].firstPage != int(current)) {
                throw ZSDCCorrupted();
            }
            layout.index[owner].firstPage = int(freeSpot);
            while (current < pageCount && layout.pageTable[current] != -1) {
                const unsigned char *source = layout.page(int(current));
                unsigned char *destination = layout.page(int(freeSpot));
                if (!source || !destination || source < destination) {
                    throw ZSDCCorrupted();
                }
                std::memmove(destination, source, layout.pageSize);
                layout.pageTable[freeSpot] = owner;
                layout.pageTable[current] = -1;
                ++current;
                ++freeSpot;
                if (current == pageCount) {
                    break;
                }
                const int next = layout.pageTable[current];
                if (next != -1 && next != owner) {
                    if (next < 0 || unsigned(next) >= layout.indexCount
                        || layout.index[next].firstPage != int(current)) {
                        throw ZSDCCorrupted();
                    }
                    layout.index[next].firstPage = int(freeSpot);
                    owner = next;
                }
            }
        }
    }

    unsigned int removeUsedPages(unsigned int pages) const
    {
        const unsigned int pageCount = layout.pageCount;
        if (pages == 0) {
            qCCritical(ZW_COMMONS_LOG) << "Internal error: Asked to remove exactly 0 pages for some reason.";
            throw ZSDCCorrupted();
        }
        if (pages > pageCount) {
            qCCritical(ZW_COMMONS_LOG) << "Internal error: Requested more space than exists in the cache.";
            qCCritical(ZW_COMMONS_LOG) << pages << "requested, " << pageCount << "is the total possible.";
            throw ZSDCCorrupted();
        }
        qCDebug(ZW_COMMONS_LOG) << "Removing old entries to free up" << pages << "pages," << header->freePages
                                << "are already theoretically available.";

        if (header->freePages > 3 * quint64(pages)) {
            defragment();
            const unsigned int run = findFreeRun(pages);
            if (run < pageCount) {
                return run;
            }
            qCCritical(ZW_COMMONS_LOG) << "Just defragmented a locked cache, but still there"
                                       << "isn't enough room for the current request.";
        }

        // Sort a copy of the index so that the entries to evict first come
        // first; each copy remembers its position in the first-page field.
        const unsigned int indexCount = layout.indexCount;
        std::vector<ZSDCIndexEntry> order(layout.index, layout.index + indexCount);
        for (unsigned int i = 0; i < indexCount; ++i) {
            order[i].firstPage = order[i].useCount > 0 ? int(i) : -1;
        }
        const int policy = atomicLoad(&header->evictionPolicy);
        std::sort(order.begin(), order.end(), [policy](const ZSDCIndexEntry &a, const ZSDCIndexEntry &b) {
            const bool aUsed = a.firstPage >= 0;
            const bool bUsed = b.firstPage >= 0;
            if (aUsed != bUsed) {
                return aUsed;
            }
            switch (policy) {
            case ZSharedDataCache::EvictByAge:
                return a.addTime < b.addTime;
            case ZSharedDataCache::EvictByLastUse:
                return a.lastUsedTime < b.lastUsedTime;
            default:
                return a.useCount < b.useCount;
            }
        });

        // A negative position is an unused entry: in the first phase it
        // means every item is gone and there is still too little room.
        auto positionOf = [indexCount](const ZSDCIndexEntry &copy, bool negativeIsValid) {
            const int position = copy.firstPage;
            if ((position < 0 && !negativeIsValid) || (position >= 0 && unsigned(position) >= indexCount)) {
                qCCritical(ZW_COMMONS_LOG)
                    << "Trying to remove index" << position << "out-of-bounds for index table of size" << indexCount;
                throw ZSDCCorrupted();
            }
            return position;
        };

        size_t next = 0;
        for (; next < order.size() && header->freePages < pages; ++next) {
            const int position = positionOf(order[next], false);
            qCDebug(ZW_COMMONS_LOG) << "Removing entry of" << layout.index[position].totalItemSize << "size";
            removeEntry(unsigned(position));
        }

        defragment();
        unsigned int run = findFreeRun(pages);
        for (; run >= pageCount && next < order.size(); ++next) {
            const int position = positionOf(order[next], true);
            if (position < 0) {
                defragment();
                return findFreeRun(pages);
            }
            removeEntry(unsigned(position));
            run = findFreeRun(pages);
        }
        return run;
    }

    // Finds room for @p pages pages by searching, defragmenting and evicting.
    unsigned int makeRoom(unsigned int pages) const
    {
        const unsigned int pageCount = layout.pageCount;
        unsigned int run = pageCount;
        if (pages <= header->freePages) {
            run = findFreeRun(pages);
        }
        if (run < pageCount) {
            return run;
        }
        // Room must be made. A free-page count that disagrees with the page
        // table would make eviction run dry and every later insert fail.
        const unsigned int counted = countFreePages();
        if (counted != header->freePages) {
            qCWarning(ZW_COMMONS_LOG) << "Free page count" << header->freePages << "of the shared cache corrected to"
                                      << counted;
            header->freePages = counted;
            if (pages <= counted) {
                run = findFreeRun(pages);
                if (run < pageCount) {
                    return run;
                }
            }
        }
        const unsigned int desired = 3 * std::max(1u, pages / 2);
        if (header->freePages > desired) {
            defragment();
            run = findFreeRun(pages);
        } else {
            const unsigned int wanted = std::min(2 * desired, pageCount);
            run = wanted > header->freePages ? removeUsedPages(wanted - header->freePages) : findFreeRun(pages);
        }
        if (run < pageCount && header->freePages >= pages) {
            return run;
        }
        return pageCount;
    }

    bool insert(const QString &key, const EncodedKey &encoded, const QByteArray &data) const
    {
        const QByteArray &encodedKey = encoded.bytes;
        const unsigned int hash = encoded.hash;
        const unsigned int indexCount = layout.indexCount;

        const double load = 1.0 - double(header->freePages) * layout.pageSize / double(layout.cacheSize);
        bool cull = load >= 0.96;
        if (!cull && load > 0.5) {
            const quint32 draw = QRandomGenerator::global()->bounded(2147483647u);
            const auto threshold = quint32((load - 0.5) * 2147483647.0 / (0.96 - 0.5));
            cull = draw < threshold;
        }

        const qint32 currentTime = encoded.time;
        unsigned int position = probePosition(hash, 0, indexCount);
        for (unsigned int step = 1;; ++step) {
            ZSDCIndexEntry &entry = layout.index[position];
            if (!entryUsed(entry) || entry.keyHash == hash) {
                break;
            }
            if (cull && qint64(currentTime) - entry.lastUsedTime > 60) {
                entry.useCount >>= 1;
                if (entry.useCount == 0) {
                    qCDebug(ZW_COMMONS_LOG) << "Overwriting existing old cached entry due to collision.";
                    removeEntry(position);
                    break;
                }
            }
            position = probePosition(hash, step, indexCount);
            if (step == 5) {
                break;
            }
        }

        ZSDCIndexEntry &entry = layout.index[position];
        if (entryUsed(entry) && entry.firstPage >= 0) {
            qCDebug(ZW_COMMONS_LOG) << "Overwriting existing cached entry due to collision.";
            removeEntry(position);
        } else if (entryUsed(entry) || entry.firstPage != -1) {
            // An entry marked free must own nothing.
            throw ZSDCCorrupted();
        }

        const quint64 keyPart = quint64(encodedKey.size()) + 1;
        const quint64 total = keyPart + quint64(data.size());
        if (total > UINT_MAX) {
            qCWarning(ZW_COMMONS_LOG) << key << "is too large to be cached.";
            return false;
        }
        const unsigned int pages = pagesFor(unsigned(total));
        if (pages >= layout.pageCount) {
            qCWarning(ZW_COMMONS_LOG) << key << "is too large to be cached.";
            return false;
        }

        const unsigned int firstPage = makeRoom(pages);
        if (firstPage >= layout.pageCount) {
            qCCritical(ZW_COMMONS_LOG) << "Unable to free up memory for" << key;
            return false;
        }

        unsigned char *item = pageOrThrow(int(firstPage));
        mapping.boundsCheck(item, total);
        for (unsigned int page = firstPage; page < firstPage + pages; ++page) {
            layout.pageTable[page] = int(position);
        }
        // The bytes go in before the entry is marked used, so that a process
        // dying in between leaves a table inconsistency, never a half item.
        std::memcpy(item, encodedKey.constData(), size_t(encodedKey.size()));
        item[encodedKey.size()] = 0;
        if (!data.isEmpty()) {
            std::memcpy(item + keyPart, data.constData(), size_t(data.size()));
        }
        entry.keyHash = hash;
        entry.totalItemSize = unsigned(total);
        entry.addTime = currentTime;
        entry.lastUsedTime = currentTime;
        entry.firstPage = int(firstPage);
        __atomic_store_n(&entry.useCount, 1u, __ATOMIC_RELEASE);
        header->freePages -= pages;
        return true;
    }

    bool find(const EncodedKey &encoded, QByteArray *destination, bool countUse) const
    {
        const QByteArray &encodedKey = encoded.bytes;
        const int position = findNamedEntry(encodedKey, encoded.hash);
        if (position < 0) {
            return false;
        }
        if (!countUse) {
            return true;
        }
        ZSDCIndexEntry &entry = layout.index[position];
        ++entry.useCount;
        entry.lastUsedTime = encoded.time;
        if (destination) {
            // Reuses the destination's own buffer when it has room.
            const unsigned char *item = layout.page(entry.firstPage);
            const qsizetype keyPart = encodedKey.size() + 1;
            const qsizetype length = qsizetype(entry.totalItemSize) - keyPart;
            destination->resize(length);
            std::memcpy(destination->data(), item + keyPart, size_t(length));
        }
        return true;
    }
};
} // namespace

// ---------------------------------------------------------------------------
// Private data

ZSharedDataCachePrivate::ZSharedDataCachePrivate(const QString &name, unsigned int defaultCacheSize,
                                                 unsigned int expectedItemSize)
    : m_cacheName(name)
    , m_defaultCacheSize(defaultCacheSize)
    , m_expectedItemSize(expectedItemSize)
{ }

QString ZSharedDataCachePrivate::cachePath(const QString &name)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QLatin1Char('/') + name
        + QLatin1String(".zcache");
}

namespace
{
// Whether @p path names the file described by @p opened.
bool sameFile(const QString &path, const struct stat &opened)
{
    struct stat named;
    return ::stat(QFile::encodeName(path).constData(), &named) == 0 && opened.st_dev == named.st_dev
        && opened.st_ino == named.st_ino;
}

int openCacheFile(const QString &path)
{
    int fd;
    do {
        fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Grows the file to @p size bytes when it is shorter; false when it cannot.
bool growCacheFile(int fd, quint64 size)
{
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        return false;
    }
    if (quint64(info.st_size) >= size) {
        return true;
    }
    qCWarning(ZW_COMMONS_LOG)
        << "This system misses support for posix_fallocate() -- ensure this partition has room for at least" << size
        << "bytes.";
    int result;
    do {
        result = ::ftruncate(fd, off_t(size));
    } while (result != 0 && errno == EINTR);
    return result == 0;
}
} // namespace

void ZSharedDataCachePrivate::openSegment()
{
    m_shm = nullptr;
    m_mapping.reset();

    const unsigned int pageSize = plannedPageSize(m_expectedItemSize);
    const unsigned int cacheSize = plannedCacheSize(m_defaultCacheSize, pageSize);
    const QString location = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString path = cachePath(m_cacheName);
    // A name with slashes places the file in subdirectories of the location.
    const QString directory = QFileInfo(path).absolutePath();
    if (location.isEmpty() || !QDir().mkpath(directory)) {
        qCWarning(ZW_COMMONS_LOG) << "Failed to create cache dir" << directory;
    }

    const quint64 size = segmentSizeFor(cacheSize, pageSize);
    if (size == 0) {
        throw ZSDCCorrupted();
    }
    const auto length = unsigned(size);

    int fd = location.isEmpty() ? -1 : openCacheFile(path);
    if (fd >= 0 && !growCacheFile(fd, size)) {
        ::close(fd);
        fd = -1;
    }
    if (fd >= 0) {
        // A damaged file is only deleted while it is still the one at the
        // path: another process may already have put a fresh one there. The
        // second descriptor keeps the file, and so its inode number, alive
        // until that is known.
        struct stat opened;
        int keeper = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        const bool known = keeper >= 0 && ::fstat(keeper, &opened) == 0;
        auto closeKeeper = [&keeper] {
            if (keeper >= 0) {
                ::close(keeper);
                keeper = -1;
            }
        };
        const auto closeAtEnd = qScopeGuard(closeKeeper);
        bool mayReplace = false;
        try {
            m_mapping = std::make_unique<ZSDCMapping>(fd, length, cacheSize, pageSize, path, &mayReplace);
        } catch (const ZSDCCorrupted &) {
            m_mapping.reset();
            if (mayReplace && known && sameFile(path, opened)) {
                qCWarning(ZW_COMMONS_LOG) << "Deleting corrupted cache" << path;
                QFile::remove(path);
            } else if (known) {
                // Another process replaces it.
                for (int round = 0; round < 2000 && sameFile(path, opened); ++round) {
                    ::usleep(1000);
                }
            }
            // Drops this process's lock on the old file with it.
            closeKeeper();
            fd = openCacheFile(path);
            if (fd >= 0 && !growCacheFile(fd, size)) {
                ::close(fd);
                fd = -1;
            }
            if (fd >= 0) {
                try {
                    m_mapping = std::make_unique<ZSDCMapping>(fd, length, cacheSize, pageSize, path);
                } catch (const ZSDCCorrupted &) {
                    m_mapping.reset();
                    qCCritical(ZW_COMMONS_LOG) << "Even a brand-new cache starts off corrupted, something is"
                                               << "seriously wrong. :-(";
                }
            }
        }
    }
    if (!m_mapping) {
        m_mapping = std::make_unique<ZSDCMapping>(-1, length, cacheSize, pageSize, QString());
    }
    m_shm = reinterpret_cast<unsigned char *>(m_mapping->header);
}

void ZSharedDataCachePrivate::retire()
{
    if (m_mapping) {
        m_mapping->claimForReplacement();
    }
}

void ZSharedDataCachePrivate::recover()
{
    qCWarning(ZW_COMMONS_LOG) << "Deleting corrupted cache" << m_cacheName;
    const QString path = cachePath(m_cacheName);
    // Only the file this process maps is deleted: one that another process
    // already put in its place, or one beside this process's anonymous
    // memory, is in use by others.
    bool ownFile = false;
    if (m_mapping && m_mapping->header && m_mapping->isFileBacked()) {
        if (m_mapping->claimForReplacement()) {
            ownFile = !m_mapping->replacedAt(path);
        } else {
            m_mapping->waitForReplacement(path);
        }
    }
    m_shm = nullptr;
    m_mapping.reset();
    if (ownFile) {
        ZSharedDataCache::deleteCache(m_cacheName);
    }
    try {
        openSegment();
    } catch (const ZSDCCorrupted &) {
        m_shm = nullptr;
        m_mapping.reset();
    }
}

namespace
{
// Brings the item a key probably has at its home position into the processor
// cache before the lock is taken, so that other processes wait less for it.
// The lookup then costs the same, but the lock is held for less of it.
// Only a hint: the entry is read without the lock and may change at once.
void warmUp(const ZSDCLayout &layout, unsigned int hash)
{
    const ZSDCIndexEntry &entry = layout.index[hash % layout.indexCount];
    if (__atomic_load_n(&entry.keyHash, __ATOMIC_RELAXED) != hash) {
        return;
    }
    const int firstPage = __atomic_load_n(&entry.firstPage, __ATOMIC_RELAXED);
    const unsigned char *item = layout.page(firstPage);
    if (!item) {
        return;
    }
    const quint64 room = quint64(layout.pageCount - unsigned(firstPage)) * layout.pageSize;
    const quint64 length = std::min<quint64>({ __atomic_load_n(&entry.totalItemSize, __ATOMIC_RELAXED), room, 8192 });
    // Reading one byte per cache line waits for the memory here rather
    // than under the lock.
    unsigned int sink = 0;
    for (quint64 offset = 0; offset < length; offset += 64) {
        sink += __atomic_load_n(item + offset, __ATOMIC_RELAXED);
    }
    asm volatile("" : : "r"(sink));
}
} // namespace

bool ZSharedDataCachePrivate::lockSegment(ZSDCLayout *layout, const unsigned int *warmUpHash)
{
    for (int recoveries = 0;;) {
        if (!m_mapping || !m_mapping->header) {
            if (recoveries > 0) {
                qCWarning(ZW_COMMONS_LOG) << "Lost the connection to shared memory for cache" << m_cacheName;
            }
            return false;
        }
        ZSDCHeader *header = m_mapping->header;
        if (atomicLoad(&header->ready) == readyReplaced && m_mapping->replacedAt(cachePath(m_cacheName))) {
            // Another process replaced the segment; move to its new file.
            if (++recoveries > 6) {
                return false;
            }
            try {
                openSegment();
            } catch (const ZSDCCorrupted &) {
                m_shm = nullptr;
                m_mapping.reset();
            }
            continue;
        }
        if (atomicLoad(&header->ready) != readyUsable) {
            throw ZSDCCorrupted();
        }
        // Checked before the lock is touched: a damaged header must not
        // drive a lock call or any table access.
        *layout = m_mapping->layout();
        if (warmUpHash) {
            warmUp(*layout, *warmUpHash);
        }
        const ZSDCLock::LockResult result = m_mapping->lock();
        if ((result == ZSDCLock::LockTaken || result == ZSDCLock::LockTakenOwnerDied)
            && atomicLoad(&header->ready) != readyUsable) {
            // Retired by a process that held the lock before this one.
            m_mapping->unlock();
            if (++recoveries > 6) {
                return false;
            }
            continue;
        }
        switch (result) {
        case ZSDCLock::LockTaken:
            return true;
        case ZSDCLock::LockTakenOwnerDied:
            qCWarning(ZW_COMMONS_LOG) << "A process died holding the lock of cache" << m_cacheName
                                      << "- checking its tables";
            try {
                checkTables(*layout, header);
            } catch (...) {
                retire();
                m_mapping->unlock();
                throw;
            }
            return true;
        case ZSDCLock::LockUnusable:
            throw ZSDCCorrupted(QStringLiteral("Invalid cache lock type!"));
        case ZSDCLock::LockFailed:
            break;
        }
        if (m_mapping->headerCheck()) {
            // Consistent, but held by a live process for too long: give up.
            return false;
        }
        if (++recoveries > 6) {
            qCCritical(ZW_COMMONS_LOG) << "There is a very serious problem with the Zavo data cache" << m_cacheName
                                       << "giving up trying to access cache.";
            return false;
        }
        recover();
    }
}

template<typename Result, typename Work>
Result ZSharedDataCachePrivate::locked(Result failure, Work work, const unsigned int *warmUpHash)
{
    try {
        ZSDCLayout layout;
        if (!lockSegment(&layout, warmUpHash)) {
            return failure;
        }
        bool unlocked = false;
        const auto unlock = qScopeGuard([this, &unlocked] {
            if (!unlocked) {
                m_mapping->unlock();
            }
        });
        try {
            const Operations operations{ layout, m_mapping->header, *m_mapping };
            return work(operations);
        } catch (const ZSDCCorrupted &) {
            // Retired while the lock is still held, so that no other process
            // goes on to work on the damaged tables.
            retire();
            m_mapping->unlock();
            unlocked = true;
        }
    } catch (const ZSDCCorrupted &) { }
    recover();
    return failure;
}

// ---------------------------------------------------------------------------
// Public class

ZSharedDataCache::ZSharedDataCache(const QString &cacheName, unsigned int defaultCacheSize,
                                   unsigned int expectedItemSize)
    : d_ptr(std::make_unique<ZSharedDataCachePrivate>(cacheName, defaultCacheSize, expectedItemSize))
{
    try {
        d_ptr->openSegment();
    } catch (const ZSDCCorrupted &) {
        qCCritical(ZW_COMMONS_LOG) << "Failed to initialize ZSharedDataCache!";
        d_ptr.reset();
    }
}

ZSharedDataCache::~ZSharedDataCache() = default;

bool ZSharedDataCache::insert(const QString &key, const QByteArray &data)
{
    Q_D(ZSharedDataCache);
    if (!d) {
        return false;
    }
    const EncodedKey encoded(key);
    return d->locked(false, [&](const Operations &operations) {
        return operations.insert(key, encoded, data);
    });
}

bool ZSharedDataCache::find(const QString &key, QByteArray *destination) const
{
    ZSharedDataCachePrivate *d = d_ptr.get();
    if (!d) {
        return false;
    }
    const EncodedKey encoded(key);
    return d->locked(
        false,
        [&](const Operations &operations) {
            return operations.find(encoded, destination, true);
        },
        destination ? &encoded.hash : nullptr);
}

bool ZSharedDataCache::contains(const QString &key) const
{
    ZSharedDataCachePrivate *d = d_ptr.get();
    if (!d) {
        return false;
    }
    const EncodedKey encoded(key);
    return d->locked(false, [&](const Operations &operations) {
        return operations.find(encoded, nullptr, false);
    });
}

void ZSharedDataCache::clear()
{
    Q_D(ZSharedDataCache);
    if (!d) {
        return;
    }
    d->locked(false, [](const Operations &operations) {
        clearTables(operations.layout, operations.header);
        return true;
    });
}

void ZSharedDataCache::deleteCache(const QString &cacheName)
{
    const QString path = ZSharedDataCachePrivate::cachePath(cacheName);
    qCDebug(ZW_COMMONS_LOG) << "Removing cache at" << path;
    QFile::remove(path);
}

unsigned int ZSharedDataCache::totalSize() const
{
    ZSharedDataCachePrivate *d = d_ptr.get();
    if (!d) {
        return 0;
    }
    return d->locked(0u, [](const Operations &operations) {
        return operations.layout.cacheSize;
    });
}

unsigned int ZSharedDataCache::freeSize() const
{
    ZSharedDataCachePrivate *d = d_ptr.get();
    if (!d) {
        return 0;
    }
    return d->locked(0u, [](const Operations &operations) {
        const quint64 bytes = quint64(operations.header->freePages) * operations.layout.pageSize;
        return unsigned(std::min<quint64>(bytes, UINT_MAX));
    });
}

ZSharedDataCache::EvictionPolicy ZSharedDataCache::evictionPolicy() const
{
    const ZSharedDataCachePrivate *d = d_ptr.get();
    if (!d || !d->m_mapping || !d->m_mapping->header) {
        return EvictByDefault;
    }
    return EvictionPolicy(atomicLoad(&d->m_mapping->header->evictionPolicy));
}

void ZSharedDataCache::setEvictionPolicy(EvictionPolicy newPolicy)
{
    Q_D(ZSharedDataCache);
    if (d && d->m_mapping && d->m_mapping->header) {
        atomicStore(&d->m_mapping->header->evictionPolicy, int(newPolicy));
    }
}

unsigned int ZSharedDataCache::timestamp() const
{
    const ZSharedDataCachePrivate *d = d_ptr.get();
    if (!d || !d->m_mapping || !d->m_mapping->header) {
        return 0;
    }
    return unsigned(atomicLoad(&d->m_mapping->header->timestamp));
}

void ZSharedDataCache::setTimestamp(unsigned int newTimestamp)
{
    Q_D(ZSharedDataCache);
    if (d && d->m_mapping && d->m_mapping->header) {
        atomicStore(&d->m_mapping->header->timestamp, int(newTimestamp));
    }
}
