#ifndef ZSHAREDLOCK_P_H
#define ZSHAREDLOCK_P_H

#include "zshareddatacachelayout_p.h"

#include <memory>

#include <pthread.h>
#include <semaphore.h>

// Per-process handle on the lock storage in a shared segment's header. The
// base class is a lock that never works; the derived classes wrap a
// process-shared mutex, a semaphore or a spin word. Destroying a handle never
// touches the shared storage.
class ZSharedLock
{
public:
    enum LockResult {
        LockFailed, // not taken (time-out or error); the storage may still be fine
        LockTaken,
        LockTakenOwnerDied, // taken, but the previous holder died holding it
        LockUnusable, // the storage cannot be locked at all
    };

    virtual ~ZSharedLock();
    // Prepares the storage for first use; @p processSharingSupported tells
    // whether the lock works across processes.
    virtual bool initialize(bool &processSharingSupported);
    virtual LockResult lock();
    virtual void unlock();

    // A handle of the kind @p kind (ZSDC::lockKind*) over @p storage; an
    // unknown kind gives a base-class handle, with a critical message.
    static std::unique_ptr<ZSharedLock> create(int kind, ZSDCLockStorage *storage);
    // Probes the system with temporary locks, preferring timed
    // process-shared kinds; nothing in a segment is touched. Never none.
    static int chooseKind();
    // Whether this process can use a lock of the stored kind at all.
    static bool kindUsable(int kind);
};

class ZSharedMutexLock : public ZSharedLock
{
public:
    explicit ZSharedMutexLock(pthread_mutex_t *mutex);
    bool initialize(bool &processSharingSupported) override;
    LockResult lock() override;
    void unlock() override;

protected:
    LockResult lockResult(int status);
    pthread_mutex_t *m_mutex;
};

class ZSharedTimedMutexLock : public ZSharedMutexLock
{
public:
    explicit ZSharedTimedMutexLock(pthread_mutex_t *mutex);
    LockResult lock() override;

private:
    bool looksFree() const;
};

class ZSharedSemaphoreLock : public ZSharedLock
{
public:
    explicit ZSharedSemaphoreLock(sem_t *semaphore);
    bool initialize(bool &processSharingSupported) override;
    LockResult lock() override;
    void unlock() override;

protected:
    sem_t *m_semaphore;
};

class ZSharedTimedSemaphoreLock : public ZSharedSemaphoreLock
{
public:
    explicit ZSharedTimedSemaphoreLock(sem_t *semaphore);
    LockResult lock() override;
};

class ZSharedSpinLock : public ZSharedLock
{
public:
    explicit ZSharedSpinLock(int *word);
    bool initialize(bool &processSharingSupported) override;
    LockResult lock() override;
    void unlock() override;

private:
    int *m_word;
};

#endif
