#include "zautosavefile.h"
#include "zautosavefile_p.h"

#include "zcommons_logging.h"
#include "zeintr.h"
#include "zfiledescriptor.h"
#include "zownfile.h"

#include <ZRandom>

#include <QtCore/qcoreapplication.h>
#include <QtCore/qdir.h>
#include <QtCore/qstandardpaths.h>
#include <QtCore/qsysinfo.h>

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace
{
// A lock whose owner is gone may be taken over after this time (for locks
// written on another host, whose owner cannot be asked).
constexpr int StaleLockTime = 60000;

QString staleFilesDirectory(const QString &location, const QString &applicationName)
{
    return location + QLatin1String("/stalefiles/") + applicationName;
}

// Whether a stale-files directory can hold only what the user or root put
// there: owned by one of them, and writable by no one else. A sticky
// world-writable directory is not enough, since anyone may add files to it.
bool isTrustedDirectory(const struct stat &st)
{
    return S_ISDIR(st.st_mode) && (st.st_uid == ::geteuid() || st.st_uid == 0)
        && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Whether a file is one of the user's own auto-save files: a regular file of
// the user that no one else may write.
bool isTrustedFile(const struct stat &st)
{
    return zIsOwnUnsharedFile(st);
}

// Opens the directory @p path, not following a link in its last component.
ZFileDescriptor openDirectory(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    return ZFileDescriptor(zRetryOnEintr([&] {
        return ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }));
}

// Opens the stale-files directory @p path, not following a link in its last
// component, when it is trusted; otherwise the descriptor is not valid.
ZFileDescriptor openTrustedDirectory(const QString &path)
{
    ZFileDescriptor dir = openDirectory(path);
    struct stat st;
    if (!dir.isValid() || ::fstat(dir.get(), &st) != 0 || !isTrustedDirectory(st)) {
        return ZFileDescriptor();
    }
    return dir;
}

// Creates the stale-files directory @p path, open to the user alone, and
// the missing directories above it. A directory of the user's own that group
// or others may write (made under a permissive umask) loses that right, so
// that its files count as the user's.
bool makeStaleFilesDirectory(const QString &path)
{
    if (!QDir().mkpath(path.section(QLatin1Char('/'), 0, -2))) {
        return false;
    }
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) == 0) {
        return true;
    }
    if (errno != EEXIST) {
        return false;
    }
    const ZFileDescriptor dir = openDirectory(path);
    struct stat st;
    if (dir.isValid() && ::fstat(dir.get(), &st) == 0 && st.st_uid == ::geteuid()
        && (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        ::fchmod(dir.get(), st.st_mode & 07755);
    }
    return true;
}

// Whether the entry @p name of the directory @p dir exists, not following a
// link, and is a trusted file; @p exists tells whether there is an entry at all.
bool isTrustedEntry(const ZFileDescriptor &dir, const QString &name, bool *exists = nullptr)
{
    struct stat st;
    const bool found = ::fstatat(dir.get(), QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists) {
        *exists = found || errno != ENOENT;
    }
    return found && isTrustedFile(st);
}

// The flags of open(2) for a QIODevice open mode, without truncation (done
// only once the opened file has been checked).
int openFlags(QIODevice::OpenMode mode, bool *truncate)
{
    if (mode & (QIODevice::Append | QIODevice::NewOnly)) {
        mode |= QIODevice::WriteOnly;
    }
    const bool writing = mode & QIODevice::WriteOnly;
    // Writing alone empties the file, as QFile does.
    *truncate = (mode & QIODevice::Truncate)
        || (writing && !(mode & (QIODevice::ReadOnly | QIODevice::Append | QIODevice::NewOnly)));
    int flags = (mode & QIODevice::ReadOnly) ? (writing ? O_RDWR : O_RDONLY) : O_WRONLY;
    if (writing && !(mode & QIODevice::ExistingOnly)) {
        flags |= O_CREAT;
    }
    if (mode & QIODevice::NewOnly) {
        flags |= O_EXCL;
    }
    if (mode & QIODevice::Append) {
        flags |= O_APPEND;
    }
    return flags;
}

// Opens the entry @p name of the trusted @p directory with @p openmode, not
// following a link, when it is a trusted file (or a new one, with @p fresh,
// made only for the user); otherwise the descriptor is not valid.
ZFileDescriptor openTrustedFile(const ZFileDescriptor &directory, const QString &name, QIODevice::OpenMode openmode,
                                bool fresh)
{
    bool truncate = false;
    int flags = openFlags(openmode, &truncate);
    // A new name has nothing at it yet; anything found there is not ours.
    if (fresh && (flags & O_CREAT)) {
        flags |= O_EXCL;
    }
    const QByteArray encoded = QFile::encodeName(name);
    // Not blocking, so that a FIFO in its place is refused instead of waited on.
    ZFileDescriptor file(zRetryOnEintr([&] {
        return ::openat(directory.get(), encoded.constData(), flags | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                        0600);
    }));
    struct stat st;
    if (!file.isValid() || ::fstat(file.get(), &st) != 0 || !isTrustedFile(st)) {
        return ZFileDescriptor();
    }
    const int status = ::fcntl(file.get(), F_GETFL);
    if (status == -1 || ::fcntl(file.get(), F_SETFL, status & ~O_NONBLOCK) == -1) {
        return ZFileDescriptor();
    }
    const auto empty = [&] {
        return ::ftruncate(file.get(), 0);
    };
    if (truncate && zRetryOnEintr(empty) != 0) {
        return ZFileDescriptor();
    }
    return file;
}

// Whether @p text holds at @p pos the escape of a UTF-8 continuation byte.
bool isContinuationEscape(const QString &text, qsizetype pos)
{
    if (pos + 2 >= text.size() || text.at(pos) != QLatin1Char('%')) {
        return false;
    }
    // 0x80 to 0xBF; the encoder writes upper-case hex digits.
    return QStringView(u"89AB").contains(text.at(pos + 1));
}

// The length to which the encoded @p text may be cut so that it keeps at most
// @p max characters, ends neither inside a %XX escape nor inside the escapes
// of one UTF-8 encoded character, and so still decodes to a whole string.
qsizetype cutLength(const QString &text, qsizetype max)
{
    if (text.size() <= max) {
        return text.size();
    }
    qsizetype length = max;
    if (length >= 1 && text.at(length - 1) == QLatin1Char('%')) {
        length -= 1;
    } else if (length >= 2 && text.at(length - 2) == QLatin1Char('%')) {
        length -= 2;
    }
    while (length >= 3 && isContinuationEscape(text, length) && text.at(length - 3) == QLatin1Char('%')) {
        length -= 3;
    }
    return length;
}

bool isSchemeStart(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isSchemeChar(QChar c)
{
    return isSchemeStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+')
        || c == QLatin1Char('-') || c == QLatin1Char('.');
}

// The position of the "_" that ends a scheme starting at @p pos of @p name,
// or -1 when no scheme and "_" follow there.
qsizetype schemeEnd(const QString &name, qsizetype pos)
{
    if (pos >= name.size() || !isSchemeStart(name.at(pos))) {
        return -1;
    }
    ++pos;
    while (pos < name.size() && isSchemeChar(name.at(pos))) {
        ++pos;
    }
    return pos < name.size() && name.at(pos) == QLatin1Char('_') ? pos : -1;
}

// Whether the directory part can start at @p pos: an encoded absolute path
// ("%2F...") or an empty directory followed by the random part alone.
bool directoryFollows(const QString &name, qsizetype pos)
{
    return QStringView(name).mid(pos).startsWith(QLatin1String("%2F"))
        || pos == name.size() - ZAutoSaveFileName::RandomLength;
}

QString decode(QStringView encoded)
{
    return QUrl::fromPercentEncoding(encoded.toLatin1());
}

// The document a stale file name @p name stands for, when no URL is known: a
// URL without scheme whose path is the decoded directory and file name.
QUrl documentOf(const QString &name, const ZAutoSaveFileName::Parts &parts)
{
    const QString fileName = decode(QStringView(name).left(parts.fileNameEnd)).section(QLatin1Char('/'), -1);
    QString path = decode(QStringView(name).mid(parts.directoryStart, parts.directoryEnd - parts.directoryStart));
    // A document in the root directory has "/" as its directory; "//" would
    // start an authority and make the URL invalid.
    if (!path.endsWith(QLatin1Char('/'))) {
        path += QLatin1Char('/');
    }
    QUrl url;
    url.setPath(path + fileName, QUrl::DecodedMode);
    return url;
}
// Whether the stale file @p name, taken apart into @p parts, belongs to the
// document with the encoded path @p encodedPath and file name
// @p encodedFileName. Its directory part must be the document's whole
// directory, so that the files of /home/u/doc.txt are not taken for those of
// /home/user/doc.txt, unless the name is long enough for the directory part
// to have been cut: then it must be a leading part of the directory.
bool belongsTo(const QString &name, const ZAutoSaveFileName::Parts &parts, const QString &encodedPath,
               const QString &encodedFileName)
{
    using namespace ZAutoSaveFileName;
    const QStringView directory
        = QStringView(name).mid(parts.directoryStart, parts.directoryEnd - parts.directoryStart);
    if (!QStringView(encodedPath).startsWith(directory)) {
        return false;
    }
    // A cut keeps at most NameBudget characters of f, s and d, and moves back
    // by at most 11 to end on a whole character.
    const qsizetype schemeLength = parts.directoryStart - 1 - parts.fileNameEnd - MarkerLength;
    if (parts.fileNameEnd + schemeLength + directory.size() > NameBudget - 12) {
        return true;
    }
    const QLatin1String slash("%2F");
    QStringView rest = QStringView(encodedPath).mid(directory.size());
    bool separated = directory.isEmpty() || directory.endsWith(slash);
    while (rest.startsWith(slash)) {
        rest = rest.mid(slash.size());
        separated = true;
    }
    return separated && rest == encodedFileName;
}
} // namespace

QString ZAutoSaveFileName::encode(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString ZAutoSaveFileName::make(const QUrl &url, const QString &random)
{
    QString f = encode(url.fileName(QUrl::FullyDecoded));
    const QString s = url.scheme();
    if (f.size() + s.size() > NameBudget) {
        f.truncate(cutLength(f, FileNameKeep));
    }
    const QString d = encode(url.adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash).path(QUrl::FullyDecoded));
    const qsizetype max = NameBudget - s.size() - f.size();
    // With no room left the directory is kept whole: such a name is too long
    // for any file system, and opening it fails like any other open.
    const qsizetype kept = max < 0 ? d.size() : cutLength(d, max);
    return f + random.right(MarkerLength) + s + QLatin1Char('_') + QStringView(d).left(kept) + random;
}

bool ZAutoSaveFileName::split(const QString &name, const QString &encodedFileName, Parts *parts)
{
    if (name.size() < MarkerLength) {
        return false;
    }
    const QStringView marker = QStringView(name).right(MarkerLength);
    qsizetype end = -1;
    if (!encodedFileName.isNull()) {
        const auto followedByMarker = [&](qsizetype length) {
            return QStringView(name).mid(length, MarkerLength) == marker;
        };
        if (name.startsWith(encodedFileName) && followedByMarker(encodedFileName.size())) {
            end = encodedFileName.size();
        } else {
            // A file name too long to keep beside the scheme was cut.
            const qsizetype kept = cutLength(encodedFileName, FileNameKeep);
            const qsizetype underscore = schemeEnd(name, kept + MarkerLength);
            if (kept == encodedFileName.size() || !name.startsWith(QStringView(encodedFileName).left(kept))
                || !followedByMarker(kept) || underscore < 0
                || encodedFileName.size() + (underscore - kept - MarkerLength) <= NameBudget) {
                return false;
            }
            end = kept;
        }
    } else {
        // The marker may occur inside the file name too. The real end of the
        // file name is followed by the scheme, "_" and the directory; failing
        // that, by the scheme and "_"; failing that, it is the first occurrence.
        const qsizetype first = name.indexOf(marker);
        qsizetype beforeScheme = -1;
        for (qsizetype at = first; at >= 0 && end < 0; at = name.indexOf(marker, at + 1)) {
            const qsizetype underscore = schemeEnd(name, at + MarkerLength);
            if (underscore < 0) {
                continue;
            }
            if (directoryFollows(name, underscore + 1)) {
                end = at;
            } else if (beforeScheme < 0) {
                beforeScheme = at;
            }
        }
        if (end < 0) {
            end = beforeScheme >= 0 ? beforeScheme : first;
        }
    }
    parts->fileNameEnd = end;
    const qsizetype underscore = name.indexOf(QLatin1Char('_'), end);
    parts->directoryStart = underscore < 0 ? name.size() : underscore + 1;
    parts->directoryEnd = qMax(parts->directoryStart, name.size() - RandomLength);
    return true;
}

bool ZAutoSaveFilePrivate::tryLock()
{
    qint64 pid = 0;
    QString host;
    QString application;
    const bool written = lock->getLockInfo(&pid, &host, &application);
    // A stale time of 0 leaves only QLockFile's own test whether the owner
    // still runs, which it can make for locks written on this host.
    const bool writtenHere = written && (host.isEmpty() || host == QSysInfo::machineHostName());
    lock->setStaleLockTime(writtenHere ? 0 : StaleLockTime);
    const bool locked = lock->tryLock(0);
    lock->setStaleLockTime(StaleLockTime);
    return locked;
}

ZAutoSaveFile::ZAutoSaveFile(const QUrl &filename, QObject *parent)
    : QFile(parent)
    , d_ptr(new ZAutoSaveFilePrivate)
{
    Q_D(ZAutoSaveFile);
    d->managedFile = filename;
    d->nameChanged = true;
}

ZAutoSaveFile::ZAutoSaveFile(QObject *parent)
    : QFile(parent)
    , d_ptr(new ZAutoSaveFilePrivate)
{ }

ZAutoSaveFile::~ZAutoSaveFile()
{
    ZAutoSaveFile::releaseLock();
}

QUrl ZAutoSaveFile::managedFile() const
{
    Q_D(const ZAutoSaveFile);
    return d->managedFile;
}

void ZAutoSaveFile::setManagedFile(const QUrl &filename)
{
    Q_D(ZAutoSaveFile);
    releaseLock();
    // A lock object left from a failed open belongs to the old file's name.
    d->lock.reset();
    d->managedFile = filename;
    d->nameChanged = true;
}

bool ZAutoSaveFile::open(OpenMode openmode)
{
    Q_D(ZAutoSaveFile);
    if (d->managedFile.isEmpty() || !(openmode & (ReadWrite | Append | NewOnly))) {
        return false;
    }
    QString path;
    const bool fresh = d->nameChanged;
    if (fresh) {
        const QString directory = staleFilesDirectory(
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), QCoreApplication::applicationName());
        if (!makeStaleFilesDirectory(directory)) {
            return false;
        }
        path = directory + QLatin1Char('/')
            + ZAutoSaveFileName::make(d->managedFile, ZRandom::randomString(ZAutoSaveFileName::RandomLength));
    } else {
        path = fileName();
    }
    d->nameChanged = false;
    setFileName(path);

    // Everything below goes through the directory that was checked, so that
    // no one else can put a link or a file of their own in the way.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString directoryPath = slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : path.left(slash);
    const QString name = path.mid(slash + 1);
    const ZFileDescriptor directory = openTrustedDirectory(directoryPath);
    if (!directory.isValid()) {
        qCWarning(ZW_COMMONS_LOG) << "Not a trusted stale-files directory:" << directoryPath;
        return false;
    }
    // QLockFile reads a lock file that is there to learn its owner: it must be
    // the user's own regular file.
    bool lockExists = false;
    if (!isTrustedEntry(directory, name + QLatin1String(".lock"), &lockExists) && lockExists) {
        qCWarning(ZW_COMMONS_LOG) << "Not a trusted lock file:" << path + QLatin1String(".lock");
        return false;
    }

    if (!d->lock) {
        d->lock = std::make_unique<QLockFile>(path + QLatin1String(".lock"));
        d->lock->setStaleLockTime(StaleLockTime);
    }
    // The lock comes first: opening may truncate the file, which must not
    // happen to a file that another running instance is writing.
    const bool lockedNow = !d->lock->isLocked();
    if (lockedNow && !d->tryLock()) {
        qCWarning(ZW_COMMONS_LOG) << "Could not lock file:" << path;
        return false;
    }
    ZFileDescriptor file = openTrustedFile(directory, name, openmode, fresh);
    if (!file.isValid() || !QFile::open(file.get(), openmode, AutoCloseHandle)) {
        if (lockedNow) {
            d->lock->unlock();
        }
        return false;
    }
    file.release();
    d->openedPath = path;
    return true;
}

