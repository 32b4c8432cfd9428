#include "zshareddatacachesegment_p.h"
#include "zshareddatacachetable_p.h"

#include "zcommons_logging.h"
#include "zeintr.h"
#include "zownfile.h"

#include <QtCore/qfile.h>
#include <QtCore/qscopeguard.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ZSDC;

namespace
{
// Whether @p path names the file described by @p opened.
bool sameFile(const QString &path, const struct stat &opened)
{
    struct stat named;
    return ::stat(QFile::encodeName(path).constData(), &named) == 0 && opened.st_dev == named.st_dev
        && opened.st_ino == named.st_ino;
}

// A file fit to back a cache: a regular file of this user that nobody else
// may write and that has no other name, so that the cache can neither be read
// or written by another account nor grow a file that is something else too.
bool privateRegularFile(const struct stat &info)
{
    return zIsOwnUnsharedFile(info) && info.st_nlink == 1;
}

// Opens the cache file at @p path, creating it with mode 0600. Symbolic links
// are not followed. A file that is not fit (see above) is replaced by a fresh
// one when this process may remove it; -1 when there is no fit file.
int openCacheFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Not blocking: whatever special file may stand there, opening it
        // must not wait; a regular file is unaffected by the flag.
        const int fd = zRetryOnEintr([&name] {
            return ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
        });
        struct stat info;
        if (fd >= 0) {
            if (::fstat(fd, &info) == 0 && privateRegularFile(info)) {
                ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
                return fd;
            }
            ::close(fd);
        } else if (errno != ELOOP) {
            return -1;
        }
        qCWarning(ZW_COMMONS_LOG) << "The cache file" << path
                                  << "is no regular file of this user that only the user may write; replacing it";
        if (::unlink(name.constData()) != 0) {
            return -1;
        }
    }
    return -1;
}

enum class Allocation { Done, NoSpace, Failed };

// Writes zero bytes from the file's end up to @p size, for file systems
// without posix_fallocate; the caller holds the file's growth lock.
Allocation fillWithZeros(int fd, quint64 size)
{
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        return Allocation::Failed;
    }
    static const char zeros[65536] = {};
    for (quint64 offset = quint64(info.st_size); offset < size;) {
        const size_t chunk = size_t(std::min<quint64>(sizeof zeros, size - offset));
        const ssize_t written = zRetryOnEintr([&] { return ::pwrite(fd, zeros, chunk, off_t(offset)); });
        if (written <= 0) {
            return errno == ENOSPC || errno == EDQUOT || errno == EFBIG ? Allocation::NoSpace : Allocation::Failed;
        }
        offset += quint64(written);
    }
    return Allocation::Done;
}

// Makes the file at least @p size bytes long with every block of that range
// allocated, so that no write through the mapping can fault for want of disk
// space. A file is never made shorter: growth is decided under an exclusive
// lock of the file that every process takes for it, from the size the file
// has then, and posix_fallocate itself only ever extends a file.
Allocation allocateCacheFile(int fd, quint64 size)
{
    struct flock region = {};
    region.l_type = F_WRLCK;
    region.l_whence = SEEK_SET;
    // An open-file-description lock, so that no other descriptor of this
    // process on the file drops it when closed.
    const int locked = zRetryOnEintr([fd, &region] { return ::fcntl(fd, F_OFD_SETLKW, &region); });
    const auto unlock = qScopeGuard([fd, locked, &region] {
        if (locked == 0) {
            region.l_type = F_UNLCK;
            ::fcntl(fd, F_OFD_SETLK, &region);
        }
    });
    if (locked != 0) {
        return Allocation::Failed;
    }
    const int result = zRetryOnEintrCode([fd, size] { return ::posix_fallocate(fd, 0, off_t(size)); });
    switch (result) {
    case 0:
        return Allocation::Done;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return Allocation::NoSpace;
    case EOPNOTSUPP:
    case EINVAL:
        qCWarning(ZW_COMMONS_LOG)
            << "This system misses support for posix_fallocate() -- ensure this partition has room for at least" << size
            << "bytes.";
        return fillWithZeros(fd, size);
    default:
        return Allocation::Failed;
    }
}

// Opens the cache file at @p path and allocates @p size bytes of it; -1 when
// that fails, in particular when the disk lacks the room.
int openAllocatedCacheFile(const QString &path, quint64 size)
{
    const int fd = openCacheFile(path);
    if (fd < 0) {
        return -1;
    }
    const Allocation allocation = allocateCacheFile(fd, size);
    if (allocation == Allocation::Done) {
        return fd;
    }
    if (allocation == Allocation::NoSpace) {
        qCWarning(ZW_COMMONS_LOG) << "No room on the disk for the" << size << "bytes of the cache file" << path;
    }
    ::close(fd);
    return -1;
}
} // namespace

ZSDCCorrupted::ZSDCCorrupted()
{
    qCWarning(ZW_COMMONS_LOG) << "Error detected in cache!";
}

ZSDCCorrupted::ZSDCCorrupted(const QString &message)
{
    qCWarning(ZW_COMMONS_LOG).noquote() << message;
}

unsigned char *ZSDCLayout::page(int page) const
{
    if (page < 0 || unsigned(page) >= pageCount) {
        return nullptr;
    }
    return base + dataOffset + quint64(page) * pageSize;
}

