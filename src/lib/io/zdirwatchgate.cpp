// The one rule for which paths the watcher watches, and how.

#include "zdirwatchgate_p.h"
#include "zfilesystemtype.h"
#include "znetworkmounts.h"

#include "zcommons_logging.h"

#include <QtCore/qdebug.h>
#include <QtCore/qfile.h>
#include <QtCore/qmetaobject.h>

#include <algorithm>

#include <sys/stat.h>

namespace
{
ZDirWatch::WatchMethod methodFromEnvironment(const char *name, const char *defaultValue)
{
    const QByteArray value = qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray(defaultValue);
    return value == "Stat" ? ZDirWatch::Stat : ZDirWatch::QFSWatch;
}

bool isIgnoredDevicePath(const QString &path)
{
    if (path == QLatin1String("/dev")) {
        return true;
    }
    return path.startsWith(QLatin1String("/dev/")) && !path.startsWith(QLatin1String("/dev/."))
        && !path.startsWith(QLatin1String("/dev/shm"));
}

bool excludedByNetworkMounts(const QString &path)
{
    ZNetworkMounts *mounts = ZNetworkMounts::self();
    return mounts && mounts->isOptionEnabledForPath(path, ZNetworkMounts::ZDirWatchDontAddWatches);
}

// Whether @p native reaches the file that @p path names. Qt turns bytes that
// the local encoding cannot decode into U+FFFD, and the path that comes out
// names no file on disk: watching it would silently watch nothing.
bool isRepresentable(const QString &path, const QByteArray &native)
{
    const bool ascii = std::all_of(path.cbegin(), path.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        return true;
    }
    if (QFile::decodeName(native) != path) {
        return false;
    }
    if (!path.contains(QChar::ReplacementCharacter)) {
        return true;
    }
    // A name may hold U+FFFD itself; then it is there under these bytes.
    struct stat buf;
    return ::lstat(native.constData(), &buf) == 0;
}

// Session logs and font caches change all the time and interest nobody.
bool isSessionNoise(const QByteArray &native)
{
    return native.startsWith(".X.err") || native.startsWith(".xsession-errors") || native.startsWith(".fonts.cache");
}
} // namespace

ZDirWatchGate::ZDirWatchGate()
    : m_preferredMethod(methodFromEnvironment("ZDIRWATCH_METHOD", "inotify"))
    , m_nfsPreferredMethod(methodFromEnvironment("ZDIRWATCH_NFSMETHOD", "Stat"))
{
}

ZDirWatchAdmission ZDirWatchGate::admit(const QString &path) const
{
    ZDirWatchAdmission admission;
    if (path.startsWith(QLatin1String(":/"))) {
        qCWarning(ZW_DIRWATCH_LOG) << "Cannot watch QRC-like path" << path;
        return admission;
    }
    if (path.isEmpty() || isIgnoredDevicePath(path)) {
        return admission;
    }
    admission.m_path = withoutTrailingSlash(path);
    if (excludedByNetworkMounts(admission.m_path)) {
        return admission;
    }
    admission.m_nativePath = QFile::encodeName(admission.m_path);
    if (!isRepresentable(admission.m_path, admission.m_nativePath)) {
        qCWarning(ZW_DIRWATCH_LOG) << "Cannot watch" << admission.m_path
                                   << "- its name is not valid in the local encoding, so it reaches no file";
        return admission;
    }
    // Asked once per entry, and only where the answer can change the method
    // or the polling interval.
    if (m_preferredMethod == ZDirWatch::Stat || m_nfsPreferredMethod == ZDirWatch::Stat) {
        admission.m_onNfs = ZFileSystemType::fileSystemType(admission.m_path) == ZFileSystemType::TypeNfs;
    }
    admission.m_method = admission.m_onNfs ? m_nfsPreferredMethod : m_preferredMethod;
    admission.m_verdict = isSessionNoise(admission.m_nativePath) ? ZDirWatchAdmission::Unobserved
                                                             : ZDirWatchAdmission::Observed;
    return admission;
}

QString ZDirWatchGate::withoutTrailingSlash(const QString &path)
{
    return path.size() > 1 && path.endsWith(QLatin1Char('/')) ? path.chopped(1) : path;
}

QString zDirWatchMethodName(const ZDirWatch::WatchMethod *method)
{
    const char *key = method ? QMetaEnum::fromType<ZDirWatch::WatchMethod>().valueToKey(*method) : nullptr;
    return key ? QString::fromLatin1(key) : QStringLiteral("Unknown Method");
}
