#include "zprocesslist.h"

#include "zaccountlookup.h"
#include "zcommons_logging.h"
#include "zeintr.h"
#include "zfiledescriptor.h"

#include <QtCore/qhash.h>
#include <QtCore/qprocess.h>
#include <QtCore/qvarlengtharray.h>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class ZProcessList::ZProcessInfoPrivate : public QSharedData
{
public:
    bool valid = false;
    qint64 pid = -1;
    QString name;
    QString user;
    QString command;
};

using ZProcessList::ZProcessInfo;
using ZProcessList::ZProcessInfoPrivate;

ZProcessInfo::ZProcessInfo()
    : d(new ZProcessInfoPrivate)
{
}

ZProcessInfo::ZProcessInfo(qint64 pid, const QString &command, const QString &name, const QString &user)
    : d(new ZProcessInfoPrivate)
{
    d->valid = true;
    d->pid = pid;
    d->name = name;
    d->user = user;
    d->command = command;
}

ZProcessInfo::ZProcessInfo(qint64 pid, const QString &command, const QString &user)
    : ZProcessInfo(pid, command, command, user)
{
}

ZProcessInfo::ZProcessInfo(const ZProcessInfo &other) = default;
ZProcessInfo::~ZProcessInfo() = default;
ZProcessInfo &ZProcessInfo::operator=(const ZProcessInfo &other) = default;
ZProcessInfo::ZProcessInfo(ZProcessInfo &&other) noexcept = default;
ZProcessInfo &ZProcessInfo::operator=(ZProcessInfo &&other) noexcept = default;

bool ZProcessInfo::isValid() const
{
    return d->valid;
}

qint64 ZProcessInfo::pid() const
{
    return d->pid;
}

QString ZProcessInfo::name() const
{
    return d->name;
}

QString ZProcessInfo::command() const
{
    return d->command;
}

QString ZProcessInfo::user() const
{
    return d->user;
}

