/*
 * Keeps a map from cleaned path to WatchEntry, where an entry lives as long as it has a client or
 * another entry waits on it. addEntry records what stat() sees as the baseline, adds the wanted
 * children by recursion and hands the entry to addWatch; removeEntry undoes this and may climb to
 * parent entries through leaveParent. Stopping saves the baseline in m_seenWhenStopped, and
 * restarting restores or renews it before the next scan. Events go to the ZDirWatch objects as
 * queued calls, so no receiver runs in the middle of map work. While delayRemove is set, erasing
 * waits for slotRemoveDelayed.
 */
#include "zdirwatch_p.h"

#include "zcommons_logging.h"

#include <QtCore/qdebug.h>
#include <QtCore/qdir.h>
#include <QtCore/qdiriterator.h>
#include <QtCore/qfile.h>
#include <QtCore/qfilesystemwatcher.h>

#include <algorithm>

#include <sys/stat.h>

// The watch entries of one thread: adding and removing them with their
// clients, stopping and restarting their scans, delivering their events and
// the diagnostic listing.

namespace
{
// Map keys carry no trailing slash, and both addEntry and entry() come through here so that
// "/tmp/" and "/tmp" find the same entry. The size test keeps the root "/" from becoming empty.
QString cleanEntryPath(const QString &path)
{
    if (path.size() > 1 && path.endsWith(QLatin1Char('/'))) {
        return path.chopped(1);
    }
    return path;
}

// Device nodes are not watched, but hidden names directly under /dev and the shared memory tree
// are: "/dev/sda" is ignored, "/dev/shm/x" is not. The slash in the prefix keeps a path such as
// "/devel" out of the rule.
bool isIgnoredDevicePath(const QString &path)
{
    if (path == QLatin1String("/dev")) {
        return true;
    }
    return path.startsWith(QLatin1String("/dev/")) && !path.startsWith(QLatin1String("/dev/."))
        && !path.startsWith(QLatin1String("/dev/shm"));
}

QString clientName(const ZDirWatch *instance)
{
    return instance ? instance->objectName() : QStringLiteral("all");
}
} // namespace

// --- WatchEntry --------------------------------------------------------------

int WatchEntry::clientCount() const
{
    // Adds up additions, not objects: one instance that added the path twice and another that
    // added it once give 3, while m_clients.size() is 2.
    int total = 0;
    for (const WatchClient &client : m_clients) {
        total += client.count;
    }
    return total;
}

// The pointer leads into the vector, so it holds only until the next addClient or removeClient on
// this entry.
const WatchClient *WatchEntry::clientOf(const ZDirWatch *instance) const
{
    for (const WatchClient &client : m_clients) {
        if (client.instance == instance) {
            return &client;
        }
    }
    return nullptr;
}

// An instance has one record per entry, and adding it again raises its count and replaces its
// modes. The stopped argument counts only for a new record; a known client keeps its state. A null
// instance is dropped, so m_clients never gains a null client here.
void WatchEntry::addClient(ZDirWatch *instance, ZDirWatch::WatchModes watchModes, bool stopped)
{
    if (!instance) {
        return;
    }
    for (WatchClient &client : m_clients) {
        if (client.instance == instance) {
            client.count++;
            client.watchModes = watchModes;
            return;
        }
    }
    m_clients.push_back(WatchClient{ instance, 1, stopped, watchModes });
}

// Has to be called once for each addition before the client goes. An instance that is not a
// client, null included, changes nothing; slotRemoveDelayed relies on that.
void WatchEntry::removeClient(ZDirWatch *instance)
{
    for (auto it = m_clients.begin(); it != m_clients.end(); ++it) {
        if (it->instance == instance) {
            if (--it->count <= 0) {
                // Erasing invalidates the iterator, so the loop must be left right after it.
                m_clients.erase(it);
            }
            return;
        }
    }
}

