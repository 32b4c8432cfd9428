/*
 * Tests what ZAboutData derives, stores and prints, together with its licence, person and
 * component types. Most slots build objects in this process and compare getters; the ones that
 * need an ending process, a missing application object or a teardown run the helper program
 * through runCli and compare its status and output. Slots with a _data partner are run once for
 * each row that the partner adds. The application-data slots share process-wide state, the stored
 * instance and the values of QCoreApplication, so their order matters.
 */
#include "aboutdatafixture.h"

#include <ZAboutData>

#include <QtCore/qcommandlineparser.h>
#include <QtCore/qfile.h>
#include <QtCore/qmetaobject.h>
#include <QtCore/qprocess.h>
#include <QtCore/qstandardpaths.h>
#include <QtCore/qtemporarydir.h>
#include <QtCore/qtranslator.h>
#include <QtTest/qtest.h>

namespace
{
// What one run of the helper left behind. The initial -1 marks a run that didn't end normally; the
// tests expect 0 or 7, so such a run can't pass.
struct CliResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the helper with its output and error streams kept apart and blocks until it ends.
// ABOUTDATACLI has to be defined by the build as a string literal, because QStringLiteral is
// applied to it.
CliResult runCli(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(ABOUTDATACLI), arguments);
    CliResult result;
    // The limit is 20 seconds. A helper that can't be started also ends up here, since
    // waitForFinished then returns false. Both texts stay empty, and the destructor of QProcess
    // kills a helper that is still running.
    if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit) {
        return result;
    }
    result.exitCode = process.exitCode();
    // The helper prints through qPrintable, which encodes in the local 8-bit encoding, so the same
    // encoding is used to read the bytes back.
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

// The message handler is a plain function pointer and can't capture a local list, so the handler
// and the tests meet in this static one.
QStringList &capturedWarnings()
{
    static QStringList list;
    return list;
}

// Runs @p function and keeps the warnings it logs in capturedWarnings().
template<typename Function>
auto capturingWarnings(Function function)
{
    // Without this, a second call in the same slot would still show the warnings of the first.
    capturedWarnings().clear();
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
              // Only warnings are kept. Messages of other types are dropped while this handler is
              // installed, as nothing passes them on to the previous one.
              if (type == QtWarningMsg) {
                  capturedWarnings().append(message);
              }
          });
    // The result is held so that the previous handler is back before returning. The function
    // passed in must therefore return a value, not void.
    auto result = function();
    qInstallMessageHandler(previous);
    return result;
}
} // namespace

// Qt Test runs the private slots in the order of declaration, so moving a declaration changes what
// state a slot finds.
class ZAboutDataTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void fullConstructorDerivations_data();
    void fullConstructorDerivations();
    void shortConstructor();
    void licenseList();
    void licensesReferToTheirOwner();
    void setTranslator_data();
    void setTranslator();
    void byteValues();
    void properties();
    void aboutTranslationTeam();

    // Has to stay ahead of the slots that call setApplicationData: it tests the very first
    // request, which can happen only once in a process.
    void applicationDataFromApplication();
    void applicationDataRoundTrip();
    void applicationDataBeforeApplication();
    void applicationDataAfterTeardown();

    void setupCommandLine();
    void commandLine_data();
    void commandLine();
    void germanCommandLineTexts();
};

// Runs before all other slots. The null pointer shows that start-up alone doesn't create the
// stored instance, which applicationDataFromApplication relies on.
void ZAboutDataTest::initTestCase()
{
    // Makes QStandardPaths point to separate test locations instead of the user's own directories.
    QStandardPaths::setTestModeEnabled(true);
    // Nothing has asked for the application data yet.
    QCOMPARE(ZAboutData::applicationDataPointer(), nullptr);
}

