#ifndef ZDIRWATCH_H
#define ZDIRWATCH_H

#include <zw6commons_export.h>

#include <QtCore/qdatetime.h>
#include <QtCore/qobject.h>
#include <QtCore/qstring.h>

class QDebug;
class ZDirWatchPrivate;

/**
 * Watches files and directories for changes, creation and deletion.
 *
 * Add paths with addFile() and addDir(); the watch emits dirty() when a
 * watched path changes, created() when it comes into existence and deleted()
 * when it disappears. A path that does not exist yet may be watched: it is
 * reported as created once it appears. A file that is replaced by another one
 * (written elsewhere and renamed over it, as editors save) is reported as
 * deleted and then created, and stays watched.
 *
 * Changes are recognised by the status-change and modification times, to
 * the precision the file system keeps (nanoseconds on Linux), the inode and
 * the link count: a change that alters none of them is not reported.
 * Several changes of one path may be reported as one.
 *
 * How paths are observed is chosen by the environment when a thread first
 * uses a watch: "ZDIRWATCH_METHOD" (Stat for polling, anything else for
 * QFileSystemWatcher, the default), "ZDIRWATCH_NFSMETHOD" (for paths on NFS,
 * default Stat), "ZDIRWATCH_POLLINTERVAL" and "ZDIRWATCH_NFSPOLLINTERVAL"
 * (polling intervals in milliseconds, default 500 and 5000). A path that the
 * kernel refuses to watch (for example when the inotify watch limit is used
 * up) is polled instead, with a warning in "zw.commons.zdirwatch".
 *
 * All watches of one thread share one private watcher. A watch must be used
 * in the thread that created it, and that thread needs a running event loop:
 * signals are always delivered from it, never from within addFile() and the
 * like, so slots may add and remove watches freely. A watch moved to another
 * thread loses its watches and must be given them anew.
 */
class ZW6COMMONS_EXPORT ZDirWatch : public QObject
{
    Q_OBJECT

public:
    /** What addDir() watches besides the directory itself. */
    enum WatchMode {
        WatchNoChildren = 0x00, ///< the directory only
        WatchChildFiles = 0x01, ///< also each file that is in it when it is added
        WatchChildDirs = 0x02, ///< also each subdirectory in it, with the same modes
    };
    /** A combination of WatchMode values. */
    Q_DECLARE_FLAGS(WatchModes, WatchMode)
    Q_FLAG(WatchModes)

    /** The ways of observing paths. */
    enum WatchMethod {
        INotify = 0, ///< a name only: never used
        Stat = 1, ///< polling with stat()
        QFSWatch = 2, ///< QFileSystemWatcher
    };
    Q_ENUM(WatchMethod)

    /** Creates a watch without paths; it shares the thread's private watcher. */
    explicit ZDirWatch(QObject *parent = nullptr);
    /** Removes all watches of this object. */
    ~ZDirWatch() override;

    /**
     * Watches the directory @p path (a trailing "/" is ignored), and with
     * @p watchModes also the files and subdirectories that are in it now;
     * entries created later are not added. Adding a path twice needs two
     * removals. Paths below /dev (except /dev/shm), Qt resource paths,
     * paths that the network-mount settings exclude and paths whose names
     * the local encoding cannot represent (refused with a warning) are not
     * watched; the same holds for the files and subdirectories.
     */
    void addDir(const QString &path, WatchModes watchModes = WatchNoChildren);
    /** Watches the file @p path, as addDir() does a directory. */
    void addFile(const QString &path);

    /**
     * The status-change or modification time of @p path when last seen,
     * whichever is later; one second before the epoch when the path does not
     * exist or nobody watches it; invalid when it is not watched at all.
     */
    QDateTime ctime(const QString &path) const;

    /** Stops watching the directory @p path for this object (one removal). */
    void removeDir(const QString &path);
    /** Stops watching the file @p path for this object (one removal). */
    void removeFile(const QString &path);

    /**
     * Stops reporting changes of the watched directory @p path to this object.
     * Returns false when @p path is not a watched directory.
     */
    bool stopDirScan(const QString &path);
    /**
     * Resumes reporting changes of the watched directory @p path; changes
     * made while stopped are not reported. Returns false when @p path is not
     * a watched directory or was not stopped.
     */
    bool restartDirScan(const QString &path);

    /**
     * Stops reporting changes to this object, for every path, and marks the
     * thread's watches as stopped (see isStopped()).
     */
    void stopScan();
    /**
     * Resumes reporting changes to this object for every path. With
     * @p notify, what changed while stopped is reported now, once; without,
     * it is not. @p skippedToo is not used.
     */
    void startScan(bool notify = false, bool skippedToo = false);

    /**
     * Whether stopScan() was called in this thread and startScan() not since;
     * shared by all watches of the thread. Paths added while stopped start
     * stopped.
     */
    bool isStopped();

    /** Whether this object watches @p path. */
    bool contains(const QString &path) const;

    /** Stat when paths are polled by default in this thread, otherwise QFSWatch. */
    WatchMethod internalMethod() const;

    /**
     * A watch for the whole process, created by the first call in the calling
     * thread and destroyed at process exit; null after that.
     */
    static ZDirWatch *self();
    /**
     * Whether the object of self() exists and the calling thread has a
     * private watcher.
     */
    static bool exists();

    /** Handles the move of this object to another thread. */
    bool event(QEvent *event) override;

public Q_SLOTS:
    /** Emits created() for @p path (also useful to simulate an event). */
    void setCreated(const QString &path);
    /** Emits dirty() for @p path. */
    void setDirty(const QString &path);
    /** Emits deleted() for @p path. */
    void setDeleted(const QString &path);

Q_SIGNALS:
    /**
     * The watched @p path changed: its contents or attributes, or for a
     * directory the entries in it.
     */
    void dirty(const QString &path);
    /** The watched @p path came into existence. */
    void created(const QString &path);
    /** The watched @p path was deleted (or replaced; then created() follows). */
    void deleted(const QString &path);

private:
    friend class ZDirWatchPrivate;
    friend ZW6COMMONS_EXPORT QDebug operator<<(QDebug debug, const ZDirWatch &watch);

    ZDirWatchPrivate *d;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ZDirWatch::WatchModes)

/**
 * Writes the calling thread's watched entries (a diagnostic listing), or
 * "ZDirWatch not used" when the thread has no private watcher.
 */
ZW6COMMONS_EXPORT QDebug operator<<(QDebug debug, const ZDirWatch &watch);

#endif