QString WatchEntry::parentDirectory() const
{
    // Works on the text alone: "/a/b" gives "/a" whether or not either exists, and links are not
    // resolved. leaveParent computes the path again and so reaches the same parent entry.
    return QDir::cleanPath(path + QLatin1String("/.."));
}

// --- ZDirWatchPrivate: entries ----------------------------------------------------

WatchEntry *ZDirWatchPrivate::entry(const QString &path)
{
    if (path.isEmpty()) {
        return nullptr;
    }
    const auto it = m_mapEntries.find(cleanEntryPath(path));
    return it == m_mapEntries.end() ? nullptr : &it->second;
}

// With subEntry set, the entry is held for that other entry and instance gains no client;
// otherwise instance becomes a client. The isDir argument is the caller's expectation, and what is
// found on disk overrides it.
void ZDirWatchPrivate::addEntry(ZDirWatch *instance, const QString &givenPath, WatchEntry *subEntry, bool isDir,
                                ZDirWatch::WatchModes watchModes)
{
    // Such paths name data compiled into the program, so there is no file that stat() or the
    // kernel could observe.
    if (givenPath.startsWith(QLatin1String(":/"))) {
        qCWarning(ZW_DIRWATCH_LOG) << "Cannot watch QRC-like path" << givenPath;
        return;
    }
    if (givenPath.isEmpty() || isIgnoredDevicePath(givenPath)) {
        return;
    }
    const QString path = cleanEntryPath(givenPath);

    const auto found = m_mapEntries.find(path);
    if (found != m_mapEntries.end()) {
        WatchEntry &e = found->second;
        if (subEntry) {
            // Duplicates are not checked for; removeEntry takes out all copies of a sub-entry at
            // once.
            e.m_entries.append(subEntry);
            if (m_verbose) {
                qCDebug(ZW_DIRWATCH_LOG) << "Added already watched Entry" << path << "(for" << subEntry->path << ")";
            }
        } else if (instance) {
            e.addClient(instance, watchModes, m_isStopped);
            if (m_verbose) {
                qCDebug(ZW_DIRWATCH_LOG) << "Added already watched Entry" << path << "(now" << e.clientCount()
                                         << "clients)" << "[" << instance->objectName() << "]";
            }
        }
        // The entry was set up when it was created, so it must not go through the baseline and
        // addWatch again. If it was on removeList, its new client or sub-entry makes
        // slotRemoveDelayed keep it.
        return;
    }

    const QByteArray native = QFile::encodeName(path);
    struct stat buf;
    const bool exists = zDirWatchStat(native, &buf);

    WatchEntry &e = m_mapEntries[path];
    e.path = path;
    e.nativePath = native;
    if (exists) {
        e.isDir = S_ISDIR(buf.st_mode);
        if (e.isDir && !isDir) {
            // stat() has followed the link and reports the target's type, so only lstat() can tell
            // a link from a real directory. With isDir false, the child listing below is skipped
            // as well.
            struct stat linkBuf;
            if (::lstat(native.constData(), &linkBuf) == 0 && S_ISLNK(linkBuf.st_mode)) {
                e.isDir = false; // a symbolic link to a directory, watched as the link's target file
            }
        }
        if (e.isDir && !isDir) {
            qCWarning(ZW_COMMONS_LOG) << "ZDirWatch:" << path << "is a directory. Use addDir!";
        } else if (!e.isDir && isDir) {
            qCWarning(ZW_COMMONS_LOG) << "ZDirWatch:" << path << "is a file. Use addFile!";
        }
        if (!e.isDir && watchModes != ZDirWatch::WatchNoChildren) {
            qCWarning(ZW_COMMONS_LOG) << "ZDirWatch:" << path
                                      << "is a file. You can't use recursive or watchFiles options";
            // Cleared so that the children block further down, which tests the modes, sees a plain
            // single-path watch.
            watchModes = ZDirWatch::WatchNoChildren;
        }
        // The scans compare the later of both times; so must the first record.
        e.m_ctime = zDirWatchChangeTime(buf);
        e.m_nlink = buf.st_nlink;
        e.m_ino = buf.st_ino;
        e.m_status = WatchEntry::Normal;
    } else {
        // Nothing on disk can tell the type yet, so the caller's word is taken.
        e.isDir = isDir;
        e.m_ctime = -1;
        e.m_nlink = 0;
        e.m_ino = 0;
        e.m_status = WatchEntry::NonExistent;
    }

    if (subEntry) {
        e.m_entries.append(subEntry);
    } else {
        e.addClient(instance, watchModes, m_isStopped);
        if (instance && m_isStopped) {
            // Nobody watches it yet: a later startScan(true) reports what
            // differs from what is there now.
            e.m_seenWhenStopped = { true, e.m_ctime, e.m_ino, e.m_nlink, e.m_status };
            e.m_ctime = -1;
        }
    }
    if (m_verbose) {
        qCDebug(ZW_DIRWATCH_LOG).nospace() << "Added " << (e.isDir ? "Dir " : "File ") << path
                                           << (e.m_status == WatchEntry::NonExistent ? " NotExisting" : "")
                                           << (subEntry ? QString(QLatin1String(" for ") + subEntry->path) : QString())
                                           << " [" << (instance ? instance->objectName() : QString()) << "]";
    }

    e.m_mode = WatchEntry::NoMethod;
    e.msecLeft = 0;

    // Paths that begin with one of these names keep their entry and client, but get no children
    // and no back-end: m_mode stays NoMethod.
    if (native.startsWith(".X.err") || native.startsWith(".xsession-errors") || native.startsWith(".fonts.cache")) {
        return;
    }

    if (exists && e.isDir && watchModes != ZDirWatch::WatchNoChildren) {
        QDir::Filters filters = QDir::NoDotAndDotDot | QDir::Hidden;
        if (watchModes & ZDirWatch::WatchChildFiles) {
            // Special files (pipes, sockets, devices, dangling links) are files too.
            filters |= QDir::Files | QDir::System;
        }
        if (watchModes & ZDirWatch::WatchChildDirs) {
            filters |= QDir::Dirs;
        }
        // Lists one level only; deeper levels come from the recursive call, which passes
        // watchModes on to real directories. With WatchChildDirs, "/a" adds "/a/b", and that call
        // adds "/a/b/c".
        QDirIterator it(path, filters);
        while (it.hasNext()) {
            it.next();
            const QFileInfo info = it.fileInfo();
            // A link to a directory counts as a file here, so the recursion never follows links
            // and a link back to an ancestor cannot make it endless.
            const bool childIsDir = info.isDir() && !info.isSymLink();
            addEntry(instance, info.absoluteFilePath(), nullptr, childIsDir,
                     childIsDir ? watchModes : ZDirWatch::WatchModes(ZDirWatch::WatchNoChildren));
        }
    }

    // The children above did not touch this entry's node: the map keeps
    // references stable.
    addWatch(&e);
}

