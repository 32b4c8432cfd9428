#include "zsharedlock_p.h"

#include "zcommons_logging.h"
#include "zeintr.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

#include <sched.h>
#include <unistd.h>

namespace
{
// The function sysconf returns -1 for an option that is missing, which fails the comparison as
// well.
bool posixAtLeast2001(int name)
{
    return ::sysconf(name) >= 200112L;
}

// Tells the processor that this is a waiting loop. On other architectures it does nothing.
void cpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// The timed waits take a point in time on the system clock, not a duration. Fractions of a second
// are dropped, so the wait lasts between 9 and 10 seconds: started at 100.9, it ends at 110.0.
timespec lockDeadline()
{
    timespec deadline{};
    deadline.tv_sec = ::time(nullptr) + 10;
    return deadline;
}

// Whether a lock of this kind, made on the stack, works across processes.
template<typename Plain, typename Timed, typename Storage>
bool sharesAcrossProcesses(bool timeouts, int (*destroy)(Storage *))
{
    Storage storage;
    bool shared = false;
    const std::unique_ptr<Plain> probe
        = timeouts ? std::make_unique<Timed>(&storage) : std::make_unique<Plain>(&storage);
    // The lock is destroyed whenever it was initialized, even if it turned out to be private to
    // this process. After a failure there is nothing to destroy.
    if (probe->initialize(shared)) {
        destroy(&storage);
    }
    return shared;
}

} // namespace

ZSharedLock::~ZSharedLock() = default;

// The base class stands for a lock of unknown kind: it can be neither initialized nor taken, so
// callers get an error result and no null pointer.
bool ZSharedLock::initialize(bool &processSharingSupported)
{
    processSharingSupported = false;
    return false;
}

ZSharedLock::LockResult ZSharedLock::lock()
{
    return LockUnusable;
}

void ZSharedLock::unlock() { }

ZSharedMutexLock::ZSharedMutexLock(pthread_mutex_t *mutex)
    : m_mutex(mutex)
{ }

// The return value and the flag say different things: true with the flag unset means a working
// mutex that only this process can use. Callers that share the storage have to look at both.
bool ZSharedMutexLock::initialize(bool &processSharingSupported)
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
    // Reached when attributes are missing or any step with them failed. A default mutex is then
    // tried.
    if (!processSharingSupported) {
        initialized = ::pthread_mutex_init(m_mutex, nullptr) == 0;
    }
    return initialized;
}

// Translates the status of any of the pthread lock calls, so the plain and the timed lock treat a
// dead owner alike.
ZSharedLock::LockResult ZSharedMutexLock::lockResult(int status)
{
    switch (status) {
    case 0:
        return LockTaken;
    // The mutex is held by this caller now. It must be marked consistent before it is unlocked, or
    // it becomes unusable for everyone. The separate result tells the caller that the protected
    // data may be half changed.
    case EOWNERDEAD:
        if (::pthread_mutex_consistent(m_mutex) != 0) {
            ::pthread_mutex_unlock(m_mutex);
            return LockUnusable;
        }
        return LockTakenOwnerDied;
    // Waiting longer or trying again does not help with these, unlike the timeout, which falls
    // under the default.
    case ENOTRECOVERABLE:
    case EINVAL:
        return LockUnusable;
    default:
        return LockFailed;
    }
}

ZSharedLock::LockResult ZSharedMutexLock::lock()
{
    return lockResult(::pthread_mutex_lock(m_mutex));
}

void ZSharedMutexLock::unlock()
{
    ::pthread_mutex_unlock(m_mutex);
}

ZSharedTimedMutexLock::ZSharedTimedMutexLock(pthread_mutex_t *mutex)
    : ZSharedMutexLock(mutex)
{ }

// Whether the mutex looks free: its holder has unlocked it, or died. Only
// read, so that the waiters share the lock's cache line with each other
// instead of taking it away from the holder, who writes it to unlock.
bool ZSharedTimedMutexLock::looksFree() const
{
#if defined(__GLIBC__)
    // glibc keeps the holder's thread id in the low 30 bits of the lock word
    // (the top bits flag sleeping waiters and a dead holder).
    return (__atomic_load_n(&m_mutex->__data.__lock, __ATOMIC_RELAXED) & 0x3fffffff) == 0;
#else
    return true;
#endif
}

ZSharedLock::LockResult ZSharedTimedMutexLock::lock()
{
    // The uncontended case costs one atomic operation and reads no clock.
    int status = ::pthread_mutex_trylock(m_mutex);
    if (status != EBUSY) {
        return lockResult(status);
    }
    // Operations hold the lock for well under a microsecond, so a waiter
    // first watches it, backing off between looks, for some 1,300 pauses
    // (a few to a few tens of microseconds, by processor), and only then
    // sleeps in the kernel until the holder wakes it. Sleeping at once
    // costs every hand-over a wake-up; trying without pause takes the
    // lock's cache line from the holder again and again.
    int pauses = 4;
    for (int round = 0; round < 24; ++round) {
        for (int i = 0; i < pauses; ++i) {
            cpuRelax();
        }
        pauses = std::min(pauses * 2, 64);
        if (!looksFree()) {
            continue;
        }
        status = ::pthread_mutex_trylock(m_mutex);
        if (status != EBUSY) {
            return lockResult(status);
        }
    }
    const timespec deadline = lockDeadline();
    return lockResult(::pthread_mutex_timedlock(m_mutex, &deadline));
}

