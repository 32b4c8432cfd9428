#ifndef ZPROCESSLIST_H
#define ZPROCESSLIST_H

#include <zw6commons_export.h>

#include <QtCore/qlist.h>
#include <QtCore/qshareddata.h>
#include <QtCore/qstring.h>

/** The running processes of the system. */
namespace ZProcessList
{
class ZProcessInfoPrivate;

/**
 * One process: its id, short name, whole command line and owner. An
 * implicitly shared value.
 */
class ZW6COMMONS_EXPORT ZProcessInfo
{
public:
    /** An invalid record: isValid() false, pid -1, empty strings. */
    ZProcessInfo();
    /** A valid record of process @p pid. */
    ZProcessInfo(qint64 pid, const QString &command, const QString &name, const QString &user);
    /** A valid record of process @p pid whose name is @p command. */
    ZProcessInfo(qint64 pid, const QString &command, const QString &user);
    /** Shares @p other's data. */
    ZProcessInfo(const ZProcessInfo &other);
    /** Takes @p other's data; @p other is left in a valid but unspecified state. */
    ZProcessInfo(ZProcessInfo &&other) noexcept;
    /** Destroys the record. */
    ~ZProcessInfo();
    /** Shares @p other's data. */
    ZProcessInfo &operator=(const ZProcessInfo &other);
    /** Takes @p other's data. */
    ZProcessInfo &operator=(ZProcessInfo &&other) noexcept;
    /** Swaps the data of this record and @p other. */
    void swap(ZProcessInfo &other) noexcept { d.swap(other.d); }

    /** Whether the record was built from values. */
    bool isValid() const;
    /** The process id, or -1 for an invalid record. */
    qint64 pid() const;
    /** The program's short name: the base name of its first argument, or the kernel's name for it. */
    QString name() const;
    /** The whole command line, arguments separated by single spaces. */
    QString command() const;
    /** The login name of the process's owner. */
    QString user() const;

private:
    QSharedDataPointer<ZProcessInfoPrivate> d;
};

/**
 * All processes that could be read, from the kernel's process file system
 * ("/proc/"), or, where that is missing, from the output of "ps" (which may
 * block for up to a minute). Processes that end while they are being read,
 * or that may not be read, are left out.
 */
ZW6COMMONS_EXPORT QList<ZProcessInfo> processInfoList();

/**
 * The record of process @p pid, read from the process file system; an
 * invalid record when it cannot be read.
 */
ZW6COMMONS_EXPORT ZProcessInfo processInfo(qint64 pid);
} // namespace ZProcessList

Q_DECLARE_SHARED(ZProcessList::ZProcessInfo)

#endif
