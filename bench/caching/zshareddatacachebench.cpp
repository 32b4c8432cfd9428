// ZSharedDataCache against LMDB (one environment on the same disk, its
// fastest settings that keep the database intact after a crash) and against
// an in-process QHash behind a mutex (the floor), on the same 10,000 keys
// with 1 KiB and 64 KiB values: find hits and inserts, in one process and in
// four. Prints ops/s per case and the ratios at the end.
//
// The floor cannot be shared between processes; its four-way figures come
// from four threads. It is measured twice: handing out the stored QByteArray
// (implicitly shared, no bytes copied) and handing out a copy of the bytes,
// which is what the cache and LMDB readers have to do.

#include <ZSharedDataCache>

#include <QtCore/qbytearray.h>
#include <QtCore/qhash.h>
#include <QtCore/qmutex.h>
#include <QtCore/qstandardpaths.h>
#include <QtCore/qstringlist.h>
#include <QtCore/qtemporarydir.h>

#include <benchmark/benchmark.h>
#include <lmdb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
constexpr int keyCount = 10000;
constexpr int workers = 4;

struct DataSet {
    int valueSize;
    unsigned int cacheSize;
    unsigned int expectedItemSize;
    QStringList keys;
    std::vector<QByteArray> encodedKeys;
    std::vector<QByteArray> values;
};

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
        set->expectedItemSize = valueSize <= 1024 ? 1024 : 4096;
        for (int i = 0; i < keyCount; ++i) {
            const QString key = QStringLiteral("bench-key-%1").arg(i);
            set->keys.append(key);
            set->encodedKeys.push_back(key.toUtf8());
            QByteArray value(valueSize, Qt::Uninitialized);
            for (int b = 0; b < valueSize; ++b) {
                value[b] = char((i * 31 + b * 7) & 0xff);
            }
            set->values.push_back(value);
        }
    }
    return *set;
}

QTemporaryDir &workDirectory()
{
    static QTemporaryDir directory;
    return directory;
}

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

struct LmdbStore {
    explicit LmdbStore(const DataSet &set)
    {
        const QByteArray path
            = QFile::encodeName(workDirectory().filePath(QStringLiteral("lmdb-%1").arg(set.valueSize)));
        ::mkdir(path.constData(), 0700);
        if (mdb_env_create(&env) != 0 || mdb_env_set_mapsize(env, size_t(2) << 30) != 0
            || mdb_env_open(env, path.constData(), MDB_NOMETASYNC | MDB_NORDAHEAD, 0600) != 0) {
            std::fprintf(stderr, "cannot open LMDB at %s\n", path.constData());
            std::abort();
        }
        MDB_txn *txn = nullptr;
        mdb_txn_begin(env, nullptr, 0, &txn);
        mdb_dbi_open(txn, nullptr, 0, &dbi);
        mdb_txn_commit(txn);
        mdb_txn_begin(env, nullptr, MDB_RDONLY, &reader);
        mdb_txn_reset(reader);
    }
    ~LmdbStore()
    {
        mdb_txn_abort(reader);
        mdb_env_close(env);
    }
    bool find(const DataSet &set, int i, QByteArray *out)
    {
        const QByteArray &key = set.encodedKeys[size_t(i)];
        MDB_val k{ size_t(key.size()), const_cast<char *>(key.constData()) };
        MDB_val v{};
        mdb_txn_renew(reader);
        const bool found = mdb_get(reader, dbi, &k, &v) == 0;
        if (found) {
            *out = QByteArray(static_cast<const char *>(v.mv_data), qsizetype(v.mv_size));
        }
        mdb_txn_reset(reader);
        return found;
    }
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
            mdb_txn_abort(txn);
            return false;
        }
        return mdb_txn_commit(txn) == 0;
    }
    MDB_env *env = nullptr;
    MDB_dbi dbi = 0;
    MDB_txn *reader = nullptr;
};

