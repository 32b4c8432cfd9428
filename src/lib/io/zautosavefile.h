#ifndef ZAUTOSAVEFILE_H
#define ZAUTOSAVEFILE_H

#include <zw6commons_export.h>

#include <QtCore/qfile.h>
#include <QtCore/qlist.h>
#include <QtCore/qurl.h>

#include <memory>

class ZAutoSaveFilePrivate;

/**
 * A file that keeps unsaved work of a document safe across a crash.
 *
 * An application writes the current state of the document it edits (the
 * managed file) to a ZAutoSaveFile from time to time. The auto-save file lives
 * in the directory "stalefiles/<application name>" below the writable
 * generic data location (QStandardPaths::GenericDataLocation); its name
 * encodes the managed file's name and directory and a random part, so that two
 * instances editing the same document use different files. A lock file beside
 * it, the auto-save file's path followed by ".lock", is held while a
 * ZAutoSaveFile has the file open or closed but not released.
 *
 * When the application ends normally it destroys the object (or calls
 * releaseLock()), which deletes both files. After a crash both stay on disk:
 * staleFiles() and allStaleFiles() find them again, and opening such a stale
 * file takes over its lock once the lock's owner is gone.
 *
 * A lock written on this host is taken over only when the process that wrote
 * it no longer runs, however old the lock is; a lock written on another host
 * (a shared home directory) is also taken over once it is older than 60
 * seconds.
 *
 * Once open, the object is read and written like any QFile. It is not meant to
 * be shared between threads.
 */
class ZW6COMMONS_EXPORT ZAutoSaveFile : public QFile
{
    Q_OBJECT

public:
    /**
     * Creates an auto-save file for the document @p filename. Nothing is
     * created on disk until open() is called.
     */
    explicit ZAutoSaveFile(const QUrl &filename, QObject *parent = nullptr);
    /** Creates an auto-save file without a managed file; open() fails until setManagedFile(). */
    explicit ZAutoSaveFile(QObject *parent = nullptr);
    /** Releases the lock (see releaseLock()), deleting the auto-save file if this object held it. */
    ~ZAutoSaveFile() override;

    /** The document this file keeps the unsaved state of. */
    QUrl managedFile() const;
    /**
     * Sets the document to @p filename. Releases the lock first, which deletes
     * the current auto-save file if this object held its lock; the next open()
     * creates a new auto-save file.
     */
    void setManagedFile(const QUrl &filename);

    /**
     * Opens the auto-save file with @p openmode and takes its lock.
     *
     * The first open after construction or setManagedFile() creates the
     * stale-files directory if needed and a new file name; later opens (and
     * opens of objects from staleFiles()) reopen the same file. The lock is
     * taken before the file is opened, so a mode that truncates never touches
     * a file that another running instance holds.
     *
     * Only the user's own files are opened: the stale-files directory must be
     * owned by the user or root and writable by neither group nor others, a
     * lock file there must be a regular file of the user, and the auto-save
     * file itself is opened without following a link and must be a regular
     * file of the user that group and others cannot write. A new auto-save
     * file is created readable and writable by the user alone, its directory
     * open to the user alone; a stale-files directory of the user's own that
     * group or others may write loses that right.
     *
     * Returns false when there is no managed file, the directory cannot be
     * created or is not trusted, the file cannot be opened or is not the
     * user's own, or its lock is held by another running instance (then the
     * warning "Could not lock file:" is logged).
     */
    bool open(OpenMode openmode) override;

    /**
     * The path of the auto-save file, also while it is open (the file is
     * opened through a checked descriptor, see open()).
     */
    QString fileName() const override;
    /** Closes the file; the lock stays held and a later open() reopens the same file. */
    void close() override;

    /**
     * Gives up the lock if this object holds it: the auto-save file is
     * deleted, then the lock file removed. Does nothing when the lock is not
     * held.
     */
    virtual void releaseLock();

    /**
     * Lists the stale auto-save files of the document @p url left by
     * application @p applicationName (the running application's name when
     * empty), from every generic data location.
     *
     * Only regular files owned by the user that group and others cannot
     * write count, and only in stale-files directories owned by the user or
     * root that group and others cannot write: a data location shared with
     * other users may hold their files or links under this user's names.
     *
     * The objects are new, without parent, and owned by the caller. Their
     * managed file is @p url, or, when @p url is empty, a URL with no scheme
     * whose path is rebuilt from the file's name (the directory part of very
     * deep paths is shortened in the name, see below). None is open or
     * locked; open() reopens exactly the listed file and takes its lock
     * unless another running instance holds it.
     *
     * A stale file belongs to @p url when its name holds the URL's file name
     * and directory (the scheme is not compared). The name of an auto-save
     * file holds at most 231 characters of encoded file name, scheme and
     * directory; of a very deep directory only the leading part is kept, and
     * a name cut so matches every document whose directory starts with it.
     * An encoded file name that leaves no room for the scheme within those
     * 231 characters is itself cut, to its leading 160 characters or fewer
     * (whole characters); such a name matches the documents whose encoded
     * file name, cut the same way, gives the same leading part. So every
     * auto-save file name, and its lock file's, stays within the 255 bytes
     * that file systems allow, for schemes of up to 71 characters.
     */
    static QList<ZAutoSaveFile *> staleFiles(const QUrl &url, const QString &applicationName = QString());
    /** All stale auto-save files of @p applicationName: staleFiles() with an empty URL. */
    static QList<ZAutoSaveFile *> allStaleFiles(const QString &applicationName = QString());

private:
    // A private object of its own beside QFile's, so that Q_D here means
    // this class's part.
    const std::unique_ptr<ZAutoSaveFilePrivate> d_ptr;
    Q_DECLARE_PRIVATE(ZAutoSaveFile)
};

#endif
