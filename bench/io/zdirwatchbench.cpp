// ZDirWatch against the watchers an application would otherwise use, in one
// run: the latency from a change of a file to its report, with the Qt-watcher
// method against a bare QFileSystemWatcher and against GIO's GFileMonitor on
// the same file; the latency from an append to one of 60, 1,000 or 10,000
// watched files to its report, against a bare QFileSystemWatcher and
// "inotifywait -m" watching the same files; adding and then removing 10,000
// file watches against QFileSystemWatcher::addPaths/removePaths of the same
// files; watching a directory of 10,000 or 100,000 files with
// WatchChildFiles and letting go of it again; and the latency of the Stat
// method against its polling interval. Prints the ratios at the end.
//
// A change is one utime() to a second not used before, which each watcher
// sees as one event (and which the whole-second comparison of ZDirWatch is
// sure to notice).

// GIO names a struct member "signals", which Qt defines as a keyword: first.
#include <gio/gio.h>

#include <ZDirWatch>

#include <QtCore/qcoreapplication.h>
#include <QtCore/qdatetime.h>
#include <QtCore/qdir.h>
#include <QtCore/qelapsedtimer.h>
#include <QtCore/qfile.h>
#include <QtCore/qfilesystemwatcher.h>
#include <QtCore/qrandom.h>
#include <QtCore/qtemporarydir.h>

#include <benchmark/benchmark.h>

#include "zw6medianreporter.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

namespace
{
constexpr int manyFiles = 10000;
constexpr int statInterval = 500; // the Stat method's default interval, ms

QTemporaryDir &workDirectory()
{
    static QTemporaryDir directory;
    return directory;
}

QString watchedFile()
{
    const QString path = workDirectory().filePath(QStringLiteral("watched"));
    if (!QFile::exists(path)) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
    }
    return path;
}

const QStringList &manyFilePaths()
{
    static QStringList paths;
    if (paths.isEmpty()) {
        QDir().mkpath(workDirectory().filePath(QStringLiteral("many")));
        for (int i = 0; i < manyFiles; ++i) {
            paths.append(workDirectory().filePath(QStringLiteral("many/file-%1").arg(i)));
            QFile file(paths.last());
            file.open(QIODevice::WriteOnly);
        }
    }
    return paths;
}

void change(const QString &path)
{
    static qint64 stamp = QDateTime::currentSecsSinceEpoch() + 100000;
    stamp += 1;
    struct utimbuf times;
    times.actime = time_t(stamp);
    times.modtime = time_t(stamp);
    ::utime(QFile::encodeName(path).constData(), &times);
}

// Runs Qt's event loop until @p seen is set; false after 10 s.
bool waitInQt(const bool &seen)
{
    QElapsedTimer timer;
    timer.start();
    while (!seen) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        if (timer.elapsed() > 10000) {
            return false;
        }
    }
    return true;
}

// Runs Qt's event loop for @p msecs.
void spinQt(int msecs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < msecs) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, int(msecs - timer.elapsed()));
    }
}

