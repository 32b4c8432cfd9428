#ifndef ZCOMMONS_H
#define ZCOMMONS_H

#include <zw6commons_export.h>

#include <QtCore/qstring.h>

/** Version of the ZW6Commons library, as it was built. */
#define ZW6COMMONS_VERSION_STRING "6.2.0"
/** Version number of the headers: major in bits 16-23, minor 8-15, patch 0-7. */
#define ZW6COMMONS_VERSION 0x060200

/**
 * Library-wide facts about ZW6Commons.
 *
 * The library needs no initialisation call: link it and use its classes.
 */
namespace ZCommons
{
/**
 * The version of the library loaded at run time, as 0xMMmmpp (major in
 * bits 16 to 23, minor in bits 8 to 15, patch in bits 0 to 7), so 0x060200
 * for 6.2.0. Compare with ZW6COMMONS_VERSION to detect a mismatch between
 * the headers an application was built with and the library it runs with.
 */
ZW6COMMONS_EXPORT unsigned int version();

/** The version of the library loaded at run time as text, "6.2.0". */
ZW6COMMONS_EXPORT QString versionString();
} // namespace ZCommons

#endif