void ZAboutDataTest::fullConstructorDerivations_data()
{
    QTest::addColumn<QString>("componentName");
    QTest::addColumn<QString>("homePage");
    QTest::addColumn<QString>("expectedComponent");
    QTest::addColumn<QString>("organizationDomain");
    QTest::addColumn<QString>("desktopFileName");

    const QString app = QStringLiteral("app");
    QTest::newRow("three labels") << app << QStringLiteral("https://www.example.org/app") << app
                                  << QStringLiteral("example.org") << QStringLiteral("org.example.app");
    // The first label goes whatever it is, not only www: a.b.example.org loses its a, and
    // b.example.org reversed is org.example.b.
    QTest::newRow("four labels") << app << QStringLiteral("https://a.b.example.org") << app
                                 << QStringLiteral("b.example.org") << QStringLiteral("org.example.b.app");
    // A host of two labels is kept whole; dropping one would leave just org.
    QTest::newRow("two labels") << app << QStringLiteral("http://example.org") << app << QStringLiteral("example.org")
                                << QStringLiteral("org.example.app");
    // The port isn't part of the host, so 8080 shows up in neither value.
    QTest::newRow("one label") << app << QStringLiteral("http://localhost:8080/") << app << QStringLiteral("localhost")
                               << QStringLiteral("localhost.app");
    // A file URL has no host. The domain is empty, but the joining dot remains, which gives .app.
    QTest::newRow("local file") << app << QStringLiteral("file:///usr/share/doc") << app << QString()
                                << QStringLiteral(".app");
    // The bytes C3 BC are ü in UTF-8; the derived values hold the decoded letter, not the percent
    // form.
    QTest::newRow("percent-encoded host") << app << QStringLiteral("https://www.b%C3%BCcher.de") << app
                                          << QStringLiteral("bücher.de") << QStringLiteral("de.bücher.app");
    // The slash only shortens the component name. The desktop file name still gets the whole
    // suite/tool.
    QTest::newRow("slash in name") << QStringLiteral("suite/tool") << QStringLiteral("https://www.example.org")
                                   << QStringLiteral("tool") << QStringLiteral("example.org")
                                   << QStringLiteral("org.example.suite/tool");

    // Without a usable home page the library's own is used, which the short
    // constructor's values must match.
    const ZAboutData fallback(app);
    // Three ways to have no usable host: no text at all, no scheme, so that the text parses as a
    // relative path, and an IPv6 bracket that is never closed, which makes the URL invalid.
    for (const char *homePage : { "", "www.example.org", "http://[::1" }) {
        // The home page doubles as the row's name, so the empty one needs a name of its own.
        QTest::newRow(homePage[0] ? homePage : "empty") << app << QString::fromLatin1(homePage) << app
                                                        << fallback.organizationDomain() << fallback.desktopFileName();
    }
}

void ZAboutDataTest::fullConstructorDerivations()
{
    QFETCH(QString, componentName);
    QFETCH(QString, homePage);
    QFETCH(QString, expectedComponent);
    QFETCH(QString, organizationDomain);
    QFETCH(QString, desktopFileName);

    const ZAboutData data(componentName, QStringLiteral("App"), QStringLiteral("1.2"), QStringLiteral("Short"),
                          ZAboutLicense::GPL_V3, QStringLiteral("(c) Me"), QStringLiteral("Other"), homePage,
                          QStringLiteral("bugs@example.org"));
    QCOMPARE(data.componentName(), expectedComponent);
    QCOMPARE(data.organizationDomain(), organizationDomain);
    QCOMPARE(data.desktopFileName(), desktopFileName);
    // The home page is returned as it was passed, even in the rows where the derived values come
    // from the library's own page.
    QCOMPARE(data.homepage(), homePage);
    QCOMPARE(data.bugAddress(), QStringLiteral("bugs@example.org"));
    QCOMPARE(data.licenses().size(), 1);
    QCOMPARE(data.licenses().constFirst().key(), ZAboutLicense::GPL_V3);
}

// With only a name, a display name and a version given, the domain, desktop file name and bug
// address have to come from the library's defaults.
void ZAboutDataTest::shortConstructor()
{
    const ZAboutData data(QStringLiteral("suite/tool"), QStringLiteral("Tool"), QStringLiteral("3.1"));
    QCOMPARE(data.componentName(), QStringLiteral("tool"));
    QCOMPARE(data.displayName(), QStringLiteral("Tool"));
    QCOMPARE(data.internalProgramName(), "Tool");
    QCOMPARE(data.version(), QStringLiteral("3.1"));
    QCOMPARE(data.organizationDomain(), QStringLiteral("zavo.org"));
    // Here the part before the slash is gone from the desktop file name too, unlike in the full
    // constructor's row with a slash, which expects org.example.suite/tool.
    QCOMPARE(data.desktopFileName(), QStringLiteral("org.zavo.tool"));
    QCOMPARE(data.bugAddress(), QStringLiteral("submit@bugs.zavo.org"));
    QCOMPARE(data.licenses().size(), 1);
    // The single Unknown entry is the placeholder that the first added licence replaces, as
    // licenseList shows.
    QCOMPARE(data.licenses().constFirst().key(), ZAboutLicense::Unknown);
    QVERIFY(data.programLogo().isNull());
    QVERIFY(!data.customAuthorTextEnabled());

    // The default home page has the default domain as its host.
    const ZAboutData full(QStringLiteral("tool"), QString(), QString(), QString(), ZAboutLicense::MIT);
    QCOMPARE(full.organizationDomain(), data.organizationDomain());
    QCOMPARE(full.desktopFileName(), data.desktopFileName());
}

