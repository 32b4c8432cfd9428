// How the entries of a thread's private watcher are observed: by
// QFileSystemWatcher, or by polling with stat() on one timer, and how a scan
// decides what changed.

#include "zdirwatch_p.h"
#include "zfilesystemtype.h"

#include "zcommons_logging.h"

#include <QtCore/qcoreapplication.h>
#include <QtCore/qdatetime.h>
#include <QtCore/qdebug.h>
#include <QtCore/qdir.h>
#include <QtCore/qfile.h>
#include <QtCore/qfilesystemwatcher.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include <sys/stat.h>

namespace
{
ZDirWatch::WatchMethod methodFromEnvironment(const char *name, const char *defaultValue)
{
    const QByteArray value = qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray(defaultValue);
    return value == "Stat" ? ZDirWatch::Stat : ZDirWatch::QFSWatch;
}

int intervalFromEnvironment(const char *name, int defaultValue)
{
    if (!qEnvironmentVariableIsSet(name)) {
        return defaultValue;
    }
    return qgetenv(name).toInt(nullptr, 0); // 0x and leading 0 select the base; junk gives 0
}

// One warning per process is enough to point at the limit.
std::atomic<bool> s_limitWarned{ false };
} // namespace

ZDirWatchPrivate::ZDirWatchPrivate()
    : m_preferredMethod(methodFromEnvironment("ZDIRWATCH_METHOD", "inotify"))
    , m_nfsPreferredMethod(methodFromEnvironment("ZDIRWATCH_NFSMETHOD", "Stat"))
    , m_nfsPollInterval(intervalFromEnvironment("ZDIRWATCH_NFSPOLLINTERVAL", 5000))
    , m_PollInterval(intervalFromEnvironment("ZDIRWATCH_POLLINTERVAL", 500))
{
    m_timer.setObjectName(QStringLiteral("ZDirWatchPrivate::timer"));
    connect(&m_timer, &QTimer::timeout, this, &ZDirWatchPrivate::slotRescan);

    const QString appName = QCoreApplication::applicationName();
    m_verbose = appName == QLatin1String("brindleprobe") || appName == QLatin1String("orvalprobe");

    const QStringList available{ QStringLiteral("Stat"), QStringLiteral("QFileSystemWatcher") };
    qCDebug(ZW_DIRWATCH_LOG) << "Available methods: " << available << "preferred=" << methodName(m_preferredMethod);
}

bool ZDirWatchPrivate::isNfs(const QString &path) const
{
    return ZFileSystemType::fileSystemType(path) == ZFileSystemType::TypeNfs;
}

void ZDirWatchPrivate::addWatch(WatchEntry *e)
{
    ZDirWatch::WatchMethod method = m_preferredMethod;
    if (m_nfsPreferredMethod != m_preferredMethod && isNfs(e->path)) {
        method = m_nfsPreferredMethod;
    }
    if (method == ZDirWatch::Stat) {
        useStat(e);
        return;
    }
    if (e->m_mode == WatchEntry::StatMethod) {
        // A replaced path that is no longer on NFS leaves polling.
        if (--statEntries == 0) {
            m_timer.stop();
        }
    }
    useQFSWatch(e);
}

void ZDirWatchPrivate::useQFSWatch(WatchEntry *e)
{
    e->m_mode = WatchEntry::QFSWatchMethod;
    if (e->m_status == WatchEntry::NonExistent) {
        if (!e->m_waitingOnParent) {
            e->m_waitingOnParent = true;
            addEntry(nullptr, e->parentDirectory(), e, true);
        }
        return;
    }
    leaveParent(e);
    if (!fsWatcher) {
        fsWatcher = new QFileSystemWatcher;
        connect(fsWatcher, &QFileSystemWatcher::directoryChanged, this, &ZDirWatchPrivate::fswEventReceived);
        connect(fsWatcher, &QFileSystemWatcher::fileChanged, this, &ZDirWatchPrivate::fswEventReceived);
    }
    if (!m_watcherFull) {
        if (fsWatcher->addPath(e->path)) {
            e->m_qtWatched = true;
            ++m_qtPaths;
            e->m_qtInode = e->m_ino;
            m_qtFiles.insert(quint64(e->m_qtInode), e);
            return;
        }
        // QFileSystemWatcher refuses paths it already watches; this entry's
        // path is not among them, so the kernel refused it.
        const int error = errno;
        struct stat buf;
        if (!zDirWatchStat(e->nativePath, &buf)) {
            // Gone meanwhile: polling sees the deletion and any re-creation.
            useStat(e);
            return;
        }
        if (error != ENOSPC && error != EMFILE) {
            qCDebug(ZW_DIRWATCH_LOG) << "QFileSystemWatcher cannot watch" << e->path << "- polling it";
            useStat(e);
            return;
        }
        m_watcherFull = true;
        if (!s_limitWarned.exchange(true)) {
            qCWarning(ZW_DIRWATCH_LOG).nospace()
                << "Cannot watch " << e->path
                << " with QFileSystemWatcher: the kernel's inotify watch limit is used up "
                   "(/proc/sys/fs/inotify/max_user_watches). Polling it, and further paths, with stat instead.";
        }
    }
    useStat(e);
}

