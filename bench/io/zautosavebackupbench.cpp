// ZBackup::numberedBackupFile with a full series of 10 backups of a 1 MB
// file, against the same copy, deletion and renames done with plain QFile
// calls (the floor: what a caller writes by hand when it knows the series).
// ZAutoSaveFile::staleFiles and allStaleFiles over a directory of 1,000 and
// 10,000 stale files, against listing that directory with QDir (the floor).
// Each stale file has its lock file beside it, as a crash leaves them.
// Prints the ratios after the table, and how staleFiles grows from 1,000 to
// 10,000 files.

#include <ZAutoSaveFile>
#include <ZBackup>

#include <QtCore/qdir.h>
#include <QtCore/qfile.h>
#include <QtCore/qstandardpaths.h>
#include <QtCore/qtemporarydir.h>
#include <QtCore/qurl.h>

#include <benchmark/benchmark.h>

#include "zw6medianreporter.h"

#include <cstdio>
#include <map>
#include <string>

namespace
{
constexpr int backups = 10;
constexpr int fileSize = 1 << 20;

QTemporaryDir &workDirectory()
{
    static QTemporaryDir directory;
    return directory;
}

// A 1 MB file with its 10 numbered backups, in a directory of its own.
QString backupFixture(const char *name)
{
    const QString dir = workDirectory().filePath(QString::fromLatin1(name));
    QDir().mkpath(dir);
    const QString file = dir + QLatin1String("/document.odt");
    QByteArray data(fileSize, Qt::Uninitialized);
    for (int i = 0; i < fileSize; ++i) {
        data[i] = char(i * 7);
    }
    for (int i = 0; i <= backups; ++i) {
        QFile out(i == 0 ? file : file + QLatin1Char('.') + QString::number(i) + QLatin1Char('~'));
        if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out.fileName()));
            std::exit(1);
        }
    }
    return file;
}

void numberedBackupFile(benchmark::State &state)
{
    const QString file = backupFixture("ours");
    for (auto _ : state) {
        if (!ZBackup::numberedBackupFile(file, QString(), QStringLiteral("~"), backups)) {
            state.SkipWithError("numberedBackupFile failed");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * fileSize);
}

void plainQFile(benchmark::State &state)
{
    const QString file = backupFixture("plain");
    const auto name = [&](int i) -> QString {
        return file + QLatin1Char('.') + QString::number(i) + QLatin1Char('~');
    };
    for (auto _ : state) {
        QFile::remove(name(backups));
        for (int i = backups - 1; i >= 1; --i) {
            QFile::rename(name(i), name(i + 1));
        }
        if (!QFile::copy(file, name(1))) {
            state.SkipWithError("QFile::copy failed");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * fileSize);
}

// A stale-files directory of application "bench<count>" with @p count stale
// files and their lock files, named as auto-save files of documents in 100
// directories.
QString staleFixture(int count)
{
    const QString application = QStringLiteral("bench%1").arg(count);
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QLatin1String("/stalefiles/") + application;
    if (QDir(dir).exists()) {
        return application;
    }
    QDir().mkpath(dir);
    for (int i = 0; i < count; ++i) {
        const QString random = QStringLiteral("%1").arg(i, 8, 36, QLatin1Char('0'));
        const QString name = QStringLiteral("report%1.odt").arg(i) + random.right(3) + QLatin1String("file_")
            + QLatin1String("%2Fhome%2Fuser%2Fprojects%2Fp") + QString::number(i % 100) + random;
        QFile(dir + QLatin1Char('/') + name).open(QIODevice::WriteOnly);
        QFile(dir + QLatin1Char('/') + name + QLatin1String(".lock")).open(QIODevice::WriteOnly);
    }
    return application;
}

void allStaleFiles(benchmark::State &state)
{
    const QString application = staleFixture(int(state.range(0)));
    for (auto _ : state) {
        const QList<ZAutoSaveFile *> files = ZAutoSaveFile::allStaleFiles(application);
        benchmark::DoNotOptimize(files.size());
        qDeleteAll(files);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

void staleFiles(benchmark::State &state)
{
    const QString application = staleFixture(int(state.range(0)));
    const QUrl document = QUrl::fromLocalFile(QStringLiteral("/home/user/projects/p7/report7.odt"));
    for (auto _ : state) {
        const QList<ZAutoSaveFile *> files = ZAutoSaveFile::staleFiles(document, application);
        if (files.size() != 1) {
            state.SkipWithError("staleFiles did not find the document's file");
        }
        qDeleteAll(files);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

void qdirListing(benchmark::State &state)
{
    const QString application = staleFixture(int(state.range(0)));
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QLatin1String("/stalefiles/") + application;
    for (auto _ : state) {
        benchmark::DoNotOptimize(QDir(dir).entryList(QDir::Files | QDir::Hidden).size());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

BENCHMARK(numberedBackupFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(plainQFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(allStaleFiles)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(staleFiles)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(qdirListing)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The summary after the table, from the medians of the runs.
class RatioReporter : public ZW6Bench::MedianReporter
{
public:
    void Finalize() override
    {
        MedianReporter::Finalize();
        ratio("numberedBackupFile", "plainQFile", "numberedBackupFile, 10 backups of 1 MB");
        for (const char *count : { "/1000", "/10000" }) {
            ratio(std::string("staleFiles") + count, std::string("qdirListing") + count,
                  std::string("staleFiles, ") + (count + 1) + " files");
            ratio(std::string("allStaleFiles") + count, std::string("qdirListing") + count,
                  std::string("allStaleFiles, ") + (count + 1) + " files");
        }
        growth("staleFiles");
        growth("allStaleFiles");
        growth("qdirListing");
    }

private:
    void ratio(const std::string &ours, const std::string &floor, const std::string &label) const
    {
        const double oursTime = realSeconds(ours);
        const double floorTime = realSeconds(floor);
        if (oursTime > 0 && floorTime > 0) {
            std::printf("%s: %.2fx the time of the floor (%s)\n", label.c_str(), oursTime / floorTime,
                        floor.c_str());
        }
    }
    void growth(const std::string &name) const
    {
        const double small = realSeconds(name + "/1000");
        const double large = realSeconds(name + "/10000");
        if (small > 0 && large > 0) {
            std::printf("%s at 10,000 files takes %.2fx its time at 1,000 (10.00 is linear)\n", name.c_str(),
                        large / small);
        }
    }
};
} // namespace

int main(int argc, char **argv)
{
    if (!workDirectory().isValid()) {
        return 1;
    }
    // The stale-files directories live in the work directory too.
    qputenv("XDG_DATA_HOME", QFile::encodeName(workDirectory().filePath(QStringLiteral("data"))));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(workDirectory().filePath(QStringLiteral("none"))));
    std::fprintf(stderr, "working in %s\n", qPrintable(workDirectory().path()));
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