// Follows the list through adding and setting. An add replaces a lone Unknown entry and otherwise
// appends; a set call exchanges entry 0 and leaves the others where they are.
void ZAboutDataTest::licenseList()
{
    ZAboutData data(QStringLiteral("app"));
    data.addLicense(ZAboutLicense::GPL_V3);
    // Still one entry, because GPL_V3 took the place of the placeholder.
    QCOMPARE(data.licenses().size(), 1);
    QCOMPARE(data.licenses().at(0).key(), ZAboutLicense::GPL_V3);

    data.addLicense(ZAboutLicense::LGPL_V2_1, ZAboutLicense::OrLaterVersions).addLicenseText(QStringLiteral("Terms"));
    QCOMPARE(data.licenses().size(), 3);
    // Permission to use later versions appears as a plus sign after the identifier: LGPL-2.1
    // becomes LGPL-2.1+.
    QCOMPARE(data.licenses().at(1).spdx(), QStringLiteral("LGPL-2.1+"));
    QCOMPARE(data.licenses().at(2).key(), ZAboutLicense::Custom);

    // Only entry 0 changes, from GPL_V3 to MIT+. The LGPL and custom entries keep their places, so
    // the size stays 3.
    data.setLicense(ZAboutLicense::MIT, ZAboutLicense::OrLaterVersions);
    QCOMPARE(data.licenses().size(), 3);
    QCOMPARE(data.licenses().at(0).spdx(), QStringLiteral("MIT+"));
    QCOMPARE(data.licenses().at(1).key(), ZAboutLicense::LGPL_V2_1);

    // Replacing by a text or a file drops the earlier restriction.
    data.setLicenseText(QStringLiteral("Be nice."));
    QCOMPARE(data.licenses().size(), 3);
    QCOMPARE(data.licenses().at(0).key(), ZAboutLicense::Custom);
    QVERIFY(data.licenses().at(0).spdx().isNull());

    // The directory is deleted when this object goes out of scope, so the licence file exists
    // until the end of the function, including for the second object that uses it below.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("LICENSE"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("File terms.\n");
    // Closing flushes the buffered bytes; the text is read from the file by name further down.
    file.close();
    data.setLicenseTextFile(path);
    QCOMPARE(data.licenses().at(0).key(), ZAboutLicense::File);
    QCOMPARE(data.licenses().at(0).text(), QStringLiteral("File terms.\n"));

    // The first add after the short constructor replaces the placeholder,
    // whatever kind it adds.
    ZAboutData withFile(QStringLiteral("app"));
    withFile.addLicenseTextFile(path).addLicense(ZAboutLicense::BSDL);
    QCOMPARE(withFile.licenses().size(), 2);
    QCOMPARE(withFile.licenses().at(0).key(), ZAboutLicense::File);
    QCOMPARE(withFile.licenses().at(1).key(), ZAboutLicense::BSDL);

    // An explicit Unknown licence is a placeholder too.
    ZAboutData twice(QStringLiteral("app"));
    // The size stays 1 throughout: the explicit Unknown replaces the constructor's, and Artistic
    // then replaces that one.
    twice.addLicense(ZAboutLicense::Unknown).addLicense(ZAboutLicense::Artistic);
    QCOMPARE(twice.licenses().size(), 1);
    QCOMPARE(twice.licenses().at(0).key(), ZAboutLicense::Artistic);
}

void ZAboutDataTest::licensesReferToTheirOwner()
{
    ZAboutData data(QStringLiteral("app"), QStringLiteral("App"), QStringLiteral("1"), QString(), ZAboutLicense::MIT,
                    QStringLiteral("(c) 2026 Ada"));
    // The constructor was given a real licence, so there is no placeholder to replace and the text
    // becomes entry 1.
    data.addLicenseText(QStringLiteral("Only this."));
    const QString mitSentence = QStringLiteral("This program is distributed under the terms of the MIT License.\n\n");

    QVERIFY(data.licenses().at(0).text().startsWith(QStringLiteral("(c) 2026 Ada\n\n") + mitSentence));
    // A custom text stands alone.
    QCOMPARE(data.licenses().at(1).text(), QStringLiteral("Only this."));

    // The statement is read when the text is asked for.
    data.setCopyrightStatement(QStringLiteral("(c) 2027 Ada"));
    QVERIFY(data.licenses().at(0).text().startsWith(QStringLiteral("(c) 2027 Ada\n\n")));

    // A copy's licences refer to the copy, an assigned object's to itself.
    ZAboutData copy(data);
    copy.setCopyrightStatement(QStringLiteral("(c) Copy"));
    QVERIFY(copy.licenses().at(0).text().startsWith(QStringLiteral("(c) Copy\n\n")));
    // The change made to the copy must not show in the source.
    QVERIFY(data.licenses().at(0).text().startsWith(QStringLiteral("(c) 2027 Ada\n\n")));

    ZAboutData assigned(QStringLiteral("other"));
    assigned = data;
    assigned.setCopyrightStatement(QStringLiteral("(c) Assigned"));
    QVERIFY(assigned.licenses().at(0).text().startsWith(QStringLiteral("(c) Assigned\n\n")));
    QVERIFY(data.licenses().at(0).text().startsWith(QStringLiteral("(c) 2027 Ada\n\n")));
    // The reference turns the next assignment into a self-assignment, which must neither lose the
    // statement nor leave the licences without their owner.
    const ZAboutData &same = assigned;
    assigned = same;
    QCOMPARE(assigned.copyrightStatement(), QStringLiteral("(c) Assigned"));
    QVERIFY(assigned.licenses().at(0).text().startsWith(QStringLiteral("(c) Assigned\n\n")));

    // An empty statement adds nothing.
    assigned.setCopyrightStatement(QString());
    // The two line breaks after the statement go away with it, so the text begins directly with
    // the licence sentence.
    QVERIFY(assigned.licenses().at(0).text().startsWith(mitSentence));

    // A licence that outlives its owner keeps its text without the statement.
    ZAboutLicense orphan;
    {
        const ZAboutData shortLived(QStringLiteral("app"), QString(), QString(), QString(), ZAboutLicense::MIT,
                                    QStringLiteral("(c) Gone"));
        // Copied out while the owner still exists. The owner is destroyed at the closing brace,
        // and a later text() must not reach into it.
        orphan = shortLived.licenses().at(0);
        QVERIFY(orphan.text().startsWith(QStringLiteral("(c) Gone\n\n")));
    }
    QVERIFY(orphan.text().startsWith(mitSentence));
}