QString ZAutoSaveFile::fileName() const
{
    Q_D(const ZAutoSaveFile);
    return d->openedPath.isEmpty() ? QFile::fileName() : d->openedPath;
}

void ZAutoSaveFile::close()
{
    Q_D(ZAutoSaveFile);
    QFile::close();
    // A file opened through its descriptor has no name in QFile; giving it
    // back lets QFile's own operations (remove, exists, reopening) find it.
    if (!d->openedPath.isEmpty()) {
        QFile::setFileName(std::exchange(d->openedPath, QString()));
    }
}

void ZAutoSaveFile::releaseLock()
{
    Q_D(ZAutoSaveFile);
    if (!d->lock || !d->lock->isLocked()) {
        return;
    }
    // The file goes while the lock is still held. Dropping the lock first
    // would let another instance take the file over in between and go on
    // writing to a file that is then deleted under it.
    if (!fileName().isEmpty()) {
        remove();
    }
    d->lock.reset();
}

QList<ZAutoSaveFile *> ZAutoSaveFile::staleFiles(const QUrl &url, const QString &applicationName)
{
    const QString application = applicationName.isEmpty() ? QCoreApplication::applicationName() : applicationName;

    struct Entry {
        std::size_t directory; // index into directories
        QString name;
    };
    struct Directory {
        QString path;
        ZFileDescriptor descriptor;
    };
    std::vector<Directory> directories;
    QList<Entry> entries;
    const QStringList locations = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    for (const QString &location : locations) {
        const QDir dir(staleFilesDirectory(location, application));
        const QString absolute = dir.absolutePath();
        qCDebug(ZW_COMMONS_LOG) << "Looking in" << absolute;
        // A shared data location may be writable by other users, who could
        // put files or links there in the names of this user's documents.
        ZFileDescriptor trusted = openTrustedDirectory(absolute);
        if (!trusted.isValid()) {
            continue;
        }
        directories.push_back({ absolute, std::move(trusted) });
        // Hidden ones too: the auto-save file of a document named ".foo" starts with a dot.
        const QStringList names = dir.entryList(QDir::Files | QDir::Hidden);
        for (const QString &name : names) {
            if (!name.endsWith(QLatin1String(".lock"))) {
                entries.append({ directories.size() - 1, name });
            }
        }
    }

    const bool all = url.isEmpty();
    const QString encodedFileName = all ? QString() : ZAutoSaveFileName::encode(url.fileName(QUrl::FullyDecoded));
    const QString encodedPath = all ? QString() : ZAutoSaveFileName::encode(url.path(QUrl::FullyDecoded));

    QList<ZAutoSaveFile *> result;
    for (const Entry &entry : std::as_const(entries)) {
        const Directory &directory = directories[entry.directory];
        ZAutoSaveFileName::Parts parts;
        const bool split = ZAutoSaveFileName::split(entry.name, encodedFileName, &parts);
        QUrl document = url;
        if (all) {
            document = split ? documentOf(entry.name, parts) : QUrl();
        } else {
            if (!split || !belongsTo(entry.name, parts, encodedPath, encodedFileName)) {
                continue;
            }
        }
        // Checked last, for the names that are kept: the listing followed links.
        if (!isTrustedEntry(directory.descriptor, entry.name)) {
            qCDebug(ZW_COMMONS_LOG) << "Skipping" << entry.name << "not a regular file of the user's own";
            continue;
        }
        auto *file = new ZAutoSaveFile(document);
        file->setFileName(directory.path + QLatin1Char('/') + entry.name);
        file->d_func()->nameChanged = false;
        result.append(file);
    }
    return result;
}

QList<ZAutoSaveFile *> ZAutoSaveFile::allStaleFiles(const QString &applicationName)
{
    return staleFiles(QUrl(), applicationName);
}