// One table per value size, shared by every store object (and thread).
struct HashTable {
    QMutex mutex;
    QHash<QString, QByteArray> hash;
};

HashTable &hashTable(int valueSize)
{
    static std::map<int, std::unique_ptr<HashTable>> tables;
    std::unique_ptr<HashTable> &table = tables[valueSize];
    if (!table) {
        table = std::make_unique<HashTable>();
    }
    return *table;
}

template<bool CopyBytes>
struct HashStore {
    explicit HashStore(const DataSet &set)
        : table(hashTable(set.valueSize))
    { }
    bool find(const DataSet &set, int i, QByteArray *out)
    {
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
    Store store(set);
    QByteArray value;
    int i = 0;
    for (auto _ : state) {
        if (!store.find(set, i, &value)) {
            state.SkipWithError("a stored key was not found");
            break;
        }
        benchmark::DoNotOptimize(value.constData());
        i = (i + 7919) % keyCount;
    }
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
        i = (i + 7919) % keyCount;
    }
    state.SetItemsProcessed(state.iterations());
}

// --- four processes (four threads for the floor) ---------------------------

template<typename Store>
bool work(Store &store, const DataSet &set, bool insert, int operations, int seed)
{
    QByteArray value;
    int i = seed % keyCount;
    for (int n = 0; n < operations; ++n) {
        if (!(insert ? store.insert(set, i) : store.find(set, i, &value))) {
            return false;
        }
        i = (i + 7919) % keyCount;
    }
    return true;
}

// Starts the workers, lets them open their stores, then times the work alone.
template<typename Store, bool Threads>
void parallel(benchmark::State &state, bool insert)
{
    const DataSet &set = dataSet(int(state.range(0)));
    const int operations = int(state.range(1));
    for (auto _ : state) {
        bool ok = true;
        std::chrono::steady_clock::time_point begin;
        if (Threads) {
            begin = std::chrono::steady_clock::now();
            std::vector<std::thread> threads;
            std::vector<char> results(workers, 0);
            for (int w = 0; w < workers; ++w) {
                threads.emplace_back([&, w] {
                    Store store(set);
                    results[size_t(w)] = work(store, set, insert, operations, w * 2503);
                });
            }
            for (std::thread &thread : threads) {
                thread.join();
            }
            for (char result : results) {
                ok &= result != 0;
            }
        } else {
            int ready[2];
            int go[2];
            if (::pipe(ready) != 0 || ::pipe(go) != 0) {
                state.SkipWithError("pipe failed");
                break;
            }
            std::vector<pid_t> children;
            for (int w = 0; w < workers; ++w) {
                const pid_t pid = ::fork();
                if (pid == 0) {
                    auto store = std::make_unique<Store>(set); // opened before the clock starts
                    char byte = 1;
                    if (::write(ready[1], &byte, 1) != 1 || ::read(go[0], &byte, 1) != 1) {
                        ::_exit(2);
                    }
                    const bool done = work(*store, set, insert, operations, w * 2503);
                    store.reset();
                    ::_exit(done ? 0 : 1);
                }
                children.push_back(pid);
            }
            char byte;
            for (int w = 0; w < workers; ++w) {
                ok &= ::read(ready[0], &byte, 1) == 1;
            }
            begin = std::chrono::steady_clock::now();
            const std::string bytes(size_t(workers), '\1');
            ok &= ::write(go[1], bytes.data(), bytes.size()) == ssize_t(bytes.size());
            for (pid_t pid : children) {
                int status = 0;
                ::waitpid(pid, &status, 0);
                ok &= WIFEXITED(status) && WEXITSTATUS(status) == 0;
            }
            for (int fd : { ready[0], ready[1], go[0], go[1] }) {
                ::close(fd);
            }
        }
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        if (!ok) {
            state.SkipWithError("a worker failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * workers * operations);
}

// --- ratios -----------------------------------------------------------------

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            const auto it = run.counters.find("items_per_second");
            if (it != run.counters.end() && !run.error_occurred) {
                rates[run.run_name.function_name] = it->second.value;
            }
        }
    }
    std::map<std::string, double> rates;
};

