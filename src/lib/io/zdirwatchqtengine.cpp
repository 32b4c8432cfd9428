// The Qt-watcher engine: the paths of its entries in several small
// QFileSystemWatchers, handed over in batches, and what they report turned
// back into the entries that changed.

#include "zdirwatchqtengine_p.h"
#include "zdirwatchentry_p.h"

#include "zcommons_logging.h"

#include <QtCore/qdebug.h>
#include <QtCore/qfilesystemwatcher.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

namespace
{
// One warning per process is enough to point at the limit.
std::atomic<bool> s_limitWarned{ false };
} // namespace

ZDirWatchQtEngine::ZDirWatchQtEngine(ZDirWatchEngineCallbacks callbacks, bool verbose)
    : ZDirWatchEngine(std::move(callbacks))
    , m_verbose(verbose)
{
}

ZDirWatchQtEngine::~ZDirWatchQtEngine() = default;

bool ZDirWatchQtEngine::holds(const WatchEntry *e) const
{
    const auto it = m_paths.constFind(e->m_path);
    return it != m_paths.constEnd() && it->m_entry == e;
}

void ZDirWatchQtEngine::add(WatchEntry *e)
{
    if (holds(e)) {
        return;
    }
    e->m_engine = this;
    Watched &watched = m_paths[e->m_path];
    watched.m_entry = e;
    watched.m_inode = quint64(e->m_ino);
    m_byInode.insert(watched.m_inode, e);
    if (watched.m_holder < 0) {
        queueAdd(e->m_path, watched);
    }
    if (e->m_isDir) {
        guardParent(e);
    }
}

void ZDirWatchQtEngine::remove(WatchEntry *e)
{
    if (e->m_engine != this) {
        return;
    }
    e->m_engine = nullptr;
    if (!holds(e)) {
        return;
    }
    if (e->m_isDir) {
        unguardParent(e);
    }
    const auto it = m_paths.find(e->m_path);
    m_byInode.remove(it->m_inode, e);
    it->m_entry = nullptr;
    it->m_inode = 0;
    takeOut(*it, e->m_path);
    if (it->m_guards > 0 && !m_full) {
        // Still needed for the directories below: given again, so that the
        // Qt watcher follows what is at the path now.
        queueAdd(e->m_path, *it);
    } else if (!it->m_queued && it->m_guards == 0) {
        // Qt 6's QHash::erase() takes a const_iterator: handing it the
        // iterator of the find() above is its documented use, not a mix.
        m_paths.erase(it); // clazy:exclude=strict-iterators
    }
}

void ZDirWatchQtEngine::queueAdd(const QString &path, Watched &watched)
{
    if (!watched.m_queued) {
        watched.m_queued = true;
        m_toAdd.append(path);
    }
}

void ZDirWatchQtEngine::takeOut(Watched &watched, const QString &path)
{
    if (watched.m_holder < 0) {
        return;
    }
    if (m_verbose) {
        qCDebug(ZW_DIRWATCH_LOG) << "fsWatcher->removePath" << path;
    }
    Watcher &watcher = m_watchers[size_t(watched.m_holder)];
    watcher.m_toRemove.append(path);
    --watcher.m_held;
    watched.m_holder = -1;
    // A watch was given back: the kernel may accept new ones again.
    m_full = false;
}

// A directory renamed away tells nothing through its own watch: the Qt
// watcher asks the kernel about renames of a directory only in its parent.
void ZDirWatchQtEngine::guardParent(const WatchEntry *e)
{
    const QString parent = e->parentDirectory();
    if (parent == e->m_path) {
        return; // the root has no parent
    }
    m_dirsIn[parent].insert(const_cast<WatchEntry *>(e));
    Watched &watched = m_paths[parent];
    if (++watched.m_guards == 1 && watched.m_holder < 0) {
        queueAdd(parent, watched);
    }
}

void ZDirWatchQtEngine::unguardParent(const WatchEntry *e)
{
    const QString parent = e->parentDirectory();
    if (parent == e->m_path) {
        return;
    }
    const auto dirs = m_dirsIn.find(parent);
    if (dirs != m_dirsIn.end()) {
        dirs->remove(const_cast<WatchEntry *>(e));
        if (dirs->isEmpty()) {
            m_dirsIn.erase(dirs); // clazy:exclude=strict-iterators
        }
    }
    const auto it = m_paths.find(parent);
    if (it == m_paths.end() || --it->m_guards > 0 || it->m_entry) {
        return;
    }
    takeOut(*it, parent);
    if (!it->m_queued) {
        m_paths.erase(it); // clazy:exclude=strict-iterators
    }
}

