// Feeds arbitrary bytes to ZPluginMetaData::fromJsonFile() and to
// ZAboutPerson::fromJSON(), and reads every accessor of the results.
// Its seeds are the test plug-ins' JSON files (autotests/plugin/plugins).

#include <ZAboutPerson>
#include <ZPluginMetaData>

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QMetaProperty>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace
{
// Reads every value of @p person, so that nothing is left unevaluated.
qsizetype touch(const ZAboutPerson &person)
{
    // The sum has no meaning of its own; it only makes each accessor's result used.
    return person.name().size() + person.task().size() + person.emailAddress().size() + person.webAddress().size()
        + person.avatarUrl().toString().size();
}

qsizetype touch(const QList<ZAboutPerson> &persons)
{
    qsizetype total = 0;
    for (const ZAboutPerson &person : persons) {
        total += touch(person);
    }
    return total;
}

// Every object in @p value, down to a small depth, becomes a person.
qsizetype personsIn(const QJsonValue &value, int depth)
{
    // Depths 0 to 4 are visited, which bounds the recursion on deeply nested input. In [[{}]] the
    // object is reached at depth 2.
    if (depth > 4) {
        return 0;
    }
    qsizetype total = 0;
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        // The object is tried as a person whatever its keys are, and its members are then searched
        // too, so nested objects are parsed both as part of their parent and alone.
        total += touch(ZAboutPerson::fromJSON(object));
        for (auto it = object.begin(); it != object.end(); ++it) {
            total += personsIn(it.value(), depth + 1);
        }
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (const QJsonValue &element : array) {
            total += personsIn(element, depth + 1);
        }
    }
    return total;
}

// Booleans add 0 or 1 and texts their length, so one total can carry every result to the caller's
// sink.
qsizetype touch(const ZPluginMetaData &md)
{
    qsizetype total = md.isValid() + md.isStaticPlugin() + md.isHidden() + md.isEnabledByDefault();
    total += md.fileName().size() + md.pluginId().size() + md.rawData().size();
    total += md.name().size() + md.description().size() + md.copyrightText().size();
    total += touch(md.authors()) + touch(md.translators()) + touch(md.otherContributors());
    total += md.category().size() + md.iconName().size() + md.license().size() + md.licenseText().size();
    total += md.version().size() + md.website().size() + md.bugReportUrl().size();
    total += md.formFactors().size();
    const QStringList mimeTypes = md.mimeTypes();
    // At most four of the listed types are queried, so a long list in the input cannot multiply
    // the lookups. The fixed type below is queried even when the list is empty.
    for (qsizetype i = 0; i < mimeTypes.size() && i < 4; ++i) {
        total += md.supportsMimeType(mimeTypes.at(i));
    }
    total += md.supportsMimeType(QStringLiteral("text/x-csrc"));

    const QJsonObject raw = md.rawData();
    for (auto it = raw.begin(); it != raw.end(); ++it) {
        const QString key = it.key();
        // Each key is read as text, boolean, number and list regardless of its stored type, which
        // also exercises the mismatched conversions.
        total += md.value(key).size() + md.value(key, "fallback").size();
        total += md.value(key, true) + md.value(key, 7);
        total += md.value(key, QStringList{ QStringLiteral("fallback") }).size();
    }
    QString debugText;
    QDebug(&debugText) << md;
    // Compares with an object rebuilt from the same data and file name. The outcome is only added
    // to the total, not asserted.
    total += debugText.size() + (md == ZPluginMetaData(raw, md.fileName()));
    const QMetaObject &meta = ZPluginMetaData::staticMetaObject;
    // Starts at the class's own first property and reads through the meta-object, a separate route
    // to the getters.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        total += meta.property(i).readOnGadget(&md).isValid();
    }
    return total;
}

struct Setup {
    Setup()
    {
        // The warnings about wrong types are expected here by the thousand.
        QLoggingCategory::setFilterRules(QStringLiteral("zw.commons.warning=false\nzw.commons.info=false"));
    }
    QTemporaryDir dir;
    // Must stay declared after dir: members are initialised in declaration order, and this one
    // uses dir.
    QString path = dir.filePath(QStringLiteral("fuzz.json"));
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Built on the first input and kept for the later ones, so the directory and the log filter
    // are set up once per process.
    static Setup setup;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        // The inner scope closes the file, and so flushes it, before fromJsonFile() opens the
        // path. If writing fails, the input is skipped and not reported as a finding.
        QFile file(setup.path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
            return 0;
        }
    }
    // Writes to a volatile must be carried out, so the computed totals count as used.
    volatile qsizetype sink = touch(ZPluginMetaData::fromJsonFile(setup.path));

    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    // Bytes that are not valid JSON give a null document, whose object() is empty, so fromJSON()
    // still gets one empty object.
    sink = sink + personsIn(document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()), 0);
    if (document.isObject()) {
        // Builds the metadata directly from the parsed object, without going through the file; the
        // path is just a label here.
        sink = sink + touch(ZPluginMetaData(document.object(), QStringLiteral("/fuzz/doc.json")));
    }
    return 0;
}
