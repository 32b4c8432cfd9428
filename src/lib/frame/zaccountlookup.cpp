#include "zaccountlookup.h"

namespace ZAccountLookup
{
QString homeDirOf(const passwd *record)
{
    QString home;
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
    // The database sees names as C strings: one with a NUL would be cut
    // short and find another account.
    if (name.isEmpty() || name.contains(QChar(u'\0'))) {
        return QString();
    }
    const QByteArray local = name.toLocal8Bit();
    QString home;
    withPasswordRecord(
        [&local](passwd *record, char *buf, size_t size, passwd **found) {
            return getpwnam_r(local.constData(), record, buf, size, found);
        },
        [&home](const passwd *p) {
            if (p) {
                home = homeDirOf(p);
            }
        });
    return home;
}
}
