#include "zdirwatch_p.h"

#include "zcommons_logging.h"

#include <QtCore/qdebug.h>

// What the engines report: a tick of the poll timer, and a change the Qt
// watcher saw; and the removal of entries that were kept alive meanwhile.

void ZDirWatchPrivate::slotRescan()
{
    if (m_verbose) {
        qCDebug(ZW_DIRWATCH_LOG) << "";
    }
    const bool wasRunning = m_stat->suspend();
    // Entries that lose their last client now stay until the events of this
    // rescan, which may still refer to them, are delivered.
    m_delayRemove = true;
    // Every valid entry, whatever observes it: while anything is polled,
    // the entries of the Qt watcher are compared by stat, too.
    for (auto &[path, e] : m_entries) {
        if (!e.isValid()) {
            continue;
        }
        const int event = scanEntry(&e);
        if (m_verbose) {
            qCDebug(ZW_DIRWATCH_LOG) << "scanEntry for" << e.m_path << "says" << event;
        }
        if (event != WatchEntry::EventNone) {
            keepObserving(&e);
            emitEvent(&e, event);
        }
    }
    m_stat->resume(wasRunning);
    flush();
    QMetaObject::invokeMethod(this, &ZDirWatchPrivate::slotRemoveDelayed, Qt::QueuedConnection);
}

void ZDirWatchPrivate::handleChange(WatchEntry *changed)
{
    // Waiting entries below a changed directory are looked at too (below a
    // directory that was just created as well, since nothing watched inside
    // it yet), and those below them. Handling one may remove another, this
    // one included: what is left to do is kept by path.
    QStringList waiting;
    WatchEntry *e = changed;
    for (qsizetype next = 0; e || next < waiting.size();) {
        if (!e) {
            e = entry(waiting.at(next++));
            continue;
        }
        const int event = scanEntry(e);
        if (m_verbose) {
            qCDebug(ZW_DIRWATCH_LOG) << "scanEntry for" << e->m_path << "says" << event;
        }
        if (event != WatchEntry::EventNone) {
            emitEvent(e, event);
        }
        keepObserving(e);
        if (event != WatchEntry::EventDeleted) {
            if (e->m_isDir) {
                for (const WatchEntry *sub : std::as_const(e->m_entries)) {
                    waiting.append(sub->m_path);
                }
            } else if (event == WatchEntry::EventNone || event == WatchEntry::EventChanged) {
                m_qt->rewatchIfDropped(e);
            }
        }
        e = nullptr;
    }
    flush();
}

void ZDirWatchPrivate::slotRemoveDelayed()
{
    m_delayRemove = false;
    while (!m_removeList.isEmpty()) {
        release(nullptr, *m_removeList.cbegin(), nullptr);
    }
    flush();
}