// Names and emails are comma-separated lists, paired by position and trimmed. The number of names
// decides how many translators there are.
void ZAboutDataTest::setTranslator_data()
{
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("emails");
    QTest::addColumn<QStringList>("expectedNames");
    QTest::addColumn<QStringList>("expectedEmails");

    // The literal texts "Your names" and "Your emails" count as no value, so nobody is listed.
    QTest::newRow("placeholders") << QStringLiteral("Your names") << QStringLiteral("Your emails") << QStringList()
                                  << QStringList();
    // Without a name there is no translator, even though an address is given.
    QTest::newRow("empty names") << QString() << QStringLiteral("a@example.org") << QStringList() << QStringList();
    // Two names meet one address: Anna gets it without the spaces around it, and Bert gets an
    // empty one.
    QTest::newRow("fewer emails") << QStringLiteral(" Anna , Bert") << QStringLiteral(" anna@example.org ")
                                  << QStringList{ QStringLiteral("Anna"), QStringLiteral("Bert") }
                                  << QStringList{ QStringLiteral("anna@example.org"), QString() };
    QTest::newRow("placeholder emails") << QStringLiteral("Anna") << QStringLiteral("Your emails")
                                        << QStringList{ QStringLiteral("Anna") } << QStringList{ QString() };
    // The empty second name keeps its place, so that Carl is still paired with c@x. The fourth
    // address has no name and is dropped.
    QTest::newRow("surplus emails and empty name")
        << QStringLiteral("Anna,,Carl") << QStringLiteral("a@x,b@x,c@x,d@x")
        << QStringList{ QStringLiteral("Anna"), QString(), QStringLiteral("Carl") }
        << QStringList{ QStringLiteral("a@x"), QStringLiteral("b@x"), QStringLiteral("c@x") };
}

void ZAboutDataTest::setTranslator()
{
    QFETCH(QString, names);
    QFETCH(QString, emails);
    QFETCH(QStringList, expectedNames);
    QFETCH(QStringList, expectedEmails);

    ZAboutData data(QStringLiteral("app"));
    // Fills the list first, so the next call is seen to replace it. In the placeholder row Old
    // must disappear and leave the list empty.
    data.setTranslator(QStringLiteral("Old"), QStringLiteral("old@example.org"));
    data.setTranslator(names, emails);
    const QList<ZAboutPerson> translators = data.translators();
    QStringList gotNames;
    QStringList gotEmails;
    for (const ZAboutPerson &person : translators) {
        gotNames.append(person.name());
        gotEmails.append(person.emailAddress());
        // The two strings supply a name and an address only; the other details of a person stay
        // empty.
        QVERIFY(person.task().isEmpty());
        QVERIFY(person.webAddress().isEmpty());
        QVERIFY(person.avatarUrl().isEmpty());
    }
    QCOMPARE(gotNames, expectedNames);
    QCOMPARE(gotEmails, expectedEmails);
}

