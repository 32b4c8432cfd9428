/*
 * Checks how ZPluginMetaData reads plug-in metadata from JSON objects, JSON files and built
 * plug-in libraries, and what it returns when a value has an unexpected type or the input cannot
 * be used. Qt Test calls initTestCase first and then the slots in declaration order, running a
 * slot once per row of its _data partner. The JSON slots wrap one value into a small document,
 * either inside "ZPlugin" or at the top level, and compare an accessor's result with the row.
 * Where diagnostics matter, a LogRecorder is created before the calls under test and its messages
 * are compared by severity, so their wording and number are part of the tested behaviour. The
 * default locale and the library paths are process-wide state shared by the slots.
 */
#include "../valuesemantics.h"
#include "testplugins.h"

#include <ZPluginMetaData>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QMetaProperty>
#include <QPluginLoader>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <type_traits>

namespace
{
// Spells out list literals for test rows. The result is a real QStringList, which a typed column
// or a QVariant needs in order to compare equal to what an accessor returns.
QStringList strings(std::initializer_list<const char *> texts)
{
    QStringList result;
    for (const char *text : texts) {
        result.append(QString::fromUtf8(text));
    }
    return result;
}

// Malformed text gives a null document whose object() is empty, so a typing mistake in a test
// document shows up as metadata without keys, not as a parse error.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// A document whose "ZPlugin" object has @p key set to the JSON value @p valueJson.
ZPluginMetaData withRootValue(const QString &key, const QByteArray &valueJson)
{
    // QJsonDocument holds an object or an array at its top, so the value is parsed as the only
    // element of an array and taken out again: 5 becomes [5], and at(0) is the number 5.
    const QJsonValue value = QJsonDocument::fromJson("[" + valueJson + "]").array().at(0);
    QJsonObject root;
    // An empty valueJson means the key is left out. That differs from the text null, which inserts
    // the key with a JSON null.
    if (!valueJson.isEmpty()) {
        root.insert(key, value);
    }
    // The document is handed over directly, so no such file has to exist. The expected warnings
    // quote this path, so changing it means changing those texts as well.
    return ZPluginMetaData(QJsonObject{ { QStringLiteral("ZPlugin"), root } }, QStringLiteral("/x/doc.json"));
}

// A document with the top-level @p key set to the JSON value @p valueJson.
ZPluginMetaData withTopValue(const QString &key, const QByteArray &valueJson)
{
    // The empty "ZPlugin" object keeps the document non-empty even when the key is left out, and
    // it gives the tested key a place beside "ZPlugin" instead of inside it.
    QJsonObject document{ { QStringLiteral("ZPlugin"), QJsonObject() } };
    if (!valueJson.isEmpty()) {
        document.insert(key, QJsonDocument::fromJson("[" + valueJson + "]").array().at(0));
    }
    return ZPluginMetaData(document, QStringLiteral("/x/doc.json"));
}
} // namespace

