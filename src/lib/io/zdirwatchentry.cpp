// One watch entry: its clients, and what a fresh stat() says changed.

#include "zdirwatchentry_p.h"

#include <QtCore/qdir.h>

// Keeps the counted clients of one watched path and turns a fresh stat() result into event bits.
// record() sets the baseline silently; compare() measures against it and moves it forward, so the
// same difference is not reported twice. Both share the remembered time, inode, link count and
// status.
int WatchEntry::clientCount() const
{
    int total = 0;
    for (const WatchClient &client : m_clients) {
        total += client.m_count;
    }
    return total;
}

const WatchClient *WatchEntry::clientOf(const ZDirWatch *instance) const
{
    for (const WatchClient &client : m_clients) {
        if (client.m_instance == instance) {
            return &client;
        }
    }
    return nullptr;
}

void WatchEntry::addClient(ZDirWatch *instance, ZDirWatch::WatchModes watchModes, bool stopped)
{
    if (!instance) {
        return;
    }
    for (WatchClient &client : m_clients) {
        if (client.m_instance == instance) {
            client.m_count++;
            // The newest modes replace the earlier ones, and the stopped argument counts only for
            // a new client.
            client.m_watchModes = watchModes;
            return;
        }
    }
    m_clients.push_back(WatchClient{ instance, 1, stopped, watchModes });
}

void WatchEntry::removeClient(ZDirWatch *instance)
{
    for (auto it = m_clients.begin(); it != m_clients.end(); ++it) {
        if (it->m_instance == instance) {
            if (--it->m_count <= 0) {
                // erase() invalidates the iterator, so the loop must end here.
                m_clients.erase(it);
            }
            return;
        }
    }
}

QString WatchEntry::parentDirectory() const
{
    // Worked out on the text alone: /a/b gives /a, and / gives itself, by which ZDirWatchQtEngine
    // recognises the root.
    return QDir::cleanPath(m_path + QLatin1String("/.."));
}

void WatchEntry::record(const struct stat *buf)
{
    if (buf) {
        m_ctime = zDirWatchChangeTime(*buf);
        m_ino = buf->st_ino;
        m_nlink = buf->st_nlink;
        m_status = Normal;
    } else {
        m_ctime = zDirWatchNoTime;
        m_ino = 0;
        m_nlink = 0;
        m_status = NonExistent;
    }
}

int WatchEntry::compare(const struct stat *buf)
{
    if (!buf) {
        m_nlink = 0;
        m_ino = 0;
        m_status = NonExistent;
        if (m_ctime == zDirWatchNoTime) {
            return EventNone; // the deletion was reported already, or nobody watches
        }
        m_ctime = zDirWatchNoTime;
        return EventDeleted;
    }
    // Tested before the time: a missing path has zDirWatchNoTime too, and its creation would go
    // unreported.
    if (m_status == NonExistent) {
        record(buf);
        return EventCreated;
    }
    if (m_ctime == zDirWatchNoTime) {
        return EventNone; // nobody watches it
    }
    // Full precision: a change within the second of the last look counts.
    const ZDirWatchTime changed = zDirWatchChangeTime(*buf);
    if (changed == m_ctime && buf->st_ino == m_ino && buf->st_nlink == m_nlink) {
        return EventNone;
    }
    m_ctime = changed;
    m_nlink = buf->st_nlink;
    if (buf->st_ino == m_ino) {
        return EventChanged;
    }
    // Another inode at the same path means a replaced file, hence both bits: 4 | 2 = 6.
    m_ino = buf->st_ino;
    return EventDeleted | EventCreated;
}

qint64 WatchEntry::ctimeSeconds() const
{
    if (m_ctime == zDirWatchNoTime) {
        return -1;
    }
    // Rounded down, also before the epoch.
    const qint64 seconds = m_ctime / 1000000000;
    // Division truncates toward zero: -1500000000 gives -1, remainder -500000000, so the result
    // becomes -2.
    return m_ctime % 1000000000 < 0 ? seconds - 1 : seconds;
}
