#include <ZAboutComponent>
#include <ZAboutLicense>
#include <ZAboutPerson>

#include "../valuesemantics.h"

#include <QtCore/qfile.h>
#include <QtCore/qjsondocument.h>
#include <QtCore/qjsonobject.h>
#include <QtCore/qlocale.h>
#include <QtCore/qmetaobject.h>
#include <QtCore/qsequentialiterable.h>
#include <QtCore/qstandardpaths.h>
#include <QtCore/qtemporarydir.h>
#include <QtCore/qtranslator.h>
#include <QtTest/qtest.h>

#include <thread>
#include <vector>

namespace
{
// Holds the untranslated message, so it matches only while no translator is installed. Both an
// unknown keyword and a default-constructed license are expected to give exactly this text,
// including the final newline.
QString noTermsText()
{
    return QStringLiteral("No licensing terms for this program have been specified.\n"
                          "Please check the documentation or the source for any\n"
                          "licensing terms.\n");
}

// Reads a license file from the source tree as the reference that ZAboutLicense::text() is
// compared with. ZW6_LICENSE_SOURCE_DIR must be a string literal, because it is joined to the
// slash at compile time.
QString publishedText(const QString &fileName)
{
    QFile file(QStringLiteral(ZW6_LICENSE_SOURCE_DIR "/") + fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // A file that cannot be opened gives a null string instead of a failure here. The caller
        // notices because it looks for non-empty words in the result.
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}
} // namespace

// QtTest calls the private slots in the order of their declaration. A new test therefore has to be
// declared here as a slot, and its data function must carry the same name plus _data, or neither
// is run.
class ZAboutRecordsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test and points QStandardPaths at test locations, so that the
    // user's own files are neither read nor written.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Runs after every test function and every data row, also after a failed one.
    // personTranslatedName() relies on this, since a failing QCOMPARE leaves it at once with a
    // Swedish default locale still set.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void personFromJSON_data();
    void personFromJSON();
    void personTranslatedName();
    void personIsSharedAndCopiedSafely();
    void moveAndSwap();

    void byKeyword_data();
    void byKeyword();
    void unknownKeywordIsCustomWithoutTerms_data();
    void unknownKeywordIsCustomWithoutTerms();

    void knownLicenseTexts_data();
    void knownLicenseTexts();
    void defaultLicense();
    void invalidNameFormat();

    void componentWithKey();
    void componentWithFile();
    void componentWithMissingFile();

    void gadgetsAndMetaTypes();
    void germanNames();
};

// The rows fix how lenient fromJSON() is: a missing key, a null or a value of another type gives
// an empty field and no conversion. The number 1 as Name, for example, must give an empty name and
// not "1".
void ZAboutRecordsTest::personFromJSON_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("task");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("website");
    QTest::addColumn<QUrl>("avatar");

    QTest::newRow("all keys") << QStringLiteral(R"({"Name": "Ada", "Task": "Maths", "Email": "ada@example.org",
                                                "Website": "https://ada.example.org",
                                                "AvatarUrl": "https://ada.example.org/a.png"})")
                              << QStringLiteral("Ada") << QStringLiteral("Maths") << QStringLiteral("ada@example.org")
                              << QStringLiteral("https://ada.example.org")
                              << QUrl(QStringLiteral("https://ada.example.org/a.png"));
    QTest::newRow("empty object") << QStringLiteral("{}") << QString() << QString() << QString() << QString() << QUrl();
    QTest::newRow("wrong types") << QStringLiteral(R"({"Name": 1, "Task": [], "Email": {}, "Website": true,
                                                   "AvatarUrl": 3.5})")
                                 << QString() << QString() << QString() << QString() << QUrl();
    QTest::newRow("nulls") << QStringLiteral(R"({"Name": null, "Task": null, "Email": null, "Website": null,
                                             "AvatarUrl": null})")
                           << QString() << QString() << QString() << QString() << QUrl();
    // One valid key among missing ones must still be read, so an absent Name does not make the
    // whole person empty.
    QTest::newRow("only email") << QStringLiteral(R"({"Email": "x@example.org"})") << QString() << QString()
                                << QStringLiteral("x@example.org") << QString() << QUrl();
}

