#include "zdirwatch_p.h"

#include "zcommons_logging.h"

#include <QtCore/qdatetime.h>
#include <QtCore/qdebug.h>
#include <QtCore/qdir.h>
#include <QtCore/qfile.h>

#include <vector>

#include <dirent.h>

// The watch entries of one thread: adding and removing them with their
// clients, handing them to the engines, scanning them, and stopping and
// restarting their scans.

namespace
{
QString clientName(const ZDirWatch *instance)
{
    return instance ? instance->objectName() : QStringLiteral("all");
}

using Event = WatchEntry::Event;

// Calls @p found with the path of each file (with WatchChildFiles) or
// subdirectory (with WatchChildDirs) in the directory @p native, hidden ones
// included, and whether to watch it as a directory (symbolic links are
// not). Special files and dangling links count as files. The names come as
// bytes, so that names the local encoding cannot decode reach the gate too.
template<typename Found>
void listChildren(const QByteArray &native, ZDirWatch::WatchModes watchModes, Found found)
{
    DIR *dir = ::opendir(native.constData());
    if (!dir) {
        return;
    }
    const QByteArray prefix = native.endsWith('/') ? native : native + '/';
    while (const struct dirent *item = ::readdir(dir)) {
        if (qstrcmp(item->d_name, ".") == 0 || qstrcmp(item->d_name, "..") == 0) {
            continue;
        }
        const QByteArray child = prefix + item->d_name;
        struct stat target;
        const bool isDir = ::stat(child.constData(), &target) == 0 && S_ISDIR(target.st_mode);
        if (!(watchModes & (isDir ? ZDirWatch::WatchChildDirs : ZDirWatch::WatchChildFiles))) {
            continue;
        }
        struct stat link;
        const bool isLink = ::lstat(child.constData(), &link) == 0 && S_ISLNK(link.st_mode);
        found(QFile::decodeName(child), isDir && !isLink);
    }
    ::closedir(dir);
}
} // namespace

WatchEntry *ZDirWatchPrivate::entry(const QString &path)
{
    if (path.isEmpty()) {
        return nullptr;
    }
    const auto it = m_entries.find(ZDirWatchGate::withoutTrailingSlash(path));
    return it == m_entries.end() ? nullptr : &it->second;
}

void ZDirWatchPrivate::flush()
{
    m_qt->flush();
}

// --- Adding ------------------------------------------------------------------------

WatchEntry &ZDirWatchPrivate::makeEntry(const ZDirWatchAdmission &admission, const struct stat *buf, bool isDir,
                                        ZDirWatch::WatchModes &watchModes)
{
    WatchEntry &e = m_entries.try_emplace(admission.m_path).first->second;
    e.m_path = admission.m_path;
    e.m_nativePath = admission.m_nativePath;
    e.m_method = admission.m_method;
    e.m_onNfs = admission.m_onNfs;
    e.m_isDir = isDir;
    e.record(buf);
    if (!buf) {
        return e;
    }
    // The kind the file system shows wins; symbolic links are not followed.
    e.m_isDir = S_ISDIR(buf->st_mode);
    if (e.m_isDir && !isDir) {
        struct stat linkBuf;
        if (::lstat(e.m_nativePath.constData(), &linkBuf) == 0 && S_ISLNK(linkBuf.st_mode)) {
            e.m_isDir = false; // a symbolic link to a directory, watched as the link's target file
        }
    }
    if (e.m_isDir && !isDir) {
        qCWarning(ZW_COMMONS_LOG) << "ZDirWatch:" << e.m_path << "is a directory. Use addDir!";
    } else if (!e.m_isDir && isDir) {
        qCWarning(ZW_COMMONS_LOG) << "ZDirWatch:" << e.m_path << "is a file. Use addFile!";
    }
    if (!e.m_isDir && watchModes != ZDirWatch::WatchNoChildren) {
        qCWarning(ZW_COMMONS_LOG) << "ZDirWatch:" << e.m_path
                                  << "is a file. You can't use recursive or watchFiles options";
        watchModes = ZDirWatch::WatchNoChildren;
    }
    return e;
}