// Checks how values given as bytes are cut, decoded and handed out again, and where a null value
// stays null instead of becoming an empty string.
void ZAboutDataTest::byteValues()
{
    ZAboutData data(QStringLiteral("app"));
    QVERIFY(data.internalBugAddress() != nullptr);
    data.setBugAddress(QByteArray());
    QCOMPARE(data.internalBugAddress(), nullptr);
    QCOMPARE(data.bugAddress(), QString());

    // The length 20 makes the array reach past the zero byte: 16 bytes of address, the zero and
    // three letters of the tail. The text ends at the zero, and the bytes C3 BC are read as UTF-8.
    data.setBugAddress(QByteArray("b\xc3\xbcg@example.org\0tail", 20));
    QCOMPARE(data.bugAddress(), QStringLiteral("büg@example.org"));

    // Three characters, the zero byte and four more make 8; only the part before the zero counts.
    data.setVersion(QByteArray("1.0\0junk", 8));
    QCOMPARE(data.version(), QStringLiteral("1.0"));
    QCOMPARE(data.internalVersion(), "1.0");
    // A null version is handed out as an empty C string, whereas a null bug address above stays a
    // null pointer.
    data.setVersion(QByteArray());
    QVERIFY(data.internalVersion() != nullptr);
    QCOMPARE(data.internalVersion(), "");

    data.setDisplayName(QString());
    QVERIFY(data.internalProgramName() != nullptr);
    QCOMPARE(data.internalProgramName(), "");
    data.setDisplayName(QStringLiteral("Zähler"));
    QCOMPARE(QString::fromUtf8(data.internalProgramName()), QStringLiteral("Zähler"));

    // The single byte FC is ü in Latin-1 and isn't valid UTF-8, so the domain is decoded
    // differently from the bug address. Nine bytes of domain, the zero byte and the x make 11.
    data.setOrganizationDomain(QByteArray("m\xfc"
                                          "ller.de\0x",
                                          11));
    QCOMPARE(data.organizationDomain(), QStringLiteral("müller.de"));

    // Until a product name is set, the component name is returned for it, while the internal
    // getter shows with a null pointer that none was set.
    QCOMPARE(data.productName(), QStringLiteral("app"));
    QCOMPARE(data.internalProductName(), nullptr);
    data.setProductName(QByteArray("Suite \xe2\x84\xa2"));
    QCOMPARE(data.productName(), QStringLiteral("Suite ™"));
    QCOMPARE(data.internalProductName(), "Suite \xe2\x84\xa2");

    // The setter keeps the slash; only the constructors shorten the name.
    data.setComponentName(QStringLiteral("a/b"));
    QCOMPARE(data.componentName(), QStringLiteral("a/b"));
    data.setHomepage(QStringLiteral("https://www.other.net"));
    QCOMPARE(data.homepage(), QStringLiteral("https://www.other.net"));
    // A new home page doesn't derive the domain again, so the one set above remains.
    QCOMPARE(data.organizationDomain(), QStringLiteral("müller.de"));

    data.setCustomAuthorText(QStringLiteral("plain"), QStringLiteral("<b>rich</b>"));
    QVERIFY(data.customAuthorTextEnabled());
    QCOMPARE(data.customAuthorRichText(), QStringLiteral("<b>rich</b>"));
    data.unsetCustomAuthorText();
    QVERIFY(!data.customAuthorTextEnabled());
    QVERIFY(data.customAuthorPlainText().isNull());
    QVERIFY(data.customAuthorRichText().isNull());
}

// Checks the properties that the meta-object offers, and reads some of them by name from an object
// with known values.
void ZAboutDataTest::properties()
{
    ZAboutData data(QStringLiteral("app"), QStringLiteral("App"), QStringLiteral("2.0"), QStringLiteral("Short"),
                    ZAboutLicense::LGPL_V3, QStringLiteral("(c) Us"), QStringLiteral("More"),
                    QStringLiteral("https://www.example.org"), QStringLiteral("bugs@example.org"));
    data.addAuthor(QStringLiteral("Ada")).addCredit(QStringLiteral("Bob")).addCredit(QStringLiteral("Cy"));
    data.addComponent(QStringLiteral("zlib"), QStringLiteral("Compression"), QStringLiteral("1.3"),
                      QStringLiteral("https://zlib.example.org"), ZAboutLicense::BSDL);
    data.setProgramLogo(QStringLiteral("logo.png"));

    // Listed in the order of the property indexes. A property added to ZAboutData, removed or
    // moved needs a change here and, if the number changes, in the two places that say 16.
    const char *names[]
        = { "displayName", "productName", "componentName",      "programLogo",    "shortDescription", "homepage",
            "bugAddress",  "version",     "otherText",          "authors",        "credits",          "translators",
            "components",  "licenses",    "copyrightStatement", "desktopFileName" };
    const QMetaObject &meta = ZAboutData::staticMetaObject;
    QCOMPARE(meta.propertyCount(), 16);
    for (int i = 0; i < 16; ++i) {
        QCOMPARE(meta.property(i).name(), names[i]);
        QVERIFY(meta.property(i).isConstant());
        QVERIFY(!meta.property(i).isWritable());
    }
    // ZAboutData is a gadget and not a QObject, so its properties are read through the meta-object
    // with a plain pointer to the object.
    auto read = [&](const char *name) {
        return meta.property(meta.indexOfProperty(name)).readOnGadget(&data);
    };
    QCOMPARE(read("version").toString(), QStringLiteral("2.0"));
    QCOMPARE(read("programLogo").toString(), QStringLiteral("logo.png"));
    QCOMPARE(read("desktopFileName").toString(), QStringLiteral("org.example.app"));
    QCOMPARE(read("credits").value<QList<ZAboutPerson>>().size(), 2);
    QCOMPARE(read("components").value<QList<ZAboutComponent>>().at(0).license().key(), ZAboutLicense::BSDL);
    const QList<ZAboutLicense> licenses = read("licenses").value<QList<ZAboutLicense>>();
    QCOMPARE(licenses.size(), 1);
    QVERIFY(licenses.at(0).text().startsWith(QStringLiteral("(c) Us\n\n")));
    QCOMPARE(data.components().at(0).name(), QStringLiteral("zlib"));
    QCOMPARE(data.authors().at(0).name(), QStringLiteral("Ada"));
}