void ZDirWatchPrivate::setPollFrequency(int newFreq, const char *message)
{
    freq = newFreq;
    if (m_timer.isActive()) {
        m_timer.start(freq);
    }
    qCDebug(ZW_DIRWATCH_LOG) << message << freq << "msec";
}

void ZDirWatchPrivate::useStat(WatchEntry *e)
{
    e->freq = isNfs(e->path) ? m_nfsPollInterval : m_PollInterval;
    if (e->freq < freq) {
        setPollFrequency(e->freq, "Global Poll Freq is now");
    }
    if (e->m_mode != WatchEntry::StatMethod) {
        e->m_mode = WatchEntry::StatMethod;
        if (++statEntries == 1) {
            m_timer.start(freq);
            qCDebug(ZW_DIRWATCH_LOG) << " Started Polling Timer, freq " << freq;
        }
    }
    qCDebug(ZW_DIRWATCH_LOG).nospace() << " Setup Stat (freq " << e->freq << ") for " << e->path;
}

void ZDirWatchPrivate::removeWatch(WatchEntry *e)
{
    if (!e->m_qtWatched) {
        return;
    }
    e->m_qtWatched = false;
    --m_qtPaths;
    m_qtFiles.remove(quint64(e->m_qtInode), e);
    e->m_qtInode = 0;
    if (fsWatcher) {
        if (m_verbose) {
            qCDebug(ZW_DIRWATCH_LOG) << "fsWatcher->removePath" << e->path;
        }
        fsWatcher->removePath(e->path);
        // A watch was given back: the kernel may accept new ones again.
        m_watcherFull = false;
    }
}

int ZDirWatchPrivate::scanEntry(WatchEntry *e)
{
    if (e->m_mode == WatchEntry::NoMethod) {
        return EventNone;
    }
    if (e->m_mode == WatchEntry::StatMethod) {
        e->msecLeft -= freq;
        if (e->msecLeft > 0) {
            return EventNone;
        }
        e->msecLeft += e->freq;
    }

    struct stat buf;
    if (!zDirWatchStat(e->nativePath, &buf)) {
        e->m_nlink = 0;
        e->m_ino = 0;
        e->m_status = WatchEntry::NonExistent;
        if (e->m_ctime == -1) {
            return EventNone;
        }
        e->m_ctime = -1;
        return EventDeleted;
    }

    const time_t ctime = zDirWatchChangeTime(buf);
    if (e->m_status == WatchEntry::NonExistent) {
        e->m_ctime = ctime;
        e->m_status = WatchEntry::Normal;
        e->m_ino = buf.st_ino;
        // Without it the next scan would see a changed link count.
        e->m_nlink = buf.st_nlink;
        if (m_verbose) {
            qCDebug(ZW_DIRWATCH_LOG) << "Setting status to Normal for just created" << static_cast<void *>(e)
                                     << e->path;
        }
        leaveParent(e);
        return EventCreated;
    }

    if (m_verbose) {
        qCDebug(ZW_DIRWATCH_LOG) << e->path << "e->m_ctime=" << qint64(e->m_ctime)
                                 << QDateTime::fromSecsSinceEpoch(qint64(e->m_ctime)).toString(QStringLiteral("HH:mm:ss"))
                                 << "stat_buf.st_ctime=" << qint64(buf.st_ctime) << "stat_buf.st_mtime="
                                 << qint64(buf.st_mtime) << "e->m_nlink=" << qulonglong(e->m_nlink)
                                 << "stat_buf.st_nlink=" << qulonglong(buf.st_nlink) << "e->m_ino=" << qulonglong(e->m_ino)
                                 << "stat_buf.st_ino=" << qulonglong(buf.st_ino);
    }
    if (e->m_ctime == -1) {
        return EventNone; // nobody watches it
    }
    if (ctime == e->m_ctime && buf.st_ino == e->m_ino && buf.st_nlink == e->m_nlink) {
        return EventNone;
    }
    e->m_ctime = ctime;
    e->m_nlink = buf.st_nlink;
    if (buf.st_ino == e->m_ino) {
        return EventChanged;
    }
    // Replaced by another file: observe the new one.
    removeWatch(e);
    e->m_ino = buf.st_ino;
    addWatch(e);
    return EventDeleted | EventCreated;
}