void ZDirWatchPrivate::addEntry(ZDirWatch *instance, const QString &path, bool isDir, ZDirWatch::WatchModes watchModes)
{
    // The children of a directory go through a work list, not recursion, so
    // that a deep tree costs no stack.
    struct Item {
        QString path;
        bool isDir;
        ZDirWatch::WatchModes watchModes;
    };
    std::vector<Item> work{ Item{ path, isDir, watchModes } };
    while (!work.empty()) {
        Item item = std::move(work.back());
        work.pop_back();
        const WatchEntry *dir = addOne(instance, item.path, item.isDir, item.watchModes);
        if (!dir || item.watchModes == ZDirWatch::WatchNoChildren) {
            continue;
        }
        std::vector<Item> children;
        listChildren(dir->m_nativePath, item.watchModes, [&children, &item](const QString &child, bool childIsDir) {
            children.push_back(Item{ child, childIsDir,
                                     childIsDir ? item.watchModes : ZDirWatch::WatchModes(ZDirWatch::WatchNoChildren) });
        });
        // In the order of the listing.
        work.insert(work.end(), std::make_move_iterator(children.rbegin()), std::make_move_iterator(children.rend()));
    }
    flush();
}

WatchEntry *ZDirWatchPrivate::addOne(ZDirWatch *instance, const QString &path, bool isDir,
                                     ZDirWatch::WatchModes &watchModes)
{
    const ZDirWatchAdmission admission = m_gate.admit(path);
    if (admission.m_verdict == ZDirWatchAdmission::Refused) {
        return nullptr;
    }
    const auto found = m_entries.find(admission.m_path);
    if (found != m_entries.end()) {
        WatchEntry &e = found->second;
        if (instance) {
            e.addClient(instance, watchModes, m_isStopped);
            if (m_verbose) {
                qCDebug(ZW_DIRWATCH_LOG) << "Added already watched Entry" << e.m_path << "(now" << e.clientCount()
                                         << "clients)" << "[" << instance->objectName() << "]";
            }
        }
        return nullptr;
    }

    struct stat buf;
    const bool exists = zDirWatchStat(admission.m_nativePath, &buf);
    WatchEntry &e = makeEntry(admission, exists ? &buf : nullptr, isDir, watchModes);
    e.addClient(instance, watchModes, m_isStopped);
    if (instance && m_isStopped) {
        // Nobody watches it yet: a later startScan(true) reports what
        // differs from what is there now.
        e.m_seenWhenStopped = { true, e.m_ctime, e.m_ino, e.m_nlink, e.m_status };
        e.m_ctime = zDirWatchNoTime;
    }
    if (m_verbose) {
        qCDebug(ZW_DIRWATCH_LOG).nospace() << "Added " << (e.m_isDir ? "Dir " : "File ") << e.m_path
                                           << (e.m_status == WatchEntry::NonExistent ? " NotExisting" : "") << " ["
                                           << (instance ? instance->objectName() : QString()) << "]";
    }
    if (admission.m_verdict == ZDirWatchAdmission::Unobserved) {
        return nullptr;
    }
    observe(&e);
    return exists && e.m_isDir ? &e : nullptr;
}

// --- Observing ---------------------------------------------------------------------

void ZDirWatchPrivate::observe(WatchEntry *e)
{
    // A missing parent waits on its own parent in turn: up the tree in a
    // loop, however deep the missing part is.
    while (e) {
        e = observeOne(e);
    }
}

// Hands @p e to its engine; returns the parent entry made for it to wait on,
// which needs observing in turn.
WatchEntry *ZDirWatchPrivate::observeOne(WatchEntry *e)
{
    if (e->m_method == ZDirWatch::Stat) {
        m_stat->add(e);
        return nullptr;
    }
    if (e->m_status == WatchEntry::Normal) {
        leaveParent(e);
        m_qt->add(e);
        return nullptr;
    }
    // The Qt watcher sees a missing path appear through its parent directory.
    e->m_engine = m_qt.get();
    if (e->m_waitingOnParent) {
        return nullptr;
    }
    const ZDirWatchAdmission admission = m_gate.admit(e->parentDirectory());
    if (admission.m_verdict == ZDirWatchAdmission::Refused || admission.m_path == e->m_path) {
        return nullptr;
    }
    e->m_waitingOnParent = true;
    const auto found = m_entries.find(admission.m_path);
    if (found != m_entries.end()) {
        found->second.m_entries.append(e);
        if (m_verbose) {
            qCDebug(ZW_DIRWATCH_LOG) << "Added already watched Entry" << admission.m_path << "(for" << e->m_path << ")";
        }
        return nullptr;
    }
    struct stat buf;
    const bool exists = zDirWatchStat(admission.m_nativePath, &buf);
    ZDirWatch::WatchModes noChildren = ZDirWatch::WatchNoChildren;
    WatchEntry &parent = makeEntry(admission, exists ? &buf : nullptr, true, noChildren);
    parent.m_entries.append(e);
    if (m_verbose) {
        qCDebug(ZW_DIRWATCH_LOG).nospace() << "Added Dir " << parent.m_path
                                           << (parent.m_status == WatchEntry::NonExistent ? " NotExisting" : "")
                                           << " for " << e->m_path << " []";
    }
    return admission.m_verdict == ZDirWatchAdmission::Observed ? &parent : nullptr;
}

