// The process list, the os-release reader and the memory figures, each
// against what a user would otherwise do, in one run:
// - processInfoList() against running "ps -e -o pid,user,comm,args" and
//   reading its output (the fallback path), and against the floor: a bare
//   loop over /proc that, per process, reads "stat" and "cmdline" and takes
//   the owner of "stat" with fstat(), decoding nothing;
// - ZOSRelease and ZMemoryInfo construction against minimal readers of the
//   same files (fixed keys, no quoting rules, no Qt strings).
// The ratios to the floor are the figures that matter.

#include <ZMemoryInfo>
#include <ZOSRelease>
#include <ZProcessList>

#include <QtCore/qfile.h>
#include <QtCore/qprocess.h>

#include <benchmark/benchmark.h>

#include "zw6medianreporter.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace
{
// Times pairs of functions that gather the same kind of system data, a library call and a plainer
// peer, and prints how their speeds compare. A benchmark does its work anew in every pass of its
// state loop and hands the result to DoNotOptimize, so the compiler cannot drop the work. The
// registrations below the namespace give each function its name and display unit. main() runs them
// through a reporter that keeps the medians, and afterwards looks those up by function name to
// form the ratios.
void processInfoList(benchmark::State &state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(ZProcessList::processInfoList());
    }
}

void psOutput(benchmark::State &state)
{
    for (auto _ : state) {
        // A new process per pass, so its start-up is part of the time. Waiting for the end first
        // means one read returns the whole output.
        QProcess ps;
        ps.start(QStringLiteral("ps"), { QStringLiteral("-e"), QStringLiteral("-o"), QStringLiteral("pid,user,comm,args") });
        ps.waitForFinished(30000);
        const QList<QByteArray> lines = ps.readAllStandardOutput().split('\n');
        benchmark::DoNotOptimize(lines);
    }
}

// Reads what @p name in @p dir holds into @p buffer; the length, or -1.
ssize_t readFile(int dir, const char *name, char *buffer, size_t size)
{
    // Opened relative to dir, so the file belongs to the process whose directory is held open,
    // even if its number is reused meanwhile.
    const int fd = ::openat(dir, name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    ssize_t total = 0;
    for (ssize_t n; (n = ::read(fd, buffer + total, size - size_t(total))) > 0;) {
        total += n;
        // A full buffer ends the loop early and cuts the content off there. The result is not
        // NUL-terminated; an empty file gives 0.
        if (size_t(total) == size) {
            break;
        }
    }
    ::close(fd);
    return total;
}

void procFloor(benchmark::State &state)
{
    static char buffer[1 << 16];
    for (auto _ : state) {
        size_t processes = 0;
        DIR *proc = ::opendir("/proc");
        while (const dirent *entry = ::readdir(proc)) {
            // Process directories are the entries whose names start with a digit. The cast matters
            // because isdigit() is undefined for negative char values.
            if (!std::isdigit(uchar(entry->d_name[0]))) {
                continue;
            }
            const int dir = ::openat(::dirfd(proc), entry->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            // A process may exit between the listing and this open; it is then skipped and not
            // counted.
            if (dir < 0) {
                continue;
            }
            struct stat st;
            const int statFd = ::openat(dir, "stat", O_RDONLY | O_CLOEXEC);
            if (statFd >= 0) {
                // One descriptor serves both the content and the owner, which saves a second path
                // lookup.
                benchmark::DoNotOptimize(::read(statFd, buffer, sizeof buffer));
                benchmark::DoNotOptimize(::fstat(statFd, &st));
                ::close(statFd);
            }
            benchmark::DoNotOptimize(readFile(dir, "cmdline", buffer, sizeof buffer));
            ::close(dir);
            ++processes;
        }
        ::closedir(proc);
        benchmark::DoNotOptimize(processes);
    }
}

const char *osReleasePath()
{
    return ::access("/etc/os-release", R_OK) == 0 ? "/etc/os-release" : "/usr/lib/os-release";
}

void osRelease(benchmark::State &state)
{
    // Converted once outside the loop, so the timing covers construction and one accessor.
    const QString path = QString::fromLocal8Bit(osReleasePath());
    for (auto _ : state) {
        const ZOSRelease release(path);
        benchmark::DoNotOptimize(release.prettyName());
    }
}

// KEY=value lines with one pair of surrounding quotes removed.
void osReleaseMinimal(benchmark::State &state)
{
    for (auto _ : state) {
        std::unordered_map<std::string, std::string> fields;
        FILE *file = std::fopen(osReleasePath(), "re");
        char *line = nullptr;
        size_t capacity = 0;
        for (ssize_t n; (n = ::getline(&line, &capacity, file)) > 0;) {
            std::string text(line, size_t(n));
            // Trailing blanks go first: getline() keeps the newline, which would otherwise hide
            // the closing quote from the test below.
            while (!text.empty() && std::isspace(uchar(text.back()))) {
                text.pop_back();
            }
            const size_t equals = text.find('=');
            if (text.empty() || text[0] == '#' || equals == std::string::npos) {
                continue;
            }
            std::string value = text.substr(equals + 1);
            // The size test keeps a lone quote from counting as both ends. For example, ID="x" has
            // the 3-character value "x" with its quotes, and substr(1, 1) leaves x.
            if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0]) {
                value = value.substr(1, value.size() - 2);
            }
            // A repeated key keeps its last value.
            fields[text.substr(0, equals)] = value;
        }
        // getline() reuses and grows this one buffer across lines, so it is freed once, after the
        // loop.
        std::free(line);
        std::fclose(file);
        benchmark::DoNotOptimize(fields);
    }
}