void ZDirWatchPrivate::removeEntry(ZDirWatch *instance, const QString &path, WatchEntry *subEntry)
{
    qCDebug(ZW_DIRWATCH_LOG) << "path=" << path << "sub_entry:" << static_cast<const void *>(subEntry);
    if (WatchEntry *e = entry(path)) {
        removeEntry(instance, e, subEntry);
    }
}

// Drops one addition of instance, or the given sub-entry, and erases the entry once neither
// clients nor sub-entries remain. After the call e may be dangling, so callers must not use it
// unless they know something still holds it.
void ZDirWatchPrivate::removeEntry(ZDirWatch *instance, WatchEntry *e, WatchEntry *subEntry)
{
    // Taken off first in every case: the list must not keep a pointer to an erased entry, and
    // slotRemoveDelayed's loop ends only because each call shrinks the list.
    removeList.remove(e);
    if (subEntry) {
        e->m_entries.removeAll(subEntry);
    } else {
        e->removeClient(instance);
    }
    if (e->isValid()) {
        return;
    }
    // The node stays in the map for now, so pointers and iterators to it remain good for whoever
    // set delayRemove.
    if (delayRemove) {
        removeList.insert(e);
        return;
    }

    if (e->m_qtWatched) {
        removeWatch(e);
    }
    // Must come before the erase, or the parent's m_entries would keep a pointer to freed memory.
    // This can cascade: if "/a/b" existed only for this entry, it is erased too and then leaves
    // "/a" if it was waiting there.
    leaveParent(e);
    if (e->m_mode == WatchEntry::StatMethod) {
        // The timer serves all polled entries, so it stops only with the last of them.
        if (--statEntries == 0) {
            m_timer.stop();
            qCDebug(ZW_DIRWATCH_LOG) << " Stopped Polling Timer";
        }
    }
    if (m_verbose) {
        qCDebug(ZW_DIRWATCH_LOG).nospace() << "Removed " << (e->isDir ? "Dir " : "File ") << e->path << " for "
                                           << (subEntry ? subEntry->path : QString()) << " ["
                                           << clientName(instance) << "]";
    }
    // Copy: the key is the entry's own path.
    const QString key = e->path;
    m_mapEntries.erase(key);
}

