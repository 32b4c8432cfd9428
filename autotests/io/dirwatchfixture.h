#ifndef ZW6_DIRWATCHFIXTURE_H
#define ZW6_DIRWATCHFIXTURE_H

// Helpers of the watch tests: what a ZDirWatch reports, and file changes
// that its whole-second comparison is sure to see.

#include <ZDirWatch>

#include <QtCore/qdatetime.h>
#include <QtCore/qfile.h>
#include <QtCore/qstringlist.h>

#include <utime.h>

// Collects "dirty PATH", "created PATH" and "deleted PATH" as they arrive.
class WatchRecorder : public QObject
{
public:
    explicit WatchRecorder(ZDirWatch *watch)
    {
        connect(watch, &ZDirWatch::dirty, this, [this](const QString &p) { events.append(QLatin1String("dirty ") + p); });
        connect(watch, &ZDirWatch::created, this,
                [this](const QString &p) { events.append(QLatin1String("created ") + p); });
        connect(watch, &ZDirWatch::deleted, this,
                [this](const QString &p) { events.append(QLatin1String("deleted ") + p); });
    }

    QStringList events;
};

// Sets the modification time of @p path to a second that no earlier call
// used, ahead of the clock: one attribute change that every scan notices.
inline bool bumpTime(const QString &path)
{
    static qint64 stamp = QDateTime::currentSecsSinceEpoch() + 1000;
    stamp += 10;
    struct utimbuf times;
    times.actime = time_t(stamp);
    times.modtime = time_t(stamp);
    return ::utime(QFile::encodeName(path).constData(), &times) == 0;
}

inline bool writeFile(const QString &path, const QByteArray &data = QByteArrayLiteral("x"))
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

#endif