void ZAboutRecordsTest::personFromJSON()
{
    QFETCH(QString, json);
    QFETCH(QString, name);
    QFETCH(QString, task);
    QFETCH(QString, email);
    QFETCH(QString, website);
    QFETCH(QUrl, avatar);

    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(json.toUtf8(), &error).object();
    // Without this check a typing error in a row's JSON would go unnoticed: fromJson() would
    // return a null document, its object would be empty, and the rows that expect empty fields
    // would still pass.
    QCOMPARE(error.error, QJsonParseError::NoError);

    const ZAboutPerson person = ZAboutPerson::fromJSON(object);
    // QString compares null and empty as equal, so these checks accept either for a field that was
    // not set.
    QCOMPARE(person.name(), name);
    QCOMPARE(person.task(), task);
    QCOMPARE(person.emailAddress(), email);
    QCOMPARE(person.webAddress(), website);
    QCOMPARE(person.avatarUrl(), avatar);
}

// Checks the lookup order for translated keys: language with country, then language alone, then
// the plain key. The two fields have translations at different levels, so one object covers each
// step.
void ZAboutRecordsTest::personTranslatedName()
{
    const QJsonObject object = QJsonDocument::fromJson(R"({"Name": "Jon", "Name[sv]": "Jöns",
                                                          "Task": "Code", "Task[sv_SE]": "Kod"})")
                                   .object();
    // With sv_SE there is no "Name[sv_SE]", so the name falls back to "Name[sv]", while the task
    // matches "Task[sv_SE]" directly.
    QLocale::setDefault(QLocale(QStringLiteral("sv_SE")));
    ZAboutPerson person = ZAboutPerson::fromJSON(object);
    QCOMPARE(person.name(), QStringLiteral("Jöns"));
    QCOMPARE(person.task(), QStringLiteral("Kod"));

    // With sv_FI the name still comes from "Name[sv]". The task has neither "Task[sv_FI]" nor
    // "Task[sv]", and the entry for another country, "Task[sv_SE]", must not be used, so the plain
    // "Code" is expected.
    QLocale::setDefault(QLocale(QStringLiteral("sv_FI")));
    // The object is converted again after the locale has changed, so the test does not depend on
    // whether an existing person follows a later change.
    person = ZAboutPerson::fromJSON(object);
    QCOMPARE(person.name(), QStringLiteral("Jöns"));
    QCOMPARE(person.task(), QStringLiteral("Code"));
}

void ZAboutRecordsTest::personIsSharedAndCopiedSafely()
{
    const ZAboutPerson original(QStringLiteral("Ada"), QStringLiteral("Maths"), QStringLiteral("ada@example.org"),
                                QStringLiteral("https://example.org"), QUrl(QStringLiteral("file:///a.png")));
    ZAboutPerson assigned;
    QCOMPARE(assigned.name(), QString());
    assigned = original;
    QCOMPARE(assigned.name(), QStringLiteral("Ada"));
    QCOMPARE(assigned.avatarUrl(), QUrl(QStringLiteral("file:///a.png")));

    // Copies made and dropped on several threads at once share one record
    // through an atomic count; the sanitizer build catches a racy count.
    std::vector<std::thread> threads;
    // Four threads with 2000 rounds each make and drop 8000 copies. The lambda captures the person
    // by value, so each thread copies from its own instance while all of them refer to the same
    // record.
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([original] {
            for (int j = 0; j < 2000; ++j) {
                ZAboutPerson copy = original;
                if (copy.task() != QLatin1String("Maths")) {
                    // A QCOMPARE that fails only returns from the function it stands in, here the
                    // lambda, and the thread would end as if nothing had happened. abort() stops
                    // the whole test program instead.
                    abort();
                }
            }
        });
    }
    for (std::thread &thread : threads) {
        // Every thread has to be joined before the vector goes out of scope, because destroying a
        // joinable std::thread terminates the program. For the same reason no check that could
        // return early stands between the start and the join.
        thread.join();
    }
    // After all the copies are gone the first instance must still own an intact record. A count
    // that dropped too far would have freed it by now.
    QCOMPARE(original.emailAddress(), QStringLiteral("ada@example.org"));
}

