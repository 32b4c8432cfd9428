#ifndef ZDIRWATCH_P_H
#define ZDIRWATCH_P_H

// The per-thread watcher behind ZDirWatch: one entry per watched path, the
// ZDirWatch objects interested in it, and the back-ends that observe it
// (QFileSystemWatcher, or polling with stat()). Internal to the library.

#include "zdirwatch.h"

#include <QtCore/qhash.h>
#include <QtCore/qlist.h>
#include <QtCore/qobject.h>
#include <QtCore/qset.h>
#include <QtCore/qtimer.h>

#include <ctime>
#include <map>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

class QFileSystemWatcher;
struct ZDirWatchThreadSlot;

// stat() of a path in the local encoding; any failure counts as "not there".
inline bool zDirWatchStat(const QByteArray &nativePath, struct stat *buf)
{
    return ::stat(nativePath.constData(), buf) == 0;
}
// The time a scan compares: the later of status-change and modification time.
inline time_t zDirWatchChangeTime(const struct stat &buf)
{
    return buf.st_ctime > buf.st_mtime ? buf.st_ctime : buf.st_mtime;
}

// One ZDirWatch interested in an entry.
struct WatchClient {
    ZDirWatch *instance = nullptr;
    int count = 0; // additions minus removals by this instance
    bool stopped = false; // events are dropped while set
    ZDirWatch::WatchModes watchModes;
};

// One watched path of a thread.
class WatchEntry
{
public:
    enum Status { Normal = 0, NonExistent = 1 };
    enum Method { NoMethod = 0, StatMethod = 1, INotifyMethod = 2, QFSWatchMethod = 3 };

    std::vector<WatchClient> m_clients;
    // Entries that wait for something to appear below this directory.
    QList<WatchEntry *> m_entries;
    QString path;
    QByteArray nativePath; // path in the local encoding, for the scans
    // The later of status-change and modification time, in whole seconds;
    // -1 when unknown, not existing, or while nobody watches.
    time_t m_ctime = -1;
    ino_t m_ino = 0;
    nlink_t m_nlink = 0;
    Status m_status = NonExistent;
    Method m_mode = NoMethod;
    int msecLeft = 0; // until the next poll (Stat)
    int freq = 0; // this entry's own poll interval (Stat)
    bool isDir = false;

    // How the entry is observed right now by the Qt watcher: its path is in
    // the watcher, or it is a sub-entry of its parent's entry.
    bool m_qtWatched = false;
    bool m_waitingOnParent = false;
    // The inode the Qt watcher was given for this path (it follows links).
    ino_t m_qtInode = 0;

    // What was seen when the last watching client stopped; a restart that
    // asks for notification reports what differs from it.
    struct Seen {
        bool valid = false;
        time_t ctime = -1;
        ino_t ino = 0;
        nlink_t nlink = 0;
        Status status = NonExistent;
    } m_seenWhenStopped;

    bool isValid() const { return !m_clients.empty() || !m_entries.isEmpty(); }
    int clientCount() const;
    const WatchClient *clientOf(const ZDirWatch *instance) const;
    void addClient(ZDirWatch *instance, ZDirWatch::WatchModes watchModes, bool stopped);
    void removeClient(ZDirWatch *instance);
    QString parentDirectory() const;
};

class ZDirWatchPrivate : public QObject
{
    Q_OBJECT

public:
    // The event bits of a scan.
    enum Event { EventNone = 0, EventChanged = 1, EventCreated = 2, EventDeleted = 4 };

    ZDirWatchPrivate();
    ~ZDirWatchPrivate() override;

    // The calling thread's private watcher; created when @p create is set.
    static ZDirWatchPrivate *forCurrentThread(bool create);
    static bool currentThreadHasOne();

    void registerWatch(ZDirWatch *watch);
    void unregisterWatch(ZDirWatch *watch);

    // Watching (zdirwatch.cpp).
    void addEntry(ZDirWatch *instance, const QString &path, WatchEntry *subEntry, bool isDir,
                  ZDirWatch::WatchModes watchModes = ZDirWatch::WatchNoChildren);
    void removeEntry(ZDirWatch *instance, const QString &path, WatchEntry *subEntry);
    void removeEntry(ZDirWatch *instance, WatchEntry *e, WatchEntry *subEntry);
    void removeEntries(ZDirWatch *instance);
    bool stopEntryScan(ZDirWatch *instance, WatchEntry *e);
    bool restartEntryScan(ZDirWatch *instance, WatchEntry *e, bool notify);
    void stopScan(ZDirWatch *instance);
    void startScan(ZDirWatch *instance, bool notify);
    WatchEntry *entry(const QString &path);
    void emitEvent(const WatchEntry *e, int event);
    void listEntries(QDebug &debug) const;

    // Observing (zdirwatch_backends.cpp).
    void addWatch(WatchEntry *e);
    void removeWatch(WatchEntry *e);
    int scanEntry(WatchEntry *e);
    // After a scan: observe the entry the way its new state needs.
    void keepObserving(WatchEntry *e);
    void leaveParent(WatchEntry *e);

    static QString methodName(ZDirWatch::WatchMethod method);

    QTimer m_timer;
    std::map<QString, WatchEntry> m_mapEntries;
    ZDirWatch::WatchMethod m_preferredMethod;
    ZDirWatch::WatchMethod m_nfsPreferredMethod;
    int freq = 3600000;
    int statEntries = 0;
    int m_nfsPollInterval;
    int m_PollInterval;
    QSet<WatchEntry *> removeList;
    bool delayRemove = false;
    QFileSystemWatcher *fsWatcher = nullptr;
    bool m_isStopped = false;
    QList<ZDirWatch *> m_referencesObjects;

    // Set when the Qt watcher refused a path that exists (the kernel's watch
    // limit); new entries are polled until one of its watches is given back.
    bool m_watcherFull = false;
    // How many paths this object has given to the Qt watcher and not taken back.
    qsizetype m_qtPaths = 0;
    // The entries in the Qt watcher by inode. Paths that lead to the same
    // file (a link and its target) are watched by the kernel once, and the
    // Qt watcher reports only one of them. (An inode number shared by files
    // of two file systems costs a needless scan, nothing more.)
    QMultiHash<quint64, WatchEntry *> m_qtFiles;
    bool m_verbose = false;
    ZDirWatchThreadSlot *m_slot = nullptr;

public Q_SLOTS:
    void slotRescan();
    void fswEventReceived(const QString &path);
    void slotRemoveDelayed();

private:
    void handleQtNotification(WatchEntry *e);
    void useQFSWatch(WatchEntry *e);
    void useStat(WatchEntry *e);
    void setPollFrequency(int newFreq, const char *message);
    bool isNfs(const QString &path) const;
};

#endif