void ZAboutDataTest::aboutTranslationTeam()
{
    const QString text = ZAboutData::aboutTranslationTeam();
    QVERIFY2(text.startsWith(QStringLiteral("<p>Zavo is translated into many languages thanks to the work of the "
                                            "translation teams all over the world.</p><p>For more information on "
                                            "Zavo internationalization visit <a href=\"")),
             qPrintable(text));
    // The link's target and text are the same address.
    const qsizetype start = text.indexOf(QLatin1String("href=\"")) + 6;
    const QString address = text.mid(start, text.indexOf(QLatin1Char('"'), start) - start);
    QVERIFY(address.startsWith(QLatin1String("https://")));
    QVERIFY(text.endsWith(QLatin1String("\">") + address + QLatin1String("</a></p>")));
}

void ZAboutDataTest::applicationDataFromApplication()
{
    // The first request, with an application object, takes its values.
    QCoreApplication::setApplicationName(QStringLiteral("suite/fromapp"));
    // The static setters and the two dynamic properties below together provide the values that the
    // first request copies.
    QCoreApplication::setApplicationVersion(QStringLiteral("0.9"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("example.net"));
    // The test has only a QCoreApplication, which doesn't declare this property or
    // desktopFileName. Setting them creates dynamic properties that can be read under the same
    // names.
    qApp->setProperty("applicationDisplayName", QStringLiteral("From App"));
    qApp->setProperty("desktopFileName", QStringLiteral("net.example.fromapp"));
    const ZAboutData data = capturingWarnings([] {
        return ZAboutData::applicationData();
    });
    QCOMPARE(capturedWarnings(), QStringList());
    QVERIFY(ZAboutData::applicationDataPointer());
    QCOMPARE(data.componentName(), QStringLiteral("fromapp"));
    QCOMPARE(data.version(), QStringLiteral("0.9"));
    QCOMPARE(data.organizationDomain(), QStringLiteral("example.net"));
    QCOMPARE(data.displayName(), QStringLiteral("From App"));
    QCOMPARE(data.desktopFileName(), QStringLiteral("net.example.fromapp"));
    // The application object has no bug address to offer, so none is set, in contrast to the short
    // constructor's default.
    QCOMPARE(data.internalBugAddress(), nullptr);
    QCOMPARE(data.licenses().size(), 1);
    QCOMPARE(data.licenses().at(0).key(), ZAboutLicense::Unknown);

    // Every value that drifts apart afterwards is reported, in this order.
    qApp->setProperty("desktopFileName", QStringLiteral("other.desktop"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("example.com"));
    qApp->setProperty("applicationDisplayName", QStringLiteral("Other"));
    // Called just for the warnings; the returned data isn't used.
    capturingWarnings([] {
        return ZAboutData::applicationData();
    });
    // The order is that of the checks, not of the changes above. The application name was never
    // changed, but suite/fromapp differs from the shortened fromapp and is reported as well. The
    // version is 0.9 on both sides and has no entry.
    QCOMPARE(capturedWarnings(),
             QStringList({ QStringLiteral("QCoreApplication::applicationName \"suite/fromapp\" is out-of-sync with "
                                          "ZAboutData::applicationData().componentName \"fromapp\""),
                           QStringLiteral("QCoreApplication::organizationDomain \"example.com\" is out-of-sync with "
                                          "ZAboutData::applicationData().organizationDomain \"example.net\""),
                           QStringLiteral("QGuiApplication::applicationDisplayName \"Other\" is out-of-sync with "
                                          "ZAboutData::applicationData().displayName \"From App\""),
                           QStringLiteral("QGuiApplication::desktopFileName \"other.desktop\" is out-of-sync with "
                                          "ZAboutData::applicationData().desktopFileName \"net.example.fromapp\"") }));
}

// Setting the application data also writes its values to the application object; asking for it
// later compares the two sides again.
void ZAboutDataTest::applicationDataRoundTrip()
{
    ZAboutData data(QStringLiteral("roundtrip"), QStringLiteral("Round Trip"), QStringLiteral("4.5"), QString(),
                    ZAboutLicense::GPL_V2, QStringLiteral("(c) RT"), QString(),
                    QStringLiteral("https://www.example.com"));
    ZAboutData::setApplicationData(data);
    ZAboutData *pointer = ZAboutData::applicationDataPointer();
    QVERIFY(pointer);
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("roundtrip"));
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("4.5"));
    QCOMPARE(QCoreApplication::organizationDomain(), QStringLiteral("example.com"));
    QCOMPARE(qApp->property("applicationDisplayName").toString(), QStringLiteral("Round Trip"));
    QCOMPARE(qApp->property("desktopFileName").toString(), QStringLiteral("com.example.roundtrip"));

    // In sync: no warning.
    ZAboutData copy = capturingWarnings([] {
        return ZAboutData::applicationData();
    });
    QCOMPARE(capturedWarnings(), QStringList());
    QCOMPARE(copy.componentName(), QStringLiteral("roundtrip"));
    QVERIFY(copy.licenses().at(0).text().startsWith(QStringLiteral("(c) RT\n\n")));

    // The instance stays the same object when replaced.
    data.setDisplayName(QStringLiteral("Renamed"));
    // Passing the changed local object again is needed because the earlier call stored a copy: the
    // rename alone doesn't reach the instance.
    ZAboutData::setApplicationData(data);
    QCOMPARE(ZAboutData::applicationDataPointer(), pointer);
    QCOMPARE(pointer->displayName(), QStringLiteral("Renamed"));
    QVERIFY(pointer->licenses().at(0).text().startsWith(QStringLiteral("(c) RT\n\n")));

    QCoreApplication::setApplicationName(QStringLiteral("changed"));
    QCoreApplication::setApplicationVersion(QStringLiteral("9"));
    // A message announced this way must really be logged, or Qt Test fails the slot. So these two
    // calls also check that both warnings appear.
    QTest::ignoreMessage(QtWarningMsg,
                         "QCoreApplication::applicationName \"changed\" is out-of-sync with "
                         "ZAboutData::applicationData().componentName \"roundtrip\"");
    QTest::ignoreMessage(QtWarningMsg,
                         "QCoreApplication::applicationVersion \"9\" is out-of-sync with "
                         "ZAboutData::applicationData().version \"4.5\"");
    copy = ZAboutData::applicationData();
    // The request only reports the difference. Neither side is adjusted to the other: the stored
    // name stays roundtrip and the application's stays changed.
    QCOMPARE(copy.componentName(), QStringLiteral("roundtrip"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("changed"));
}

// Needs the helper, because an application object exists in this process from the start. The
// helper sets the name through a static setter, which works without one, so the component is still
// early.
void ZAboutDataTest::applicationDataBeforeApplication()
{
    const CliResult result = runCli({ QStringLiteral("--before-app") });
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QStringLiteral("component=early bug= null=1\n"));
    // Only searched for, not compared as a whole, since the message pattern in use may put other
    // text around it.
    QVERIFY2(result.err.contains(QLatin1String("Could not initialize the properties of ZAboutData::applicationData "
                                               "by the equivalent properties from Q*Application: no app instance "
                                               "(yet) existing.")),
             qPrintable(result.err));
}

