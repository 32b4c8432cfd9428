#ifndef ZRUNTIMEPLATFORM_H
#define ZRUNTIMEPLATFORM_H

#include <zw6commons_export.h>

#include <QtCore/qstringlist.h>

/** The platform an application runs on, as its environment declares it. */
namespace ZRuntimePlatform
{
/**
 * The platform names listed in the environment variable LUMEN_PLATFORM,
 * separated by ':' (for example "phone:tablet"). Empty names are dropped, so
 * an unset or empty variable gives an empty list. The variable is read anew
 * on every call. Reentrant.
 */
ZW6COMMONS_EXPORT QStringList runtimePlatform();
} // namespace ZRuntimePlatform

#endif