void memoryInfo(benchmark::State &state)
{
    for (auto _ : state) {
        const ZMemoryInfo info;
        benchmark::DoNotOptimize(info.totalPhysical());
    }
}

// The nine figures with strstr and strtoull.
void memoryInfoMinimal(benchmark::State &state)
{
    static const char *const keys[] = { "MemTotal:", "MemFree:", "MemAvailable:", "Buffers:", "Cached:",
                                        "SwapTotal:", "SwapFree:", "Shmem:", "SReclaimable:" };
    char buffer[16384];
    for (auto _ : state) {
        const int fd = ::open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
        // One byte is held back for the terminator that strstr() needs. A failed read leaves an
        // empty string, and all figures become 0.
        const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
        ::close(fd);
        buffer[n > 0 ? n : 0] = 0;
        unsigned long long figures[9] = {};
        for (int i = 0; i < 9; ++i) {
            // The first occurrence wins. "Cached:" is also the tail of "SwapCached:", but the
            // kernel lists the plain line earlier.
            const char *at = std::strstr(buffer, keys[i]);
            // strtoull() skips the padding and stops before the unit. The file counts in kB, so
            // "MemFree:   16 kB" gives 16 * 1024 = 16384 bytes; a missing key gives 0.
            figures[i] = at ? std::strtoull(at + std::strlen(keys[i]), nullptr, 10) * 1024 : 0;
        }
        benchmark::DoNotOptimize(figures);
    }
}
} // namespace

// The function name becomes the benchmark's name, which the ratio() calls in main() repeat as
// strings; rename both together.
BENCHMARK(processInfoList)->Unit(benchmark::kMillisecond);
BENCHMARK(psOutput)->Unit(benchmark::kMillisecond);
BENCHMARK(procFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(osRelease)->Unit(benchmark::kMicrosecond);
BENCHMARK(osReleaseMinimal)->Unit(benchmark::kMicrosecond);
BENCHMARK(memoryInfo)->Unit(benchmark::kMicrosecond);
BENCHMARK(memoryInfoMinimal)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize() has already removed the flags it knows, so whatever is left is an error.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    ZW6Bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nratios of the medians (time of ours / time of the peer; below 1: ours faster)\n");
    const auto ratio = [&reporter](const char *ours, const char *peer) {
        const double oursTime = reporter.realSeconds(ours);
        const double peerTime = reporter.realSeconds(peer);
        // A benchmark left out by a filter reports 0, so its line is dropped instead of dividing
        // by zero. Medians of 3 ms and 2 ms print 1.50.
        if (oursTime > 0 && peerTime > 0) {
            std::printf("  %-16s / %-18s = %.2f\n", ours, peer, oursTime / peerTime);
        }
    };
    ratio("processInfoList", "procFloor");
    ratio("processInfoList", "psOutput");
    ratio("osRelease", "osReleaseMinimal");
    ratio("memoryInfo", "memoryInfoMinimal");
    return 0;
}