const char *const storeNames[] = { "ZSharedDataCache", "LMDB", "QHashShared", "QHashCopy" };

std::string caseName(const char *operation, int size, bool four, const char *store)
{
    return std::string(operation) + "/" + (size == 1024 ? "1KiB" : "64KiB") + "/" + (four ? "4" : "1") + "/" + store;
}

void registerCase(const char *operation, int size, bool four)
{
    const bool insert = std::string(operation) == "insert";
    // LMDB commits every insert to disk; fewer of them keep the run short.
    const int operations = insert ? (size == 1024 ? 2000 : 300) : (size == 1024 ? 50000 : 5000);
    const int lmdbOperations = insert ? std::max(50, operations / 10) : operations;
    auto add = [&](const char *store, auto function, int count) {
        benchmark::internal::Benchmark *b
            = benchmark::RegisterBenchmark(caseName(operation, size, four, store).c_str(), function);
        if (four) {
            b->Args({ size, count })->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
        } else {
            b->Arg(size);
        }
    };
    if (four) {
        add(
            storeNames[0],
            [insert](benchmark::State &s) {
                parallel<CacheStore, false>(s, insert);
            },
            operations);
        add(
            storeNames[1],
            [insert](benchmark::State &s) {
                parallel<LmdbStore, false>(s, insert);
            },
            lmdbOperations);
        add(
            storeNames[2],
            [insert](benchmark::State &s) {
                parallel<HashStore<false>, true>(s, insert);
            },
            operations);
        add(
            storeNames[3],
            [insert](benchmark::State &s) {
                parallel<HashStore<true>, true>(s, insert);
            },
            operations);
    } else if (insert) {
        add(storeNames[0], inserts<CacheStore>, 0);
        add(storeNames[1], inserts<LmdbStore>, 0);
        add(storeNames[2], inserts<HashStore<false>>, 0);
        add(storeNames[3], inserts<HashStore<true>>, 0);
    } else {
        add(storeNames[0], findHits<CacheStore>, 0);
        add(storeNames[1], findHits<LmdbStore>, 0);
        add(storeNames[2], findHits<HashStore<false>>, 0);
        add(storeNames[3], findHits<HashStore<true>>, 0);
    }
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

    benchmark::Initialize(&argc, argv);
    for (int size : { 1024, 65536 }) {
        const DataSet &set = dataSet(size);
        fill<CacheStore>(set);
        fill<LmdbStore>(set);
        fill<HashStore<false>>(set);
        for (const char *operation : { "find", "insert" }) {
            for (bool four : { false, true }) {
                registerCase(operation, size, four);
            }
        }
    }

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%-22s %14s %14s %14s %14s %10s %12s %12s\n", "case", "cache ops/s", "LMDB ops/s", "QHash ops/s",
                "QHash+copy/s", "cache/LMDB", "QHash/cache", "QHash+c/cache");
    for (int size : { 1024, 65536 }) {
        for (const char *operation : { "find", "insert" }) {
            for (bool four : { false, true }) {
                double rate[4];
                for (int s = 0; s < 4; ++s) {
                    rate[s] = reporter.rates[caseName(operation, size, four, storeNames[s])];
                }
                std::string name = caseName(operation, size, four, "");
                name.pop_back();
                std::printf("%-22s %14.0f %14.0f %14.0f %14.0f %10.2f %12.2f %12.2f\n",
                            (name + (four ? " procs" : " proc")).c_str(), rate[0], rate[1], rate[2], rate[3],
                            rate[1] > 0 ? rate[0] / rate[1] : 0.0, rate[0] > 0 ? rate[2] / rate[0] : 0.0,
                            rate[0] > 0 ? rate[3] / rate[0] : 0.0);
            }
        }
    }
    benchmark::Shutdown();
    return 0;
}
