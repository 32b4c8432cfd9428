/*
 * Supplies what the withRecord() template leaves to compiled code: first buffer sizes, a check on
 * names and the choice of home directory. Looking up a home by name screens the name, fetches the
 * record through withRecord() and passes it to the overload that takes a record.
 */
#include "zaccountlookup.h"

#include <unistd.h>

namespace ZAccountLookup
{
namespace
{
// The buffer size that sysconf() suggests for @p name, or the stack size.
qsizetype suggestedBufferSize(int name)
{
    const long suggested = sysconf(name);
    // sysconf() gives -1 when it has no suggestion.
    return suggested > 0 ? qsizetype(qMin<long>(suggested, maxBufferSize)) : stackBufferSize;
}
} // namespace

qsizetype initialBufferSize(const passwd *)
{
    static const qsizetype size = suggestedBufferSize(_SC_GETPW_R_SIZE_MAX);
    return size;
}

qsizetype initialBufferSize(const group *)
{
    static const qsizetype size = suggestedBufferSize(_SC_GETGR_R_SIZE_MAX);
    return size;
}

bool isLookupName(const QString &name)
{
    return !name.contains(QChar(u'\0'));
}

QString homeDirOf(const passwd *record)
{
    QString home;
    // Both ids must match, so a set-user-ID process does not take its caller's $HOME.
    if (record->pw_uid == getuid() && record->pw_uid == geteuid()) {
        home = QString::fromLocal8Bit(qgetenv("HOME"));
    }
    if (home.isEmpty() && record->pw_dir) {
        home = QString::fromLocal8Bit(record->pw_dir);
    }
    return home;
}

QString homeDirOf(const QString &name)
{
    if (name.isEmpty() || !isLookupName(name)) {
        return QString();
    }
    return withRecord(getpwnam_r, name.toLocal8Bit().constData(), [](const passwd *p) {
        return p ? homeDirOf(p) : QString();
    });
}
} // namespace ZAccountLookup
