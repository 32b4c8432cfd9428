#ifndef ZFILESYSTEMTYPE_H
#define ZFILESYSTEMTYPE_H

#include <zw6commons_export.h>

#include <QtCore/qstring.h>

/**
 * The kind of file system a path lies on: first as the network-mount
 * settings (ZNetworkMounts) declare it, otherwise as the kernel reports it.
 */
namespace ZFileSystemType
{
/** The kinds of file systems told apart. */
enum Type {
    TypeUnknown = 0, ///< the file system could not be queried
    TypeNfs = 1, ///< NFS or the automounter
    TypeSmb = 2, ///< SMB, SMB2 or CIFS
    TypeFat = 3, ///< FAT
    TypeRamfs = 4, ///< RAMFS
    TypeOther = 5, ///< any other file system
    TypeNtfs = 6, ///< NTFS (either driver)
    TypeExfat = 7, ///< exFAT
    TypeFuse = 8, ///< a FUSE file system
};

/**
 * The file system of @p path. Paths below the SmbPaths or NfsPaths prefixes of
 * the network-mount settings are TypeSmb or TypeNfs without asking the kernel
 * (even while the settings' master switch is off); otherwise the kernel's
 * file-system statistics decide. TypeUnknown when those cannot be read (for
 * example because the path does not exist).
 */
ZW6COMMONS_EXPORT Type fileSystemType(const QString &path);

/**
 * The display name of @p type ("NFS", "ExFAT", ...), translated for the
 * user; an empty string for a value outside the enumeration.
 */
ZW6COMMONS_EXPORT QString fileSystemName(Type type);
} // namespace ZFileSystemType

#endif
