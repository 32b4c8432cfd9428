/*
 * Finds a translatable value by trying ever less specific keys in one object; the string form then
 * filters the result by type.
 */
#include "zjsonutils.h"

#include <QtCore/qjsonobject.h>
#include <QtCore/qlocale.h>

QJsonValue ZJsonUtils::readTranslatedValue(const QJsonObject &jo, const QString &key, const QJsonValue &defaultValue)
{
    const QString languageWithTerritory = QLocale().name();
    // With the locale de_DE, "Name" is sought as "Name[de_DE]", then "Name[de]", then "Name".
    auto it = jo.constFind(key + QLatin1Char('[') + languageWithTerritory + QLatin1Char(']'));
    if (it != jo.constEnd()) {
        return it.value();
    }

    const qsizetype separator = languageWithTerritory.indexOf(QLatin1Char('_'));
    // A locale name without '_', such as "C", is used whole, so the second lookup repeats the
    // first.
    const QString language = separator < 0 ? languageWithTerritory : languageWithTerritory.left(separator);
    it = jo.constFind(key + QLatin1Char('[') + language + QLatin1Char(']'));
    if (it != jo.constEnd()) {
        return it.value();
    }

    it = jo.constFind(key);
    return it != jo.constEnd() ? it.value() : defaultValue;
}

QString ZJsonUtils::readTranslatedString(const QJsonObject &jo, const QString &key, const QString &defaultValue)
{
    const QJsonValue value = readTranslatedValue(jo, key, defaultValue);
    // A variant of another type does not lead on to the less specific keys.
    return value.isString() ? value.toString() : defaultValue;
}