void ZAboutDataTest::applicationDataAfterTeardown()
{
    // At exit, after the library's static data is destroyed, the application
    // data can no longer be stored; asking for it or setting it must not crash.
    const CliResult result = runCli({ QStringLiteral("--at-exit") });
    // Also covers a crash during teardown, for which runCli returns -1.
    QCOMPARE(result.exitCode, 0);
    // Both numbers are the result of a comparison with null: the pointer is null before the data
    // is asked for and still null after the attempt to set it. The component is empty, so the
    // earlier name, exiting, is no longer found.
    QCOMPARE(result.out, QStringLiteral("gone=1 component= pointer=1\n"));
}

void ZAboutDataTest::setupCommandLine()
{
    // The version option depends on the application's version, so it's set before the parser is
    // filled.
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));
    ZAboutData data(QStringLiteral("app"), QStringLiteral("App"), QStringLiteral("1.0"), QStringLiteral("Does it."),
                    ZAboutLicense::MIT);
    QCommandLineParser parser;
    QVERIFY(data.setupCommandLine(&parser));
    QCOMPARE(parser.applicationDescription(), QStringLiteral("Does it."));
    const QString help = parser.helpText();
    for (const char *expected : { "--author", "Show author information.", "--license", "Show license information.",
                                  "--desktopfile <file name>", "The base file name of", "--version", "--help" }) {
        QVERIFY2(help.contains(QLatin1String(expected)), expected);
    }
    // The parser refuses options it has already.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("already having an option named")));
    // Setup returns false both for a parser that already has the options and for no parser at all.
    // Processing without a parser has no result to check; it just has to return.
    QVERIFY(!data.setupCommandLine(&parser));
    QVERIFY(!data.setupCommandLine(nullptr));
    data.processCommandLine(nullptr);

    // Without an application version there is no version option.
    QCoreApplication::setApplicationVersion(QString());
    QCommandLineParser other;
    QVERIFY(data.setupCommandLine(&other));
    // The data object still has version 1.0, which shows that the application's version alone
    // decides.
    QVERIFY(!other.helpText().contains(QLatin1String("--version")));
}

