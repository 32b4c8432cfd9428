#ifndef ZSDCVALUE_H
#define ZSDCVALUE_H

#include <QtCore/qbytearray.h>
#include <QtCore/qstring.h>

// Values that name their key and carry a checksum, so that a reader can tell
// a value stored under a key from anything else.
namespace ZSDCTestValue
{
inline QString key(int number)
{
    return QLatin1String("key-") + QString::number(number);
}

inline quint32 checksum(const char *data, qsizetype size)
{
    quint32 hash = 2166136261u;
    for (qsizetype i = 0; i < size; ++i) {
        hash = (hash ^ quint8(data[i])) * 16777619u;
    }
    return hash;
}

// KEY '\n' payload (its length and bytes drawn from @p seed) checksum (8 hex digits)
inline QByteArray make(const QString &key, quint32 seed)
{
    QByteArray value = key.toUtf8() + '\n';
    const int length = int(seed % 3000);
    quint32 state = seed | 1;
    for (int i = 0; i < length; ++i) {
        state = state * 1103515245u + 12345u;
        value.append(char('a' + (state >> 16) % 26));
    }
    value.append(QByteArray::number(checksum(value.constData(), value.size()), 16).rightJustified(8, '0'));
    return value;
}

inline bool valid(const QString &key, const QByteArray &value)
{
    const QByteArray prefix = key.toUtf8() + '\n';
    if (value.size() < prefix.size() + 8 || !value.startsWith(prefix)) {
        return false;
    }
    const qsizetype body = value.size() - 8;
    bool ok = false;
    const quint32 stored = value.mid(body).toUInt(&ok, 16);
    return ok && stored == checksum(value.constData(), body);
}
} // namespace ZSDCTestValue

#endif
