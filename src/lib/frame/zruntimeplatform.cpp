/*
 * Splits an environment variable at its colons, so ":phone::tablet" gives two names.
 */
#include "zruntimeplatform.h"

QStringList ZRuntimePlatform::runtimePlatform()
{
    const QString value = QString::fromLocal8Bit(qgetenv("LUMEN_PLATFORM"));
    return value.split(QLatin1Char(':'), Qt::SkipEmptyParts);
}