namespace
{
using Buffer = QVarLengthArray<char, 4096>;

using Fd = ZFileDescriptor;

// Opens @p name in the directory @p dir (AT_FDCWD: the current one), close-on-exec.
Fd openIn(int dir, const char *name, int flags)
{
    return Fd(zRetryOnEintr([&] {
        return ::openat(dir, name, flags | O_CLOEXEC);
    }));
}

// Reads what is left of @p fd into @p out. False on a read error, which for
// a process file means that the process has gone.
bool readAll(int fd, Buffer &out)
{
    out.resize(0);
    for (;;) {
        if (out.capacity() - out.size() < 1024) {
            out.reserve(out.capacity() * 2);
        }
        const qsizetype used = out.size();
        out.resize(out.capacity());
        const ssize_t n = zRetryOnEintr([&] {
            return ::read(fd, out.data() + used, size_t(out.size() - used));
        });
        if (n < 0) {
            out.resize(used);
            return false;
        }
        out.resize(used + n);
        if (n == 0) {
            return true;
        }
    }
}

// Whether every character is a decimal digit, in any script.
bool isDecimal(const QString &text)
{
    for (const QChar c : text) {
        if (!c.isDigit()) {
            return false;
        }
    }
    return true;
}

// Login names of the owners seen during one listing: there are few owners
// but many processes.
class OwnerNames
{
public:
    QString nameOf(uid_t uid)
    {
        const auto it = m_names.constFind(uid);
        if (it != m_names.constEnd()) {
            return *it;
        }
        const QString name = ZAccountLookup::withRecord(getpwuid_r, uid, [](const passwd *record) {
            return record && record->pw_name ? QString::fromLocal8Bit(record->pw_name) : QString();
        });
        m_names.insert(uid, name);
        return name;
    }

private:
    QHash<uid_t, QString> m_names;
};

// The kernel's short name from the stat line "pid (name) state ...": the
// text between the first "(" and the last ")", so that names holding spaces
// or brackets stay whole. A line without that form gives its second word,
// without surrounding brackets.
QString shortNameFromStat(const Buffer &stat)
{
    const QByteArray line = QByteArray::fromRawData(stat.constData(), stat.size());
    const qsizetype open = line.indexOf('(');
    const qsizetype close = line.lastIndexOf(')');
    if (open >= 0 && close > open) {
        return QString::fromLocal8Bit(line.constData() + open + 1, close - open - 1);
    }
    const QList<QByteArray> parts = line.split(' ');
    int seen = 0;
    for (const QByteArray &part : parts) {
        if (part.isEmpty() || ++seen < 2) {
            continue;
        }
        QString name = QString::fromLocal8Bit(part);
        if (name.startsWith(u'(') && name.endsWith(u')')) {
            name = name.mid(1, name.size() - 2);
        }
        return name;
    }
    return QString();
}

// Whether the stat line has at least two words separated by spaces.
bool hasTwoWords(const Buffer &stat)
{
    int words = 0;
    bool inWord = false;
    for (const char c : stat) {
        if (c == ' ') {
            inWord = false;
        } else if (!inWord) {
            inWord = true;
            if (++words == 2) {
                return true;
            }
        }
    }
    return false;
}

// Reads process @p id (its directory name in /proc) into @p info. False when
// the process is not readable, has gone or is not a process at all.
bool readProcess(const QString &id, OwnerNames &owners, Buffer &buffer, ZProcessInfo *info)
{
    if (!isDecimal(id)) {
        return false;
    }
    const QByteArray dirName = "/proc/" + id.toLocal8Bit();
    // Both files are read through the one directory, so that they describe
    // the same process even when its id is reused meanwhile.
    const Fd dir(openIn(AT_FDCWD, dirName.constData(), O_RDONLY | O_DIRECTORY));
    if (!dir.isValid()) {
        return false;
    }
    const Fd statFile(openIn(dir.get(), "stat", O_RDONLY));
    if (!statFile.isValid() || !readAll(statFile.get(), buffer) || !hasTwoWords(buffer)) {
        return false;
    }
    struct stat st;
    if (::fstat(statFile.get(), &st) != 0) {
        return false;
    }
    QString name = shortNameFromStat(buffer);
    QString command = name;

    // A kernel thread, or a zombie, has an empty command line; a process
    // that has gone by now fails to read.
    const Fd cmdlineFile(openIn(dir.get(), "cmdline", O_RDONLY));
    if (!cmdlineFile.isValid() || !readAll(cmdlineFile.get(), buffer)) {
        return false;
    }
    if (!buffer.isEmpty()) {
        const QByteArray cmdline = QByteArray::fromRawData(buffer.constData(), buffer.size());
        const qsizetype zero = cmdline.indexOf('\0');
        const qsizetype end = zero < 0 ? cmdline.size() : zero;
        const qsizetype slash = end > 0 ? cmdline.lastIndexOf('/', end - 1) : -1;
        // An empty first argument (or one ending in "/") names nothing: the
        // kernel's name stands then.
        if (end - slash - 1 > 0) {
            name = QString::fromLocal8Bit(cmdline.constData() + slash + 1, end - slash - 1);
        }
        for (char &c : buffer) {
            if (c == '\0') {
                c = ' ';
            }
        }
        command = QString::fromLocal8Bit(buffer.constData(), buffer.size()).trimmed();
    }
    *info = ZProcessInfo(qint64(id.toUInt()), command, name, owners.nameOf(st.st_uid));
    return true;
}

QList<ZProcessInfo> processesFromPs()
{
    // A plain "user" column cuts names at eight characters; this width
    // holds every name the system allows in practice.
    const QStringList args{ QStringLiteral("-e"), QStringLiteral("-o"), QStringLiteral("pid,state,user:64,comm,cmd") };
    QProcess ps;
    ps.start(QStringLiteral("ps"), args, QIODevice::ReadWrite);
    if (!ps.waitForStarted(30000)) {
        qCWarning(ZW_COMMONS_LOG) << "Failed to execute ps" << args;
        return {};
    }
    ps.waitForFinished(30000);
    const QByteArray output = ps.readAllStandardOutput();
    const QByteArray errors = ps.readAllStandardError();
    if (!errors.isEmpty()) {
        qCWarning(ZW_COMMONS_LOG) << "ps said" << errors;
    }
    if (ps.state() != QProcess::NotRunning) {
        ps.kill();
        ps.waitForFinished(-1);
    }

    QList<ZProcessInfo> list;
    const QStringList lines = QString::fromLocal8Bit(output).split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = lines.at(i).simplified();
        const qsizetype s1 = line.indexOf(u' ');
        const qsizetype s2 = s1 < 0 ? -1 : line.indexOf(u' ', s1 + 1);
        const qsizetype s3 = s2 < 0 ? -1 : line.indexOf(u' ', s2 + 1);
        if (s3 < 0) {
            continue;
        }
        const qsizetype s4 = line.indexOf(u' ', s3 + 1);
        const qint64 pid = QStringView(line).left(s1).toUInt();
        const QString user = line.mid(s2 + 1, s3 - s2 - 1);
        const QString name = s4 < 0 ? line.mid(s3 + 1) : line.mid(s3 + 1, s4 - s3 - 1);
        const QString command = s4 < 0 ? QString() : line.mid(s4 + 1);
        list.append(ZProcessInfo(pid, command, name, user));
    }
    return list;
}
} // namespace

QList<ZProcessInfo> ZProcessList::processInfoList()
{
    DIR *proc = ::opendir("/proc/");
    if (!proc) {
        return processesFromPs();
    }
    QList<QString> ids;
    while (const dirent *entry = ::readdir(proc)) {
        const bool isDir = entry->d_type == DT_DIR
            || (entry->d_type == DT_UNKNOWN && [entry, proc] {
                   struct stat st;
                   return ::fstatat(::dirfd(proc), entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
               }());
        if (!isDir || qstrcmp(entry->d_name, ".") == 0 || qstrcmp(entry->d_name, "..") == 0) {
            continue;
        }
        ids.append(QString::fromLocal8Bit(entry->d_name));
    }
    ::closedir(proc);

    QList<ZProcessInfo> list;
    list.reserve(ids.size());
    OwnerNames owners;
    Buffer buffer;
    ZProcessInfo info;
    for (const QString &id : std::as_const(ids)) {
        if (readProcess(id, owners, buffer, &info)) {
            list.append(info);
        }
    }
    return list;
}

ZProcessInfo ZProcessList::processInfo(qint64 pid)
{
    OwnerNames owners;
    Buffer buffer;
    ZProcessInfo info;
    if (!readProcess(QString::number(pid), owners, buffer, &info)) {
        return ZProcessInfo();
    }
    return info;
}