// Runs the shared helper once per class with two values that differ in what the lambda reads, so
// that a move or swap that did nothing would show.
void ZAboutRecordsTest::moveAndSwap()
{
    verifyValueSemantics(ZAboutPerson(QStringLiteral("Ada")), ZAboutPerson(QStringLiteral("Grace")),
                         [](const ZAboutPerson &person) {
                             return person.name();
                         });
    // A failing check inside the helper returns only from the helper. This test has to ask for the
    // failure itself, or it would go on to the next class.
    if (QTest::currentTestFailed()) {
        return;
    }
    verifyValueSemantics(ZAboutLicense(), ZAboutLicense::byKeyword(QStringLiteral("MIT")),
                         [](const ZAboutLicense &license) {
                             return license.key();
                         });
    if (QTest::currentTestFailed()) {
        return;
    }
    verifyValueSemantics(ZAboutComponent(QStringLiteral("zlib")), ZAboutComponent(QStringLiteral("libpng")),
                         [](const ZAboutComponent &component) {
                             return component.name();
                         });
}

void ZAboutRecordsTest::byKeyword_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<ZAboutLicense::LicenseKey>("key");
    QTest::addColumn<QString>("spdx");
    QTest::addColumn<QString>("shortName");

    QTest::newRow("GPL-2.0-or-later") << QStringLiteral("GPL-2.0-or-later") << ZAboutLicense::GPL_V2
                                      << QStringLiteral("GPL-2.0+") << QStringLiteral("GPL v2");
    QTest::newRow("GPL-3.0+") << QStringLiteral("GPL-3.0+") << ZAboutLicense::GPL_V3 << QStringLiteral("GPL-3.0+")
                              << QStringLiteral("GPL v3");
    // A family name without a version means version 2 with no later versions, here and in the
    // "lgpl" row.
    QTest::newRow("gpl") << QStringLiteral("gpl") << ZAboutLicense::GPL_V2 << QStringLiteral("GPL-2.0")
                         << QStringLiteral("GPL v2");
    QTest::newRow("lgpl") << QStringLiteral("lgpl") << ZAboutLicense::LGPL_V2 << QStringLiteral("LGPL-2.0")
                          << QStringLiteral("LGPL v2");
    QTest::newRow("LGPL v2.1") << QStringLiteral("LGPL v2.1") << ZAboutLicense::LGPL_V2_1 << QStringLiteral("LGPL-2.1")
                               << QStringLiteral("LGPL v2.1");
    QTest::newRow("LGPL-2.1-or-later") << QStringLiteral("LGPL-2.1-or-later") << ZAboutLicense::LGPL_V2_1
                                       << QStringLiteral("LGPL-2.1+") << QStringLiteral("LGPL v2.1");
    QTest::newRow("LGPLv3+") << QStringLiteral("LGPLv3+") << ZAboutLicense::LGPL_V3 << QStringLiteral("LGPL-3.0+")
                             << QStringLiteral("LGPL v3");
    QTest::newRow("BSD-2-Clause") << QStringLiteral("BSD-2-Clause") << ZAboutLicense::BSDL
                                  << QStringLiteral("BSD-2-Clause") << QStringLiteral("BSD License");
    QTest::newRow("Artistic-1.0") << QStringLiteral("Artistic-1.0") << ZAboutLicense::Artistic
                                  << QStringLiteral("Artistic-1.0") << QStringLiteral("Artistic License");
    QTest::newRow("MIT") << QStringLiteral("MIT") << ZAboutLicense::MIT << QStringLiteral("MIT")
                         << QStringLiteral("MIT License");
    // "-or-later" is replaced after lower-casing, so mixed case still counts.
    QTest::newRow("mixed case or-later") << QStringLiteral("Gpl 3.0-OR-LATER") << ZAboutLicense::GPL_V3
                                         << QStringLiteral("GPL-3.0+") << QStringLiteral("GPL v3");
}

