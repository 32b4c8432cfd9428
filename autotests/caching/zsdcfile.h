#ifndef ZSDCFILE_H
#define ZSDCFILE_H

#include <QtCore/qbytearray.h>
#include <QtCore/qfile.h>
#include <QtCore/qstandardpaths.h>
#include <QtCore/qstring.h>

#include <cstring>

// Reads and patches a cache file from outside, by the documented layout:
// a 96-byte header, the index table (24-byte entries), the page table
// (32-bit owners) and the data area on a page boundary, native byte order.
class ZSDCFile
{
public:
    struct Entry {
        quint32 hash;
        quint32 totalSize;
        quint32 useCount;
        qint32 addTime;
        qint32 lastUseTime;
        qint32 firstPage;
    };

    static QString path(const QString &name)
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QLatin1Char('/') + name
            + QLatin1String(".zcache");
    }

    explicit ZSDCFile(const QString &name)
        : m_path(path(name))
    {
        reload();
    }

    bool reload()
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly)) {
            m_bytes.clear();
            return false;
        }
        m_bytes = file.readAll();
        return true;
    }

    qint64 size() const { return m_bytes.size(); }

    template<typename T>
    T at(qint64 offset) const
    {
        T value{};
        if (offset >= 0 && offset + qint64(sizeof(T)) <= m_bytes.size()) {
            std::memcpy(&value, m_bytes.constData() + offset, sizeof(T));
        }
        return value;
    }

    qint32 ready() const { return at<qint32>(0); }
    quint8 version() const { return at<quint8>(4); }
    qint32 lockKind() const { return at<qint32>(72); }
    quint32 cacheSize() const { return at<quint32>(76); }
    quint32 freePages() const { return at<quint32>(80); }
    qint32 policy() const { return at<qint32>(84); }
    quint32 pageSize() const { return at<quint32>(88); }

    quint32 pageCount() const { return pageSize() ? cacheSize() / pageSize() : 0; }
    quint32 indexCount() const { return pageCount() / 2; }
    qint64 pageTableOffset() const { return 96 + 24 * qint64(indexCount()); }
    qint64 dataOffset() const
    {
        const qint64 end = pageTableOffset() + 4 * qint64(pageCount());
        return (end + pageSize() - 1) / pageSize() * pageSize();
    }

    Entry entry(quint32 position) const { return at<Entry>(96 + 24 * qint64(position)); }
    qint32 pageOwner(quint32 page) const { return at<qint32>(pageTableOffset() + 4 * qint64(page)); }
    QByteArray page(quint32 page, qint64 length) const
    {
        return m_bytes.mid(dataOffset() + qint64(page) * pageSize(), length);
    }

    // Writes @p bytes at @p offset of the file itself (visible to every
    // process that maps it).
    bool patch(qint64 offset, const QByteArray &bytes) const
    {
        QFile file(m_path);
        return file.open(QIODevice::ReadWrite) && file.seek(offset) && file.write(bytes) == bytes.size();
    }

    template<typename T>
    bool patchValue(qint64 offset, T value) const
    {
        return patch(offset, QByteArray(reinterpret_cast<const char *>(&value), sizeof(T)));
    }

private:
    QString m_path;
    QByteArray m_bytes;
};

static_assert(sizeof(ZSDCFile::Entry) == 24, "index entries are 24 bytes");

#endif
