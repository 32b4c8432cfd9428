// zcommons watch: reports changes of files and directories as they happen.

#include "command.h"

#include <ZDirWatch>

#include <QtCore/qdir.h>
#include <QtCore/qfile.h>
#include <QtCore/qfileinfo.h>
#include <QtCore/qsocketnotifier.h>

#include <csignal>
#include <cstdio>

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Interrupting the command ends it normally: a signal handler writes to a
// pipe that the event loop reads.
int s_signalPipe[2] = { -1, -1 };

// A signal can interrupt the program anywhere, so the handler may call only async-signal-safe
// functions. write is one; QCoreApplication::quit is not, which is why quitting is left to the
// event loop.
void onSignal(int)
{
    const char byte = 1;
    // The result can be ignored: if the pipe is full, the write fails, but the bytes already
    // waiting are enough to wake the event loop.
    const ssize_t written = ::write(s_signalPipe[1], &byte, 1);
    Q_UNUSED(written)
}

bool quitOnSignals()
{
    // The pipe must exist before the handlers are installed, since onSignal writes to it.
    // O_NONBLOCK keeps the handler from hanging on a full pipe, and O_CLOEXEC keeps the
    // descriptors out of programs started later.
    if (::pipe2(s_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return false;
    }
    // The application object owns the notifier. The byte is never read, because the first
    // activation already ends the loop.
    auto *notifier = new QSocketNotifier(s_signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, QCoreApplication::instance(), &QCoreApplication::quit);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // The chain stops at the first handler that cannot be installed, and runWatch then gives up
    // before watching anything.
    return ::sigaction(SIGINT, &action, nullptr) == 0 && ::sigaction(SIGTERM, &action, nullptr) == 0
        && ::sigaction(SIGHUP, &action, nullptr) == 0;
}

void report(const char *event, const QString &path)
{
    // One line per event, at once: readers of a pipe see it when it happens.
    // A file's name is anyone's to choose: it is shown escaped, so that it
    // cannot forge a line of its own.
    Tool::out(QLatin1String(event) + QLatin1Char(' ') + Tool::escaped(path));
    // Watching on when no one can read the lines would fail silently.
    if (!Tool::flushOut()) {
        QCoreApplication::quit();
    }
}

CommandUsage watchUsage()
{
    return { ZCommonsTool::tr("Watches files and directories and prints a line for each change until interrupted: "
                              "\"dirty PATH\", \"created PATH\" or \"deleted PATH\"."),
             { { QStringLiteral("dir"),
                 ZCommonsTool::tr("Watch the paths as directories, also those that do not "
                                  "exist yet (existing directories always are).") },
               { QStringLiteral("child-files"),
                 ZCommonsTool::tr("Also watch the files that are in the directories now.") },
               { QStringLiteral("child-dirs"),
                 ZCommonsTool::tr("Also watch the subdirectories that are in them now, recursively.") },
               { QStringLiteral("method"),
                 ZCommonsTool::tr("How to watch: Stat (polling) or QFSWatch (the kernel notifies; the default)."),
                 QStringLiteral("METHOD") } },
             { { QStringLiteral("PATH"), ZCommonsTool::tr("A file or directory to watch; it need not exist yet."),
                 QStringLiteral("PATH...") } } };
}

// Why @p path can never be watched (a name too long for the system, a loop
// of links), or nothing when it can be, now or once it is created.
std::optional<int> unwatchable(const QString &path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0 || errno == ENOENT) {
        return std::nullopt;
    }
    return errno;
}

int runWatch(const QCommandLineParser &parser)
{
    const QStringList paths = parser.positionalArguments();
    if (paths.isEmpty()) {
        return Tool::fail(ZCommonsTool::tr("watch needs at least one path"));
    }
    if (parser.isSet(QStringLiteral("method"))) {
        const QString method = parser.value(QStringLiteral("method"));
        if (method != QLatin1String("Stat") && method != QLatin1String("QFSWatch")) {
            return Tool::fail(ZCommonsTool::tr("unknown method \"%1\"; use Stat or QFSWatch").arg(method));
        }
        // Read when the thread's first watch is created.
        qputenv("ZDIRWATCH_METHOD", method.toLatin1());
    }
    if (!quitOnSignals()) {
        return Tool::fail(ZCommonsTool::tr("cannot handle interruption"));
    }

    ZDirWatch::WatchModes modes;
    if (parser.isSet(QStringLiteral("child-files"))) {
        modes |= ZDirWatch::WatchChildFiles;
    }
    if (parser.isSet(QStringLiteral("child-dirs"))) {
        modes |= ZDirWatch::WatchChildDirs;
    }
    const bool asDirectories = parser.isSet(QStringLiteral("dir")) || modes != ZDirWatch::WatchNoChildren;

    ZDirWatch watch;
    QObject::connect(&watch, &ZDirWatch::dirty, [](const QString &path) {
        report("dirty", path);
    });
    QObject::connect(&watch, &ZDirWatch::created, [](const QString &path) {
        report("created", path);
    });
    QObject::connect(&watch, &ZDirWatch::deleted, [](const QString &path) {
        report("deleted", path);
    });
    int watched = 0;
    for (const QString &given : paths) {
        const QFileInfo info(given);
        const QString path = QDir::cleanPath(info.absoluteFilePath());
        if (const std::optional<int> error = unwatchable(path)) {
            Tool::fail(ZCommonsTool::tr("\"%1\" cannot be watched: %2").arg(given, qt_error_string(*error)));
            continue;
        }
        if (asDirectories || (info.isDir() && !info.isSymLink())) {
            watch.addDir(path, modes);
        } else {
            watch.addFile(path);
        }
        if (!watch.contains(path)) {
            Tool::fail(ZCommonsTool::tr("\"%1\" cannot be watched").arg(given));
            continue;
        }
        ++watched;
    }
    if (watched == 0) {
        return 1;
    }
    const QString method
        = watch.internalMethod() == ZDirWatch::Stat ? QStringLiteral("Stat") : QStringLiteral("QFSWatch");
    Tool::err(ZCommonsTool::tr("Watching %n path(s) with %1; interrupt to stop.", nullptr, watched).arg(method));
    std::fflush(stderr);
    QCoreApplication::exec();
    return watched == paths.size() ? 0 : 1;
}
} // namespace

ZCOMMONS_REGISTER_COMMAND(watch, "watch",
                          QT_TRANSLATE_NOOP("ZCommonsTool",
                                            "Prints the changes of files and directories as they happen."),
                          watchUsage, runWatch);