ZSharedSemaphoreLock::ZSharedSemaphoreLock(sem_t *semaphore)
    : m_semaphore(semaphore)
{ }

bool ZSharedSemaphoreLock::initialize(bool &processSharingSupported)
{
    processSharingSupported = false;
    if (!posixAtLeast2001(_SC_SEMAPHORES)) {
        return false;
    }
    // The second argument asks for sharing between processes, and the third sets the count to 1,
    // meaning free.
    if (::sem_init(m_semaphore, 1, 1) == 0) {
        processSharingSupported = true;
        return true;
    }
    // Falls back to a semaphore for this process alone and leaves the flag false.
    return ::sem_init(m_semaphore, 0, 1) == 0;
}

ZSharedLock::LockResult ZSharedSemaphoreLock::lock()
{
    return zRetryOnEintr([this] { return ::sem_wait(m_semaphore); }) == 0 ? LockTaken : LockFailed;
}

void ZSharedSemaphoreLock::unlock()
{
    ::sem_post(m_semaphore);
}

ZSharedTimedSemaphoreLock::ZSharedTimedSemaphoreLock(sem_t *semaphore)
    : ZSharedSemaphoreLock(semaphore)
{ }

ZSharedLock::LockResult ZSharedTimedSemaphoreLock::lock()
{
    if (::sem_trywait(m_semaphore) == 0) {
        return LockTaken;
    }
    const timespec deadline = lockDeadline();
    return zRetryOnEintr([this, &deadline] { return ::sem_timedwait(m_semaphore, &deadline); }) == 0 ? LockTaken
                                                                                                : LockFailed;
}

// The word is 0 while the lock is free and 1 while it is held.
ZSharedSpinLock::ZSharedSpinLock(int *word)
    : m_word(word)
{ }

bool ZSharedSpinLock::initialize(bool &processSharingSupported)
{
    ZSDC::atomicStore(m_word, 0);
    processSharingSupported = true;
    return true;
}

ZSharedLock::LockResult ZSharedSpinLock::lock()
{
    // Gives up after 50 attempts, yielding the processor after each, so the time spent depends on
    // the scheduler and not on a clock.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (ZSDC::atomicTestAndSet(m_word, 0, 1)) {
            return LockTaken;
        }
        ::sched_yield();
    }
    return LockFailed;
}

void ZSharedSpinLock::unlock()
{
    // Changes the word only if it is 1, so unlocking a free lock leaves it at 0.
    ZSDC::atomicTestAndSet(m_word, 1, 0);
}

// The timed and the plain wrapper of a kind work on the same storage and share their initialize,
// so they differ only in how they wait.
std::unique_ptr<ZSharedLock> ZSharedLock::create(int kind, ZSDCLockStorage *storage)
{
    switch (kind) {
    case ZSDC::lockKindMutex:
        if (posixAtLeast2001(_SC_TIMEOUTS)) {
            return std::make_unique<ZSharedTimedMutexLock>(&storage->mutex);
        }
        return std::make_unique<ZSharedMutexLock>(&storage->mutex);
    case ZSDC::lockKindSemaphore:
        if (posixAtLeast2001(_SC_SEMAPHORES)) {
            return std::make_unique<ZSharedTimedSemaphoreLock>(&storage->semaphore);
        }
        return std::make_unique<ZSharedSemaphoreLock>(&storage->semaphore);
    case ZSDC::lockKindSpin:
        return std::make_unique<ZSharedSpinLock>(&storage->spinWord);
    default:
        qCCritical(ZW_COMMONS_LOG) << "Creating shell of a lock!";
        return std::make_unique<ZSharedLock>();
    }
}

// Asks only what the system supports and makes no lock, so it can judge a kind chosen elsewhere,
// such as by another process.
bool ZSharedLock::kindUsable(int kind)
{
    switch (kind) {
    case ZSDC::lockKindMutex:
        return posixAtLeast2001(_SC_THREAD_PROCESS_SHARED);
    case ZSDC::lockKindSemaphore:
        return posixAtLeast2001(_SC_SEMAPHORES);
    case ZSDC::lockKindSpin:
        return true;
    default:
        return false;
    }
}

// Prefers locks that can time out, since a waiter then gets away from a holder that never unlocks.
// The order is timed mutex, timed semaphore, plain mutex, plain semaphore, and the spin lock as
// the last resort, which needs no system support. Without timeouts, a shared mutex thus still wins
// over a shared semaphore.
int ZSharedLock::chooseKind()
{
    const bool timeouts = posixAtLeast2001(_SC_TIMEOUTS);
    const bool mutexShared
        = sharesAcrossProcesses<ZSharedMutexLock, ZSharedTimedMutexLock>(timeouts, ::pthread_mutex_destroy);
    if (timeouts && mutexShared) {
        return ZSDC::lockKindMutex;
    }
    const bool semaphoreShared
        = sharesAcrossProcesses<ZSharedSemaphoreLock, ZSharedTimedSemaphoreLock>(timeouts, ::sem_destroy);
    if (timeouts && semaphoreShared) {
        return ZSDC::lockKindSemaphore;
    }
    if (mutexShared) {
        return ZSDC::lockKindMutex;
    }
    if (semaphoreShared) {
        return ZSDC::lockKindSemaphore;
    }
    return ZSDC::lockKindSpin;
}