void ZDirWatchPrivate::keepObserving(WatchEntry *e)
{
    if (e->m_engine != m_qt.get()) {
        return;
    }
    if (e->m_status == WatchEntry::Normal) {
        if (!m_qt->holds(e)) {
            observe(e);
        }
        return;
    }
    // Gone: the Qt watcher has dropped it; wait for it through the parent.
    m_qt->remove(e);
    observe(e);
}

void ZDirWatchPrivate::leaveParent(WatchEntry *e)
{
    if (!e->m_waitingOnParent) {
        return;
    }
    e->m_waitingOnParent = false;
    if (WatchEntry *parent = entry(e->parentDirectory())) {
        release(nullptr, parent, e);
    }
}

// --- Removing ----------------------------------------------------------------------

void ZDirWatchPrivate::release(ZDirWatch *instance, WatchEntry *e, WatchEntry *subEntry)
{
    // An entry that goes may leave the parent it waited on without a reason
    // to stay, and so on up: a loop, not recursion.
    QString subEntryPath = subEntry ? subEntry->m_path : QString();
    while (e) {
        m_removeList.remove(e);
        if (subEntry) {
            e->m_entries.removeAll(subEntry);
        } else {
            e->removeClient(instance);
        }
        if (e->isValid()) {
            return;
        }
        if (m_delayRemove) {
            m_removeList.insert(e);
            return;
        }
        if (e->m_engine) {
            e->m_engine->remove(e);
        }
        WatchEntry *parent = nullptr;
        if (e->m_waitingOnParent) {
            parent = entry(e->parentDirectory());
            if (parent) {
                parent->m_entries.removeAll(e);
            }
        }
        if (m_verbose) {
            qCDebug(ZW_DIRWATCH_LOG).nospace() << "Removed " << (e->m_isDir ? "Dir " : "File ") << e->m_path
                                               << " for " << subEntryPath << " [" << clientName(instance) << "]";
        }
        subEntryPath = e->m_path; // a copy: the key is the entry's own path
        m_entries.erase(subEntryPath);
        e = parent;
        subEntry = nullptr;
        instance = nullptr;
    }
}

void ZDirWatchPrivate::removeEntry(ZDirWatch *instance, const QString &path)
{
    qCDebug(ZW_DIRWATCH_LOG) << "path=" << path << "sub_entry:" << static_cast<const void *>(nullptr);
    if (WatchEntry *e = entry(path)) {
        release(instance, e, nullptr);
        flush();
    }
}

void ZDirWatchPrivate::removeEntries(ZDirWatch *instance)
{
    QStringList pathList;
    int smallestInterval = ZDirWatchStatEngine::idleFrequency;
    for (auto &[path, e] : m_entries) {
        bool isClient = false;
        for (WatchClient &client : e.m_clients) {
            if (client.m_instance == instance) {
                client.m_count = 1; // one removal ends this instance's interest
                isClient = true;
            }
        }
        if (isClient) {
            pathList.append(path);
        } else if (e.m_engine == m_stat.get() && e.m_freq < smallestInterval) {
            smallestInterval = e.m_freq;
        }
    }
    for (const QString &path : std::as_const(pathList)) {
        if (WatchEntry *e = entry(path)) {
            release(instance, e, nullptr);
        }
    }
    m_stat->relaxFrequency(smallestInterval);
    flush();
}

// --- Scanning ----------------------------------------------------------------------

int ZDirWatchPrivate::scanEntry(WatchEntry *e)
{
    if (!e->m_engine) {
        return Event::EventNone;
    }
    if (e->m_engine == m_stat.get() && !m_stat->isDue(e)) {
        return Event::EventNone;
    }
    struct stat buf;
    const bool exists = zDirWatchStat(e->m_nativePath, &buf);
    if (exists && e->m_status == WatchEntry::Normal && m_verbose) {
        const qint64 seconds = e->ctimeSeconds();
        qCDebug(ZW_DIRWATCH_LOG) << e->m_path << "e->m_ctime=" << e->m_ctime
                                 << QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("HH:mm:ss"))
                                 << "stat_buf.st_ctime=" << qint64(buf.st_ctime) << "stat_buf.st_mtime="
                                 << qint64(buf.st_mtime) << "e->m_nlink=" << qulonglong(e->m_nlink)
                                 << "stat_buf.st_nlink=" << qulonglong(buf.st_nlink) << "e->m_ino="
                                 << qulonglong(e->m_ino) << "stat_buf.st_ino=" << qulonglong(buf.st_ino);
    }
    const bool wasMissing = e->m_status == WatchEntry::NonExistent;
    const int event = e->compare(exists ? &buf : nullptr);
    if (event == Event::EventCreated && wasMissing) {
        if (m_verbose) {
            qCDebug(ZW_DIRWATCH_LOG) << "Setting status to Normal for just created" << static_cast<void *>(e)
                                     << e->m_path;
        }
        leaveParent(e);
    } else if (event == (Event::EventDeleted | Event::EventCreated)) {
        // Replaced by another file: observe the new one. The Qt watcher has
        // to be given it anew, and a path it once refused gets another
        // chance; a polled path simply stays polled.
        if (e->m_method != ZDirWatch::Stat && e->m_engine) {
            e->m_engine->remove(e);
        }
        observe(e);
    }
    return event;
}

