#ifndef ZRANDOM_H
#define ZRANDOM_H

#include <zw6commons_export.h>

#include <QtCore/qstring.h>

/**
 * Random values for names and tokens.
 *
 * The functions draw from QRandomGenerator::global(), which is seeded by the
 * system and safe to use from any thread. They are not meant for secrets.
 */
namespace ZRandom
{
/**
 * A string of @p length characters, each drawn independently and uniformly
 * from the 62 characters 0-9, A-Z and a-z.
 *
 * A @p length below 1 gives a null string.
 */
ZW6COMMONS_EXPORT QString randomString(int length);
} // namespace ZRandom

#endif
