/*
 * Reads the JSON metadata of a plug-in from a library, a static plug-in, a JSON object or a JSON
 * file and answers questions about it. The constructors that take data store the whole document
 * through setRawData(), which also extracts its ZPlugin object. The named getters, such as name()
 * and mimeTypes(), read that inner object, while the value() overloads read the top level of the
 * document. Construction reports no failure to the caller, who has to ask isValid(); that needs a
 * plug-in id and, unless the options allow otherwise, a non-empty document.
 */
#include "zpluginmetadata.h"
#include "zpluginmetadata_p.h"

#include "zcommons_logging.h"

#include <ZAboutLicense>
#include <ZJsonUtils>

#include <QtCore/qcoreapplication.h>
#include <QtCore/qdebug.h>
#include <QtCore/qfile.h>
#include <QtCore/qfileinfo.h>
#include <QtCore/qjsonarray.h>
#include <QtCore/qjsondocument.h>
#include <QtCore/qmimedatabase.h>
#include <QtCore/qpluginloader.h>
#include <QtCore/qvariant.h>

namespace
{
// Drops the directory and the last suffix only: /lib/parts.1.so gives parts.1.
QString completeBaseName(const QString &fileName)
{
    return QFileInfo(fileName).completeBaseName();
}

// Arrays and single strings as a string list, as Qt's variant conversion
// gives them; every other JSON type gives an empty list.
QStringList toStringList(const QJsonValue &value)
{
    if (value.isArray() || value.isString()) {
        return value.toVariant().toStringList();
    }
    return {};
}
} // namespace

void ZPluginMetaDataPrivate::setRawData(const QJsonObject &document)
{
    rawData = document;
    // A missing ZPlugin key, or one that is not an object, gives an empty object. The named
    // getters then have nothing to read, yet the record can still be valid, as isValid() looks at
    // rawData.
    rootObject = document.value(QLatin1String("ZPlugin")).toObject();
}

void ZPluginMetaDataPrivate::pointLoaderAt(QPluginLoader &loader, const QString &name)
{
    if (name.startsWith(QLatin1Char('/'))) {
        loader.setFileName(name);
        return;
    }
    // Without an application object there is no application directory (and
    // asking for it warns): go straight to the library paths.
    if (QCoreApplication::instance()) {
        loader.setFileName(QCoreApplication::applicationDirPath() + QLatin1Char('/') + name);
    }
    // setFileName() leaves the name empty when it finds no file, which this test relies on. A file
    // beside the application therefore wins over one in the library paths. Without an application
    // object the loader must come in with an empty name, or the search is skipped.
    if (loader.fileName().isEmpty()) {
        // Not beside the application: let Qt search its library paths.
        loader.setFileName(name);
    }
}

QJsonObject ZPluginMetaDataPrivate::documentOf(const QJsonObject &qtMetaData)
{
    return qtMetaData.value(QLatin1String("MetaData")).toObject();
}

ZPluginMetaData::ZPluginMetaData()
    : d(new ZPluginMetaDataPrivate)
{ }

ZPluginMetaData::ZPluginMetaData(const QString &pluginFile, ZPluginMetaDataOptions options)
    : d(new ZPluginMetaDataPrivate)
{
    QPluginLoader loader;
    ZPluginMetaDataPrivate::pointLoaderAt(loader, pluginFile);
    // Reads the metadata without loading the library, so no plug-in code runs here. An empty
    // result does not stop the constructor; it leaves the raw data empty.
    const QJsonObject qtMetaData = loader.metaData();
    if (qtMetaData.isEmpty()) {
        qCDebug(ZW_COMMONS_LOG) << "no metadata found in" << loader.fileName() << loader.errorString();
    }
    d->setRawData(ZPluginMetaDataPrivate::documentOf(qtMetaData));
    const QString found = loader.fileName();
    // An empty name is kept as the sign that no file was found: the id then stays empty, so the
    // record is invalid, and loadFactory() reports requestedPath instead.
    d->fileName = found.isEmpty() ? QString() : QFileInfo(found).absoluteFilePath();
    d->requestedPath = pluginFile;
    d->options = options;
    if (!d->fileName.isEmpty()) {
        d->pluginId = completeBaseName(d->fileName);
    }

    if (!options.testFlag(AllowEmptyMetaData) && d->rawData.isEmpty()) {
        qCDebug(ZW_COMMONS_LOG) << "plugin metadata in" << pluginFile << "does not have a valid 'MetaData' object";
    }
    const QString statedId = d->rootObject.value(QLatin1String("Id")).toString();
    // The id has already been taken from the file name, and a stated one changes only the log. For
    // parts.so, an Id of parts gives a notice and an Id of viewer a warning, and pluginId is parts
    // both times.
    if (!statedId.isEmpty()) {
        if (statedId == d->pluginId) {
            qCInfo(ZW_COMMONS_LOG) << "The plugin" << pluginFile
                                   << "explicitly states an 'Id' in the embedded metadata."
                                   << "This value should be removed, the resulting pluginId will not be affected by it";
        } else {
            qCWarning(ZW_COMMONS_LOG)
                << "The plugin" << pluginFile
                << "explicitly states an Id in the embedded metadata, which is different from the one derived from "
                   "the filename"
                << "The Id field from the ZPlugin object in the metadata should be removed";
        }
    }
}