void ZAboutRecordsTest::byKeyword()
{
    QFETCH(QString, keyword);
    QFETCH(ZAboutLicense::LicenseKey, key);
    QFETCH(QString, spdx);
    QFETCH(QString, shortName);

    const ZAboutLicense license = ZAboutLicense::byKeyword(keyword);
    QCOMPARE(license.key(), key);
    QCOMPARE(license.spdx(), spdx);
    QCOMPARE(license.name(ZAboutLicense::ShortName), shortName);
}

// Several rows come close to a known keyword on purpose: "-only" is not understood, BSD-3-Clause
// must not be taken for the two-clause license, and MIT accepts no "-or-later".
void ZAboutRecordsTest::unknownKeywordIsCustomWithoutTerms_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::newRow("GPL-2.0-only") << QStringLiteral("GPL-2.0-only");
    QTest::newRow("Apache-2.0") << QStringLiteral("Apache-2.0");
    QTest::newRow("BSD-3-Clause") << QStringLiteral("BSD-3-Clause");
    QTest::newRow("empty") << QString();
    QTest::newRow("MIT-or-later") << QStringLiteral("MIT-or-later");
    // Guards against a lossy conversion of the keyword. If the last character were simply dropped,
    // "gpl" would remain and the GPL would be reported for a name nobody knows.
    QTest::newRow("not Latin-1") << QStringLiteral("gpl\u4e2d");
}

// An unknown keyword, even an empty one, gives the key Custom and not Unknown, which belongs to
// the default-constructed license. The two differ in key and name but share the text without
// terms.
void ZAboutRecordsTest::unknownKeywordIsCustomWithoutTerms()
{
    QFETCH(QString, keyword);
    const ZAboutLicense license = ZAboutLicense::byKeyword(keyword);
    QCOMPARE(license.key(), ZAboutLicense::Custom);
    QCOMPARE(license.name(ZAboutLicense::ShortName), QStringLiteral("Custom"));
    QCOMPARE(license.name(ZAboutLicense::FullName), QStringLiteral("Custom"));
    // isNull() is stricter than a comparison with QString(), which an empty but non-null string
    // would pass too.
    QVERIFY(license.spdx().isNull());
    QCOMPARE(license.text(), noTermsText());
}

// The file names do not always follow the enum names: LGPL_V2_1 is stored as LGPL_V21, and BSDL as
// BSD. The last column holds words that must occur somewhere in the file, not necessarily at its
// start.
void ZAboutRecordsTest::knownLicenseTexts_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("firstWords");

    QTest::newRow("GPL_V2") << QStringLiteral("GPLv2") << QStringLiteral("GNU General Public License Version 2")
                            << QStringLiteral("GPL_V2") << QStringLiteral("GNU GENERAL PUBLIC LICENSE");
    QTest::newRow("LGPL_V2") << QStringLiteral("LGPLv2")
                             << QStringLiteral("GNU Lesser General Public License Version 2")
                             << QStringLiteral("LGPL_V2") << QStringLiteral("GNU LIBRARY GENERAL PUBLIC LICENSE");
    QTest::newRow("BSDL") << QStringLiteral("bsd") << QStringLiteral("BSD License") << QStringLiteral("BSD")
                          << QStringLiteral("Redistribution and use in source and binary forms");
    QTest::newRow("Artistic") << QStringLiteral("artistic") << QStringLiteral("Artistic License")
                              << QStringLiteral("ARTISTIC") << QStringLiteral("The \"Artistic License\"");
    QTest::newRow("GPL_V3") << QStringLiteral("GPLv3") << QStringLiteral("GNU General Public License Version 3")
                            << QStringLiteral("GPL_V3") << QStringLiteral("Version 3, 29 June 2007");
    QTest::newRow("LGPL_V3") << QStringLiteral("LGPLv3")
                             << QStringLiteral("GNU Lesser General Public License Version 3")
                             << QStringLiteral("LGPL_V3") << QStringLiteral("GNU LESSER GENERAL PUBLIC LICENSE");
    QTest::newRow("LGPL_V2_1") << QStringLiteral("LGPLv2.1")
                               << QStringLiteral("GNU Lesser General Public License Version 2.1")
                               << QStringLiteral("LGPL_V21") << QStringLiteral("Version 2.1, February 1999");
    QTest::newRow("MIT") << QStringLiteral("mit") << QStringLiteral("MIT License") << QStringLiteral("MIT")
                         << QStringLiteral("Permission is hereby granted, free of charge");
}