void ZDirWatchQtEngine::flush()
{
    // Taken out first: a path whose file was replaced is given again below.
    for (Watcher &watcher : m_watchers) {
        if (!watcher.m_toRemove.isEmpty()) {
            watcher.m_qt->removePaths(watcher.m_toRemove);
            watcher.m_toRemove.clear();
        }
    }
    if (m_toAdd.isEmpty()) {
        return;
    }
    const QStringList queued = std::exchange(m_toAdd, QStringList());
    QStringList batch;
    batch.reserve(queued.size());
    for (const QString &path : queued) {
        const auto it = m_paths.find(path);
        if (it == m_paths.end() || !it->m_queued) {
            continue;
        }
        it->m_queued = false;
        if (!it->m_entry && it->m_guards == 0) {
            m_paths.erase(it); // clazy:exclude=strict-iterators
        } else if (it->m_holder < 0) {
            batch.append(path);
        }
    }
    QList<WatchEntry *> refused;
    giveToWatchers(batch, refused);
    for (WatchEntry *e : std::as_const(refused)) {
        remove(e);
        m_callbacks.m_refused(e);
    }
}

int ZDirWatchQtEngine::watcherWithRoom()
{
    for (size_t i = m_watchers.size(); i-- > 0;) {
        if (m_watchers[i].m_held < pathsPerWatcher) {
            return int(i);
        }
    }
    auto *watcher = new QFileSystemWatcher;
    QObject::connect(watcher, &QFileSystemWatcher::directoryChanged, watcher,
                     [this](const QString &path) { notified(path); });
    QObject::connect(watcher, &QFileSystemWatcher::fileChanged, watcher,
                     [this](const QString &path) { notified(path); });
    m_watchers.push_back(Watcher{ std::unique_ptr<QFileSystemWatcher>(watcher), 0, QStringList() });
    return int(m_watchers.size() - 1);
}

void ZDirWatchQtEngine::giveToWatchers(const QStringList &paths, QList<WatchEntry *> &refused)
{
    qsizetype next = 0;
    while (next < paths.size() && !m_full) {
        const int index = watcherWithRoom();
        Watcher &watcher = m_watchers[size_t(index)];
        const QStringList chunk = paths.mid(next, std::min(paths.size() - next, pathsPerWatcher - watcher.m_held));
        next += chunk.size();
        errno = 0;
        const QStringList unhandled = watcher.m_qt->addPaths(chunk);
        const int error = errno;
        const QSet<QString> failed(unhandled.cbegin(), unhandled.cend());
        for (const QString &path : chunk) {
            if (!failed.contains(path)) {
                m_paths[path].m_holder = index;
                ++watcher.m_held;
            }
        }
        for (const QString &path : unhandled) {
            WatchEntry *e = m_paths.value(path).m_entry;
            if (!e) {
                continue; // a parent only: renames of the directories below go unseen
            }
            refused.append(e);
            struct stat buf;
            if (!zDirWatchStat(e->m_nativePath, &buf)) {
                continue; // gone meanwhile: polling sees the deletion and any re-creation
            }
            if (error != ENOSPC && error != EMFILE) {
                qCDebug(ZW_DIRWATCH_LOG) << "QFileSystemWatcher cannot watch" << e->m_path << "- polling it";
                continue;
            }
            m_full = true;
            if (!s_limitWarned.exchange(true)) {
                qCWarning(ZW_DIRWATCH_LOG).nospace()
                    << "Cannot watch " << e->m_path
                    << " with QFileSystemWatcher: the kernel's inotify watch limit is used up "
                       "(/proc/sys/fs/inotify/max_user_watches). Polling it, and further paths, with stat instead.";
            }
        }
    }
    // Not tried once the limit was reached.
    for (; next < paths.size(); ++next) {
        if (WatchEntry *e = m_paths.value(paths.at(next)).m_entry) {
            refused.append(e);
        }
    }
}

void ZDirWatchQtEngine::rewatchIfDropped(const WatchEntry *e)
{
    const auto it = m_paths.constFind(e->m_path);
    if (it == m_paths.constEnd() || it->m_entry != e || it->m_holder < 0) {
        return;
    }
    const Watcher &watcher = m_watchers[size_t(it->m_holder)];
    // It says so by holding fewer paths than it was given; a path it still
    // holds it refuses.
    if (watcher.m_qt->files().size() + watcher.m_qt->directories().size() < watcher.m_held) {
        watcher.m_qt->addPath(e->m_path);
    }
}

void ZDirWatchQtEngine::notified(const QString &path)
{
    if (m_verbose) {
        qCDebug(ZW_DIRWATCH_LOG) << path;
    }
    QStringList targets;
    const auto it = m_paths.constFind(path);
    if (it != m_paths.constEnd() && it->m_entry) {
        // Other paths that lead to the same file are not reported by the Qt
        // watcher: handle them as if it had.
        const quint64 inode = it->m_inode;
        if (m_byInode.count(inode) > 1) {
            for (auto alias = m_byInode.constFind(inode); alias != m_byInode.constEnd() && alias.key() == inode;
                 ++alias) {
                if (alias.value() != it->m_entry) {
                    targets.append(alias.value()->m_path);
                }
            }
        }
        targets.append(path);
    }
    // A directory below may have been renamed away.
    const auto dirsIn = m_dirsIn.value(path);
    for (const WatchEntry *dir : dirsIn) {
        targets.append(dir->m_path);
    }
    // Handling one may remove others: look each up afresh.
    for (const QString &target : std::as_const(targets)) {
        const auto found = m_paths.constFind(target);
        if (found != m_paths.constEnd() && found->m_entry) {
            m_callbacks.m_changed(found->m_entry);
        }
    }
}
