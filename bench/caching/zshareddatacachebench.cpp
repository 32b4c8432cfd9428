// ZSharedDataCache against LMDB and against an in-process QHash behind a
// mutex, on the same 10,000 keys.
//
// One process: find hits and inserts of 1 KiB and 64 KiB values, under
// Google Benchmark. LMDB opens its environment with MDB_NOMETASYNC (every
// commit still syncs its data) for these; 1 KiB inserts also run against
// LMDB with MDB_WRITEMAP | MDB_NOSYNC, which like the cache promises no
// durability.
//
// Several processes (1, 2, 4 and 8) on 1 KiB values: each process opens its
// store, waits for the others, then loops for at least two seconds; only the
// loop is timed, by the process itself, and the figure is the sum of the
// processes' rates. Every value found is compared with the value stored.
// LMDB runs one read transaction per lookup. The floor is what one lock
// can give: the processes take one process-shared robust mutex, the kind of
// lock the cache uses, the plain way (a try, then a timed wait in the
// kernel), around a copy of the 1 KiB value out of shared memory, and do
// nothing else under it (for inserts, a copy into shared memory). Inserts
// run from 1 and 4 processes, also against LMDB with MDB_WRITEMAP |
// MDB_NOSYNC.
//
// The summary tables take the median of the repetitions of each case.

#include <ZSharedDataCache>

#include <QtCore/qbytearray.h>
#include <QtCore/qhash.h>
#include <QtCore/qmutex.h>
#include <QtCore/qstringlist.h>
#include <QtCore/qtemporarydir.h>

#include <benchmark/benchmark.h>
#include <lmdb.h>

#include <algorithm>
#include <iterator>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <ctime>

#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Fills several key-value stores with the same numbered keys, times finds and inserts on them, and
// prints rates and ratios. The store types share one shape, a constructor taking a DataSet plus
// find and insert by key number, so fill, findHits, inserts and loop are templates over them. main
// prepares the work directory, the filled stores and the floor's shared memory first, then
// registers the cases, runs them and prints the tables. One-process cases run in the calling
// process, while several-process cases fork children that meet over pipes and send their figures
// back. MedianReporter collects the rates by case name, and the tables look them up by the same
// names, so both sides must build names through caseName and processCaseName.
constexpr int keyCount = 10000;

struct DataSet {
    int valueSize;
    unsigned int cacheSize;
    // Passed to the cache's constructor beside cacheSize; dataSet picks both from the value size.
    unsigned int expectedItemSize;
    QStringList keys;
    // The keys as UTF-8, converted ahead of time so that the LMDB cases do not pay for the
    // conversion inside the timed loop.
    std::vector<QByteArray> encodedKeys;
    std::vector<QByteArray> values;
};

// Builds the set for a size on first use and returns the same object afterwards. main calls it for
// both sizes before any case runs, so forked children inherit the finished set instead of building
// their own.
DataSet &dataSet(int valueSize)
{
    static std::map<int, std::unique_ptr<DataSet>> sets;
    std::unique_ptr<DataSet> &set = sets[valueSize];
    if (!set) {
        set = std::make_unique<DataSet>();
        set->valueSize = valueSize;
        // Room for every item with a sparse index: 1 KiB values take two
        // 1 KiB pages, 64 KiB values seventeen 4 KiB pages.
        set->cacheSize = valueSize <= 1024 ? 128u << 20 : 1024u << 20;
        // With the page counts above, 10,000 small items take about 20 MiB of the 128 MiB, and
        // 10,000 large ones about 664 MiB of the 1 GiB.
        set->expectedItemSize = valueSize <= 1024 ? 1024 : 4096;
        for (int i = 0; i < keyCount; ++i) {
            const QString key = QStringLiteral("bench-key-%1").arg(i);
            set->keys.append(key);
            set->encodedKeys.push_back(key.toUtf8());
            // The bytes may start uninitialized because the loop below writes every one of them.
            QByteArray value(valueSize, Qt::Uninitialized);
            for (int b = 0; b < valueSize; ++b) {
                // The pattern depends on the key, so that a value returned for the wrong key can
                // be noticed: byte 0 is 0 for key 0, 31 for key 1 and 62 for key 2. Keys fewer
                // than 256 apart differ in every byte, since 31 is odd.
                value[b] = char((i * 31 + b * 7) & 0xff);
            }
            set->values.push_back(value);
        }
    }
    return *set;
}