void ZAboutRecordsTest::knownLicenseTexts()
{
    QFETCH(QString, keyword);
    QFETCH(QString, fullName);
    QFETCH(QString, fileName);
    QFETCH(QString, firstWords);

    const ZAboutLicense license = ZAboutLicense::byKeyword(keyword);
    QCOMPARE(license.name(ZAboutLicense::FullName), fullName);

    const QString published = publishedText(fileName);
    // Has to come before the comparison: it proves that the reference file was read and is the
    // intended one, and it names the file when it is not.
    QVERIFY2(published.contains(firstWords), qPrintable(fileName));
    // The text is one sentence with the short name, an empty line and then the unchanged file. For
    // "mit" it starts with "This program is distributed under the terms of the MIT License."
    const QString expected = QStringLiteral("This program is distributed under the terms of the ")
        + license.name(ZAboutLicense::ShortName) + QStringLiteral(".\n\n") + published;
    QCOMPARE(license.text(), expected);
}

void ZAboutRecordsTest::defaultLicense()
{
    const ZAboutLicense license;
    QCOMPARE(license.key(), ZAboutLicense::Unknown);
    QCOMPARE(license.name(ZAboutLicense::ShortName), QStringLiteral("Not specified"));
    QCOMPARE(license.name(ZAboutLicense::FullName), QStringLiteral("Not specified"));
    QVERIFY(license.spdx().isNull());
    QCOMPARE(license.text(), noTermsText());
}

// FullName has the value 1, so 2 and -1 lie just outside the formats. Both a known and an
// unspecified license must answer them with a null string and not with one of their names.
void ZAboutRecordsTest::invalidNameFormat()
{
    for (const ZAboutLicense &license : { ZAboutLicense::byKeyword(QStringLiteral("mit")), ZAboutLicense() }) {
        QVERIFY(license.name(static_cast<ZAboutLicense::NameFormat>(2)).isNull());
        QVERIFY(license.name(static_cast<ZAboutLicense::NameFormat>(-1)).isNull());
    }
}

void ZAboutRecordsTest::componentWithKey()
{
    const ZAboutComponent component(QStringLiteral("zlib"), QStringLiteral("Compression"), QStringLiteral("1.3"),
                                    QStringLiteral("https://zlib.example.org"), ZAboutLicense::BSDL);
    QCOMPARE(component.name(), QStringLiteral("zlib"));
    QCOMPARE(component.description(), QStringLiteral("Compression"));
    QCOMPARE(component.version(), QStringLiteral("1.3"));
    QCOMPARE(component.webAddress(), QStringLiteral("https://zlib.example.org"));
    QCOMPARE(component.license().key(), ZAboutLicense::BSDL);
    QCOMPARE(component.license().spdx(), QStringLiteral("BSD-2-Clause"));
    // The beginning is enough here, since knownLicenseTexts() compares the whole text.
    // "Redistribution" shows that the license itself follows the introduction.
    QVERIFY(component.license().text().startsWith(
        QStringLiteral("This program is distributed under the terms of the BSD License.\n\nRedistribution")));
}

