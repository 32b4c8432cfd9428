#ifndef ZDIRWATCH_P_H
#define ZDIRWATCH_P_H

// The per-thread watcher behind ZDirWatch: one entry per watched path, the
// ZDirWatch objects interested in it, and the engines that observe it. The
// gate decides once, for every entry, whether and how it is observed; the
// entries talk to the engines through their interface only. Internal to the
// library.

#include "zdirwatch.h"
#include "zdirwatchentry_p.h"
#include "zdirwatchgate_p.h"
#include "zdirwatchqtengine_p.h"
#include "zdirwatchstatengine_p.h"

#include <QtCore/qlist.h>
#include <QtCore/qobject.h>
#include <QtCore/qpointer.h>
#include <QtCore/qset.h>

#include <map>
#include <memory>

struct ZDirWatchThreadSlot;

class ZDirWatchPrivate : public QObject
{
    Q_OBJECT

public:
    ZDirWatchPrivate();
    ~ZDirWatchPrivate() override;

    // The calling thread's private watcher; created when @p create is set.
    static ZDirWatchPrivate *forCurrentThread(bool create);
    static bool currentThreadHasOne();

    void registerWatch(ZDirWatch *watch);
    void unregisterWatch(ZDirWatch *watch);

    // What ZDirWatch asks for (zdirwatchentries.cpp). Each hands what it
    // changed to the engines before it returns.
    void addEntry(ZDirWatch *instance, const QString &path, bool isDir, ZDirWatch::WatchModes watchModes);
    void removeEntry(ZDirWatch *instance, const QString &path);
    void removeEntries(ZDirWatch *instance);
    bool stopEntryScan(ZDirWatch *instance, WatchEntry *e);
    bool restartEntryScan(ZDirWatch *instance, WatchEntry *e, bool notify);
    void stopScan(ZDirWatch *instance);
    void startScan(ZDirWatch *instance, bool notify);
    WatchEntry *entry(const QString &path);

    // Entries and their observation (zdirwatchentries.cpp).
    WatchEntry *addOne(ZDirWatch *instance, const QString &path, bool isDir, ZDirWatch::WatchModes &watchModes);
    void release(ZDirWatch *instance, WatchEntry *e, WatchEntry *subEntry);
    void observe(WatchEntry *e);
    WatchEntry *observeOne(WatchEntry *e);
    WatchEntry &makeEntry(const ZDirWatchAdmission &admission, const struct stat *buf, bool isDir,
                          ZDirWatch::WatchModes &watchModes);
    void leaveParent(WatchEntry *e);
    int scanEntry(WatchEntry *e);
    void keepObserving(WatchEntry *e);
    void flush();

    // What the engines report (zdirwatchrescan.cpp).
    void slotRescan();
    void handleChange(WatchEntry *e);
    void slotRemoveDelayed();

    // What the watcher tells the outside (zdirwatchreport.cpp): events
    // collect in m_pending, and eventsDue() is emitted for them later, from
    // the event loop; the watches turn them into their own signals.
    void emitEvent(const WatchEntry *e, int event);
    void listEntries(QDebug &debug) const;

    const ZDirWatchGate m_gate;
    std::unique_ptr<ZDirWatchStatEngine> m_stat;
    std::unique_ptr<ZDirWatchQtEngine> m_qt; // its Qt watchers are made on first need
    std::map<QString, WatchEntry> m_entries; // by path: scans and the listing go in path order
    QSet<WatchEntry *> m_removeList;
    bool m_delayRemove = false;
    bool m_isStopped = false;
    QList<ZDirWatch *> m_referencesObjects;
    bool m_verbose = false;
    ZDirWatchThreadSlot *m_slot = nullptr;

    // Events waiting for the one queued emission of eventsDue().
    struct Delivery {
        QPointer<ZDirWatch> m_watch;
        QString m_path;
        int m_event;
    };
    QList<Delivery> m_pending;

Q_SIGNALS:
    void eventsDue();
};

#endif