QTemporaryDir &workDirectory()
{
    // Created on the first call and kept until the process exits normally, when its destructor
    // removes the directory with the stores in it.
    static QTemporaryDir directory;
    return directory;
}

// One name per value size, because the two sizes open their caches with different cache and item
// sizes. Forked children build the same name and so open the cache that the parent filled.
QString cacheName(int valueSize)
{
    return QStringLiteral("bench-%1").arg(valueSize);
}

// --- the three stores -------------------------------------------------------

struct CacheStore {
    explicit CacheStore(const DataSet &set)
        : cache(cacheName(set.valueSize), set.cacheSize, set.expectedItemSize)
    { }
    bool find(const DataSet &set, int i, QByteArray *out) { return cache.find(set.keys.at(i), out); }
    bool insert(const DataSet &set, int i) { return cache.insert(set.keys.at(i), set.values[size_t(i)]); }
    ZSharedDataCache cache;
};

// MDB_WRITEMAP changes the file's use, and processes must not mix it with
// other modes: each mode has its own environment.
struct LmdbStore {
    explicit LmdbStore(const DataSet &set, unsigned int flags = MDB_NOMETASYNC)
    {
        // The flags are part of the name in hexadecimal: the default MDB_NOMETASYNC with 1 KiB
        // values gives "lmdb-1024-40000". LMDB expects the directory to exist, hence the mkdir;
        // its result is not checked, as the directory is already there on later openings.
        const QByteArray path = QFile::encodeName(
            workDirectory().filePath(QStringLiteral("lmdb-%1-%2").arg(set.valueSize).arg(flags, 0, 16)));
        ::mkdir(path.constData(), 0700);
        // The map size is an upper limit on the database, set before the environment is opened.
        // The large values alone need 625 MiB, and overwriting needs further pages, because LMDB
        // writes changed pages to new places.
        if (mdb_env_create(&env) != 0 || mdb_env_set_mapsize(env, size_t(2) << 30) != 0
            || mdb_env_open(env, path.constData(), flags | MDB_NORDAHEAD, 0600) != 0) {
            std::fprintf(stderr, "cannot open LMDB at %s\n", path.constData());
            std::abort();
        }
        // The unnamed database is opened in a transaction of its own; once that commits, the
        // handle in dbi is valid for the later transactions of this environment.
        MDB_txn *txn = nullptr;
        mdb_txn_begin(env, nullptr, 0, &txn);
        mdb_dbi_open(txn, nullptr, 0, &dbi);
        mdb_txn_commit(txn);
        // One read transaction is made here and reused. Resetting it gives up its snapshot but
        // keeps the object, so find can renew it without allocating, and between lookups it does
        // not hold old pages back from reuse by writers.
        mdb_txn_begin(env, nullptr, MDB_RDONLY, &reader);
        mdb_txn_reset(reader);
    }
    ~LmdbStore()
    {
        // LMDB requires transactions to be finished before their environment is closed, so the
        // reader goes first.
        mdb_txn_abort(reader);
        mdb_env_close(env);
    }
    bool find(const DataSet &set, int i, QByteArray *out)
    {
        const QByteArray &key = set.encodedKeys[size_t(i)];
        // MDB_val has a non-const pointer, hence the cast; mdb_get does not write to the key.
        MDB_val k{ size_t(key.size()), const_cast<char *>(key.constData()) };
        MDB_val v{};
        // Takes a fresh snapshot, so the lookup sees what other processes have committed up to
        // now.
        mdb_txn_renew(reader);
        const bool found = mdb_get(reader, dbi, &k, &v) == 0;
        // v points into the memory map and is valid only while the transaction is active, so the
        // bytes are copied out before the reset below.
        if (found) {
            *out = QByteArray(static_cast<const char *>(v.mv_data), qsizetype(v.mv_size));
        }
        mdb_txn_reset(reader);
        return found;
    }
    // Runs one write transaction per item, so every insert pays for a whole commit. Putting with
    // flags 0 replaces the value of a key that exists, which is the usual case here since fill has
    // stored all keys.
    bool insert(const DataSet &set, int i)
    {
        const QByteArray &key = set.encodedKeys[size_t(i)];
        const QByteArray &value = set.values[size_t(i)];
        MDB_val k{ size_t(key.size()), const_cast<char *>(key.constData()) };
        MDB_val v{ size_t(value.size()), const_cast<char *>(value.constData()) };
        MDB_txn *txn = nullptr;
        if (mdb_txn_begin(env, nullptr, 0, &txn) != 0) {
            return false;
        }
        if (mdb_put(txn, dbi, &k, &v, 0) != 0) {
            // A failed put leaves the transaction open and it must be aborted. After
            // mdb_txn_commit there is nothing to abort, even on failure, because the commit frees
            // the transaction.
            mdb_txn_abort(txn);
            return false;
        }
        return mdb_txn_commit(txn) == 0;
    }
    MDB_env *env = nullptr;
    MDB_dbi dbi = 0;
    MDB_txn *reader = nullptr;
};

