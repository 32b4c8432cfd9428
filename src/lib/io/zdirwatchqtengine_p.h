#ifndef ZDIRWATCHQTENGINE_P_H
#define ZDIRWATCHQTENGINE_P_H

// Observing entries with QFileSystemWatcher. Internal to the library.

#include "zdirwatchengine_p.h"

#include <QtCore/qhash.h>
#include <QtCore/qlist.h>
#include <QtCore/qset.h>
#include <QtCore/qstringlist.h>

#include <memory>
#include <vector>

class QFileSystemWatcher;

class ZDirWatchQtEngine final : public ZDirWatchEngine
{
public:
    ZDirWatchQtEngine(ZDirWatchEngineCallbacks callbacks, bool verbose);
    ~ZDirWatchQtEngine() override;

    ZDirWatch::WatchMethod method() const override { return ZDirWatch::QFSWatch; }
    // For a path that exists; a missing one is waited for through its parent.
    void add(WatchEntry *e) override;
    void remove(WatchEntry *e) override;
    void flush() override;

    // Whether the Qt watcher holds (or is about to hold) the path of @p e.
    bool holds(const WatchEntry *e) const;
    // The Qt watcher lets go of a file that was moved away, even when it came
    // back; after a notification that found @p e in place, give it again.
    void rewatchIfDropped(const WatchEntry *e);

private:
    // A path given to a Qt watcher: the entry watched there, and how many
    // watched directories below it need it to see them renamed away.
    struct Watched {
        WatchEntry *m_entry = nullptr;
        quint64 m_inode = 0; // of the file the Qt watcher was given
        int m_guards = 0;
        int m_holder = -1; // the Qt watcher that holds it
        bool m_queued = false; // waits for flush()
    };
    // Qt watchers scan their own lists for every path they are given or
    // take back: several small ones keep that cost flat.
    struct Watcher {
        std::unique_ptr<QFileSystemWatcher> m_qt;
        qsizetype m_held = 0;
        QStringList m_toRemove;
    };
    static constexpr qsizetype pathsPerWatcher = 4096;

    void notified(const QString &path);
    void queueAdd(const QString &path, Watched &watched);
    void takeOut(Watched &watched, const QString &path);
    void guardParent(const WatchEntry *e);
    void unguardParent(const WatchEntry *e);
    void giveToWatchers(const QStringList &paths, QList<WatchEntry *> &refused);
    int watcherWithRoom();

    const bool m_verbose;
    std::vector<Watcher> m_watchers;
    QHash<QString, Watched> m_paths;
    // The watched entries by inode: paths that lead to one file (a link and
    // its target) are watched by the kernel once, and reported for one path.
    QMultiHash<quint64, WatchEntry *> m_byInode;
    // The watched directories by their parent directory's path.
    QHash<QString, QSet<WatchEntry *>> m_dirsIn;
    QStringList m_toAdd;
    // Set when the kernel refused a path for its watch limit; new entries are
    // refused until one of the watches is given back.
    bool m_full = false;
};

#endif