void ZDirWatchPrivate::leaveParent(WatchEntry *e)
{
    if (!e->m_waitingOnParent) {
        return;
    }
    e->m_waitingOnParent = false;
    removeEntry(nullptr, e->parentDirectory(), e);
}

void ZDirWatchPrivate::removeEntries(ZDirWatch *instance)
{
    // Two passes, because removeEntry erases map nodes and can take parent entries along, which
    // would break a running iteration. The second pass looks each path up again and skips those
    // already gone.
    QStringList pathList;
    int minfreq = 3600000;
    for (auto &[path, e] : m_mapEntries) {
        bool isClient = false;
        for (WatchClient &client : e.m_clients) {
            if (client.instance == instance) {
                client.count = 1; // one removal ends this instance's interest
                isClient = true;
            }
        }
        if (isClient) {
            pathList.append(path);
        } else if (e.m_mode == WatchEntry::StatMethod && e.freq < minfreq) {
            minfreq = e.freq;
        }
    }
    for (const QString &path : std::as_const(pathList)) {
        removeEntry(instance, path, nullptr);
    }
    // The interval is only raised here. With freq at 500 and a collected minimum of 5000, polling
    // slows to 5000; with a minimum of 500 nothing changes. If no polled entry was collected, freq
    // goes back to 3600000.
    if (minfreq > freq) {
        freq = minfreq;
        if (m_timer.isActive()) {
            m_timer.start(freq);
        }
        qCDebug(ZW_DIRWATCH_LOG) << "Poll Freq now" << freq << "msec";
    }
}

// --- ZDirWatchPrivate: stopping and restarting -------------------------------------

bool ZDirWatchPrivate::stopEntryScan(ZDirWatch *instance, WatchEntry *e)
{
    // A null instance stops all clients. The counts from before and after tell whether this call
    // ended the last active watching, and only then is the baseline touched.
    int watchingBefore = 0;
    int stillWatching = 0;
    for (WatchClient &client : e->m_clients) {
        if (!client.stopped) {
            watchingBefore += client.count;
        }
        if (!instance || client.instance == instance) {
            client.stopped = true;
        } else if (!client.stopped) {
            stillWatching += client.count;
        }
    }
    qCDebug(ZW_DIRWATCH_LOG) << clientName(instance) << "stopped scanning" << e->path << "(now" << stillWatching
                             << "watchers)";
    if (stillWatching == 0) {
        // A second stop must not save again: m_ctime is already -1 by then, and the real snapshot
        // would be overwritten.
        if (watchingBefore > 0) {
            e->m_seenWhenStopped = { true, e->m_ctime, e->m_ino, e->m_nlink, e->m_status };
        }
        e->m_ctime = -1; // changes made while nobody watches are not reported as they happen
    }
    return true;
}