constexpr unsigned int lmdbNoSync = MDB_WRITEMAP | MDB_NOSYNC;

// Gives the no-sync mode a constructor that takes just the set, as the templates call it. The
// differing flags also lead the base class to a separate directory.
struct LmdbNoSyncStore : LmdbStore {
    explicit LmdbNoSyncStore(const DataSet &set)
        : LmdbStore(set, lmdbNoSync)
    { }
};

// The floor: the 1 KiB values in shared memory behind one process-shared
// robust mutex, made before the processes are forked.
struct FloorSegment {
    pthread_mutex_t mutex;
    unsigned char values[keyCount][1024];
};

// Set once in the parent. Children forked later inherit the mapping at the same address, so the
// plain pointer works in all of them.
FloorSegment *floorSegment = nullptr;

// Expects the set of 1 KiB values, as it copies 1024 bytes from each. Returns false if the memory
// or the mutex could not be set up.
bool makeFloorSegment(const DataSet &set)
{
    // MAP_SHARED is what makes the children see one mutex and one set of values; with a private
    // mapping each would get its own copy at its first write and never contend.
    void *memory = ::mmap(nullptr, sizeof(FloorSegment), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        return false;
    }
    floorSegment = static_cast<FloorSegment *>(memory);
    pthread_mutexattr_t attributes;
    if (::pthread_mutexattr_init(&attributes) != 0) {
        return false;
    }
    // Process sharing lets the forked children use the mutex together. Robustness makes the next
    // locker get EOWNERDEAD if a holder dies, instead of waiting for an unlock that never comes.
    const bool made = ::pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED) == 0
        && ::pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST) == 0
        && ::pthread_mutex_init(&floorSegment->mutex, &attributes) == 0;
    ::pthread_mutexattr_destroy(&attributes);
    for (int i = 0; i < keyCount; ++i) {
        std::memcpy(floorSegment->values[i], set.values[size_t(i)].constData(), 1024);
    }
    return made;
}

// Spinning: before the timed wait, watches the lock word with pauses that
// double, as the cache's own lock does; plain: goes to the timed wait at
// once, where glibc sleeps in the kernel.
template<bool Spinning>
struct FloorStore {
    explicit FloorStore(const DataSet &) { }
    // Returns true with the mutex held, and the caller must then unlock it. Any other outcome, a
    // timeout included, returns false with nothing to unlock.
    static bool lock()
    {
        pthread_mutex_t *mutex = &floorSegment->mutex;
        int status = ::pthread_mutex_trylock(mutex);
        // With Spinning false the condition fails at once and a busy mutex goes straight to the
        // timed wait. With it true the pauses per round run 4, 8, 16, 32 and then 64, in all 1,340
        // over the 24 rounds. The loop ends early once a trylock returns something other than
        // EBUSY.
        for (int round = 0, pauses = 4; Spinning && status == EBUSY && round < 24; ++round) {
            for (int i = 0; i < pauses; ++i) {
#if defined(__x86_64__) || defined(__i386__)
                __builtin_ia32_pause();
#endif
            }
            pauses = std::min(pauses * 2, 64);
            // glibc's lock word: the holder's thread id in the low 30 bits.
            if ((__atomic_load_n(&mutex->__data.__lock, __ATOMIC_RELAXED) & 0x3fffffff) == 0) {
                status = ::pthread_mutex_trylock(mutex);
            }
        }
        if (status == EBUSY) {
            // pthread_mutex_timedlock takes an absolute wall-clock time, not a duration. As time()
            // drops the fraction of a second, the wait lasts between 9 and 10 seconds.
            const timespec deadline{ ::time(nullptr) + 10, 0 };
            status = ::pthread_mutex_timedlock(mutex, &deadline);
        }
        // EOWNERDEAD means the lock is held, but after a holder died. It must be marked consistent
        // before the unlock, or the mutex becomes unusable for good. The values need no repair: an
        // insert writes the same bytes that its slot already holds.
        if (status == EOWNERDEAD) {
            status = ::pthread_mutex_consistent(mutex);
        }
        return status == 0;
    }
    bool find(const DataSet &, int i, QByteArray *out)
    {
        if (!lock()) {
            return false;
        }
        // Allocates on the first find; later finds into the same array already have the right size
        // and just copy.
        out->resize(1024);
        std::memcpy(out->data(), floorSegment->values[i], 1024);
        ::pthread_mutex_unlock(&floorSegment->mutex);
        return true;
    }
    // The same copy the other way: the floor of an insert.
    bool insert(const DataSet &set, int i)
    {
        if (!lock()) {
            return false;
        }
        std::memcpy(floorSegment->values[i], set.values[size_t(i)].constData(), 1024);
        ::pthread_mutex_unlock(&floorSegment->mutex);
        return true;
    }
};