// Times change() up to the report: @p seen is set by the watcher's callback.
// With @p pause, the event loop runs for a random part of it before each
// change, so that changes fall anywhere between two polls.
void measureLatency(benchmark::State &state, const QString &path, bool &seen, const std::function<bool()> &wait,
                    int pause = 0)
{
    for (auto _ : state) {
        if (pause > 0) {
            spinQt(QRandomGenerator::global()->bounded(pause));
        }
        seen = false;
        const auto start = std::chrono::steady_clock::now();
        change(path);
        if (!wait()) {
            state.SkipWithError("the change was not reported");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

// A new private watcher reads the method: destroyed watches let go of the old one.
void useMethod(const char *method)
{
    qputenv("ZDIRWATCH_METHOD", method);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void latencyZDirWatch(benchmark::State &state, const char *method, int pause)
{
    useMethod(method);
    const QString path = watchedFile();
    ZDirWatch watch;
    bool seen = false;
    QObject::connect(&watch, &ZDirWatch::dirty, [&seen](const QString &) { seen = true; });
    watch.addFile(path);
    if (watch.internalMethod() != (qstrcmp(method, "Stat") == 0 ? ZDirWatch::Stat : ZDirWatch::QFSWatch)) {
        state.SkipWithError("the method was not taken");
        return;
    }
    measureLatency(state, path, seen, [&seen] { return waitInQt(seen); }, pause);
}

void latencyQFSWatch(benchmark::State &state)
{
    latencyZDirWatch(state, "QFSWatch", 0);
}

void latencyStat(benchmark::State &state)
{
    latencyZDirWatch(state, "Stat", statInterval);
}

void latencyQFileSystemWatcher(benchmark::State &state)
{
    const QString path = watchedFile();
    QFileSystemWatcher watcher;
    bool seen = false;
    QObject::connect(&watcher, &QFileSystemWatcher::fileChanged, [&seen](const QString &) { seen = true; });
    watcher.addPath(path);
    measureLatency(state, path, seen, [&seen] { return waitInQt(seen); });
}

void onGioChange(GFileMonitor *, GFile *, GFile *, GFileMonitorEvent, gpointer data)
{
    *static_cast<bool *>(data) = true;
}

void latencyGFileMonitor(benchmark::State &state)
{
    const QString path = watchedFile();
    GFile *file = g_file_new_for_path(QFile::encodeName(path).constData());
    GError *error = nullptr;
    GFileMonitor *monitor = g_file_monitor_file(file, G_FILE_MONITOR_NONE, nullptr, &error);
    if (!monitor) {
        state.SkipWithError(error ? error->message : "no file monitor");
        g_clear_error(&error);
        g_object_unref(file);
        return;
    }
    bool seen = false;
    g_signal_connect(monitor, "changed", G_CALLBACK(onGioChange), &seen);
    // Let the monitor settle before the first change.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    measureLatency(state, path, seen, [&seen] {
        const gint64 deadline = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
        while (!seen && g_get_monotonic_time() < deadline) {
            g_main_context_iteration(nullptr, TRUE);
        }
        return seen;
    });
    g_file_monitor_cancel(monitor);
    g_object_unref(monitor);
    g_object_unref(file);
}

void addRemoveZDirWatch(benchmark::State &state)
{
    useMethod("QFSWatch");
    const QStringList &paths = manyFilePaths();
    ZDirWatch watch;
    for (auto _ : state) {
        for (const QString &path : paths) {
            watch.addFile(path);
        }
        for (const QString &path : paths) {
            watch.removeFile(path);
        }
    }
    state.SetItemsProcessed(state.iterations() * manyFiles);
}

void addRemoveQFileSystemWatcher(benchmark::State &state)
{
    const QStringList &paths = manyFilePaths();
    QFileSystemWatcher watcher;
    for (auto _ : state) {
        watcher.addPaths(paths);
        watcher.removePaths(paths);
    }
    state.SetItemsProcessed(state.iterations() * manyFiles);
}

// --- Appending to one of many watched files ----------------------------------------

const int watchedCounts[] = { 60, 1000, 10000 };

// @p count files in a directory of their own, opened for appending.
struct AppendTargets {
    QStringList paths;
    std::vector<int> fds;
    qsizetype next = 0;

    explicit AppendTargets(int count)
    {
        const QString dir = workDirectory().filePath(QStringLiteral("append-%1").arg(count));
        QDir().mkpath(dir);
        for (int i = 0; i < count; ++i) {
            paths.append(dir + QStringLiteral("/file-%1").arg(i));
            fds.push_back(::open(QFile::encodeName(paths.last()).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC,
                                 0600));
        }
    }
    ~AppendTargets()
    {
        for (int fd : fds) {
            ::close(fd);
        }
    }
    // Appends a byte to the next file in turn; returns its path.
    const QString &append()
    {
        const qsizetype index = next++ % paths.size();
        if (::write(fds[size_t(index)], "x", 1) != 1) {
            std::perror("write");
        }
        return paths.at(index);
    }
};

// Runs Qt's event loop until @p seen, which the watcher's callback sets, is
// @p path; false after 10 s.
bool waitInQtFor(QString &seen, const QString &path)
{
    seen.clear();
    QElapsedTimer timer;
    timer.start();
    while (seen != path && timer.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    return seen == path;
}

// Times append() up to the report; @p wait waits for the report of the path.
void measureAppend(benchmark::State &state, AppendTargets &targets, const std::function<bool(const QString &)> &wait)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const QString &path = targets.append();
        if (!wait(path)) {
            state.SkipWithError("the append was not reported");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void appendZDirWatch(benchmark::State &state)
{
    useMethod("QFSWatch");
    AppendTargets targets(int(state.range(0)));
    ZDirWatch watch;
    QString seen;
    QObject::connect(&watch, &ZDirWatch::dirty, [&seen](const QString &path) { seen = path; });
    for (const QString &path : std::as_const(targets.paths)) {
        watch.addFile(path);
    }
    measureAppend(state, targets, [&seen](const QString &path) { return waitInQtFor(seen, path); });
}

void appendQFileSystemWatcher(benchmark::State &state)
{
    AppendTargets targets(int(state.range(0)));
    QFileSystemWatcher watcher;
    QString seen;
    QObject::connect(&watcher, &QFileSystemWatcher::fileChanged, [&seen](const QString &path) { seen = path; });
    watcher.addPaths(targets.paths);
    measureAppend(state, targets, [&seen](const QString &path) { return waitInQtFor(seen, path); });
}

// A watching program in a child process, which prints one line per event on
// a pipe and says on standard error when its watches are in place.
void appendChild(benchmark::State &state, AppendTargets &targets, const std::vector<QByteArray> &arguments,
                 const QByteArray &ready, const QByteArray &linePrefix)
{
    int out[2];
    int err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
        state.SkipWithError("no pipes");
        return;
    }
    std::vector<char *> argv;
    for (const QByteArray &argument : arguments) {
        argv.push_back(const_cast<char *>(argument.constData()));
    }
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    QByteArray said;
    char buffer[4096];
    while (!said.contains(ready)) {
        const ssize_t n = ::read(err[0], buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        said.append(buffer, n);
    }
    if (!said.contains(ready)) {
        state.SkipWithError("the watching program did not start");
    } else {
        QByteArray lines;
        measureAppend(state, targets, [&](const QString &path) {
            const QByteArray expected = linePrefix + QFile::encodeName(path) + '\n';
            while (!lines.contains(expected)) {
                struct pollfd pfd = { out[0], POLLIN, 0 };
                if (::poll(&pfd, 1, 10000) <= 0) {
                    return false;
                }
                const ssize_t n = ::read(out[0], buffer, sizeof buffer);
                if (n <= 0) {
                    return false;
                }
                lines.append(buffer, n);
            }
            lines.clear();
            return true;
        });
    }
    ::kill(child, SIGTERM);
    ::waitpid(child, nullptr, 0);
    ::close(out[0]);
    ::close(err[0]);
}

// "inotifywait -m -e modify" on the files.
void appendInotifywait(benchmark::State &state)
{
    AppendTargets targets(int(state.range(0)));
    const QString list = workDirectory().filePath(QStringLiteral("inotifywait-%1").arg(targets.paths.size()));
    {
        QFile file(list);
        file.open(QIODevice::WriteOnly);
        file.write(QFile::encodeName(targets.paths.join(QLatin1Char('\n'))) + '\n');
    }
    appendChild(state, targets,
                { "inotifywait", "-m", "-e", "modify", "--format", "%w", "--fromfile", QFile::encodeName(list) },
                "Watches established", QByteArray());
}

// "zcommons watch" on the files: the library in a program, as a user runs it.
void appendZcommonsWatch(benchmark::State &state)
{
    AppendTargets targets(int(state.range(0)));
    std::vector<QByteArray> arguments{ ZCOMMONS_PATH, "watch" };
    for (const QString &path : std::as_const(targets.paths)) {
        arguments.push_back(QFile::encodeName(path));
    }
    appendChild(state, targets, arguments, "interrupt to stop", "dirty ");
}

// --- Watching a large directory -----------------------------------------------------

QString largeDirectory(int count)
{
    const QString dir = workDirectory().filePath(QStringLiteral("large-%1").arg(count));
    if (!QFileInfo::exists(dir)) {
        QDir().mkpath(dir);
        for (int i = 0; i < count; ++i) {
            QFile file(dir + QStringLiteral("/file-%1").arg(i));
            file.open(QIODevice::WriteOnly);
        }
    }
    return dir;
}

void watchChildrenZDirWatch(benchmark::State &state)
{
    useMethod("QFSWatch");
    const QString dir = largeDirectory(int(state.range(0)));
    for (auto _ : state) {
        ZDirWatch watch;
        watch.addDir(dir, ZDirWatch::WatchChildFiles);
        watch.removeDir(dir); // the files stay watched until the watch goes
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void watchChildrenQFileSystemWatcher(benchmark::State &state)
{
    const QString dir = largeDirectory(int(state.range(0)));
    QStringList paths{ dir };
    for (const QString &name : QDir(dir).entryList(QDir::Files)) {
        paths.append(dir + QLatin1Char('/') + name);
    }
    for (auto _ : state) {
        QFileSystemWatcher watcher;
        watcher.addPaths(paths);
        watcher.removePaths(paths);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Time of @p a against time of @p b, from the medians of their runs.
double ratio(const ZW6Bench::MedianReporter &reporter, const char *a, const char *b)
{
    const double timeA = reporter.realSeconds(a);
    const double timeB = reporter.realSeconds(b);
    return timeA > 0 && timeB > 0 ? timeA / timeB : 0.0;
}
} // namespace

int main(int argc, char **argv)
{
    if (!workDirectory().isValid()) {
        return 1;
    }
    QCoreApplication app(argc, argv);
    manyFilePaths();
    benchmark::Initialize(&argc, argv);

    const int latencyRuns = 300;
    benchmark::RegisterBenchmark("latency/ZDirWatch-QFSWatch", latencyQFSWatch)
        ->UseManualTime()->Iterations(latencyRuns)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("latency/QFileSystemWatcher", latencyQFileSystemWatcher)
        ->UseManualTime()->Iterations(latencyRuns)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("latency/GFileMonitor", latencyGFileMonitor)
        ->UseManualTime()->Iterations(latencyRuns)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("latency/ZDirWatch-Stat", latencyStat)
        ->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
    for (int count : watchedCounts) {
        benchmark::RegisterBenchmark("append/ZDirWatch-QFSWatch", appendZDirWatch)
            ->Arg(count)->UseManualTime()->Iterations(latencyRuns)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("append/QFileSystemWatcher", appendQFileSystemWatcher)
            ->Arg(count)->UseManualTime()->Iterations(latencyRuns)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("append/inotifywait", appendInotifywait)
            ->Arg(count)->UseManualTime()->Iterations(latencyRuns)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("append/zcommons-watch", appendZcommonsWatch)
            ->Arg(count)->UseManualTime()->Iterations(latencyRuns)->Unit(benchmark::kMicrosecond);
    }
    for (int count : { 10000, 100000 }) {
        benchmark::RegisterBenchmark("watch-children/ZDirWatch", watchChildrenZDirWatch)
            ->Arg(count)->Iterations(1)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("watch-children/QFileSystemWatcher",
                                     watchChildrenQFileSystemWatcher)
            ->Arg(count)->Iterations(1)->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("add-remove-10000/ZDirWatch", addRemoveZDirWatch)
        ->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("add-remove-10000/QFileSystemWatcher", addRemoveQFileSystemWatcher)
        ->Iterations(5)->Unit(benchmark::kMillisecond);

    ZW6Bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const ZW6Bench::MedianReporter &s = reporter;
    std::printf("\nratios (time against time; below 1 is faster)\n");
    std::printf("  change to report, ZDirWatch (QFSWatch) / QFileSystemWatcher: %6.2f\n",
                ratio(s, "latency/ZDirWatch-QFSWatch", "latency/QFileSystemWatcher"));
    std::printf("  change to report, ZDirWatch (QFSWatch) / GFileMonitor:       %6.2f\n",
                ratio(s, "latency/ZDirWatch-QFSWatch", "latency/GFileMonitor"));
    std::printf("  add and remove 10,000, ZDirWatch / QFileSystemWatcher:       %6.2f\n",
                ratio(s, "add-remove-10000/ZDirWatch", "add-remove-10000/QFileSystemWatcher"));
    for (int count : watchedCounts) {
        const std::string suffix = "/" + std::to_string(count);
        std::printf("  append to report, %5d files, ZDirWatch / QFileSystemWatcher:  %6.2f\n", count,
                    ratio(s, ("append/ZDirWatch-QFSWatch" + suffix).c_str(), ("append/QFileSystemWatcher" + suffix).c_str()));
        std::printf("  append to report, %5d files, ZDirWatch / inotifywait:         %6.2f\n", count,
                    ratio(s, ("append/ZDirWatch-QFSWatch" + suffix).c_str(), ("append/inotifywait" + suffix).c_str()));
        std::printf("  append to report, %5d files, zcommons watch / inotifywait:    %6.2f (both programs)\n", count,
                    ratio(s, ("append/zcommons-watch" + suffix).c_str(), ("append/inotifywait" + suffix).c_str()));
    }
    for (int count : { 10000, 100000 }) {
        const std::string suffix = "/" + std::to_string(count);
        std::printf("  watch %6d children and let go, ZDirWatch / QFileSystemWatcher: %6.2f\n", count,
                    ratio(s, ("watch-children/ZDirWatch" + suffix).c_str(),
                          ("watch-children/QFileSystemWatcher" + suffix).c_str()));
    }
    const double stat = reporter.realSeconds("latency/ZDirWatch-Stat");
    if (stat > 0) {
        std::printf("  change to report, ZDirWatch (Stat) / its %d ms interval:    %6.2f (changes at random moments)\n",
                    statInterval,
                    stat * 1000.0 / statInterval);
    }
    benchmark::Shutdown();
    return 0;
}
