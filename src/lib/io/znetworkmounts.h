#ifndef ZNETWORKMOUNTS_H
#define ZNETWORKMOUNTS_H

#include <zw6commons_export.h>

#include <QtCore/qobject.h>
#include <QtCore/qstringlist.h>

#include <memory>

class ZNetworkMountsPrivate;

/**
 * The user's settings about network mounts: which path prefixes are NFS or
 * SMB mounts or reach network mounts through symbolic links, a master switch
 * and switches for optimisations that applications may skip on such paths.
 *
 * The settings live in the INI file "network_mounts" in the writable
 * QStandardPaths::ConfigLocation. Every stored path prefix ends with "/", so
 * the prefix /mnt/nfs/ matches /mnt/nfs and /mnt/nfs/a but not /mnt/nfsx.
 * Values are read from the settings on every call, so changes made through
 * this object are visible at once in this process; other processes see them
 * once they are written (sync()).
 *
 * There is one object per process (self()). It has no lock: use it from one
 * thread at a time.
 */
class ZW6COMMONS_EXPORT ZNetworkMounts : public QObject
{
    Q_OBJECT

public:
    /** The kinds of path lists; the names are the settings keys of the lists. */
    enum ZNetworkMountsType {
        NfsPaths = 0, ///< NFS mount points
        SmbPaths = 1, ///< SMB mount points
        SymlinkDirectory = 2, ///< directories that hold symbolic links to network mounts
        SymlinkToNetworkMount = 3, ///< paths that are symbolic links to network mounts
        Any = 4, ///< the four lists above together, in that order (read only)
    };
    Q_ENUM(ZNetworkMountsType)

    /** The optimisation switches; the names are the settings keys of the switches. */
    enum ZNetworkMountOption {
        LowSideEffectsOptimizations = 0, ///< for applications
        MediumSideEffectsOptimizations = 1, ///< for applications
        StrongSideEffectsOptimizations = 2, ///< for applications
        ZDirWatchDontAddWatches = 3, ///< ZDirWatch adds no watches for matching paths
        SymlinkPathsUseCache = 4, ///< canonicalSymlinkPath() caches what it resolves
    };
    Q_ENUM(ZNetworkMountOption)

    /**
     * The process-wide object, created on the first call and destroyed at
     * process exit (null after that). Creating it opens the settings file and
     * gives every stored path that lacks one a trailing "/", writing back the
     * lists that changed.
     */
    static ZNetworkMounts *self();

    ~ZNetworkMounts() override;

    /** The master switch "EnableOptimizations"; false when not stored. */
    bool isEnabled() const;
    /** Sets the master switch. */
    void setEnabled(bool value);

    /** The stored value of @p option, or @p defaultValue when it is not stored. */
    bool isOptionEnabled(ZNetworkMountOption option, bool defaultValue = false) const;
    /** Stores @p value for @p option. */
    void setOption(ZNetworkMountOption option, bool value);

    /**
     * The stored path prefixes of @p type, each ending with "/"; for Any the
     * lists of NfsPaths, SmbPaths, SymlinkDirectory and SymlinkToNetworkMount
     * one after the other.
     */
    QStringList paths(ZNetworkMountsType type = Any) const;
    /**
     * Stores @p paths as the list of @p type, each given a trailing "/" where
     * it lacks one. A list stored for Any is never read back.
     */
    void setPaths(const QStringList &paths, ZNetworkMountsType type);
    /**
     * Appends @p path (with a trailing "/" where it lacks one) to the list of
     * @p type. Duplicates are not checked: adding a path twice stores it twice.
     */
    void addPath(const QString &path, ZNetworkMountsType type);

    /** Whether one of the prefixes of @p type matches @p path. */
    bool isSlowPath(const QString &path, ZNetworkMountsType type = Any);
    /**
     * Whether @p option applies to @p path: the master switch is on, the path
     * matches a prefix of any list, and the option is on (an option that is
     * not stored counts as on).
     */
    bool isOptionEnabledForPath(const QString &path, ZNetworkMountOption option);

    /**
     * @p path with a leading part that is a symbolic link to a network mount
     * replaced by the link's target. Such links are the SymlinkToNetworkMount
     * paths, and the entries directly below a SymlinkDirectory path. Other
     * paths are returned unchanged. With SymlinkPathsUseCache on (the
     * default) results are cached in memory, until clearCache(), even when
     * the link changes.
     */
    QString canonicalSymlinkPath(const QString &path);
    /** Forgets every path that canonicalSymlinkPath() has cached. */
    void clearCache();
    /** Writes pending changes to the settings file. */
    void sync();

private:
    ZNetworkMounts();
    Q_DISABLE_COPY(ZNetworkMounts)

    const std::unique_ptr<ZNetworkMountsPrivate> d_ptr;
    Q_DECLARE_PRIVATE(ZNetworkMounts)
};

#endif
