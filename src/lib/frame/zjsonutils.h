#ifndef ZJSONUTILS_H
#define ZJSONUTILS_H

#include <zw6commons_export.h>

#include <QtCore/qjsonvalue.h>
#include <QtCore/qstring.h>

class QJsonObject;

/**
 * Reading of translatable values from JSON objects.
 *
 * A translatable key K is stored beside its localised variants in the same
 * object: "K[de_DE]" (language and territory), "K[de]" (language) and "K"
 * (the untranslated text). The functions pick the variant for the default
 * locale (QLocale()) at the time of the call; they are reentrant.
 */
namespace ZJsonUtils
{
/**
 * The value of @p key in @p jo for the default locale: "key[ll_TT]" if
 * present, else "key[ll]", else "key", else @p defaultValue.
 *
 * The first form present wins whatever its value, even an empty string or a
 * value of another type.
 */
ZW6COMMONS_EXPORT QJsonValue readTranslatedValue(const QJsonObject &jo, const QString &key,
                                                 const QJsonValue &defaultValue = QJsonValue());

/**
 * Like readTranslatedValue(), converted to a string. A value found that is
 * not a JSON string gives @p defaultValue.
 */
ZW6COMMONS_EXPORT QString readTranslatedString(const QJsonObject &jo, const QString &key,
                                               const QString &defaultValue = QString());
} // namespace ZJsonUtils

#endif