bool ZDirWatchPrivate::restartEntryScan(ZDirWatch *instance, WatchEntry *e, bool notify)
{
    int wasWatching = 0;
    int newWatching = 0;
    for (WatchClient &client : e->m_clients) {
        if (!client.stopped) {
            wasWatching += client.count;
        } else if (!instance || client.instance == instance) {
            client.stopped = false;
            newWatching += client.count;
        }
    }
    // No client was waiting to be restarted, so there is no scan, and the caller learns it from
    // the result.
    if (newWatching == 0) {
        return false;
    }
    qCDebug(ZW_DIRWATCH_LOG) << clientName(instance) << "restarted scanning" << e->path << "(now"
                             << wasWatching + newWatching << "watchers)";

    // If another client was watching all along, the entry's baseline is current and must stay as
    // it is.
    if (wasWatching == 0) {
        if (!notify) {
            // Without notification the present state becomes the new baseline, so changes made
            // while stopped are not reported by the scan below.
            struct stat buf;
            if (zDirWatchStat(e->nativePath, &buf)) {
                e->m_ctime = zDirWatchChangeTime(buf);
                e->m_status = WatchEntry::Normal;
                if (m_verbose) {
                    qCDebug(ZW_DIRWATCH_LOG) << "Setting status to Normal for" << e->path;
                }
                e->m_nlink = buf.st_nlink;
                e->m_ino = buf.st_ino;
                // The path exists, so waiting for it to appear in the parent directory is over.
                leaveParent(e);
            } else {
                e->m_ctime = -1;
                e->m_nlink = 0;
                e->m_status = WatchEntry::NonExistent;
                if (m_verbose) {
                    qCDebug(ZW_DIRWATCH_LOG) << "Setting status to NonExistent for" << e->path;
                }
            }
        } else if (e->m_seenWhenStopped.valid) {
            // Compare with what was there when the watching stopped: scans
            // while stopped kept the entry observed but reported to nobody.
            const WatchEntry::Seen &seen = e->m_seenWhenStopped;
            e->m_ctime = seen.ctime;
            e->m_ino = seen.ino;
            e->m_nlink = seen.nlink;
            e->m_status = seen.status;
        }
        e->m_seenWhenStopped = WatchEntry::Seen();
    }

    // No poll delay is left over from before the stop. The baseline must be settled by now, since
    // scanEntry compares against it; keepObserving comes last because it acts on the state the
    // scan found.
    e->msecLeft = 0;
    const int event = scanEntry(e);
    emitEvent(e, event);
    keepObserving(e);
    return true;
}

void ZDirWatchPrivate::stopScan(ZDirWatch *instance)
{
    // Iterating the map directly is fine here, since stopEntryScan only changes fields and erases
    // nothing.
    for (auto &[path, e] : m_mapEntries) {
        if (e.clientOf(instance)) {
            stopEntryScan(instance, &e);
        }
    }
    // addEntry reads this flag: clients it creates from now on start out stopped, until startScan
    // clears it.
    m_isStopped = true;
}

