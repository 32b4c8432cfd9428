/*
 * Loads a cache file into memory and decodes its header, index entries and page table, and can
 * also overwrite bytes in the file itself. Reads come from the copy taken by the last reload(),
 * while patches go straight to the file. After a patch, or after a cache has changed the file,
 * reload() is needed before the accessors show it.
 */
#ifndef ZSDCFILE_H
#define ZSDCFILE_H

#include "zshareddatacachelayout_p.h"

#include <ZSharedDataCache>

#include <QtCore/qbytearray.h>
#include <QtCore/qfile.h>
#include <QtCore/qstring.h>

#include <cstddef>
#include <cstring>

// Reads and patches a cache file from outside, by the library's layout
// header: the header, the index table, the page table and the data area.
class ZSDCFile
{
public:
    using Entry = ZSDCIndexEntry;

    // Offsets of header fields and of index entry fields.
    static constexpr qint64 readyOffset = offsetof(ZSDCHeader, ready);
    static constexpr qint64 versionOffset = offsetof(ZSDCHeader, version);
    static constexpr qint64 lockOffset = offsetof(ZSDCHeader, lockStorage);
    static constexpr qint64 lockKindOffset = offsetof(ZSDCHeader, lockKind);
    static constexpr qint64 cacheSizeOffset = offsetof(ZSDCHeader, cacheSize);
    static constexpr qint64 freePagesOffset = offsetof(ZSDCHeader, freePages);
    static constexpr qint64 policyOffset = offsetof(ZSDCHeader, evictionPolicy);
    static constexpr qint64 pageSizeOffset = offsetof(ZSDCHeader, pageSize);
    static constexpr qint64 totalSizeField = offsetof(ZSDCIndexEntry, totalItemSize);
    static constexpr qint64 addTimeField = offsetof(ZSDCIndexEntry, addTime);
    static constexpr qint64 lastUsedTimeField = offsetof(ZSDCIndexEntry, lastUsedTime);

    static QString path(const QString &name) { return ZSharedDataCache::fileName(name); }

    explicit ZSDCFile(const QString &name)
        : m_path(path(name))
    {
        // The result is not kept: if the file cannot be opened, the object is still usable, size()
        // is 0 and the header fields read as zero.
        reload();
    }

    bool reload()
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly)) {
            // Drops the earlier copy, so that a failed reload cannot leave old values that look
            // current.
            m_bytes.clear();
            return false;
        }
        m_bytes = file.readAll();
        return true;
    }

    qint64 size() const { return m_bytes.size(); }

    // Yields a zeroed value when any part of T would lie outside the copy. In a copy of 100 bytes
    // a qint32 can be read at offset 96, but at 97 the result is 0.
    template<typename T>
    T at(qint64 offset) const
    {
        T value{};
        if (offset >= 0 && offset + qint64(sizeof(T)) <= m_bytes.size()) {
            // Byte by byte through at(): GCC's bounds check cannot see the
            // size test above and warns about a pointer into an empty array.
            char raw[sizeof(T)];
            for (qsizetype i = 0; i < qsizetype(sizeof(T)); ++i) {
                raw[i] = m_bytes.at(offset + i);
            }
            std::memcpy(&value, raw, sizeof(T));
        }
        return value;
    }

    qint32 ready() const { return at<qint32>(readyOffset); }
    quint8 version() const { return at<quint8>(versionOffset); }
    qint32 lockKind() const { return at<qint32>(lockKindOffset); }
    quint32 cacheSize() const { return at<quint32>(cacheSizeOffset); }
    quint32 freePages() const { return at<quint32>(freePagesOffset); }
    qint32 policy() const { return at<qint32>(policyOffset); }
    quint32 pageSize() const { return at<quint32>(pageSizeOffset); }

    // The layout is worked out from the size fields stored in the file, so patching one of those
    // and reloading also moves the offsets computed here.
    quint32 pageCount() const { return ZSDC::pageCountFor(cacheSize(), pageSize()); }
    quint32 indexCount() const { return ZSDC::indexCountFor(cacheSize(), pageSize()); }
    qint64 pageTableOffset() const { return qint64(ZSDC::pageTableOffsetFor(cacheSize(), pageSize())); }
    qint64 dataOffset() const { return qint64(ZSDC::dataOffsetFor(cacheSize(), pageSize())); }

    static qint64 entryOffset(quint32 position) { return ZSDC::headerSize + qint64(sizeof(Entry)) * position; }
    qint64 pageOwnerOffset(quint32 page) const { return pageTableOffset() + qint64(sizeof(qint32)) * page; }
    Entry entry(quint32 position) const { return at<Entry>(entryOffset(position)); }
    qint32 pageOwner(quint32 page) const { return at<qint32>(pageOwnerOffset(page)); }
    QByteArray page(quint32 page, qint64 length) const
    {
        // The length may run past the end of the page into the following ones, and mid() cuts it
        // off at the end of the file. With 4096-byte pages, page 2 starts 8192 bytes after
        // dataOffset().
        return m_bytes.mid(dataOffset() + qint64(page) * pageSize(), length);
    }

    // Writes @p bytes at @p offset of the file itself (visible to every
    // process that maps it).
    bool patch(qint64 offset, const QByteArray &bytes) const
    {
        // ReadWrite keeps the existing contents, whereas WriteOnly alone would truncate the file.
        // No cache lock is taken.
        QFile file(m_path);
        return file.open(QIODevice::ReadWrite) && file.seek(offset) && file.write(bytes) == bytes.size();
    }

    template<typename T>
    bool patchValue(qint64 offset, T value) const
    {
        // T decides how many bytes are written, so it must have the width of the field: quint8 for
        // the version, qint32 for the ready word.
        return patch(offset, QByteArray(reinterpret_cast<const char *>(&value), sizeof(T)));
    }

private:
    QString m_path;
    QByteArray m_bytes;
};

#endif
