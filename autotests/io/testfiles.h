#ifndef ZW6_IO_TESTFILES_H
#define ZW6_IO_TESTFILES_H

#include <QtCore/qfile.h>

// Writes @p contents to a new or emptied file at @p path.
inline bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

// The contents of the file at @p path, or "(unreadable)" when it cannot be read.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

#endif
