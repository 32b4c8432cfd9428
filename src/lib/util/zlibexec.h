#ifndef ZLIBEXEC_H
#define ZLIBEXEC_H

#include <zw6commons_export.h>

#include <QtCore/qstring.h>
#include <QtCore/qstringlist.h>

/** Locating helper executables installed next to a library or the application. */
namespace ZLibexec
{
/**
 * The absolute path of @p relativePath taken relative to the directory of
 * the shared object (library or executable) that contains @p address, such
 * as the address of a function of the caller's own module. When the dynamic
 * linker knows no object for @p address, a warning is logged and the library
 * path counts as empty: the result is then @p relativePath below the root
 * directory.
 */
ZW6COMMONS_EXPORT QString pathFromAddress(const QString &relativePath, void *address);

/**
 * The places in which to look for the helper @p relativePath, in order: the
 * application's directory, Qt's library-executables directory, that
 * directory followed by "/zw6", and @p relativePath itself.
 */
ZW6COMMONS_EXPORT QStringList pathCandidates(const QString &relativePath);
} // namespace ZLibexec

#endif