// One table per value size, shared by every store object (and thread).
struct HashTable {
    QMutex mutex;
    QHash<QString, QByteArray> hash;
};

// The table depends on the value size alone, so HashStore<false> and HashStore<true> work on the
// same one.
HashTable &hashTable(int valueSize)
{
    static std::map<int, std::unique_ptr<HashTable>> tables;
    std::unique_ptr<HashTable> &table = tables[valueSize];
    if (!table) {
        table = std::make_unique<HashTable>();
    }
    return *table;
}

// With CopyBytes false, find and insert hand over a QByteArray that shares its bytes, which costs
// a reference count whatever the size. With true they copy all the bytes, which is closer to what
// a store outside the process has to do.
template<bool CopyBytes>
struct HashStore {
    explicit HashStore(const DataSet &set)
        : table(hashTable(set.valueSize))
    { }
    bool find(const DataSet &set, int i, QByteArray *out)
    {
        // Held until the function returns, because the iterator points into the table and the
        // value is copied from it below.
        const QMutexLocker locker(&table.mutex);
        const auto it = table.hash.constFind(set.keys.at(i));
        if (it == table.hash.constEnd()) {
            return false;
        }
        *out = CopyBytes ? QByteArray(it->constData(), it->size()) : *it;
        return true;
    }
    bool insert(const DataSet &set, int i)
    {
        const QByteArray &value = set.values[size_t(i)];
        const QMutexLocker locker(&table.mutex);
        table.hash.insert(set.keys.at(i), CopyBytes ? QByteArray(value.constData(), value.size()) : value);
        return true;
    }
    HashTable &table;
};

template<typename Store>
void fill(const DataSet &set)
{
    // The store is closed when fill returns, and the find cases rely on the data outliving it.
    // LMDB also forbids opening one environment twice at the same time in a process, so this one
    // must be gone before a case opens its own.
    Store store(set);
    for (int i = 0; i < keyCount; ++i) {
        if (!store.insert(set, i)) {
            std::fprintf(stderr, "could not fill the store with key %d\n", i);
            std::abort();
        }
    }
}

// --- one process ------------------------------------------------------------

template<typename Store>
void findHits(benchmark::State &state)
{
    const DataSet &set = dataSet(int(state.range(0)));
    // Opened before the loop over state, where the timing starts, so the cost of opening is not
    // measured.
    Store store(set);
    QByteArray value;
    int i = 0;
    for (auto _ : state) {
        if (!store.find(set, i, &value)) {
            state.SkipWithError("a stored key was not found");
            break;
        }
        // Keeps the compiler from dropping the lookup because its result is otherwise unused.
        benchmark::DoNotOptimize(value.constData());
        // 7919 has no common factor with 10,000, so the walk visits each key once before it
        // repeats, in scattered order: 0, 7919, 5838, 3757 and so on.
        i = (i + 7919) % keyCount;
    }
    // Makes the library report items_per_second, the counter that MedianReporter reads for the
    // one-process cases.
    state.SetItemsProcessed(state.iterations());
}

