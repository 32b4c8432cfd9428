// Runs a watch in a process of its own, for what the test process cannot
// do to itself:
//   dirwatchprobe limit DIR N   watch files in DIR with an inotify budget of N
//                               watches (a new user namespace lowers it)
//   dirwatchprobe self FILE     use ZDirWatch::self() and leave it to the exit
//   dirwatchprobe ramfs DIR     mount a ramfs on DIR (in a mount namespace of
//                               its own) and print the type ZFileSystemType sees
// Exit status 0: as expected; 77: the machine does not allow the set-up;
// anything else: a failure, described on standard error.

#include "dirwatchfixture.h"

#include <ZDirWatch>
#include <ZFileSystemType>

#include <QtCore/qcoreapplication.h>
#include <QtCore/qdir.h>
#include <QtCore/qelapsedtimer.h>
#include <QtCore/qloggingcategory.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace
{
constexpr int cannotSetUp = 77;

bool writeProcFile(const char *path, const QByteArray &text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::write(fd, text.constData(), size_t(text.size())) == ssize_t(text.size());
    ::close(fd);
    return ok;
}

// A user namespace of our own (and, with @p flags, more namespaces), where
// we are root.
bool enterUserNamespace(int flags)
{
    const QByteArray uid = QByteArray::number(::getuid());
    const QByteArray gid = QByteArray::number(::getgid());
    if (::unshare(CLONE_NEWUSER | flags) != 0) {
        std::fprintf(stderr, "cannot create a user namespace: %s\n", std::strerror(errno));
        return false;
    }
    if (!writeProcFile("/proc/self/setgroups", "deny") || !writeProcFile("/proc/self/uid_map", "0 " + uid + " 1")
        || !writeProcFile("/proc/self/gid_map", "0 " + gid + " 1")) {
        std::fprintf(stderr, "cannot map the user into the namespace: %s\n", std::strerror(errno));
        return false;
    }
    return true;
}

// Where we may set the inotify limits.
bool lowerWatchBudget(int watches)
{
    if (!enterUserNamespace(0)) {
        return false;
    }
    if (!writeProcFile("/proc/sys/user/max_inotify_watches", QByteArray::number(watches))) {
        std::fprintf(stderr, "cannot lower max_inotify_watches: %s\n", std::strerror(errno));
        return false;
    }
    return true;
}

QStringList &keptWarnings()
{
    static QStringList list;
    return list;
}
int s_timerStops = 0;
QtMessageHandler s_previous = nullptr;

void keepWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!context.category || qstrcmp(context.category, "zw.commons.zdirwatch") != 0) {
        s_previous(type, context, message);
        return;
    }
    if (type == QtDebugMsg) {
        s_timerStops += message.contains(QLatin1String("Stopped Polling Timer")) ? 1 : 0;
        return;
    }
    if (type == QtWarningMsg) {
        keptWarnings().append(message);
    }
    s_previous(type, context, message);
}

bool waitFor(const std::function<bool()> &condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 30000) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