// A string as the fifth argument is a path to a license file, where componentWithKey() passes an
// enum key. The text must then be the file's content alone, without the introductory sentence.
void ZAboutRecordsTest::componentWithFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("COPYING"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Do what you like.\nReally.\n");
    // QFile buffers what is written, so the file is closed before the component's license reads
    // it. The directory object must live until the end, because its destructor deletes the file.
    file.close();

    const ZAboutComponent component(QStringLiteral("thing"), QString(), QStringLiteral("2"), QString(), path);
    const ZAboutLicense license = component.license();
    QCOMPARE(license.key(), ZAboutLicense::File);
    // The key is File, but the name shown is the same "Custom" that an unknown keyword gets, so
    // only the key tells the two apart.
    QCOMPARE(license.name(ZAboutLicense::ShortName), QStringLiteral("Custom"));
    QVERIFY(license.spdx().isNull());
    QCOMPARE(license.text(), QStringLiteral("Do what you like.\nReally.\n"));
}

// filePath() only builds a name and creates nothing, so the file really is absent. The key stays
// File and the text is empty; the message about missing terms is not used in this case, nor for an
// empty path.
void ZAboutRecordsTest::componentWithMissingFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const ZAboutComponent component(QStringLiteral("thing"), QString(), QString(), QString(),
                                    dir.filePath(QStringLiteral("absent")));
    QCOMPARE(component.license().key(), ZAboutLicense::File);
    QCOMPARE(component.license().text(), QString());

    const ZAboutComponent noPath(QStringLiteral("thing"), QString(), QString(), QString(), QString());
    QCOMPARE(noPath.license().text(), QString());
}

// Pins what code using the meta-object system can see: the number, order and names of properties
// and the numeric values of enumerators. Reordering a declaration in one of the classes breaks
// this test, as the properties are read by index.
void ZAboutRecordsTest::gadgetsAndMetaTypes()
{
    const ZAboutPerson person(QStringLiteral("Ada"), QStringLiteral("Maths"), QStringLiteral("a@example.org"),
                              QStringLiteral("https://example.org"), QUrl(QStringLiteral("https://example.org/a")));
    const QMetaObject &personMeta = ZAboutPerson::staticMetaObject;
    // Checked before the loop, which uses the same 5 as its bound and as the length of the name
    // table.
    QCOMPARE(personMeta.propertyCount(), 5);
    const char *personProperties[] = { "name", "task", "emailAddress", "webAddress", "avatarUrl" };
    for (int i = 0; i < 5; ++i) {
        const QMetaProperty property = personMeta.property(i);
        QCOMPARE(property.name(), personProperties[i]);
        QVERIFY(property.isConstant());
        QVERIFY(!property.isWritable());
    }
    QCOMPARE(personMeta.property(2).readOnGadget(&person).toString(), QStringLiteral("a@example.org"));
    QCOMPARE(personMeta.property(4).readOnGadget(&person).toUrl(), QUrl(QStringLiteral("https://example.org/a")));

    const ZAboutLicense license = ZAboutLicense::byKeyword(QStringLiteral("LGPL-3.0-or-later"));
    const QMetaObject &licenseMeta = ZAboutLicense::staticMetaObject;
    QCOMPARE(licenseMeta.propertyCount(), 4);
    QCOMPARE(licenseMeta.property(0).name(), "name");
    // The name property takes no argument and yields the short form, "LGPL v3", not the full name.
    QCOMPARE(licenseMeta.property(0).readOnGadget(&license).toString(), QStringLiteral("LGPL v3"));
    QCOMPARE(licenseMeta.property(2).name(), "key");
    QCOMPARE(licenseMeta.property(2).readOnGadget(&license).value<ZAboutLicense::LicenseKey>(), ZAboutLicense::LGPL_V3);
    QCOMPARE(licenseMeta.property(3).readOnGadget(&license).toString(), QStringLiteral("LGPL-3.0+"));
    const QMetaEnum keys = QMetaEnum::fromType<ZAboutLicense::LicenseKey>();
    QCOMPARE(keys.name(), "LicenseKey");
    // Code that stores or passes the plain numbers depends on them, so an enumerator inserted in
    // the middle would be noticed here.
    QCOMPARE(keys.keyToValue("LGPL_V2_1"), 7);
    QCOMPARE(keys.keyToValue("GPL"), 1);
    QCOMPARE(QMetaEnum::fromType<ZAboutLicense::VersionRestriction>().keyToValue("OrLaterVersions"), 1);
    QCOMPARE(QMetaEnum::fromType<ZAboutLicense::NameFormat>().keyToValue("FullName"), 1);

    // Each text argument is a different letter, so a property that returned the wrong field would
    // be caught.
    const ZAboutComponent component(QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("v"), QStringLiteral("w"),
                                    ZAboutLicense::MIT);
    const QMetaObject &componentMeta = ZAboutComponent::staticMetaObject;
    QCOMPARE(componentMeta.propertyCount(), 5);
    // The property is called "licenses" although it holds a single ZAboutLicense, as the
    // conversion on the next line shows.
    QCOMPARE(componentMeta.property(3).name(), "licenses");
    QCOMPARE(componentMeta.property(3).readOnGadget(&component).value<ZAboutLicense>().key(), ZAboutLicense::MIT);
    QCOMPARE(componentMeta.property(4).readOnGadget(&component).toString(), QStringLiteral("v"));

    // The lists travel in a QVariant and iterate as sequences.
    const QVariant persons = QVariant::fromValue(QList<ZAboutPerson>{ person, person });
    QVERIFY(persons.canConvert<QSequentialIterable>());
    const QSequentialIterable iterable = persons.value<QSequentialIterable>();
    QCOMPARE(iterable.size(), 2);
    QCOMPARE(iterable.at(1).value<ZAboutPerson>().name(), QStringLiteral("Ada"));
    // For these two lists only the conversion is checked; the list of persons above stands for
    // size and element access.
    QVERIFY(QVariant::fromValue(QList<ZAboutLicense>{ license }).canConvert<QSequentialIterable>());
    QVERIFY(QVariant::fromValue(QList<ZAboutComponent>{ component }).canConvert<QSequentialIterable>());
}