template<typename Store>
void inserts(benchmark::State &state)
{
    const DataSet &set = dataSet(int(state.range(0)));
    Store store(set);
    int i = 0;
    for (auto _ : state) {
        if (!store.insert(set, i)) {
            state.SkipWithError("insert failed");
            break;
        }
        // The same walk as in findHits. The keys are already stored, so this measures replacing
        // values in a full store rather than adding new ones.
        i = (i + 7919) % keyCount;
    }
    state.SetItemsProcessed(state.iterations());
}

// --- several processes -------------------------------------------------------

constexpr double secondsPerProcess = 2.0;

enum class Peer { Cache, Floor, FloorSpinning, Lmdb, LmdbNoSync };

// Sent from child to parent as raw bytes through a pipe, so it must stay trivially copyable. It
// must also stay small: writes up to PIPE_BUF are atomic, so the records of several children
// cannot mix.
struct Figures {
    quint64 operations = 0;
    double seconds = 0;
    // Set at the very end of loop, so a run that stops early arrives as a failure with zero
    // seconds.
    bool ok = false;
};

// Loops for at least secondsPerProcess over finds (checking every value) or
// inserts, timing the loop alone.
template<typename Store>
Figures loop(Store &store, const DataSet &set, bool insert, int seed)
{
    Figures figures;
    QByteArray value;
    // The seed spreads the starting points: processes 0 to 3 begin at keys 0, 2503, 5006 and 7509,
    // and process 4 wraps round to key 12.
    int i = seed % keyCount;
    const auto begin = std::chrono::steady_clock::now();
    auto now = begin;
    while (std::chrono::duration<double>(now - begin).count() < secondsPerProcess) {
        // The clock is read once per 256 operations, which keeps its cost out of the rate. The
        // loop thus runs over the two seconds by up to one batch, and seconds holds the real time.
        // Comparing each found value is inside the timing, for all stores alike.
        for (int n = 0; n < 256; ++n) {
            if (insert) {
                if (!store.insert(set, i)) {
                    return figures;
                }
            } else if (!store.find(set, i, &value) || value != set.values[size_t(i)]) {
                return figures;
            }
            i = (i + 7919) % keyCount;
        }
        figures.operations += 256;
        now = std::chrono::steady_clock::now();
    }
    figures.seconds = std::chrono::duration<double>(now - begin).count();
    figures.ok = true;
    return figures;
}

Figures runChild(Peer peer, const DataSet &set, bool insert, int seed, int ready, int go)
{
    // Tells the parent that this child is ready, then blocks until the parent's go byte arrives.
    auto wait = [ready, go] {
        char byte = 1;
        return ::write(ready, &byte, 1) == 1 && ::read(go, &byte, 1) == 1;
    };
    // The store is built as the argument, before wait is called, so opening it falls before the
    // common start and outside the timing.
    auto run = [&](auto &&store) {
        return wait() ? loop(store, set, insert, seed) : Figures();
    };
    switch (peer) {
    case Peer::Cache:
        return run(CacheStore(set));
    case Peer::Floor:
        return run(FloorStore<false>(set));
    case Peer::FloorSpinning:
        return run(FloorStore<true>(set));
    case Peer::Lmdb:
        return run(LmdbStore(set));
    case Peer::LmdbNoSync:
        return run(LmdbNoSyncStore(set));
    }
    return Figures();
}

