#ifndef ZOSRELEASE_P_H
#define ZOSRELEASE_P_H

#include <zw6commons_export.h>

#include <QtCore/qstring.h>

// For the project's own QML plug-in, not an interface for applications (the
// header is not installed).
//
// The PRETTY_NAME of the os-release file at @p filePath, read as ZOSRelease
// reads it; a null string when the file has no usable PRETTY_NAME line (or
// cannot be read), where ZOSRelease::prettyName() gives its default.
ZW6COMMONS_EXPORT QString zOSReleasePrettyName(const QString &filePath);

#endif