// All strings are fetched while the translator is installed and compared only after its removal,
// so no failing check can leave the function with German still active.
void ZAboutRecordsTest::germanNames()
{
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(ZW6_TEST_DATA_DIR "/locale/de/LC_MESSAGES/zcommons6_qt.qm")));
    QCoreApplication::installTranslator(&translator);
    const ZAboutLicense custom = ZAboutLicense::byKeyword(QStringLiteral("Apache-2.0"));
    const QString customName = custom.name(ZAboutLicense::ShortName);
    const QString customText = custom.text();
    const QString gplText = ZAboutLicense::byKeyword(QStringLiteral("gpl")).text();
    const QString unknownName = ZAboutLicense().name(ZAboutLicense::FullName);
    QCoreApplication::removeTranslator(&translator);

    QCOMPARE(customName, QStringLiteral("Benutzerdefiniert"));
    QCOMPARE(unknownName, QStringLiteral("Nicht angegeben"));
    QVERIFY2(customText.startsWith(QStringLiteral("Für dieses Programm wurden keine Lizenzbedingungen")),
             qPrintable(customText));
    // Only the introduction is checked in German, and the short name "GPL v2" stays as it is
    // within it. On failure the message is cut to 100 characters, since the whole license would
    // follow.
    QVERIFY2(
        gplText.startsWith(QStringLiteral("Dieses Programm wird unter den Bedingungen der GPL v2 verbreitet.\n\n")),
        qPrintable(gplText.left(100)));
}

// Creates a QCoreApplication and no GUI, so the test needs no display. germanNames() needs that
// application object to install its translator.
QTEST_GUILESS_MAIN(ZAboutRecordsTest)

#include "zaboutrecordstest.moc"