// Forks the processes, lets each open its store, starts them together and
// adds up the rates they measured.
void processes(benchmark::State &state, Peer peer, bool insert)
{
    const DataSet &set = dataSet(1024);
    const int count = int(state.range(0));
    for (auto _ : state) {
        // Three pipes serve all children together: one byte from each child on ready, one byte for
        // each child on go, and one Figures record from each on results.
        int ready[2];
        int go[2];
        int results[2];
        if (::pipe(ready) != 0 || ::pipe(go) != 0 || ::pipe(results) != 0) {
            state.SkipWithError("pipe failed");
            break;
        }
        std::vector<pid_t> children;
        for (int w = 0; w < count; ++w) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                // The child leaves through _exit, which skips static destructors; a normal exit
                // would let its copy of the QTemporaryDir delete the directory that the other
                // processes still use. Its exit status is 0 only if the figures were sent and are
                // good.
                const Figures figures = runChild(peer, set, insert, w * 2503, ready[1], go[0]);
                const bool written = ::write(results[1], &figures, sizeof figures) == ssize_t(sizeof figures);
                ::_exit(written && figures.ok ? 0 : 1);
            }
            children.push_back(pid);
        }
        bool ok = true;
        char byte;
        // Collects one byte per child, so the start signal goes out after the stores are open.
        for (int w = 0; w < count; ++w) {
            ok &= ::read(ready[0], &byte, 1) == 1;
        }
        // One byte per child in a single write, so the children are released together; the byte's
        // value is not looked at.
        const std::string bytes(size_t(count), '\1');
        ok &= ::write(go[1], bytes.data(), bytes.size()) == ssize_t(bytes.size());
        double rate = 0;
        double longest = 0;
        for (int w = 0; w < count; ++w) {
            Figures figures;
            // Records arrive in the order the children finish, not by number, which does not
            // matter for a sum and a maximum.
            ok &= ::read(results[0], &figures, sizeof figures) == ssize_t(sizeof figures) && figures.ok;
            if (figures.seconds > 0) {
                // Each process's own rate is added, rather than dividing the total by one common
                // time: two processes with 512,000 operations in 2 s each give 256,000 + 256,000 =
                // 512,000 per second.
                rate += double(figures.operations) / figures.seconds;
                longest = std::max(longest, figures.seconds);
            }
        }
        // Reaps every child, so that none is left as a zombie, and checks how it ended.
        for (pid_t pid : children) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            ok &= WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        // Closes both ends in the parent, or six descriptors would be left behind by each
        // repetition.
        for (int fd : { ready[0], ready[1], go[0], go[1], results[0], results[1] }) {
            ::close(fd);
        }
        if (!ok) {
            state.SkipWithError("a process failed or found a wrong value");
            break;
        }
        // The case uses manual time, so the longest loop is reported and forking, opening and
        // waiting are left out.
        state.SetIterationTime(longest);
        state.counters["ops_per_second"] = rate;
    }
}

// --- summary ------------------------------------------------------------------

// Keeps every repetition's rate of every case; the summary takes the median.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        // The base class still prints the usual console lines; this override just collects the
        // rates as well.
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // Skips failed runs, and the aggregates such as mean and standard deviation that the
            // library adds for repeated cases and that would distort the median.
            if (run.run_type != Run::RT_Iteration || run.error_occurred) {
                continue;
            }
            // The several-process cases set the first counter and the one-process cases the
            // second, so one value is stored per run.
            for (const char *counter : { "ops_per_second", "items_per_second" }) {
                const auto it = run.counters.find(counter);
                if (it != run.counters.end()) {
                    // function_name is the name as registered, without the suffixes for arguments
                    // and repetitions, so it equals what caseName and processCaseName return.
                    rates[run.run_name.function_name].push_back(it->second.value);
                    break;
                }
            }
        }
    }
    // Returns 0 for a case with no good run, for example one excluded by a filter. Otherwise 1, 3,
    // 5 gives 3, and 1, 2, 4, 9 gives (2 + 4) / 2 = 3.
    double median(const std::string &name) const
    {
        const auto it = rates.find(name);
        if (it == rates.end() || it->second.empty()) {
            return 0;
        }
        // Sorts a copy, since the method is const and leaves the collected rates in order of
        // arrival.
        std::vector<double> values = it->second;
        std::sort(values.begin(), values.end());
        const size_t middle = values.size() / 2;
        return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    }
    std::map<std::string, std::vector<double>> rates;
};

// The order matters: registerCases and the summary in main pick stores by index. The first four
// are the table's columns; the fifth is used for the 1 KiB inserts alone.
const char *const storeNames[] = { "ZSharedDataCache", "LMDB", "QHashShared", "QHashCopy", "LMDB-NOSYNC" };

// For example "find/1KiB/1/LMDB". Sizes other than 1024 are labelled 64KiB, so a further size
// would need a label of its own.
std::string caseName(const char *operation, int size, const char *store)
{
    return std::string(operation) + "/" + (size == 1024 ? "1KiB" : "64KiB") + "/1/" + store;
}

// For example "insert/1KiB/4procs/floor".
std::string processCaseName(const char *operation, int count, const char *store)
{
    return std::string(operation) + "/1KiB/" + std::to_string(count) + "procs/" + store;
}

