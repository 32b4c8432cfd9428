// ZPluginMetaData::findPlugins over 300 plug-in libraries: a search whose
// cache cannot answer, repeated searches without and with CacheMetaData, and
// QPluginLoader::metaData() over the same files as the floor of reading them.
// Prints the ratios at the end; the cached search is meant to be at least
// ten times faster than the uncached one.

#include "zw6medianreporter.h"

#include <ZPluginMetaData>

#include <QCoreApplication>
#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QPluginLoader>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace
{
// A relative path, so a search depends on the library paths that main() sets; the pathless calls
// below would look elsewhere without them.
const QString directory = QStringLiteral("zw6bench/parts");
constexpr qsizetype pluginCount = 300;

// Walks everything below ZW6_BENCH_PLUGIN_DIR, not only the subdirectory that the searches use.
// The QPluginLoader benchmark counts over this list, so another plug-in library anywhere in that
// tree changes its count.
QStringList pluginFiles()
{
    QStringList files;
    QDirIterator it(QStringLiteral(ZW6_BENCH_PLUGIN_DIR), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QLatin1String(".so"))) {
            files.append(path);
        }
    }
    return files;
}

// A file whose time cannot be set is reported and passed over, and the rest are still done.
void setModified(const QStringList &files, const QDateTime &time)
{
    for (const QString &path : files) {
        QFile file(path);
        // setFileTime() works only on an open file, so the order of the two tests matters.
        if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(time, QFileDevice::FileModificationTime)) {
            std::fprintf(stderr, "cannot set the time of %s\n", qPrintable(path));
        }
    }
}

// An exact match is required: 299 and 301 both mark the run as failed, because times over
// different numbers of plug-ins cannot be compared.
void checkCount(benchmark::State &state, qsizetype found)
{
    if (found != pluginCount) {
        state.SkipWithError("not all 300 plug-ins were found");
    }
}

// Every file is newer than any cache stamp, so the cache reads each one again.
void BM_FindPlugins_Cold(benchmark::State &state)
{
    const QStringList files = pluginFiles();
    // Set once, before the timed loop. A whole day ahead, the files stay newer even than stamps
    // written while the loop runs.
    setModified(files, QDateTime::currentDateTime().addDays(1));
    for (auto _ : state) {
        const auto plugins = ZPluginMetaData::findPlugins(directory, {}, ZPluginMetaData::CacheMetaData);
        checkCount(state, plugins.size());
        benchmark::DoNotOptimize(plugins);
    }
    // Puts the files in the past again, so that BM_FindPlugins_WarmCached, which runs later, can
    // be answered from the cache.
    setModified(files, QDateTime::currentDateTime().addDays(-1));
}

// Passes no CacheMetaData, so the file times changed by the cold benchmark do not matter here.
void BM_FindPlugins_WarmUncached(benchmark::State &state)
{
    for (auto _ : state) {
        const auto plugins = ZPluginMetaData::findPlugins(directory);
        checkCount(state, plugins.size());
        benchmark::DoNotOptimize(plugins);
    }
}

void BM_FindPlugins_WarmCached(benchmark::State &state)
{
    ZPluginMetaData::findPlugins(directory, {}, ZPluginMetaData::CacheMetaData); // fills the cache
    for (auto _ : state) {
        const auto plugins = ZPluginMetaData::findPlugins(directory, {}, ZPluginMetaData::CacheMetaData);
        checkCount(state, plugins.size());
        benchmark::DoNotOptimize(plugins);
    }
}

// metaData() reads a library without loading it. A new loader per file and iteration keeps results
// from being reused, and each file with metadata adds 1 to the count.
void BM_QPluginLoader_MetaData(benchmark::State &state)
{
    const QStringList files = pluginFiles();
    for (auto _ : state) {
        qsizetype found = 0;
        for (const QString &path : files) {
            found += !QPluginLoader(path).metaData().isEmpty();
        }
        checkCount(state, found);
    }
}

// Benchmarks run in the order of registration, so the cold one comes first and leaves old file
// times behind. All share one unit, which cancels out in the ratios.
BENCHMARK(BM_FindPlugins_Cold)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindPlugins_WarmUncached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindPlugins_WarmCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QPluginLoader_MetaData)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Replaces the default paths, so plug-ins installed on the system are not searched.
    QCoreApplication::setLibraryPaths({ QStringLiteral(ZW6_BENCH_PLUGIN_DIR) });
    benchmark::Initialize(&argc, argv);
    ZW6Bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto time = [&](const char *name) {
        return reporter.realTime(name);
    };
    const double cold = time("BM_FindPlugins_Cold");
    const double uncached = time("BM_FindPlugins_WarmUncached");
    const double cached = time("BM_FindPlugins_WarmCached");
    const double floor = time("BM_QPluginLoader_MetaData");
    // A benchmark left out by a filter has no positive time. This also keeps zero out of the
    // divisions, and a partial run still exits with 0.
    if (cold <= 0 || uncached <= 0 || cached <= 0 || floor <= 0) {
        std::printf("ratios: not all benchmarks ran\n");
        return 0;
    }
    std::printf("ratio uncached / cached search:        %.1fx (target at least 10x: %s)\n", uncached / cached,
                uncached / cached >= 10 ? "met" : "NOT MET");
    std::printf("ratio cold / cached search:            %.1fx\n", cold / cached);
    std::printf("ratio uncached search / QPluginLoader: %.2fx\n", uncached / floor);
    std::printf("ratio cold search / QPluginLoader:     %.2fx\n", cold / floor);
    // Only this ratio decides the exit status: 5000 us against 400 us is 12.5x and gives 0, 5000
    // us against 600 us is 8.3x and gives 1.
    return uncached / cached >= 10 ? 0 : 1;
}