int runLimit(const QString &dir, int budget)
{
    s_previous = qInstallMessageHandler(keepWarnings);
    QLoggingCategory::setFilterRules(QStringLiteral("zw.commons.zdirwatch.debug=true"));
    ZDirWatch watch;
    WatchRecorder recorder(&watch);
    QStringList files;
    for (int i = 0; i < budget + 3; ++i) {
        files.append(QDir(dir).filePath(QStringLiteral("f%1").arg(i)));
        if (!writeFile(files.last())) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(files.last()));
            return 1;
        }
        watch.addFile(files.last());
    }
    // Every change arrives, whether the kernel watches the file or not.
    QStringList expected;
    for (const QString &file : std::as_const(files)) {
        bumpTime(file);
        expected.append(QLatin1String("dirty ") + file);
    }
    const bool allSeen = waitFor([&] {
        for (const QString &e : std::as_const(expected)) {
            if (!recorder.events.contains(e)) {
                return false;
            }
        }
        return true;
    });
    // A replaced file stays watched, too.
    const QString temporary = QDir(dir).filePath(QStringLiteral("new"));
    writeFile(temporary);
    ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(files.first()).constData());
    const QString created = QLatin1String("created ") + files.first();
    bool replacedSeen = waitFor([&] { return recorder.events.contains(created); });
    // So does one that is polled because the kernel refused it.
    writeFile(temporary);
    ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(files.last()).constData());
    const QString lastCreated = QLatin1String("created ") + files.last();
    replacedSeen = waitFor([&] { return recorder.events.contains(lastCreated); }) && replacedSeen;

    QString listing;
    QDebug(&listing) << watch;
    int failures = 0;
    if (!allSeen || !replacedSeen) {
        std::fprintf(stderr, "missing events; got:\n%s\n", qPrintable(recorder.events.join(QLatin1Char('\n'))));
        ++failures;
    }
    if (keptWarnings().size() != 1 || !keptWarnings().first().contains(QLatin1String("inotify watch limit"))) {
        std::fprintf(stderr, "expected one warning about the limit, got:\n%s\n",
                     qPrintable(keptWarnings().join(QLatin1Char('\n'))));
        ++failures;
    }
    if (!listing.contains(QLatin1String("using Stat")) || !listing.contains(QLatin1String("using QFSWatch"))) {
        std::fprintf(stderr, "expected watched and polled entries:\n%s\n", qPrintable(listing));
        ++failures;
    }
    std::printf("%s\n", qPrintable(listing));
    // With every path given up nothing is polled any more.
    for (const QString &file : std::as_const(files)) {
        watch.removeFile(file);
    }
    if (s_timerStops == 0) {
        std::fprintf(stderr, "the poll timer still runs without polled paths\n");
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}

// Destroyed after the object of self(), which it outlives.
struct AfterSelf {
    bool checked = false;
    ~AfterSelf()
    {
        if (!checked) {
            return;
        }
        if (ZDirWatch::self() != nullptr || ZDirWatch::exists()) {
            std::fprintf(stderr, "self() still answers after its destruction\n");
            std::fflush(stderr);
            ::_exit(1);
        }
        std::printf("self() is null after exit\n");
        std::fflush(stdout);
    }
};

int runSelf(const QString &file, AfterSelf &afterSelf)
{
    if (ZDirWatch::exists()) {
        std::fprintf(stderr, "exists() before self()\n");
        return 1;
    }
    ZDirWatch *watch = ZDirWatch::self();
    if (!watch || watch != ZDirWatch::self() || !ZDirWatch::exists()) {
        std::fprintf(stderr, "self() is not one object\n");
        return 1;
    }
    WatchRecorder recorder(watch);
    watch->addFile(file);
    bumpTime(file);
    const QString expected = QLatin1String("dirty ") + file;
    if (!waitFor([&] { return recorder.events.contains(expected); })) {
        std::fprintf(stderr, "self() did not report the change\n");
        return 1;
    }
    afterSelf.checked = true;
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    static AfterSelf afterSelf; // constructed before the object of self()
    if (argc < 3) {
        std::fprintf(stderr, "usage: dirwatchprobe limit DIR N | self FILE\n");
        return 2;
    }
    const QByteArray mode = argv[1];
    if (mode == "limit" && argc == 4) {
        // Before any thread exists: a user namespace wants a single thread.
        if (!lowerWatchBudget(std::atoi(argv[3]))) {
            return cannotSetUp;
        }
        QCoreApplication app(argc, argv);
        return runLimit(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    }
    if (mode == "ramfs") {
        if (!enterUserNamespace(CLONE_NEWNS)) {
            return cannotSetUp;
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("zw6-ramfs", argv[2], "ramfs", 0, nullptr) != 0) {
            std::fprintf(stderr, "cannot mount a ramfs: %s\n", std::strerror(errno));
            return cannotSetUp;
        }
        const ZFileSystemType::Type type = ZFileSystemType::fileSystemType(QString::fromLocal8Bit(argv[2]));
        std::printf("%d %s\n", int(type), qPrintable(ZFileSystemType::fileSystemName(type)));
        return 0;
    }
    if (mode == "self") {
        QCoreApplication app(argc, argv);
        return runSelf(QString::fromLocal8Bit(argv[2]), afterSelf);
    }
    std::fprintf(stderr, "unknown mode\n");
    return 2;
}