// Both lists must contain 1, because the tables divide by the one-process rate.
const int processCounts[] = { 1, 2, 4, 8 };
const int insertProcessCounts[] = { 1, 4 };

void registerCases(const char *operation, int size)
{
    const bool insert = std::string(operation) == "insert";
    auto add = [&](const char *store, void (*function)(benchmark::State &)) {
        benchmark::RegisterBenchmark(caseName(operation, size, store).c_str(), function)->Arg(size);
    };
    if (insert) {
        add(storeNames[0], inserts<CacheStore>);
        add(storeNames[1], inserts<LmdbStore>);
        add(storeNames[2], inserts<HashStore<false>>);
        add(storeNames[3], inserts<HashStore<true>>);
        if (size == 1024) {
            add(storeNames[4], inserts<LmdbNoSyncStore>);
        }
    } else {
        add(storeNames[0], findHits<CacheStore>);
        add(storeNames[1], findHits<LmdbStore>);
        add(storeNames[2], findHits<HashStore<false>>);
        add(storeNames[3], findHits<HashStore<true>>);
    }
}

void registerProcessCase(const char *operation, const char *store, Peer peer, int count, int repetitions)
{
    const bool insert = std::string(operation) == "insert";
    // The count goes in as the argument that processes reads with state.range(0). A single
    // iteration is enough, as it already loops for two seconds; the spread comes from the
    // repetitions.
    benchmark::RegisterBenchmark(processCaseName(operation, count, store).c_str(),
                                 [peer, insert](benchmark::State &state) {
                                     processes(state, peer, insert);
                                 })
        ->Arg(count)
        ->Iterations(1)
        ->Repetitions(repetitions)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

void registerProcessCases(int repetitions)
{
    // Interleaved by process count, so that a busy moment of the machine
    // falls on all three stores alike.
    for (int count : processCounts) {
        registerProcessCase("find", "ZSharedDataCache", Peer::Cache, count, repetitions);
        registerProcessCase("find", "floor", Peer::Floor, count, repetitions);
        registerProcessCase("find", "floor-spinning", Peer::FloorSpinning, count, repetitions);
        registerProcessCase("find", "LMDB", Peer::Lmdb, count, repetitions);
    }
    for (int count : insertProcessCounts) {
        registerProcessCase("insert", "ZSharedDataCache", Peer::Cache, count, repetitions);
        registerProcessCase("insert", "floor", Peer::Floor, count, repetitions);
        registerProcessCase("insert", "floor-spinning", Peer::FloorSpinning, count, repetitions);
        registerProcessCase("insert", "LMDB-NOSYNC", Peer::LmdbNoSync, count, repetitions);
    }
}

// Gives 0 when the divisor is 0, as median returns for a case that did not run, so the tables
// print 0.00 instead of dividing by zero.
double ratio(double a, double b)
{
    return b > 0 ? a / b : 0.0;
}
} // namespace