void ZDirWatchPrivate::startScan(ZDirWatch *instance, bool notify)
{
    m_isStopped = false;
    // Restarting scans entries, which may remove client-less parent entries:
    // go by path, not by iterator.
    QStringList paths;
    for (const auto &[path, e] : m_mapEntries) {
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

// --- ZDirWatchPrivate: delivery ----------------------------------------------------

void ZDirWatchPrivate::emitEvent(const WatchEntry *e, int event)
{
    if (m_verbose) {
        qCDebug(ZW_DIRWATCH_LOG) << event << e->path << e->m_clients.size() << "clients";
    }
    if (event == EventNone) {
        return;
    }
    // The queued calls run later, when the entry may be gone, so they carry their own copy of the
    // path.
    const QString path = e->path;
    for (const WatchClient &client : e->m_clients) {
        ZDirWatch *watch = client.instance;
        if (!watch || client.count == 0 || client.stopped) {
            continue;
        }
        // The bits can be combined, and queued calls to one object arrive in the order posted: an
        // event of 6 (4 + 2) calls setDeleted before setCreated. Passing watch as the context
        // makes Qt drop the call if that object is destroyed first.
        if (event & EventDeleted) {
            QMetaObject::invokeMethod(watch, [watch, path] { watch->setDeleted(path); }, Qt::QueuedConnection);
        }
        if (event & EventCreated) {
            QMetaObject::invokeMethod(watch, [watch, path] { watch->setCreated(path); }, Qt::QueuedConnection);
        }
        if (event & EventChanged) {
            QMetaObject::invokeMethod(watch, [watch, path] { Q_EMIT watch->dirty(path); }, Qt::QueuedConnection);
        }
    }
}

void ZDirWatchPrivate::slotRemoveDelayed()
{
    // Has to be cleared first, or removeEntry would put each entry straight back on the list and
    // the loop would not end.
    delayRemove = false;
    while (!removeList.isEmpty()) {
        // With both instance and sub-entry null nothing is taken away; the call only rechecks
        // isValid() and erases the entry if it is still unused.
        removeEntry(nullptr, *removeList.cbegin(), nullptr);
    }
}

// --- Listing ----------------------------------------------------------------------

QString ZDirWatchPrivate::methodName(ZDirWatch::WatchMethod method)
{
    switch (method) {
    case ZDirWatch::INotify:
        return QStringLiteral("INotify");
    case ZDirWatch::Stat:
        return QStringLiteral("Stat");
    case ZDirWatch::QFSWatch:
        return QStringLiteral("QFSWatch");
    }
    return QStringLiteral("Unknown Method");
}

void ZDirWatchPrivate::listEntries(QDebug &debug) const
{
    // Restores the caller's spacing and quoting settings on every return path.
    QDebugStateSaver saver(debug);
    debug.nospace().noquote();
    debug << "Entries watched:";
    if (m_mapEntries.empty()) {
        debug << "\n  None.";
        return;
    }
    for (const auto &[path, e] : m_mapEntries) {
        QString method;
        switch (e.m_mode) {
        case WatchEntry::INotifyMethod:
            method = QStringLiteral("INotify");
            break;
        case WatchEntry::QFSWatchMethod:
            method = QStringLiteral("QFSWatch");
            break;
        case WatchEntry::StatMethod:
            method = QStringLiteral("Stat");
            break;
        case WatchEntry::NoMethod:
            method = QStringLiteral("Unknown Method");
            break;
        }
        debug << "\n  [ Entry for " << e.path << ", " << (e.isDir ? "dir" : "file")
              << (e.m_status == WatchEntry::NonExistent ? ", non-existent" : "") << ", using " << method << ", has "
              << e.m_clients.size() << " clients";
        if (!e.m_entries.isEmpty()) {
            debug << ", nonexistent subentries:";
            for (const WatchEntry *sub : e.m_entries) {
                debug << " " << static_cast<const void *>(sub) << " " << sub->path;
            }
        }
        debug << "]";
        for (const WatchClient &client : e.m_clients) {
            debug << "\n    by " << (client.instance ? client.instance->objectName() : QString()) << " ("
                  << client.count << " times)" << (client.stopped ? ", stopped" : "");
        }
        if (!e.m_entries.isEmpty()) {
            debug << "\n    dependent entries:";
            for (const WatchEntry *sub : e.m_entries) {
                // An entry waits on its parent only while its path is missing, so a sub-entry with
                // status Normal means the bookkeeping is out of step.
                debug << "\n      " << static_cast<const void *>(sub) << " " << sub->path << " "
                      << (sub->m_status == WatchEntry::NonExistent ? "NonExistent" : "EXISTS this is an ERROR!");
            }
        }
    }
}