ZSharedDataCacheSegment::ZSharedDataCacheSegment(int fd, unsigned int length, unsigned int cacheSize,
                                                 unsigned int pageSize, const QString &fileName, bool *mayReplace)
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
        const bool soleUser = zRetryOnEintr([this] { return ::flock(m_fd, LOCK_EX | LOCK_NB); }) == 0;
        if (!soleUser) {
            zRetryOnEintr([this] { return ::flock(m_fd, LOCK_SH); });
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
                zRetryOnEintr([this] { return ::flock(m_fd, LOCK_SH); });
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

ZSharedDataCacheSegment::~ZSharedDataCacheSegment()
{
    detach(true);
}

void ZSharedDataCacheSegment::mapFile(unsigned int length)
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

void ZSharedDataCacheSegment::probeAccess()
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

bool ZSharedDataCacheSegment::joinSetup(bool soleUser)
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
    if (!ZSharedLock::kindUsable(m_lockKind)) {
        qCCritical(ZW_COMMONS_LOG) << "Unable to setup shared cache lock, although it worked when created.";
        throw ZSDCCorrupted();
    }
    const ZSDCLayout checked = layout();
    if (soleUser) {
        // No other process maps the segment: its lock storage may hold
        // whatever a dead process or a damaged disk left, so set it up anew,
        // and accept the tables only when they are consistent.
        ZSharedDataCacheTable::checkTables(checked, header);
        bool shared = false;
        if (!ZSharedLock::create(m_lockKind, &header->lockStorage)->initialize(shared)) {
            throw ZSDCCorrupted(QStringLiteral("Unable to initialize the lock for the cache!"));
        }
    }
    makeLock();
    return true;
}

bool ZSharedDataCacheSegment::performInitialSetup()
{
    if (m_cacheSize < minimumCacheSize) {
        qCCritical(ZW_COMMONS_LOG) << "Internal error: Attempted to create a cache sized < " << minimumCacheSize;
        return false;
    }
    if (m_pageSize == 0) {
        qCCritical(ZW_COMMONS_LOG) << "Internal error: Attempted to create a cache with 0-sized pages.";
        return false;
    }
    const int kind = ZSharedLock::chooseKind();
    header->lockKind = kind;
    if (kind == 0) {
        qCCritical(ZW_COMMONS_LOG) << "Unable to find an appropriate lock to guard the shared cache. "
                                   << "This *should* be essentially impossible. :(";
        return false;
    }
    bool shared = false;
    if (!ZSharedLock::create(kind, &header->lockStorage)->initialize(shared)) {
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
    ZSharedDataCacheTable::clearTables(fresh, header);

    __atomic_fetch_add(&header->ready, 1, __ATOMIC_SEQ_CST);
    return true;
}

// A segment made by another process with other sizes is used with its own
// sizes, once the file is known to be long enough for them. Returns false
// when this process cannot map that much.
bool ZSharedDataCacheSegment::adoptStoredGeometry()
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
    // Made by another process, perhaps one that left its blocks unallocated.
    if (allocateCacheFile(m_fd, storedLength) != Allocation::Done) {
        return false;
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

void ZSharedDataCacheSegment::makeLock()
{
    m_lock = ZSharedLock::create(m_lockKind, &header->lockStorage);
}

void ZSharedDataCacheSegment::detach(bool flush)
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

ZSharedLock::LockResult ZSharedDataCacheSegment::lock()
{
    if (!header || !m_lock) {
        return ZSharedLock::LockFailed;
    }
    if (header->lockKind != m_lockKind) {
        throw ZSDCCorrupted(QStringLiteral("Invalid cache lock type!"));
    }
    return m_lock->lock();
}

void ZSharedDataCacheSegment::unlock()
{
    if (m_lock) {
        m_lock->unlock();
    }
}

bool ZSharedDataCacheSegment::headerCheck() const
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

void ZSharedDataCacheSegment::boundsCheck(const void *start, quint64 length) const
{
    const auto begin = quintptr(header);
    const auto address = quintptr(start);
    if (!header || address < begin || address + length < address || address + length > begin + m_length) {
        throw ZSDCCorrupted();
    }
}

ZSDCLayout ZSharedDataCacheSegment::layout() const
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

bool ZSharedDataCacheSegment::claimForReplacement()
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

bool ZSharedDataCacheSegment::waitForReplacement(const QString &path) const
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

bool ZSharedDataCacheSegment::replacedAt(const QString &path) const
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

std::unique_ptr<ZSharedDataCacheSegment> ZSharedDataCacheSegment::open(const QString &path, unsigned int length,
                                                                       unsigned int cacheSize, unsigned int pageSize)
{
    const quint64 size = length;
    std::unique_ptr<ZSharedDataCacheSegment> segment;
    int fd = path.isEmpty() ? -1 : openAllocatedCacheFile(path, size);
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
            segment = std::make_unique<ZSharedDataCacheSegment>(fd, length, cacheSize, pageSize, path, &mayReplace);
        } catch (const ZSDCCorrupted &) {
            segment.reset();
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
            fd = openAllocatedCacheFile(path, size);
            if (fd >= 0) {
                try {
                    segment = std::make_unique<ZSharedDataCacheSegment>(fd, length, cacheSize, pageSize, path);
                } catch (const ZSDCCorrupted &) {
                    segment.reset();
                    qCCritical(ZW_COMMONS_LOG) << "Even a brand-new cache starts off corrupted, something is"
                                               << "seriously wrong. :-(";
                }
            }
        }
    }
    if (!segment) {
        segment = std::make_unique<ZSharedDataCacheSegment>(-1, length, cacheSize, pageSize, QString());
    }
    return segment;
}