ZPluginMetaData::ZPluginMetaData(const QPluginLoader &loader, ZPluginMetaDataOptions options)
    : d(new ZPluginMetaDataPrivate)
{
    d->setRawData(ZPluginMetaDataPrivate::documentOf(loader.metaData()));
    d->fileName = loader.fileName();
    d->options = options;
    if (!d->fileName.isEmpty()) {
        d->pluginId = completeBaseName(d->fileName);
    }
}

ZPluginMetaData::ZPluginMetaData(const QJsonObject &metaData, const QString &fileName)
    : d(new ZPluginMetaDataPrivate)
{
    d->setRawData(metaData);
    d->fileName = fileName;
    const QString statedId = d->rootObject.value(QLatin1String("Id")).toString();
    // Here, unlike for library files, a stated Id wins: viewer stated in parts.json gives viewer,
    // and without it the id is parts.
    d->pluginId = statedId.isEmpty() ? completeBaseName(fileName) : statedId;
}

ZPluginMetaData::ZPluginMetaData(const QString &directory, const QString &pluginId, const QStaticPlugin &plugin,
                                 ZPluginMetaDataOptions options)
    : d(new ZPluginMetaDataPrivate)
{
    d->setRawData(ZPluginMetaDataPrivate::documentOf(plugin.metaData()));
    // Not a path on disk but a label for messages and comparison, such as zw6/parts/viewer.
    // loadFactory() looks at staticPlugin first and so does not try to open it.
    d->fileName = directory + QLatin1Char('/') + pluginId;
    d->options = options;
    d->staticPlugin = plugin;
    d->pluginId = pluginId;
}

ZPluginMetaData::ZPluginMetaData(const ZPluginMetaData &other) = default;
ZPluginMetaData::ZPluginMetaData(ZPluginMetaData &&other) noexcept = default;

ZPluginMetaData &ZPluginMetaData::operator=(const ZPluginMetaData &other) = default;

ZPluginMetaData::~ZPluginMetaData() = default;

ZPluginMetaData ZPluginMetaData::fromJsonFile(const QString &file)
{
    QFile jsonFile(file);
    if (!jsonFile.open(QIODevice::ReadOnly)) {
        qCWarning(ZW_COMMONS_LOG) << "Couldn't open" << file;
        return ZPluginMetaData();
    }
    QJsonParseError error;
    // A syntax error and a top level that is not an object both give an empty document, but only
    // the syntax error is logged. The record still carries the file name and an id derived from
    // it.
    const QJsonObject document = QJsonDocument::fromJson(jsonFile.readAll(), &error).object();
    if (error.error != QJsonParseError::NoError) {
        qCWarning(ZW_COMMONS_LOG) << "error parsing" << file << error.errorString();
    }
    return ZPluginMetaData(document, QFileInfo(file).absoluteFilePath());
}

bool ZPluginMetaData::isValid() const
{
    // Example: the id parts with an empty document is valid only with AllowEmptyMetaData; when the
    // id is empty, that option does not help.
    return !d->pluginId.isEmpty() && (!d->rawData.isEmpty() || d->options.testFlag(AllowEmptyMetaData));
}

bool ZPluginMetaData::isStaticPlugin() const
{
    return d->staticPlugin.has_value();
}

