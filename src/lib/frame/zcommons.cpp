/*
 * Compiles the header's version macros into the library binary itself.
 */
#include "zcommons.h"

unsigned int ZCommons::version()
{
    return ZW6COMMONS_VERSION;
}

QString ZCommons::versionString()
{
    return QStringLiteral(ZW6COMMONS_VERSION_STRING);
}