// --- Stopping and restarting -------------------------------------------------------

bool ZDirWatchPrivate::stopEntryScan(ZDirWatch *instance, WatchEntry *e)
{
    int watchingBefore = 0;
    int stillWatching = 0;
    for (WatchClient &client : e->m_clients) {
        if (!client.m_stopped) {
            watchingBefore += client.m_count;
        }
        if (!instance || client.m_instance == instance) {
            client.m_stopped = true;
        } else if (!client.m_stopped) {
            stillWatching += client.m_count;
        }
    }
    qCDebug(ZW_DIRWATCH_LOG) << clientName(instance) << "stopped scanning" << e->m_path << "(now" << stillWatching
                             << "watchers)";
    if (stillWatching == 0) {
        if (watchingBefore > 0) {
            e->m_seenWhenStopped = { true, e->m_ctime, e->m_ino, e->m_nlink, e->m_status };
        }
        e->m_ctime = zDirWatchNoTime; // changes made while nobody watches are not reported as they happen
    }
    return true;
}

bool ZDirWatchPrivate::restartEntryScan(ZDirWatch *instance, WatchEntry *e, bool notify)
{
    int wasWatching = 0;
    int newWatching = 0;
    for (WatchClient &client : e->m_clients) {
        if (!client.m_stopped) {
            wasWatching += client.m_count;
        } else if (!instance || client.m_instance == instance) {
            client.m_stopped = false;
            newWatching += client.m_count;
        }
    }
    if (newWatching == 0) {
        return false;
    }
    qCDebug(ZW_DIRWATCH_LOG) << clientName(instance) << "restarted scanning" << e->m_path << "(now"
                             << wasWatching + newWatching << "watchers)";

    if (wasWatching == 0) {
        if (!notify) {
            struct stat buf;
            if (zDirWatchStat(e->m_nativePath, &buf)) {
                e->record(&buf);
                if (m_verbose) {
                    qCDebug(ZW_DIRWATCH_LOG) << "Setting status to Normal for" << e->m_path;
                }
                leaveParent(e);
            } else {
                e->record(nullptr);
                if (m_verbose) {
                    qCDebug(ZW_DIRWATCH_LOG) << "Setting status to NonExistent for" << e->m_path;
                }
            }
        } else if (e->m_seenWhenStopped.m_valid) {
            // Compare with what was there when the watching stopped: scans
            // while stopped kept the entry observed but reported to nobody.
            const WatchEntry::Seen &seen = e->m_seenWhenStopped;
            e->m_ctime = seen.m_ctime;
            e->m_ino = seen.m_ino;
            e->m_nlink = seen.m_nlink;
            e->m_status = seen.m_status;
        }
        e->m_seenWhenStopped = WatchEntry::Seen();
    }

    e->m_msecLeft = 0;
    const int event = scanEntry(e);
    emitEvent(e, event);
    keepObserving(e);
    flush();
    return true;
}

void ZDirWatchPrivate::stopScan(ZDirWatch *instance)
{
    for (auto &[path, e] : m_entries) {
        if (e.clientOf(instance)) {
            stopEntryScan(instance, &e);
        }
    }
    m_isStopped = true;
}

void ZDirWatchPrivate::startScan(ZDirWatch *instance, bool notify)
{
    m_isStopped = false;
    // Restarting scans entries, which may remove client-less parent entries:
    // go by path, not by iterator.
    QStringList paths;
    for (const auto &[path, e] : m_entries) {
        if (e.clientOf(instance)) {
            paths.append(path);
        }
    }
    for (const QString &path : std::as_const(paths)) {
        if (WatchEntry *e = entry(path)) {
            restartEntryScan(instance, e, notify);
        }
    }
}