int main(int argc, char **argv)
{
    if (!workDirectory().isValid()) {
        return 1;
    }
    // The cache file and the LMDB environment side by side, on the same disk.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(workDirectory().path()));
    std::fprintf(stderr, "working in %s\n", qPrintable(workDirectory().path()));

    // --process-repetitions=N (default 5): runs of each several-process case.
    int repetitions = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--process-repetitions=", 0) == 0) {
            // 22 is the length of "--process-repetitions=". atoi gives 0 for text that is not a
            // number, and max turns that into one run.
            repetitions = std::max(1, std::atoi(argument.c_str() + 22));
            // Removes the option by moving the later arguments down one place, so the library does
            // not get to see it. The index steps back because the next argument now sits in this
            // slot.
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            --i;
        }
    }
    benchmark::Initialize(&argc, argv);
    // Everything is filled before a case is run, as the find cases treat a missing key as an
    // error. The floor's memory must also exist before the first fork for the children to share
    // it.
    for (int size : { 1024, 65536 }) {
        const DataSet &set = dataSet(size);
        fill<CacheStore>(set);
        fill<LmdbStore>(set);
        if (size == 1024) {
            fill<LmdbNoSyncStore>(set);
            if (!makeFloorSegment(set)) {
                std::fprintf(stderr, "cannot make the floor's shared memory\n");
                return 1;
            }
        }
        // One fill is enough for both QHash variants, which share the table of this size.
        fill<HashStore<false>>(set);
        for (const char *operation : { "find", "insert" }) {
            registerCases(operation, size);
        }
    }
    registerProcessCases(repetitions);

    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nOne process (median of the repetitions):\n");
    std::printf("%-16s %14s %14s %14s %14s %10s %12s %12s\n", "case", "cache ops/s", "LMDB ops/s", "QHash ops/s",
                "QHash+copy/s", "cache/LMDB", "QHash/cache", "QHash+c/cache");
    for (int size : { 1024, 65536 }) {
        for (const char *operation : { "find", "insert" }) {
            double rate[4];
            for (int s = 0; s < 4; ++s) {
                // Columns follow storeNames: 0 is the cache, 1 LMDB, 2 the sharing QHash and 3 the
                // copying one. The ratios printed below depend on this order.
                rate[s] = reporter.median(caseName(operation, size, storeNames[s]));
            }
            std::printf("%-16s %14.0f %14.0f %14.0f %14.0f %10.2f %12.2f %12.2f\n",
                        (std::string(operation) + (size == 1024 ? " 1KiB" : " 64KiB")).c_str(), rate[0], rate[1],
                        rate[2], rate[3], ratio(rate[0], rate[1]), ratio(rate[2], rate[0]), ratio(rate[3], rate[0]));
        }
    }
    const double cacheInsert = reporter.median(caseName("insert", 1024, storeNames[0]));
    const double lmdbNoSyncInsert = reporter.median(caseName("insert", 1024, storeNames[4]));
    std::printf("insert 1KiB: cache %.0f/s, LMDB (MDB_WRITEMAP|MDB_NOSYNC) %.0f/s, cache/LMDB %.2f\n", cacheInsert,
                lmdbNoSyncInsert, ratio(cacheInsert, lmdbNoSyncInsert));

    std::printf("\nSeveral processes, 1 KiB values, >= %.0f s per process, loops timed alone, sum of the "
                "processes' rates, median of %d runs.\nFloor: the cache's kind of lock around a 1 KiB copy out of "
                "(finds) or into (inserts) shared memory, nothing else; taken plainly (a try, then the timed wait) "
                "or spinning first as the cache does.\nInserts: LMDB with MDB_WRITEMAP|MDB_NOSYNC.\n",
                secondsPerProcess, repetitions);
    // The last column is filled in by each call of table, because finds are compared with LMDB and
    // inserts with LMDB-NOSYNC, matching the names in registerProcessCases.
    const char *processStores[] = { "ZSharedDataCache", "floor", "floor-spinning", nullptr };
    auto table = [&](const char *operation, const char *peer, const int *counts, size_t countCount) {
        processStores[3] = peer;
        std::printf("\n%-7s %-9s %12s %12s %12s %12s %6s %6s %6s %6s %11s %11s %10s\n", operation, "processes",
                    "cache/s", "floor/s", "spinning/s", "LMDB/s", "N/1", "N/1", "N/1", "N/1", "cache/floor",
                    "cache/spin.", "cache/LMDB");
        // The one-process rates are the base of the N/1 columns: 100,000 per second from one
        // process and 300,000 from four print as 3.00.
        double one[4];
        for (int s = 0; s < 4; ++s) {
            one[s] = reporter.median(processCaseName(operation, 1, processStores[s]));
        }
        for (size_t c = 0; c < countCount; ++c) {
            double rate[4];
            for (int s = 0; s < 4; ++s) {
                rate[s] = reporter.median(processCaseName(operation, counts[c], processStores[s]));
            }
            std::printf("%-7s %-9d %12.0f %12.0f %12.0f %12.0f %6.2f %6.2f %6.2f %6.2f %11.2f %11.2f %10.2f\n",
                        operation, counts[c], rate[0], rate[1], rate[2], rate[3], ratio(rate[0], one[0]),
                        ratio(rate[1], one[1]), ratio(rate[2], one[2]), ratio(rate[3], one[3]),
                        ratio(rate[0], rate[1]), ratio(rate[0], rate[2]), ratio(rate[0], rate[3]));
        }
    };
    table("find", "LMDB", processCounts, std::size(processCounts));
    table("insert", "LMDB-NOSYNC", insertProcessCounts, std::size(insertProcessCounts));
    benchmark::Shutdown();
    return 0;
}