bool ZPluginMetaData::isHidden() const
{
    // Only a JSON true hides the plug-in; the string "true" counts as false, unlike in
    // isEnabledByDefault().
    return d->rootObject.value(QLatin1String("Hidden")).toBool();
}

QString ZPluginMetaData::fileName() const
{
    return d->fileName;
}

QJsonObject ZPluginMetaData::rawData() const
{
    return d->rawData;
}

QString ZPluginMetaData::pluginId() const
{
    return d->pluginId;
}

QString ZPluginMetaData::name() const
{
    return ZJsonUtils::readTranslatedString(d->rootObject, QStringLiteral("Name"), QString());
}

QString ZPluginMetaData::description() const
{
    return ZJsonUtils::readTranslatedString(d->rootObject, QStringLiteral("Description"), QString());
}

QString ZPluginMetaData::copyrightText() const
{
    return ZJsonUtils::readTranslatedString(d->rootObject, QStringLiteral("Copyright"), QString());
}

// Accepts one object or an array of objects. Array elements of another type are skipped without a
// warning, entries without a name with one, and any other value gives an empty list. The order of
// the metadata is kept.
QList<ZAboutPerson> ZPluginMetaData::persons(const QString &key) const
{
    const QJsonValue value = d->rootObject.value(key);
    QList<QJsonObject> objects;
    if (value.isObject()) {
        objects.append(value.toObject());
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (const QJsonValue &element : array) {
            if (element.isObject()) {
                objects.append(element.toObject());
            }
        }
    }

    QList<ZAboutPerson> result;
    result.reserve(objects.size());
    for (const QJsonObject &object : std::as_const(objects)) {
        const ZAboutPerson person = ZAboutPerson::fromJSON(object);
        if (person.name().isEmpty()) {
            qCWarning(ZW_COMMONS_LOG)
                << "Invalid plugin metadata: Attempting to create a ZAboutPerson from JSON without 'Name' property:"
                << object;
            continue;
        }
        result.append(person);
    }
    return result;
}

QList<ZAboutPerson> ZPluginMetaData::authors() const
{
    return persons(QStringLiteral("Authors"));
}

QList<ZAboutPerson> ZPluginMetaData::translators() const
{
    return persons(QStringLiteral("Translators"));
}

QList<ZAboutPerson> ZPluginMetaData::otherContributors() const
{
    return persons(QStringLiteral("OtherContributors"));
}

// A missing key or a value that is not a string gives an empty string, here and in the plain text
// getters below; a version written as the number 1.2 is therefore empty.
QString ZPluginMetaData::category() const
{
    return d->rootObject.value(QLatin1String("Category")).toString();
}

QString ZPluginMetaData::iconName() const
{
    return d->rootObject.value(QLatin1String("Icon")).toString();
}

QString ZPluginMetaData::license() const
{
    return d->rootObject.value(QLatin1String("License")).toString();
}

QString ZPluginMetaData::licenseText() const
{
    return ZAboutLicense::byKeyword(license()).text();
}

QString ZPluginMetaData::version() const
{
    return d->rootObject.value(QLatin1String("Version")).toString();
}

QString ZPluginMetaData::website() const
{
    return d->rootObject.value(QLatin1String("Website")).toString();
}

QString ZPluginMetaData::bugReportUrl() const
{
    return d->rootObject.value(QLatin1String("BugReportUrl")).toString();
}

QStringList ZPluginMetaData::mimeTypes() const
{
    return toStringList(d->rootObject.value(QLatin1String("MimeTypes")));
}

QStringList ZPluginMetaData::formFactors() const
{
    return toStringList(d->rootObject.value(QLatin1String("FormFactors")));
}

bool ZPluginMetaData::isEnabledByDefault() const
{
    const QString key = QStringLiteral("EnabledByDefault");
    const QJsonValue value = d->rootObject.value(key);
    if (value.isBool()) {
        return value.toBool();
    }
    // A string is accepted with a warning, and just the exact text true enables: "True" gives
    // false. A number gives false without a warning.
    if (value.isString()) {
        qCWarning(ZW_COMMONS_LOG) << "Expected JSON property" << key << "in" << d->fileName
                                  << "to be boolean, but it was a string";
        return value.toString() == QLatin1String("true");
    }
    return false;
}

