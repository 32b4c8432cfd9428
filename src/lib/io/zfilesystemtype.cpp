/*
 * Decides what kind of file system a path lies on and gives that kind a display name. The
 * network-mount settings are asked first, and a match there ends the search without a system call.
 * Otherwise the path goes through statfs(), and the magic number it reports is mapped to a type.
 */
#include "zfilesystemtype.h"
#include "znetworkmounts.h"
#include "zeintr.h"

#include <QtCore/qcoreapplication.h>
#include <QtCore/qfile.h>

#include <sys/vfs.h>

namespace
{
ZFileSystemType::Type typeOfMagic(unsigned long magic)
{
    // The labels are 32-bit patterns, so the caller narrows f_type before widening it. Where a
    // signed 32-bit f_type is widened directly to a 64-bit unsigned long, 0xFE534D42 would arrive
    // as 0xFFFFFFFFFE534D42 and end up as TypeOther.
    switch (magic) {
    case 0x6969: // NFS
    case 0x187: // the automounter
    case 0x7D92B1A0: // the automounter, newer form
        return ZFileSystemType::TypeNfs;
    case 0x517B: // SMB
    case 0xFE534D42: // SMB2
    case 0xFF534D42: // CIFS
        return ZFileSystemType::TypeSmb;
    case 0x4D44:
        return ZFileSystemType::TypeFat;
    case 0x858458F6:
        return ZFileSystemType::TypeRamfs;
    case 0x5346544E: // NTFS (ntfs3g, ntfs3)
    case 0x7366746E: // NTFS (the old kernel driver)
        return ZFileSystemType::TypeNtfs;
    case 0x2011BAB0:
        return ZFileSystemType::TypeExfat;
    case 0x65735546:
        return ZFileSystemType::TypeFuse;
    default:
        return ZFileSystemType::TypeOther;
    }
}
} // namespace

ZFileSystemType::Type ZFileSystemType::fileSystemType(const QString &path)
{
    // The settings object is null once it has been destroyed at process exit; the kernel alone
    // decides then.
    if (ZNetworkMounts *mounts = ZNetworkMounts::self()) {
        // SMB is tested before NFS, so a path matched by both lists is TypeSmb.
        if (mounts->isSlowPath(path, ZNetworkMounts::SmbPaths)) {
            return TypeSmb;
        }
        if (mounts->isSlowPath(path, ZNetworkMounts::NfsPaths)) {
            return TypeNfs;
        }
    }
    const QByteArray native = QFile::encodeName(path);
    struct statfs buf;
    // A call interrupted by a signal is repeated, so that it is not mistaken for an unreadable
    // path. buf is read only after success.
    if (zRetryOnEintr([&] { return ::statfs(native.constData(), &buf); }) != 0) {
        return TypeUnknown;
    }
    // f_type is signed on some ABIs; the magic numbers are 32-bit patterns.
    return typeOfMagic(static_cast<unsigned long>(static_cast<quint32>(buf.f_type)));
}

QString ZFileSystemType::fileSystemName(Type type)
{
    // There is no default label, which lets compilers warn when an enumerator has no name here; a
    // value outside the enumeration falls through to the empty string.
    switch (type) {
    case TypeUnknown:
        return QCoreApplication::translate("ZFileSystemType", "Unknown");
    case TypeNfs:
        return QCoreApplication::translate("ZFileSystemType", "NFS");
    case TypeSmb:
        return QCoreApplication::translate("ZFileSystemType", "SMB");
    case TypeFat:
        return QCoreApplication::translate("ZFileSystemType", "FAT");
    case TypeRamfs:
        return QCoreApplication::translate("ZFileSystemType", "RAMFS");
    case TypeOther:
        return QCoreApplication::translate("ZFileSystemType", "Other");
    case TypeNtfs:
        return QCoreApplication::translate("ZFileSystemType", "NTFS");
    case TypeExfat:
        return QCoreApplication::translate("ZFileSystemType", "ExFAT");
    case TypeFuse:
        return QCoreApplication::translate("ZFileSystemType", "FUSE");
    }
    return QString();
}