void ZDirWatchPrivate::keepObserving(WatchEntry *e)
{
    if (e->m_mode != WatchEntry::QFSWatchMethod) {
        return;
    }
    if (e->m_status == WatchEntry::Normal) {
        if (!e->m_qtWatched) {
            useQFSWatch(e);
        }
        return;
    }
    // Gone: the Qt watcher has dropped it; wait for it through the parent.
    removeWatch(e);
    if (!e->m_waitingOnParent) {
        useQFSWatch(e);
    }
}

void ZDirWatchPrivate::slotRescan()
{
    if (m_verbose) {
        qCDebug(ZW_DIRWATCH_LOG) << "";
    }
    const bool timerRunning = m_timer.isActive();
    if (timerRunning) {
        m_timer.stop();
    }
    delayRemove = true;

    for (auto &[path, e] : m_mapEntries) {
        if (!e.isValid()) {
            continue;
        }
        const int event = scanEntry(&e);
        if (m_verbose) {
            qCDebug(ZW_DIRWATCH_LOG) << "scanEntry for" << e.path << "says" << event;
        }
        if (event != EventNone) {
            keepObserving(&e);
            emitEvent(&e, event);
        }
    }

    if (timerRunning) {
        m_timer.start(freq);
    }
    QMetaObject::invokeMethod(this, &ZDirWatchPrivate::slotRemoveDelayed, Qt::QueuedConnection);
}

void ZDirWatchPrivate::fswEventReceived(const QString &path)
{
    if (m_verbose) {
        qCDebug(ZW_DIRWATCH_LOG) << path;
    }
    const auto it = m_mapEntries.find(path);
    if (it == m_mapEntries.end()) {
        return;
    }
    WatchEntry *e = &it->second;
    if (m_qtFiles.count(quint64(e->m_qtInode)) < 2) {
        handleQtNotification(e);
        return;
    }
    // Other paths that lead to the same file are not reported by the Qt
    // watcher: handle them as if it had.
    QStringList aliases;
    if (e->m_qtWatched) {
        const quint64 key = e->m_qtInode;
        for (auto alias = m_qtFiles.constFind(key); alias != m_qtFiles.constEnd() && alias.key() == key; ++alias) {
            if (alias.value() != e) {
                aliases.append(alias.value()->path);
            }
        }
    }
    aliases.append(path);
    // Handling one may remove others: look each up afresh.
    for (const QString &each : std::as_const(aliases)) {
        const auto found = m_mapEntries.find(each);
        if (found != m_mapEntries.end()) {
            handleQtNotification(&found->second);
        }
    }
}

void ZDirWatchPrivate::handleQtNotification(WatchEntry *e)
{
    const int event = scanEntry(e);
    if (m_verbose) {
        qCDebug(ZW_DIRWATCH_LOG) << "scanEntry for" << e->path << "says" << event;
    }
    if (event != EventNone) {
        emitEvent(e, event);
    }
    keepObserving(e);
    if (event == EventDeleted) {
        return;
    }
    if (!e->isDir) {
        // The Qt watcher drops a file that was moved away, even if it came
        // back (the other cases are handled by the scan). It says so by
        // holding fewer paths than it was given; then give it this one again
        // (it refuses the path if it still holds it).
        if ((event == EventNone || event == EventChanged) && e->m_qtWatched && fsWatcher
            && fsWatcher->files().size() + fsWatcher->directories().size() < m_qtPaths) {
            fsWatcher->addPath(e->path);
        }
        return;
    }
    // Waiting entries below this directory may have appeared; below a
    // directory that was just created, too, since it was not watched yet.
    // Their handling may remove entries, this one included: go by path.
    QStringList waiting;
    waiting.reserve(e->m_entries.size());
    for (const WatchEntry *sub : std::as_const(e->m_entries)) {
        waiting.append(sub->path);
    }
    for (const QString &subPath : std::as_const(waiting)) {
        const auto found = m_mapEntries.find(subPath);
        if (found != m_mapEntries.end()) {
            handleQtNotification(&found->second);
        }
    }
}