bool ZPluginMetaData::supportsMimeType(const QString &mimeType) const
{
    const QStringList supported = mimeTypes();
    // The direct comparison also covers names that the MIME database does not know, for which the
    // lookup below would give false.
    if (supported.contains(mimeType)) {
        return true;
    }
    const QMimeType type = QMimeDatabase().mimeTypeForName(mimeType);
    if (!type.isValid()) {
        return false;
    }
    // The requested type may be more specific than the listed one, not the reverse: a plug-in
    // listing text/plain supports text/x-csrc, but one listing only text/x-csrc does not support
    // text/plain.
    for (const QString &candidate : supported) {
        if (type.inherits(candidate)) {
            return true;
        }
    }
    return false;
}

QString ZPluginMetaData::value(const QString &key, const QString &defaultValue) const
{
    const QJsonValue value = d->rawData.value(key);
    if (value.isString()) {
        return value.toString();
    }
    if (value.isArray()) {
        qCWarning(ZW_COMMONS_LOG) << "Expected JSON property" << key << "in" << d->fileName
                                  << "to be a single string, but it is an array";
        return value.toVariant().toStringList().join(QLatin1Char(','));
    }
    if (value.isBool()) {
        qCWarning(ZW_COMMONS_LOG) << "Expected JSON property" << key << "in" << d->fileName
                                  << "to be a single string, but it is a bool";
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    }
    return defaultValue;
}

// Needed for string literals: without this overload a const char pointer would convert to bool in
// preference to QString, and value(key, "x") would call the bool overload.
QString ZPluginMetaData::value(const QString &key, const char *defaultValue) const
{
    return value(key, QString::fromUtf8(defaultValue));
}

bool ZPluginMetaData::value(const QString &key, bool defaultValue) const
{
    const QJsonValue value = d->rawData.value(key);
    if (value.isBool()) {
        return value.toBool();
    }
    if (value.isString()) {
        // Any string other than true gives false, not the default: "yes" with a default of true is
        // false.
        return value.toString() == QLatin1String("true");
    }
    return defaultValue;
}

int ZPluginMetaData::value(const QString &key, int defaultValue) const
{
    const QJsonValue value = d->rawData.value(key);
    if (value.isDouble()) {
        // Fractions and numbers outside the int range give 0, not the default.
        return value.toInt(0);
    }
    if (value.isString()) {
        const QString text = value.toString();
        bool ok = false;
        // The whole text must be a base 10 number: "12" gives 12, while "0x10", "3.5" and an empty
        // string fail and give the default.
        const int number = text.toInt(&ok, 10);
        if (!ok) {
            qCWarning(ZW_COMMONS_LOG) << "Expected" << key << "to be an int, instead" << text
                                      << "was specified in the JSON metadata" << d->fileName;
            return defaultValue;
        }
        return number;
    }
    return defaultValue;
}

QStringList ZPluginMetaData::value(const QString &key, const QStringList &defaultValue) const
{
    const QJsonValue value = d->rawData.value(key);
    if (value.isUndefined() || value.isNull()) {
        return defaultValue;
    }
    if (value.isObject()) {
        qCWarning(ZW_COMMONS_LOG) << "Expected JSON property" << key
                                  << "to be a string list, instead an object was specified in" << d->fileName;
        return defaultValue;
    }
    // An empty array is a stated value and gives an empty list, not the default.
    if (value.isArray()) {
        return value.toVariant().toStringList();
    }
    // A lone scalar becomes a list of one: 5 gives "5" and true gives "true". An empty string
    // counts as unset and gives the default.
    const QString text = value.isString() ? value.toString() : value.toVariant().toString();
    if (text.isEmpty()) {
        return defaultValue;
    }
    qCDebug(ZW_COMMONS_LOG) << "Expected JSON property" << key << "to be a string list in" << d->fileName
                            << "Treating it as a list with a single entry:" << text;
    return QStringList{ text };
}

bool ZPluginMetaData::operator==(const ZPluginMetaData &other) const
{
    // The id, the options and the static plug-in are not compared, so two equal records can differ
    // in isValid().
    return d->fileName == other.d->fileName && d->rawData == other.d->rawData;
}

QDebug operator<<(QDebug debug, const ZPluginMetaData &metaData)
{
    // Restores the caller's spacing and quoting when the function ends.
    const QDebugStateSaver saver(debug);
    debug.nospace().quote() << "ZPluginMetaData(pluginId:" << metaData.pluginId()
                            << ", fileName: " << metaData.fileName() << ')';
    return debug;
}