// The first argument names the fixture. Status 0 means that an option printed its text and ended
// the helper; 7 means that the helper reached its last line and printed the desktop file name.
void ZAboutDataTest::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");

    // An address follows the name in angle brackets; an author without one is shown by name alone.
    const QString authorLines = QStringLiteral("cliapp was written by:\n"
                                               "    Ada Lovelace <ada@example.org>\n"
                                               "    Charles Babbage\n");
    QTest::newRow("author") << QStringList{ QStringLiteral("authors"), QStringLiteral("--author") } << 0
                            << authorLines + QStringLiteral("Please report bugs to bugs@example.org.\n");
    // The licence option comes first in the arguments and still loses, so their order makes no
    // difference.
    QTest::newRow("author wins over license")
        << QStringList{ QStringLiteral("authors"), QStringLiteral("--license"), QStringLiteral("--author") } << 0
        << authorLines + QStringLiteral("Please report bugs to bugs@example.org.\n");
    // No fixture has this name, so the helper falls back to the plain one. The default bug address
    // is shown as a sentence with a web address instead of the mail address.
    QTest::newRow("anonymous with default bug address")
        << QStringList{ QStringLiteral("anonymous"), QStringLiteral("--author") } << 0
        << QStringLiteral("This application was written by somebody who wants to remain anonymous.\n"
                          "Please use https://bugs.zavo.org/ to report bugs.\n");
    // The custom plain text follows the list of authors and takes the place of the sentence about
    // bugs. The rich variant isn't printed.
    QTest::newRow("custom author text") << QStringList{ QStringLiteral("custom"), QStringLiteral("--author") } << 0
                                        << QStringLiteral("cliapp was written by:\n    Ada Lovelace\n"
                                                          "Written by many hands.\n");
    // This fixture uses the full constructor without a bug address, so the line about reporting
    // bugs is missing.
    QTest::newRow("no bug address") << QStringList{ QStringLiteral("nobugs"), QStringLiteral("--author") } << 0
                                    << QStringLiteral("This application was written by somebody who wants to "
                                                      "remain anonymous.\n");

    const ZAboutData authors = fixtureAboutData(QStringLiteral("authors"));
    QString licenseOutput;
    for (const ZAboutLicense &license : authors.licenses()) {
        licenseOutput += license.text() + QLatin1Char('\n');
    }
    QTest::newRow("license") << QStringList{ QStringLiteral("authors"), QStringLiteral("--license") } << 0
                             << licenseOutput;

    // This option only changes the name and doesn't end the helper, hence status 7.
    QTest::newRow("desktopfile") << QStringList{ QStringLiteral("authors"), QStringLiteral("--desktopfile"),
                                                 QStringLiteral("org.example.Other") }
                                 << 7 << QStringLiteral("desktopfile=org.example.Other\n");
    QTest::newRow("no option") << QStringList{ QStringLiteral("authors") } << 7
                               << QStringLiteral("desktopfile=org.example.cliapp\n");
}

void ZAboutDataTest::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);

    const CliResult result = runCli(arguments);
    // The status is compared first, so a helper that didn't run shows up as -1 and not as a
    // puzzling empty output.
    QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(result.out, output);
}

// Checks that the option descriptions, the placeholder for the option's value and the text about
// the translation teams all go through the installed translation.
void ZAboutDataTest::germanCommandLineTexts()
{
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(ZW6_TEST_DATA_DIR "/locale/de/LC_MESSAGES/zcommons6_qt.qm")));
    QCoreApplication::installTranslator(&translator);
    ZAboutData data(QStringLiteral("app"));
    QCommandLineParser parser;
    // The strings are looked up when these calls are made, so all three must happen while the
    // translator is installed.
    const bool added = data.setupCommandLine(&parser);
    const QString help = parser.helpText();
    const QString team = ZAboutData::aboutTranslationTeam();
    // Removed before the checks, because a failing QVERIFY returns from the function at once.
    QCoreApplication::removeTranslator(&translator);

    QVERIFY(added);
    QVERIFY2(help.contains(QStringLiteral("Informationen über die Autoren anzeigen.")), qPrintable(help));
    QVERIFY2(help.contains(QStringLiteral("--desktopfile <Dateiname>")), qPrintable(help));
    QVERIFY2(team.contains(QStringLiteral("Übersetzungsteams")), qPrintable(team));
}

// Provides a main() with a QCoreApplication, so qApp is valid in all slots and no display is
// needed.
QTEST_GUILESS_MAIN(ZAboutDataTest)

#include "zaboutdatatest.moc"