// QFETCH finds columns by name, so a column and the variable that fetches it must be renamed
// together. A string literal streamed into a row becomes a QString, which is why byte columns use
// an explicit QByteArray. QCOMPARE and QVERIFY return from the slot when they fail, so later
// checks of that row do not run.
class ZPluginMetaDataTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Test mode points the writable standard locations at separate test directories, so a run
        // does not touch the user's own files.
        QStandardPaths::setTestModeEnabled(true);
        // name() picks its translation by the default locale. Without a fixed one, a German
        // machine would return "Voll" where the tests expect "Full".
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void fullDocument()
    {
        // Uses different JSON shapes on purpose: "Authors" is a single object while "Translators"
        // is an array, and "FormFactors" is a plain string while "MimeTypes" is an array. Both
        // shapes must come back as lists.
        const ZPluginMetaData md(
            parse("{ \"ZPlugin\": { \"Id\": \"full\", \"Name\": \"Full\", \"Name[de]\": \"Voll\", \"Description\": \"A "
                  "plug-in\", \"Copyright\": \"(c) Someone\", \"Category\": \"Tools\", \"Icon\": \"tool\", "
                  "\"License\": \"GPL-3.0+\", \"Version\": \"1.0\", \"Website\": \"https://example.org\", "
                  "\"BugReportUrl\": \"https://example.org/bugs\", \"MimeTypes\": [\"text/plain\", \"image/png\"], "
                  "\"FormFactors\": \"desktop\", \"EnabledByDefault\": true, \"Hidden\": true, \"Authors\": { "
                  "\"Name\": \"Ann\", \"Email\": \"ann@example.org\" }, \"Translators\": [ { \"Name\": \"Tom\" }, { "
                  "\"Name\": \"Tim\" } ] }, \"X-Key\": \"top\" }"),
            QStringLiteral("/p/full.json"));
        QVERIFY(md.isValid());
        QVERIFY(!md.isStaticPlugin());
        QCOMPARE(md.pluginId(), QStringLiteral("full"));
        QCOMPARE(md.fileName(), QStringLiteral("/p/full.json"));
        QCOMPARE(md.name(), QStringLiteral("Full"));
        QCOMPARE(md.description(), QStringLiteral("A plug-in"));
        QCOMPARE(md.copyrightText(), QStringLiteral("(c) Someone"));
        QCOMPARE(md.category(), QStringLiteral("Tools"));
        QCOMPARE(md.iconName(), QStringLiteral("tool"));
        QCOMPARE(md.license(), QStringLiteral("GPL-3.0+"));
        // licenseText() looks up the text for the identifier "GPL-3.0+"; only a fragment is
        // checked, so the rest of the wording is free to change.
        QVERIFY(md.licenseText().contains(QStringLiteral("GPL v3")));
        QCOMPARE(md.version(), QStringLiteral("1.0"));
        QCOMPARE(md.website(), QStringLiteral("https://example.org"));
        QCOMPARE(md.bugReportUrl(), QStringLiteral("https://example.org/bugs"));
        QCOMPARE(md.mimeTypes(), (QStringList{ QStringLiteral("text/plain"), QStringLiteral("image/png") }));
        QCOMPARE(md.formFactors(), QStringList{ QStringLiteral("desktop") });
        QVERIFY(md.isEnabledByDefault());
        QVERIFY(md.isHidden());
        QCOMPARE(md.authors().size(), 1);
        QCOMPARE(md.authors().at(0).name(), QStringLiteral("Ann"));
        QCOMPARE(md.authors().at(0).emailAddress(), QStringLiteral("ann@example.org"));
        QCOMPARE(md.translators().size(), 2);
        QCOMPARE(md.translators().at(1).name(), QStringLiteral("Tim"));
        QVERIFY(md.otherContributors().isEmpty());
        QCOMPARE(md.value(QStringLiteral("X-Key")), QStringLiteral("top"));
        // The standard keys live in "ZPlugin", not at the top level.
        QCOMPARE(md.value(QStringLiteral("Name"), QStringLiteral("none")), QStringLiteral("none"));

        // The object is the one already read in English, so this shows that the translation is
        // chosen at each call and not fixed at construction. The default is put back afterwards
        // because later slots share it.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(md.name(), QStringLiteral("Voll"));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // Every standard property read through the gadget, with values of the wrong JSON type.
    void wrongTypes_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QVariant>("expected");

        // A QVariant made from QString() holds an empty string and is not an invalid variant, so
        // the comparison also demands the right type from the property. The same goes for the
        // empty list below.
        const QVariant empty = QString();
        const QVariant noList = QStringList();
        QTest::newRow("name number") << QByteArray("name") << "Name" << QByteArray("5") << empty;
        QTest::newRow("description array")
            << QByteArray("description") << "Description" << QByteArray("[\"a\"]") << empty;
        QTest::newRow("copyright object") << QByteArray("copyrightText") << "Copyright" << QByteArray("{}") << empty;
        QTest::newRow("category bool") << QByteArray("category") << "Category" << QByteArray("true") << empty;
        QTest::newRow("icon null") << QByteArray("iconName") << "Icon" << QByteArray("null") << empty;
        QTest::newRow("license number") << QByteArray("license") << "License" << QByteArray("2") << empty;
        QTest::newRow("version number") << QByteArray("version") << "Version" << QByteArray("1.5") << empty;
        QTest::newRow("website array") << QByteArray("website") << "Website" << QByteArray("[]") << empty;
        QTest::newRow("bugs object") << QByteArray("bugReportUrl") << "BugReportUrl" << QByteArray("{\"a\":1}")
                                     << empty;
        // For MimeTypes a number, an object or a bool counts as no list at all. This is stricter
        // than value() with a list default, where the number 5 becomes the one-entry list "5".
        QTest::newRow("mime types number") << QByteArray("mimeTypes") << "MimeTypes" << QByteArray("3") << noList;
        QTest::newRow("mime types object") << QByteArray("mimeTypes") << "MimeTypes" << QByteArray("{}") << noList;
        QTest::newRow("mime types bool") << QByteArray("mimeTypes") << "MimeTypes" << QByteArray("false") << noList;
        // A lone string is accepted as a list with one entry, and without a warning, since
        // wrongTypes() expects none for any row.
        QTest::newRow("form factors string")
            << QByteArray("formFactors") << "FormFactors" << QByteArray("\"phone\"") << QVariant(strings({ "phone" }));
        // Array elements that are not strings are converted to text and kept: 2 becomes "2" and
        // true becomes "true", so the list still has three entries.
        QTest::newRow("form factors mixed array")
            << QByteArray("formFactors") << "FormFactors" << QByteArray("[\"a\", 2, true]")
            << QVariant(strings({ "a", "2", "true" }));
        // The text "true" does not hide a plug-in, whereas enabledByDefault_data() expects the
        // same text to count as true for "EnabledByDefault".
        QTest::newRow("hidden string") << QByteArray("isHidden") << "Hidden" << QByteArray("\"true\"")
                                       << QVariant(false);
        QTest::newRow("hidden number") << QByteArray("isHidden") << "Hidden" << QByteArray("1") << QVariant(false);
        QTest::newRow("enabled number") << QByteArray("isEnabledByDefault") << "EnabledByDefault" << QByteArray("1")
                                        << QVariant(false);
        QTest::newRow("enabled array") << QByteArray("isEnabledByDefault") << "EnabledByDefault" << QByteArray("[true]")
                                       << QVariant(false);
    }

    // Reads through the meta-object by property name, so a row covers the property declaration as
    // well as the accessor behind it. A misspelt or removed property gives index -1 and fails with
    // its name in the message.
    void wrongTypes()
    {
        QFETCH(QByteArray, property);
        QFETCH(QString, key);
        QFETCH(QByteArray, json);
        QFETCH(QVariant, expected);

        const ZPluginMetaData md = withRootValue(key, json);
        const QMetaObject &meta = ZPluginMetaData::staticMetaObject;
        const int index = meta.indexOfProperty(property.constData());
        QVERIFY2(index >= 0, property.constData());
        // Created after the metadata object, so it records only what reading the property logs.
        // Wrong types have to fall back silently here.
        LogRecorder log;
        QCOMPARE(meta.property(index).readOnGadget(&md), expected);
        QCOMPARE(log.texts(QtWarningMsg), QStringList());
    }

    void persons_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("warnings");

        // Only the first entry gives a person. The number is skipped silently, while the object
        // without "Name" is skipped with a warning, hence one name and one warning from three
        // entries.
        QTest::newRow("object, number, nameless object")
            << QByteArray("[{\"Name\": \"A\"}, 5, {\"Email\": \"x@example.org\"}]") << strings({ "A" }) << 1;
        QTest::newRow("single object") << QByteArray("{\"Name\": \"B\"}") << strings({ "B" }) << 0;
        QTest::newRow("nameless single object") << QByteArray("{\"Task\": \"t\"}") << QStringList() << 1;
        // Bare strings are not taken as names, neither alone nor inside an array, and they are
        // dropped without a warning.
        QTest::newRow("string") << QByteArray("\"C\"") << QStringList() << 0;
        QTest::newRow("array of strings") << QByteArray("[\"C\", \"D\"]") << QStringList() << 0;
    }

    void persons()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, names);
        QFETCH(int, warnings);

        // The three person keys must behave alike, so each row is run against all of them, with a
        // new object and a new recorder per key to keep the warning counts apart.
        for (const char *key : { "Authors", "Translators", "OtherContributors" }) {
            const ZPluginMetaData md = withRootValue(QString::fromLatin1(key), json);
            LogRecorder log;
            // Selects the accessor that belongs to the key. A key added to the loop above would
            // fall through to otherContributors() unless it gets a branch of its own here.
            const QList<ZAboutPerson> persons = QByteArray(key) == "Authors" ? md.authors()
                : QByteArray(key) == "Translators"                           ? md.translators()
                                                                             : md.otherContributors();
            QStringList got;
            for (const ZAboutPerson &person : persons) {
                got.append(person.name());
            }
            QCOMPARE(got, names);
            const QStringList logged = log.texts(QtWarningMsg);
            QCOMPARE(logged.size(), warnings);
            // Only the start of the text is compared, because after "QJsonObject(" the message
            // goes on with the printed object, which differs from row to row.
            for (const QString &text : logged) {
                QVERIFY2(text.startsWith(QStringLiteral("Invalid plugin metadata: Attempting to create a ZAboutPerson "
                                                        "from JSON without 'Name' property: QJsonObject(")),
                         qPrintable(text));
            }
        }
    }

    void enabledByDefault_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<bool>("warns");

        QTest::newRow("true") << QByteArray("true") << true << false;
        QTest::newRow("false") << QByteArray("false") << false << false;
        // A string is tolerated but reported. The comparison is case-sensitive: "true" gives true,
        // "True" gives false, and both log the warning because it is about the type and not the
        // content.
        QTest::newRow("string true") << QByteArray("\"true\"") << true << true;
        QTest::newRow("string True") << QByteArray("\"True\"") << false << true;
        // A number is neither converted nor reported; 1 is simply not true.
        QTest::newRow("number 1") << QByteArray("1") << false << false;
        QTest::newRow("missing") << QByteArray() << false << false;
    }

    void enabledByDefault()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, expected);
        QFETCH(bool, warns);

        const ZPluginMetaData md = withRootValue(QStringLiteral("EnabledByDefault"), json);
        LogRecorder log;
        QCOMPARE(md.isEnabledByDefault(), expected);
        // The full list is compared, so a row that warns must log exactly one message and the
        // other rows none.
        const QStringList expectedWarnings = warns
            ? QStringList{ QStringLiteral("Expected JSON property \"EnabledByDefault\" in \"/x/doc.json\" to "
                                          "be boolean, but it was a string") }
            : QStringList();
        QCOMPARE(log.texts(QtWarningMsg), expectedWarnings);
    }

    void stringValue_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("warning");

        QTest::newRow("string") << QByteArray("\"v\"") << "v" << QString();
        // The elements are joined with commas and the number is converted on the way, so ["a", 2,
        // "b"] reads as "a,2,b".
        QTest::newRow("array") << QByteArray("[\"a\", 2, \"b\"]") << "a,2,b"
                               << "Expected JSON property \"k\" in \"/x/doc.json\" to be a single string, but it "
                                  "is an array";
        QTest::newRow("bool") << QByteArray("false") << "false"
                              << "Expected JSON property \"k\" in \"/x/doc.json\" to be a single string, but it "
                                 "is a bool";
        // Numbers, objects and null have no string reading here: the caller's default is returned
        // without a warning, just as for an absent key.
        QTest::newRow("number") << QByteArray("4") << "default" << QString();
        QTest::newRow("object") << QByteArray("{}") << "default" << QString();
        QTest::newRow("null") << QByteArray("null") << "default" << QString();
        QTest::newRow("missing") << QByteArray() << "default" << QString();
    }

    void stringValue()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        QFETCH(QString, warning);

        const ZPluginMetaData md = withTopValue(QStringLiteral("k"), json);
        LogRecorder log;
        QCOMPARE(md.value(QStringLiteral("k"), QStringLiteral("default")), expected);
        // A string literal as default picks the string overload, not the bool one.
        static_assert(std::is_same_v<decltype(md.value(QString(), "x")), QString>);
        QCOMPARE(md.value(QStringLiteral("k"), "default"), expected);
        // value() was called twice above, once per kind of default, and each call logs its own
        // warning. Adding or removing a call changes the expected count.
        const QStringList expectedWarnings = warning.isEmpty() ? QStringList() : QStringList{ warning, warning };
        QCOMPARE(log.texts(QtWarningMsg), expectedWarnings);
    }

    void boolValue_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("defaultValue");
        QTest::addColumn<bool>("expected");

        QTest::newRow("true") << QByteArray("true") << false << true;
        QTest::newRow("false") << QByteArray("false") << true << false;
        QTest::newRow("string true") << QByteArray("\"true\"") << false << true;
        // A string that is present decides the result by itself: anything but "true" counts as
        // false, even when the default is true.
        QTest::newRow("string yes") << QByteArray("\"yes\"") << true << false;
        QTest::newRow("number") << QByteArray("1") << false << false;
        // Numbers are ignored and leave the default in force. The 0 with default true shows this,
        // as a conversion would have given false.
        QTest::newRow("number, default true") << QByteArray("0") << true << true;
        QTest::newRow("missing") << QByteArray() << true << true;
    }

    void boolValue()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, defaultValue);
        QFETCH(bool, expected);

        const ZPluginMetaData md = withTopValue(QStringLiteral("k"), json);
        LogRecorder log;
        QCOMPARE(md.value(QStringLiteral("k"), defaultValue), expected);
        QCOMPARE(log.texts(QtWarningMsg), QStringList());
    }

    void intValue_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("warning");

        QTest::newRow("number") << QByteArray("7") << 7 << QString();
        QTest::newRow("negative") << QByteArray("-7") << -7 << QString();
        // A JSON number without an exact int value reads as 0 and not as the default 3, and it
        // logs nothing. The same holds for 3000000000 below, which is larger than the int maximum
        // of 2147483647.
        QTest::newRow("fraction") << QByteArray("2.5") << 0 << QString();
        QTest::newRow("beyond int") << QByteArray("3000000000") << 0 << QString();
        QTest::newRow("string 12") << QByteArray("\"12\"") << 12 << QString();
        // Strings go by another rule than numbers: "12" is converted to 12, but text that does not
        // convert to an int gives the default 3 and a warning that quotes it.
        QTest::newRow("string twelve") << QByteArray("\"twelve\"") << 3
                                       << "Expected \"k\" to be an int, instead \"twelve\" was specified in the JSON "
                                          "metadata \"/x/doc.json\"";
        QTest::newRow("string beyond int") << QByteArray("\"3000000000\"") << 3
                                           << "Expected \"k\" to be an int, instead \"3000000000\" was specified in "
                                              "the JSON metadata \"/x/doc.json\"";
        QTest::newRow("bool") << QByteArray("true") << 3 << QString();
        QTest::newRow("missing") << QByteArray() << 3 << QString();
    }

    void intValue()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, expected);
        QFETCH(QString, warning);

        const ZPluginMetaData md = withTopValue(QStringLiteral("k"), json);
        LogRecorder log;
        // The default 3 differs from both 0 and the parsed values in the rows, so the result tells
        // whether the default or a conversion was used.
        QCOMPARE(md.value(QStringLiteral("k"), 3), expected);
        QCOMPARE(log.texts(QtWarningMsg), warning.isEmpty() ? QStringList() : QStringList{ warning });
    }

    void stringListValue_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("debug");

        const QStringList fallback{ QStringLiteral("d") };
        QTest::newRow("array") << QByteArray("[\"a\", 1]") << strings({ "a", "1" }) << QString() << QString();
        // An array that is present but empty is a valid answer and yields an empty list, not the
        // fallback "d".
        QTest::newRow("empty array") << QByteArray("[]") << QStringList() << QString() << QString();
        // A single value is wrapped into a list and reported at debug level only, so it counts as
        // tolerated. The number 5 takes the same path as the text "5".
        QTest::newRow("string") << QByteArray("\"a\"") << strings({ "a" }) << QString()
                                << "Expected JSON property \"k\" to be a string list in \"/x/doc.json\" Treating "
                                   "it as a list with a single entry: \"a\"";
        QTest::newRow("number") << QByteArray("5") << strings({ "5" }) << QString()
                                << "Expected JSON property \"k\" to be a string list in \"/x/doc.json\" Treating "
                                   "it as a list with a single entry: \"5\"";
        // An empty string counts as no value, so the fallback is returned instead of a list
        // holding one empty entry, and nothing is logged.
        QTest::newRow("empty string") << QByteArray("\"\"") << fallback << QString() << QString();
        // An object cannot be turned into a list, so this is the one row that logs a real warning
        // in addition to returning the fallback.
        QTest::newRow("object") << QByteArray("{\"a\": 1}") << fallback
                                << "Expected JSON property \"k\" to be a string list, instead an object was "
                                   "specified in \"/x/doc.json\""
                                << QString();
        QTest::newRow("null") << QByteArray("null") << fallback << QString() << QString();
        QTest::newRow("missing") << QByteArray() << fallback << QString() << QString();
    }

    void stringListValue()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, expected);
        QFETCH(QString, warning);
        QFETCH(QString, debug);

        const ZPluginMetaData md = withTopValue(QStringLiteral("k"), json);
        LogRecorder log;
        QCOMPARE(md.value(QStringLiteral("k"), QStringList{ QStringLiteral("d") }), expected);
        QCOMPARE(log.texts(QtWarningMsg), warning.isEmpty() ? QStringList() : QStringList{ warning });
        QCOMPARE(log.texts(QtDebugMsg), debug.isEmpty() ? QStringList() : QStringList{ debug });
    }

    void supportsMimeType_data()
    {
        QTest::addColumn<QString>("mimeType");
        QTest::addColumn<bool>("expected");

        QTest::newRow("listed") << "text/plain" << true;
        // C source is a subtype of text/plain in the MIME database, so listing the parent type is
        // enough to support it.
        QTest::newRow("inherits a listed type") << "text/x-csrc" << true;
        // This type has no database entry to inherit through, so it can match only by its literal
        // name in the list. The unknown type below differs from it in not being listed.
        QTest::newRow("listed but unknown to the database") << "application/x-zw6-test" << true;
        QTest::newRow("unrelated") << "image/png" << false;
        QTest::newRow("unknown") << "application/x-zw6-unknown" << false;
    }

    void supportsMimeType()
    {
        QFETCH(QString, mimeType);
        QFETCH(bool, expected);

        const ZPluginMetaData md
            = withRootValue(QStringLiteral("MimeTypes"), QByteArray("[\"application/x-zw6-test\", \"text/plain\"]"));
        QCOMPARE(md.supportsMimeType(mimeType), expected);
    }

    void idAndValidity()
    {
        QVERIFY(!ZPluginMetaData().isValid());
        QVERIFY(ZPluginMetaData().pluginId().isEmpty());

        // An id alone does not make metadata valid: with an empty document the id is still taken
        // from the file name ("/x/y.json" gives "y"), yet isValid() is false.
        const ZPluginMetaData empty(QJsonObject(), QStringLiteral("/x/y.json"));
        QCOMPARE(empty.pluginId(), QStringLiteral("y"));
        QVERIFY(!empty.isValid());

        // A stated "Id" wins over the file name here. Without one, as in the next case, only the
        // last suffix is cut off, so "y.z.json" gives "y.z".
        const ZPluginMetaData named(parse("{\"ZPlugin\": {\"Id\": \"named\"}}"), QStringLiteral("/x/y.z.json"));
        QCOMPARE(named.pluginId(), QStringLiteral("named"));
        QVERIFY(named.isValid());
        // A document without "ZPlugin" is still a document.
        const ZPluginMetaData bare(parse("{\"Other\": 1}"), QStringLiteral("/x/y.z.json"));
        QCOMPARE(bare.pluginId(), QStringLiteral("y.z"));
        QVERIFY(bare.isValid());
        // An empty "Id" is treated like an absent one, so the base name "w" is used.
        const ZPluginMetaData emptyId(parse("{\"ZPlugin\": {\"Id\": \"\"}}"), QStringLiteral("/x/w.json"));
        QCOMPARE(emptyId.pluginId(), QStringLiteral("w"));
    }

    void fromJsonFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("parseWarning");

        QTest::newRow("with id") << QByteArray("{\"ZPlugin\": {\"Id\": \"given\", \"Name\": \"N\"}}") << "given" << true
                                 << false;
        QTest::newRow("without id") << QByteArray("{\"ZPlugin\": {\"Name\": \"N\"}}") << "foo" << true << false;
        // The id still comes from the file name "foo" when the content cannot be parsed; validity
        // and the warning show the failure.
        QTest::newRow("truncated") << QByteArray("{\"ZPlugin\": {\"Name\": \"N\"") << "foo" << false << true;
        QTest::newRow("garbage") << QByteArray("\x01\xff{[") << "foo" << false << true;
        QTest::newRow("empty file") << QByteArray() << "foo" << false << true;
        // This is well-formed JSON, so there is no parse warning, but its top level is an array
        // and not an object, which leaves the metadata invalid.
        QTest::newRow("array document") << QByteArray("[{\"ZPlugin\": {}}]") << "foo" << false << false;
        // An "Id" that is not a string is ignored in favour of the file name, and the document
        // stays valid.
        QTest::newRow("id of wrong type") << QByteArray("{\"ZPlugin\": {\"Id\": 5}}") << "foo" << true << false;
    }

    void fromJsonFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, id);
        QFETCH(bool, valid);
        QFETCH(bool, parseWarning);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("foo.json"));
        QVERIFY(TestPlugins::writeFile(path, content));
        // The recorder has to exist before fromJsonFile() runs, since parse errors are logged
        // while the file is being read and not by the accessors.
        LogRecorder log;
        const ZPluginMetaData md = ZPluginMetaData::fromJsonFile(path);
        QCOMPARE(md.pluginId(), id);
        QCOMPARE(md.isValid(), valid);
        // Checked for the unparsable rows too: a file that could be opened keeps its absolute path
        // even when its content is unusable.
        QCOMPARE(md.fileName(), QFileInfo(path).absoluteFilePath());
        const QStringList warnings = log.texts(QtWarningMsg);
        QCOMPARE(warnings.size(), parseWarning ? 1 : 0);
        if (parseWarning) {
            // Only the prefix is compared, because the second quoted part describes the particular
            // parse error and varies with the content.
            QVERIFY2(warnings.at(0).startsWith(QLatin1String("error parsing \"") + path + QLatin1String("\" \"")),
                     qPrintable(warnings.at(0)));
        }
    }

    // Unlike a file with broken content, a file that cannot be opened leaves even the file name
    // empty, so the path is found only in the warning.
    void fromMissingJsonFile()
    {
        LogRecorder log;
        const ZPluginMetaData md = ZPluginMetaData::fromJsonFile(QStringLiteral("/nonexistent/zw6/foo.json"));
        QVERIFY(!md.isValid());
        QVERIFY(md.fileName().isEmpty());
        QCOMPARE(log.texts(QtWarningMsg), QStringList{ QStringLiteral("Couldn't open \"/nonexistent/zw6/foo.json\"") });
    }

    void pluginFile()
    {
        const QString path = TestPlugins::built(QStringLiteral("libplugins_zw6test_parts_alpha.so"));
        const ZPluginMetaData md(path);
        QVERIFY(md.isValid());
        // For a library the id is the file name without its suffix. The "lib" prefix is kept.
        QCOMPARE(md.pluginId(), QStringLiteral("libplugins_zw6test_parts_alpha"));
        QCOMPARE(md.fileName(), QFileInfo(path).absoluteFilePath());
        QCOMPARE(md.name(), QStringLiteral("Alpha"));
        QCOMPARE(md.value(QStringLiteral("X-Host-Key")), QStringLiteral("host value"));
        QCOMPARE(md.authors().at(0).name(), QStringLiteral("Ann Author"));

        // A relative name is looked for in the library paths, and the suffix may be left out.
        const QStringList savedPaths = QCoreApplication::libraryPaths();
        // The paths are replaced only for the one constructor call and restored before any
        // comparison, so a failing check below cannot leave later slots with the wrong search
        // paths.
        QCoreApplication::setLibraryPaths({ QStringLiteral(ZW6_TEST_PLUGIN_DIR) });
        const ZPluginMetaData relative(QStringLiteral("libplugins_zw6test_parts_alpha"));
        QCoreApplication::setLibraryPaths(savedPaths);
        QCOMPARE(relative.fileName(), md.fileName());
        QCOMPARE(relative, md);

        // The loader constructor takes the file name as the loader reports it.
        const QPluginLoader loader(path);
        // The loader was given the path but load() was not called; the metadata can be read
        // without running any of the plug-in's code.
        const ZPluginMetaData fromLoader(loader);
        QCOMPARE(fromLoader.fileName(), loader.fileName());
        QCOMPARE(fromLoader.pluginId(), QStringLiteral("libplugins_zw6test_parts_alpha"));
        QCOMPARE(fromLoader.rawData(), md.rawData());
    }

    void missingPluginFile()
    {
        LogRecorder log;
        const ZPluginMetaData md(QStringLiteral("/nonexistent/zw6/libfoo.so"));
        QVERIFY(!md.isValid());
        QVERIFY(md.fileName().isEmpty());
        QVERIFY(md.pluginId().isEmpty());
        QVERIFY(md.rawData().isEmpty());
        const QStringList debug = log.texts(QtDebugMsg);
        // The count is exact: one message for the reason no metadata was found and one for the
        // absent 'MetaData' object. The first quotes an empty name because no file was resolved.
        QCOMPARE(debug.size(), 2);
        QVERIFY2(debug.at(0).startsWith(QLatin1String("no metadata found in \"\" \"")), qPrintable(debug.at(0)));
        QCOMPARE(debug.at(1),
                 QStringLiteral("plugin metadata in \"/nonexistent/zw6/libfoo.so\" does not have a valid 'MetaData' "
                                "object"));
    }

    // Files that are found but give no metadata: not a library, a truncated
    // library, a library without a document.
    void filesWithoutMetaData_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("content"); // empty: the built plug-in of that name
        QTest::addColumn<bool>("validWithAllowEmpty");

        QTest::newRow("text") << "libtext.so" << QByteArray("not a library\n") << true;
        // "truncate:" is a marker for the slot below and not file content; it makes the slot write
        // the first 200 bytes of a real plug-in.
        QTest::newRow("truncated library") << "libtruncated.so" << QByteArray("truncate:") << true;
        QTest::newRow("no document") << "nometa.so" << QByteArray() << true;
    }

    void filesWithoutMetaData()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        QFETCH(bool, validWithAllowEmpty);

        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        if (content.isEmpty()) {
            // install() puts the built plug-in at the given path and its result is empty on
            // failure, so the test stops here rather than examining a file that was never created.
            QVERIFY(!TestPlugins::install(fileName, path).isEmpty());
        } else if (content == "truncate:") {
            QFile built(TestPlugins::built(QStringLiteral("libplugins_zw6test_parts_alpha.so")));
            QVERIFY(built.open(QIODevice::ReadOnly));
            // The ELF header and a part of the program headers, but not the notes.
            QVERIFY(TestPlugins::writeFile(path, built.read(200)));
        } else {
            QVERIFY(TestPlugins::writeFile(path, content));
        }

        LogRecorder log;
        const ZPluginMetaData md(path);
        QVERIFY(!md.isValid());
        QVERIFY(md.rawData().isEmpty());
        // The file was found, so path and id are kept although the metadata is invalid. With a
        // nonexistent library, as in missingPluginFile(), both stay empty.
        QCOMPARE(md.fileName(), path);
        QCOMPARE(md.pluginId(), QFileInfo(path).completeBaseName());
        QVERIFY(log.texts(QtDebugMsg)
                    .contains(QLatin1String("plugin metadata in \"") + path
                              + QLatin1String("\" does not have a valid 'MetaData' object")));

        // With this option the same files count as valid despite their empty documents, so
        // validity depends on how the object was made as well as on the file.
        const ZPluginMetaData allowed(path, ZPluginMetaData::AllowEmptyMetaData);
        QCOMPARE(allowed.isValid(), validWithAllowEmpty);
        QCOMPARE(allowed, md); // options are not compared
    }

    void statedId_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("differs");

        // The same built plug-in is installed under two names. Its embedded Id is fixed, so the
        // target file name decides whether the Id disagrees with the base name or matches it.
        QTest::newRow("different") << "libfoo.so" << true;
        QTest::newRow("same") << "bar.so" << false;
    }

    void statedId()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, differs);

        QTemporaryDir dir;
        const QString path = TestPlugins::install(QStringLiteral("statedid.so"), dir.filePath(fileName));
        QVERIFY(!path.isEmpty());
        LogRecorder log;
        const ZPluginMetaData md(path);
        // For libraries the file name decides the id in both rows. A stated Id only affects what
        // is logged, unlike in JSON files, where it is used.
        QCOMPARE(md.pluginId(), QFileInfo(fileName).completeBaseName());
        const QString quoted = QLatin1Char('"') + path + QLatin1Char('"');
        // A conflicting Id is a warning and a redundant one only an info message. Checking that
        // the other severity is empty ensures that just one of the two is logged.
        if (differs) {
            QCOMPARE(log.texts(QtWarningMsg),
                     QStringList{ QLatin1String("The plugin ") + quoted
                                  + QLatin1String(" explicitly states an Id in the embedded metadata, which is "
                                                  "different from the one derived from the filename The Id field from "
                                                  "the ZPlugin object in the metadata should be removed") });
            QCOMPARE(log.texts(QtInfoMsg), QStringList());
        } else {
            QCOMPARE(log.texts(QtInfoMsg),
                     QStringList{ QLatin1String("The plugin ") + quoted
                                  + QLatin1String(" explicitly states an 'Id' in the embedded metadata. This value "
                                                  "should be removed, the resulting pluginId will not be affected by "
                                                  "it") });
            QCOMPARE(log.texts(QtWarningMsg), QStringList());
        }
    }

    void equality()
    {
        const QString path = TestPlugins::built(QStringLiteral("libplugins_zw6test_parts_alpha.so"));
        const ZPluginMetaData first(path);
        // Constructed with a different option on purpose: comparing equal to the first object
        // shows that options are left out of the comparison.
        const ZPluginMetaData second(path, ZPluginMetaData::AllowEmptyMetaData);
        QCOMPARE(first, second);
        // Has the same raw data but another file name, which is enough to make the two unequal.
        const ZPluginMetaData elsewhere(first.rawData(), QStringLiteral("/elsewhere/alpha.so"));
        QVERIFY(first != elsewhere);
        // Ids are not compared: the same document and file with different ids.
        const QJsonObject document = parse("{\"ZPlugin\": {\"Id\": \"one\"}}");
        const ZPluginMetaData one(document, QStringLiteral("/x/two.json"));
        QCOMPARE(one, ZPluginMetaData(document, QStringLiteral("/x/two.json")));

        // The meta type knows the comparison and the debug output.
        QCOMPARE(QVariant::fromValue(first), QVariant::fromValue(second));
        QVERIFY(QVariant::fromValue(first) != QVariant::fromValue(elsewhere));
        QVERIFY(QMetaType::fromType<ZPluginMetaData>().hasRegisteredDebugStreamOperator());
    }

    void moveAndSwap()
    {
        // Passes a filled and a default object. The function reduces each to its id, "one" or
        // empty, so the two can be told apart after they are moved or swapped.
        verifyValueSemantics(ZPluginMetaData(parse("{\"ZPlugin\": {\"Id\": \"one\"}}"), QStringLiteral("/p/one.so")),
                             ZPluginMetaData(), [](const ZPluginMetaData &metaData) {
                                 return metaData.pluginId();
                             });
    }

    void debugOutput()
    {
        const ZPluginMetaData md(parse("{\"ZPlugin\": {\"Id\": \"foo\"}}"), QStringLiteral("/p/foo.so"));
        QString text;
        // noquote() is set before streaming to show that the operator quotes its own values
        // regardless and then hands the stream back unquoted. The final space in the expected text
        // is the one QDebug adds after each item.
        QDebug(&text).noquote() << md << QStringLiteral("after");
        // Quoted values inside, the stream's own settings (no quotes, spaces) after.
        QCOMPARE(text, QStringLiteral("ZPluginMetaData(pluginId:\"foo\", fileName: \"/p/foo.so\") after "));
    }

    void gadgetProperties()
    {
        const QMetaObject &meta = ZPluginMetaData::staticMetaObject;
        QStringList names;
        // Starting at propertyOffset() leaves out inherited properties. Each property must be
        // constant and read-only, because the metadata does not change after construction.
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
            const QMetaProperty property = meta.property(i);
            QVERIFY(!property.isWritable());
            QVERIFY(property.isConstant());
            names.append(QString::fromLatin1(property.name()));
        }
        // Names are compared in declaration order, so adding, renaming or reordering a property
        // requires the same change in this list.
        const QStringList expected
            = strings({ "isValid",     "isHidden",      "fileName",          "rawData",  "name",     "description",
                        "authors",     "translators",   "otherContributors", "category", "iconName", "license",
                        "licenseText", "copyrightText", "pluginId",          "version",  "website",  "bugReportUrl",
                        "mimeTypes",   "formFactors",   "isEnabledByDefault" });
        QCOMPARE(names, expected);
        QCOMPARE(meta.property(meta.indexOfProperty("authors")).metaType(), QMetaType::fromType<QList<ZAboutPerson>>());

        const QMetaEnum options = meta.enumerator(meta.indexOfEnumerator("ZPluginMetaDataOptions"));
        // The options are separate bits, 1 and 2, so they can be combined into 3 as flags. The
        // lookup uses the name of the flags type, not that of a single option.
        QVERIFY(options.isFlag());
        QCOMPARE(options.keyToValue("AllowEmptyMetaData"), 1);
        QCOMPARE(options.keyToValue("CacheMetaData"), 2);
    }
};

// Supplies main() with a QCoreApplication and no GUI, which is enough for the library paths and
// the plug-in loading used above. The moc file is included at the end because the Q_OBJECT class
// is defined in this source file and must be known before its generated code.
QTEST_GUILESS_MAIN(ZPluginMetaDataTest)

#include "zpluginmetadatatest.moc"
