/*
 * Checks how ZJsonUtils picks a value for a key when a JSON object also holds variants such as
 * "Name[de]". The lookup takes its language from the default QLocale, so each test sets that
 * process-wide state before calling and cleanup() resets it afterwards. The table-driven test
 * covers the order of the search, while the other two cover values that are not strings.
 */
#include <ZJsonUtils>

#include <QtCore/qjsonarray.h>
#include <QtCore/qjsondocument.h>
#include <QtCore/qjsonobject.h>
#include <QtCore/qlocale.h>
#include <QtTest/qtest.h>

class ZJsonUtilsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after every data row as well as every plain test, even a failed one, so no
    // locale leaks into the next.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void readTranslatedString_data();
    void readTranslatedString();
    void readTranslatedValueKeepsType();
    void readTranslatedStringOfOtherTypeGivesDefault();
};

void ZJsonUtilsTest::readTranslatedString_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");

    const QString withLanguage = QStringLiteral(R"({"Name": "Foo", "Name[de]": "Föö"})");
    QTest::newRow("language variant") << withLanguage << QStringLiteral("de_AT") << QStringLiteral("Föö");
    // With fr_FR neither "Name[fr_FR]" nor "Name[fr]" exists, and "Name[de]" must not be taken
    // instead.
    QTest::newRow("other language falls back to plain")
        << withLanguage << QStringLiteral("fr_FR") << QStringLiteral("Foo");

    const QString allForms = QStringLiteral(R"({"Name": "Foo", "Name[de]": "Föö", "Name[de_AT]": "Fää"})");
    QTest::newRow("territory variant first") << allForms << QStringLiteral("de_AT") << QStringLiteral("Fää");
    QTest::newRow("other territory takes language") << allForms << QStringLiteral("de_CH") << QStringLiteral("Föö");

    // Being present is what counts, not having text: the empty "Name[de_AT]" must hide both "Föö"
    // and "Foo".
    QTest::newRow("empty territory variant wins")
        << QStringLiteral(R"({"Name": "Foo", "Name[de]": "Föö", "Name[de_AT]": ""})") << QStringLiteral("de_AT")
        << QStringLiteral("");
    QTest::newRow("C locale variant") << QStringLiteral(R"({"Name": "Foo", "Name[C]": "Cee"})") << QStringLiteral("C")
                                      << QStringLiteral("Cee");
    QTest::newRow("C locale plain") << QStringLiteral(R"({"Name": "Foo", "Name[de]": "Föö"})") << QStringLiteral("C")
                                    << QStringLiteral("Foo");
    // "Name[fr]" alone does not help de_DE, and with no plain "Name" the search ends at the
    // default.
    QTest::newRow("absent gives default") << QStringLiteral(R"({"Other": "x", "Name[fr]": "Fou"})")
                                          << QStringLiteral("de_DE") << QStringLiteral("<default>");
}

void ZJsonUtilsTest::readTranslatedString()
{
    QFETCH(QString, json);
    QFETCH(QString, locale);
    QFETCH(QString, expected);

    QLocale::setDefault(QLocale(locale));
    // QLocale may settle on another locale than the one asked for, and the row would then test the
    // wrong variants.
    QCOMPARE(QLocale().name(), locale);
    const QJsonObject object = QJsonDocument::fromJson(json.toUtf8()).object();
    // Malformed JSON parses to an empty object, which would let the row that expects the default
    // pass for the wrong reason.
    QVERIFY(!object.isEmpty());

    const QString result
        = ZJsonUtils::readTranslatedString(object, QStringLiteral("Name"), QStringLiteral("<default>"));
    QCOMPARE(result, expected);
}

void ZJsonUtilsTest::readTranslatedValueKeepsType()
{
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    // "Size" has no plain form, so only the step from de_DE to the language de can find it.
    const QJsonObject object{ { QStringLiteral("Name"), 42 }, { QStringLiteral("Size[de]"), true } };

    QCOMPARE(ZJsonUtils::readTranslatedValue(object, QStringLiteral("Name"), QStringLiteral("x")), QJsonValue(42));
    QCOMPARE(ZJsonUtils::readTranslatedValue(object, QStringLiteral("Size"), 7), QJsonValue(true));
    QCOMPARE(ZJsonUtils::readTranslatedValue(object, QStringLiteral("Missing"), 7), QJsonValue(7));
    // Without a default argument the result is a JSON null, which QJsonValue keeps distinct from
    // undefined.
    QCOMPARE(ZJsonUtils::readTranslatedValue(object, QStringLiteral("Missing")), QJsonValue());
}

void ZJsonUtilsTest::readTranslatedStringOfOtherTypeGivesDefault()
{
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    // The number in the variant for the locale stops the search: the plain
    // string is not consulted.
    const QJsonObject object{ { QStringLiteral("Name"), QStringLiteral("Foo") },
                              { QStringLiteral("Name[de]"), 3 },
                              { QStringLiteral("List"), QJsonArray{ QStringLiteral("a") } },
                              { QStringLiteral("Null"), QJsonValue::Null } };
    QCOMPARE(ZJsonUtils::readTranslatedString(object, QStringLiteral("Name"), QStringLiteral("dflt")),
             QStringLiteral("dflt"));
    // An array is not unwrapped, even when its one element is a string.
    QCOMPARE(ZJsonUtils::readTranslatedString(object, QStringLiteral("List"), QStringLiteral("dflt")),
             QStringLiteral("dflt"));
    // A null that is present gives the default too, not an empty string.
    QCOMPARE(ZJsonUtils::readTranslatedString(object, QStringLiteral("Null"), QStringLiteral("dflt")),
             QStringLiteral("dflt"));
}

QTEST_GUILESS_MAIN(ZJsonUtilsTest)

#include "zjsonutilstest.moc"
