#ifndef ZDIRWATCHENTRY_P_H
#define ZDIRWATCHENTRY_P_H

// One watched path of a thread's private watcher, the ZDirWatch objects
// interested in it, and the rule that tells from a fresh stat() what
// changed since the entry last looked. Internal to the library.

#include "zdirwatch.h"

#include <QtCore/qbytearray.h>
#include <QtCore/qlist.h>
#include <QtCore/qstring.h>

#include <limits>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

class ZDirWatchEngine;

// A moment as the file system records it, in nanoseconds since the epoch.
// File systems without finer stamps give whole seconds, and so does this.
using ZDirWatchTime = qint64;
// Unknown, not existing, or nobody watches.
constexpr ZDirWatchTime zDirWatchNoTime = std::numeric_limits<qint64>::min();

// stat() of a path in the local encoding; any failure counts as "not there".
inline bool zDirWatchStat(const QByteArray &nativePath, struct stat *buf)
{
    return ::stat(nativePath.constData(), buf) == 0;
}

// The time a scan compares: the later of status-change and modification time.
inline ZDirWatchTime zDirWatchChangeTime(const struct stat &buf)
{
    const ZDirWatchTime changed = ZDirWatchTime(buf.st_ctim.tv_sec) * 1000000000 + buf.st_ctim.tv_nsec;
    const ZDirWatchTime modified = ZDirWatchTime(buf.st_mtim.tv_sec) * 1000000000 + buf.st_mtim.tv_nsec;
    return changed > modified ? changed : modified;
}

// One ZDirWatch interested in an entry.
struct WatchClient {
    ZDirWatch *m_instance = nullptr;
    int m_count = 0; // additions minus removals by this instance
    bool m_stopped = false; // events are dropped while set
    ZDirWatch::WatchModes m_watchModes;
};

// One watched path of a thread.
class WatchEntry
{
public:
    enum Status { Normal = 0, NonExistent = 1 };
    // The event bits of a scan; deleted and created together: replaced.
    enum Event { EventNone = 0, EventChanged = 1, EventCreated = 2, EventDeleted = 4 };

    std::vector<WatchClient> m_clients;
    // Entries that wait for something to appear below this directory.
    QList<WatchEntry *> m_entries;
    QString m_path;
    QByteArray m_nativePath; // the path in the local encoding, for the scans
    ZDirWatchTime m_ctime = zDirWatchNoTime;
    ino_t m_ino = 0;
    nlink_t m_nlink = 0;
    Status m_status = NonExistent;
    // How the entry is to be observed, as decided when it was made.
    ZDirWatch::WatchMethod m_method = ZDirWatch::QFSWatch;
    // The engine observing it; none yet, or never (see the watcher's gate).
    ZDirWatchEngine *m_engine = nullptr;
    int m_msecLeft = 0; // until the next poll
    int m_freq = 0; // this entry's own poll interval
    bool m_isDir = false;
    bool m_onNfs = false;
    // A sub-entry of its parent's entry, waiting for the path to appear.
    bool m_waitingOnParent = false;

    // What was seen when the last watching client stopped; a restart that
    // asks for notification reports what differs from it.
    struct Seen {
        bool m_valid = false;
        ZDirWatchTime m_ctime = zDirWatchNoTime;
        ino_t m_ino = 0;
        nlink_t m_nlink = 0;
        Status m_status = NonExistent;
    } m_seenWhenStopped;

    bool isValid() const { return !m_clients.empty() || !m_entries.isEmpty(); }
    int clientCount() const;
    const WatchClient *clientOf(const ZDirWatch *instance) const;
    void addClient(ZDirWatch *instance, ZDirWatch::WatchModes watchModes, bool stopped);
    void removeClient(ZDirWatch *instance);
    QString parentDirectory() const;

    // Records what @p buf shows (null: the path is gone) and returns what
    // changed since the last look.
    int compare(const struct stat *buf);
    // Records what @p buf shows as the state to compare with from now on.
    void record(const struct stat *buf);
    // The whole second of the remembered time; -1 when there is none.
    qint64 ctimeSeconds() const;
};

#endif
