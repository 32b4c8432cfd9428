#ifndef ZAUTOSAVEPAYLOAD_H
#define ZAUTOSAVEPAYLOAD_H

#include <QtCore/qbytearray.h>

// What the helper writes to its auto-save file: @p size bytes, byte i being i % 251.
inline QByteArray autoSavePayload(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i) {
        data[i] = char(i % 251);
    }
    return data;
}

#endif
