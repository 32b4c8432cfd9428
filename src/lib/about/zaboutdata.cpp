/*
 * Keeps the facts a program states about itself, such as names, version, licences and people, and
 * shares one such record with the whole process. The setters return the object so that calls can
 * be chained; some texts are stored as UTF-8 bytes so that the internal getters can hand out C
 * strings. The licences refer back to the object that holds them and are rebound whenever it is
 * copied. setApplicationData() stores a copy process-wide and passes its values on to the
 * application object, so that one should exist first. For the command line, setupCommandLine()
 * comes first, then parsing, then processCommandLine(), which may end the process.
 */
#include "zaboutdata.h"
#include "zaboutdata_p.h"

#include "zcommons_logging.h"
#include "zprocesswide.h"

#include <QtCore/qcommandlineparser.h>
#include <QtCore/qcoreapplication.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{
// The maker's addresses. The default home page's host is the default
// organisation domain, so both constructors derive the same desktop file
// names for a component without a home page of its own.
const QLatin1String defaultOrganizationDomain("zavo.org");
const QLatin1String defaultHomePage("https://zavo.org/");
// Also a marker: processCommandLine() compares with it and then names the tracker in place of the
// address.
const QLatin1String defaultBugAddress("submit@bugs.zavo.org");
const QLatin1String defaultBugTracker("https://bugs.zavo.org/");
const QLatin1String translationSite("https://l10n.zavo.org/");

// Cuts at the first slash only: "x/app" gives "app" and "x/y/app" gives "y/app".
QString componentNameWithoutPrefix(const QString &componentName)
{
    const qsizetype slash = componentName.indexOf(QLatin1Char('/'));
    return slash < 0 ? componentName : componentName.mid(slash + 1);
}

// The domain @p labels in reverse order, then @p name, joined with ".":
// the base name of a desktop entry.
QString desktopEntryName(QStringList labels, const QString &name)
{
    // The list is taken by value, so reversing it leaves the caller's labels alone. The labels
    // "example" and "org" with the name "app" give "org.example.app".
    std::reverse(labels.begin(), labels.end());
    labels.append(name);
    return labels.join(QLatin1Char('.'));
}

// The bytes of @p data before its first NUL.
QByteArray upToNul(const QByteArray &data)
{
    // The search is bounded by the size, so data without a NUL comes back whole.
    return data.left(qstrnlen(data.constData(), data.size()));
}

// Writes in the locale's encoding. The length is passed explicitly, so a NUL in the text does not
// cut the line short.
void printLine(const QString &text)
{
    const QByteArray bytes = (text + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(bytes.constData(), 1, bytes.size(), stdout);
}

// The process-wide about data, made on first use; null at exit once the
// holder is gone.
struct ApplicationDataHolder {
    // Stays null until applicationData() or setApplicationData() first fills it.
    std::unique_ptr<ZAboutData> aboutData;
};

// Callers that can run during process exit must be ready for a null result.
ApplicationDataHolder *applicationDataHolder()
{
    return ZProcessWide<ApplicationDataHolder>::instance([] {
        return new ApplicationDataHolder;
    });
}

// Only reports a difference; neither side is changed.
void warnIfOutOfSync(const char *qtName, const QString &qtValue, const char *aboutDataName,
                     const QString &aboutDataValue)
{
    if (qtValue != aboutDataValue) {
        qCWarning(ZW_ABOUTDATA_LOG) << qtName << qtValue << "is out-of-sync with" << aboutDataName << aboutDataValue;
    }
}
} // namespace

// Derives the organisation domain and the desktop file name from the home page, once. Later calls
// of setHomepage() do not repeat this.
ZAboutData::ZAboutData(const QString &componentName, const QString &displayName, const QString &version,
                       const QString &shortDescription, ZAboutLicense::LicenseKey licenseType,
                       const QString &copyrightStatement, const QString &otherText, const QString &homePageAddress,
                       const QString &bugAddress)
    : d_ptr(new ZAboutDataPrivate)
{
    Q_D(ZAboutData);
    // Holds the address of this very object, so it must never be taken over from another one;
    // copying and assignment both see to that.
    d->self = std::make_shared<const ZAboutData *const>(this);
    d->componentName = componentNameWithoutPrefix(componentName);
    setDisplayName(displayName);
    d->version = version.toUtf8();
    d->shortDescription = shortDescription;
    // Both constructors put in one licence, and no method here removes any. The setters that write
    // to licenses[0] rely on this.
    d->licenses.append(ZAboutLicense(licenseType, ZAboutLicense::OnlyThisVersion, this));
    d->copyrightStatement = copyrightStatement;
    d->otherText = otherText;
    d->homepageAddress = homePageAddress;
    d->bugAddress = bugAddress.toUtf8();

    // An address without a scheme, such as a bare host name, parses as a path and has no host. It
    // falls back to the default home page, as an empty address does.
    QUrl homePageUrl(homePageAddress, QUrl::TolerantMode);
    if (!homePageUrl.isValid() || homePageUrl.scheme().isEmpty()) {
        homePageUrl = QUrl(defaultHomePage);
    }
    QStringList labels = homePageUrl.host(QUrl::FullyDecoded).split(QLatin1Char('.'), Qt::KeepEmptyParts);
    // With three or more labels the first is dropped: "www", "example", "org" becomes
    // "example.org", while "example", "org" stays as it is.
    if (labels.size() >= 3) {
        labels.removeFirst();
    }
    d->organizationDomain = labels.join(QLatin1Char('.'));
    d->desktopFileName = desktopEntryName(labels, componentName);
}

// The short form: no home page is stored, the bug address and domain are the defaults, and the
// single licence entry is made without a key.
ZAboutData::ZAboutData(const QString &componentName, const QString &displayName, const QString &version)
    : d_ptr(new ZAboutDataPrivate)
{
    Q_D(ZAboutData);
    d->self = std::make_shared<const ZAboutData *const>(this);
    d->componentName = componentNameWithoutPrefix(componentName);
    setDisplayName(displayName);
    d->version = version.toUtf8();
    d->licenses.append(ZAboutLicense(this));
    d->bugAddress = QByteArray(defaultBugAddress.data(), defaultBugAddress.size());
    d->organizationDomain = defaultOrganizationDomain;
    // The prefix is already gone here: "x/app" contributes "app".
    d->desktopFileName = desktopEntryName(d->organizationDomain.split(QLatin1Char('.')), d->componentName);
}

// The copied private data still carries the other object's self pointer and licences bound to that
// object, so both are replaced.
ZAboutData::ZAboutData(const ZAboutData &other)
    : d_ptr(new ZAboutDataPrivate(*other.d_func()))
{
    Q_D(ZAboutData);
    d->self = std::make_shared<const ZAboutData *const>(this);
    adoptLicenses();
}

ZAboutData &ZAboutData::operator=(const ZAboutData &other)
{
    Q_D(ZAboutData);
    if (this != &other) {
        // The assignment below overwrites every field, so this object's own self pointer is set
        // aside and put back afterwards.
        auto self = std::move(d->self);
        *d = *other.d_func();
        d->self = std::move(self);
        adoptLicenses();
    }
    return *this;
}

ZAboutData::~ZAboutData() = default;

// Points the licences at this object. Iterating over the non-const list detaches it first, so a
// list still shared with the source of a copy keeps its own entries. Must run after the list has
// been copied.
void ZAboutData::adoptLicenses()
{
    Q_D(ZAboutData);
    for (ZAboutLicense &license : d->licenses) {
        license.setAboutData(this);
    }
}

// A single Unknown licence counts as a placeholder and is replaced. On such an object the first
// added licence leaves one entry and the second makes two.
void ZAboutData::appendLicense(const ZAboutLicense &license)
{
    Q_D(ZAboutData);
    if (d->licenses.size() == 1 && d->licenses.constFirst().key() == ZAboutLicense::Unknown) {
        d->licenses[0] = license;
    } else {
        d->licenses.append(license);
    }
}

// People are kept in the order of the calls, which is also the order in which processCommandLine()
// prints the authors. Duplicates are not filtered.
ZAboutData &ZAboutData::addAuthor(const QString &name, const QString &task, const QString &emailAddress,
                                  const QString &webAddress, const QUrl &avatarUrl)
{
    Q_D(ZAboutData);
    d->authors.append(ZAboutPerson(name, task, emailAddress, webAddress, avatarUrl));
    return *this;
}

ZAboutData &ZAboutData::addCredit(const QString &name, const QString &task, const QString &emailAddress,
                                  const QString &webAddress, const QUrl &avatarUrl)
{
    Q_D(ZAboutData);
    d->credits.append(ZAboutPerson(name, task, emailAddress, webAddress, avatarUrl));
    return *this;
}

// Replaces the whole list of translators from two comma-separated texts that are matched by
// position. "A, B" with a single e-mail address gives A that address and B none.
ZAboutData &ZAboutData::setTranslator(const QString &name, const QString &emailAddress)
{
    Q_D(ZAboutData);
    // Cleared before the test, so an empty name or the untranslated placeholder leaves no
    // translators at all.
    d->translators.clear();
    if (name.isEmpty() || name == QLatin1String("Your names")) {
        return *this;
    }

    // Empty parts are kept in both lists, as dropping one would shift the later names against
    // their addresses.
    const QStringList names = name.split(QLatin1Char(','), Qt::KeepEmptyParts);
    QStringList emails;
    if (!emailAddress.isEmpty() && emailAddress != QLatin1String("Your emails")) {
        emails = emailAddress.split(QLatin1Char(','), Qt::KeepEmptyParts);
    }
    for (qsizetype i = 0; i < names.size(); ++i) {
        // Surplus addresses are ignored; surplus names get an empty one.
        const QString email = i < emails.size() ? emails.at(i).trimmed() : QString();
        d->translators.append(ZAboutPerson(names.at(i).trimmed(), email, true));
    }
    return *this;
}

// This overload names the licence by key, the next one by a file; both append without looking for
// an entry of the same name.
ZAboutData &ZAboutData::addComponent(const QString &name, const QString &description, const QString &version,
                                     const QString &webAddress, ZAboutLicense::LicenseKey licenseType)
{
    Q_D(ZAboutData);
    d->components.append(ZAboutComponent(name, description, version, webAddress, licenseType));
    return *this;
}

ZAboutData &ZAboutData::addComponent(const QString &name, const QString &description, const QString &version,
                                     const QString &webAddress, const QString &pathToLicenseFile)
{
    Q_D(ZAboutData);
    d->components.append(ZAboutComponent(name, description, version, webAddress, pathToLicenseFile));
    return *this;
}

// Replaces the first licence only; any added after it stay. The same holds for the other methods
// that set a licence.
ZAboutData &ZAboutData::setLicenseText(const QString &licenseText)
{
    Q_D(ZAboutData);
    ZAboutLicense license(this);
    license.setLicenseFromText(licenseText);
    d->licenses[0] = license;
    return *this;
}

// Goes through appendLicense(), so it can take the place of a lone Unknown licence.
ZAboutData &ZAboutData::addLicenseText(const QString &licenseText)
{
    ZAboutLicense license(this);
    license.setLicenseFromText(licenseText);
    appendLicense(license);
    return *this;
}

ZAboutData &ZAboutData::setLicenseTextFile(const QString &file)
{
    Q_D(ZAboutData);
    ZAboutLicense license(this);
    // The licence is completed before it is stored, and is created with this object as its owner.
    license.setLicenseFromPath(file);
    d->licenses[0] = license;
    return *this;
}

ZAboutData &ZAboutData::addLicenseTextFile(const QString &file)
{
    ZAboutLicense license(this);
    license.setLicenseFromPath(file);
    appendLicense(license);
    return *this;
}

// Without a stated restriction the licence applies to this version only; addLicense() has the same
// default.
ZAboutData &ZAboutData::setLicense(ZAboutLicense::LicenseKey licenseKey)
{
    return setLicense(licenseKey, ZAboutLicense::OnlyThisVersion);
}

ZAboutData &ZAboutData::setLicense(ZAboutLicense::LicenseKey licenseKey,
                                   ZAboutLicense::VersionRestriction versionRestriction)
{
    Q_D(ZAboutData);
    // Assigning the entry drops the old licence along with its text or path.
    d->licenses[0] = ZAboutLicense(licenseKey, versionRestriction, this);
    return *this;
}

ZAboutData &ZAboutData::addLicense(ZAboutLicense::LicenseKey licenseKey)
{
    return addLicense(licenseKey, ZAboutLicense::OnlyThisVersion);
}

ZAboutData &ZAboutData::addLicense(ZAboutLicense::LicenseKey licenseKey,
                                   ZAboutLicense::VersionRestriction versionRestriction)
{
    appendLicense(ZAboutLicense(licenseKey, versionRestriction, this));
    return *this;
}

// Stores the name as given: unlike in the constructors no prefix is cut off, and the desktop file
// name keeps its value.
ZAboutData &ZAboutData::setComponentName(const QString &componentName)
{
    Q_D(ZAboutData);
    d->componentName = componentName;
    return *this;
}

// Updates both forms together, so that displayName() and internalProgramName() agree. Pointers
// obtained earlier from internalProgramName() must not be used afterwards.
ZAboutData &ZAboutData::setDisplayName(const QString &displayName)
{
    Q_D(ZAboutData);
    d->displayName = displayName;
    d->internalProgramName = displayName.toUtf8();
    return *this;
}

// The bytes are stored unchecked; version() decodes them up to the first NUL.
ZAboutData &ZAboutData::setVersion(const QByteArray &version)
{
    Q_D(ZAboutData);
    d->version = version;
    return *this;
}

ZAboutData &ZAboutData::setShortDescription(const QString &shortDescription)
{
    Q_D(ZAboutData);
    d->shortDescription = shortDescription;
    return *this;
}

ZAboutData &ZAboutData::setCopyrightStatement(const QString &copyrightStatement)
{
    Q_D(ZAboutData);
    d->copyrightStatement = copyrightStatement;
    return *this;
}

ZAboutData &ZAboutData::setOtherText(const QString &otherText)
{
    Q_D(ZAboutData);
    d->otherText = otherText;
    return *this;
}

// Changes the address only; the domain and desktop file name derived at construction stay.
ZAboutData &ZAboutData::setHomepage(const QString &homepage)
{
    Q_D(ZAboutData);
    d->homepageAddress = homepage;
    return *this;
}

// An empty address makes internalBugAddress() return null and suppresses the line on reporting
// bugs in processCommandLine().
ZAboutData &ZAboutData::setBugAddress(const QByteArray &bugAddress)
{
    Q_D(ZAboutData);
    d->bugAddress = bugAddress;
    return *this;
}

// Anything after a NUL in @p domain is dropped. The desktop file name is not derived again.
ZAboutData &ZAboutData::setOrganizationDomain(const QByteArray &domain)
{
    Q_D(ZAboutData);
    d->organizationDomain = QString::fromLatin1(upToNul(domain));
    return *this;
}

// An empty name restores the fallback to the component name in productName().
ZAboutData &ZAboutData::setProductName(const QByteArray &name)
{
    Q_D(ZAboutData);
    d->productName = name;
    return *this;
}

ZAboutData &ZAboutData::setProgramLogo(const QVariant &image)
{
    Q_D(ZAboutData);
    d->programLogo = image;
    return *this;
}

// Switches the custom text on even when both texts are empty. processCommandLine() then prints the
// plain text where the bug address would stand.
ZAboutData &ZAboutData::setCustomAuthorText(const QString &plainText, const QString &richText)
{
    Q_D(ZAboutData);
    d->customAuthorPlainText = plainText;
    d->customAuthorRichText = richText;
    d->customAuthorTextEnabled = true;
    return *this;
}

ZAboutData &ZAboutData::unsetCustomAuthorText()
{
    Q_D(ZAboutData);
    d->customAuthorPlainText = QString();
    d->customAuthorRichText = QString();
    d->customAuthorTextEnabled = false;
    return *this;
}

ZAboutData &ZAboutData::setDesktopFileName(const QString &desktopFileName)
{
    Q_D(ZAboutData);
    d->desktopFileName = desktopFileName;
    return *this;
}

QString ZAboutData::componentName() const
{
    Q_D(const ZAboutData);
    return d->componentName;
}

// Falls back to the component name, whereas internalProductName() returns null in that case, so a
// caller can tell whether a name was set.
QString ZAboutData::productName() const
{
    Q_D(const ZAboutData);
    return d->productName.isEmpty() ? d->componentName : QString::fromUtf8(d->productName);
}

const char *ZAboutData::internalProductName() const
{
    Q_D(const ZAboutData);
    return d->productName.isEmpty() ? nullptr : d->productName.constData();
}

QString ZAboutData::displayName() const
{
    Q_D(const ZAboutData);
    return d->displayName;
}

// The pointer belongs to this object and holds until the display name changes or the object goes
// away.
const char *ZAboutData::internalProgramName() const
{
    Q_D(const ZAboutData);
    return d->internalProgramName.constData();
}

QVariant ZAboutData::programLogo() const
{
    Q_D(const ZAboutData);
    return d->programLogo;
}

QString ZAboutData::organizationDomain() const
{
    Q_D(const ZAboutData);
    return d->organizationDomain;
}

QString ZAboutData::version() const
{
    Q_D(const ZAboutData);
    return QString::fromUtf8(upToNul(d->version));
}

// Points into the stored bytes, so setVersion() and assignment invalidate it.
const char *ZAboutData::internalVersion() const
{
    Q_D(const ZAboutData);
    return d->version.constData();
}

QString ZAboutData::shortDescription() const
{
    Q_D(const ZAboutData);
    return d->shortDescription;
}

QString ZAboutData::homepage() const
{
    Q_D(const ZAboutData);
    return d->homepageAddress;
}

QString ZAboutData::bugAddress() const
{
    Q_D(const ZAboutData);
    return QString::fromUtf8(upToNul(d->bugAddress));
}

// Null stands for "no address"; bugAddress() gives an empty string instead.
const char *ZAboutData::internalBugAddress() const
{
    Q_D(const ZAboutData);
    return d->bugAddress.isEmpty() ? nullptr : d->bugAddress.constData();
}

// Returns the list by value. Qt shares the data until one side changes it, so the copy is cheap
// and editing it does not affect this object.
QList<ZAboutPerson> ZAboutData::authors() const
{
    Q_D(const ZAboutData);
    return d->authors;
}

QList<ZAboutPerson> ZAboutData::credits() const
{
    Q_D(const ZAboutData);
    return d->credits;
}

QList<ZAboutPerson> ZAboutData::translators() const
{
    Q_D(const ZAboutData);
    return d->translators;
}

QList<ZAboutComponent> ZAboutData::components() const
{
    Q_D(const ZAboutData);
    return d->components;
}

QList<ZAboutLicense> ZAboutData::licenses() const
{
    Q_D(const ZAboutData);
    return d->licenses;
}

QString ZAboutData::copyrightStatement() const
{
    Q_D(const ZAboutData);
    return d->copyrightStatement;
}

QString ZAboutData::otherText() const
{
    Q_D(const ZAboutData);
    return d->otherText;
}

QString ZAboutData::customAuthorPlainText() const
{
    Q_D(const ZAboutData);
    return d->customAuthorPlainText;
}

QString ZAboutData::customAuthorRichText() const
{
    Q_D(const ZAboutData);
    return d->customAuthorRichText;
}

bool ZAboutData::customAuthorTextEnabled() const
{
    Q_D(const ZAboutData);
    return d->customAuthorTextEnabled;
}

QString ZAboutData::desktopFileName() const
{
    Q_D(const ZAboutData);
    return d->desktopFileName;
}

// The third text is a note for translators that tells this message apart; it is not shown. One
// arg() call fills both places marked %1.
QString ZAboutData::aboutTranslationTeam()
{
    return QCoreApplication::translate("ZAboutData",
                                       "<p>Zavo is translated into many languages thanks to the work "
                                       "of the translation teams all over the world.</p>"
                                       "<p>For more information on Zavo internationalization "
                                       "visit <a href=\"%1\">%1</a></p>",
                                       "replace this with information about your translation team")
        .arg(translationSite);
}

// Returns a copy, so changing the result does not change the process-wide record. The first call
// creates that record from the application's properties if setApplicationData() has not stored
// one.
ZAboutData ZAboutData::applicationData()
{
    ApplicationDataHolder *holder = applicationDataHolder();
    if (!holder) {
        // Asked for from a static destructor after the holder is gone: there
        // is nothing left to copy or to store, and the logging categories may
        // be gone too, so an empty about data is returned.
        ZAboutData empty{ QString() };
        empty.setBugAddress(QByteArray());
        return empty;
    }
    QCoreApplication *app = QCoreApplication::instance();
    // A reference to the holder's own pointer, so the assignment at the end fills the process-wide
    // slot.
    std::unique_ptr<ZAboutData> &instance = holder->aboutData;

    // An existing record is returned as it is; differences from the application's values only
    // cause warnings.
    if (instance) {
        warnIfOutOfSync("QCoreApplication::applicationName", QCoreApplication::applicationName(),
                        "ZAboutData::applicationData().componentName", instance->componentName());
        warnIfOutOfSync("QCoreApplication::applicationVersion", QCoreApplication::applicationVersion(),
                        "ZAboutData::applicationData().version", instance->version());
        warnIfOutOfSync("QCoreApplication::organizationDomain", QCoreApplication::organizationDomain(),
                        "ZAboutData::applicationData().organizationDomain", instance->organizationDomain());
        if (app) {
            // Read by property name, because these belong to QGuiApplication and this code uses
            // QtCore alone. A property that does not exist reads as an empty string.
            warnIfOutOfSync("QGuiApplication::applicationDisplayName",
                            app->property("applicationDisplayName").toString(),
                            "ZAboutData::applicationData().displayName", instance->displayName());
            warnIfOutOfSync("QGuiApplication::desktopFileName", app->property("desktopFileName").toString(),
                            "ZAboutData::applicationData().desktopFileName", instance->desktopFileName());
        }
        return *instance;
    }

    auto created = std::make_unique<ZAboutData>(QCoreApplication::applicationName(), QString(), QString());
    // The constructor fills in the default bug address, which need not fit an application that
    // never stated one.
    created->setBugAddress(QByteArray());
    if (app) {
        // These calls replace the constructor's defaults, even when the application's own value is
        // empty.
        created->setOrganizationDomain(QCoreApplication::organizationDomain().toUtf8());
        created->setVersion(QCoreApplication::applicationVersion().toUtf8());
        created->setDisplayName(app->property("applicationDisplayName").toString());
        created->setDesktopFileName(app->property("desktopFileName").toString());
    } else {
        // The record is stored all the same, so values set on a later application object are not
        // picked up.
        qCWarning(ZW_ABOUTDATA_LOG) << "Could not initialize the properties of ZAboutData::applicationData by "
                                       "the equivalent properties from Q*Application: no app instance (yet) "
                                       "existing.";
    }
    instance = std::move(created);
    return *instance;
}

void ZAboutData::setApplicationData(const ZAboutData &aboutData)
{
    ApplicationDataHolder *holder = applicationDataHolder();
    if (!holder) {
        // Too late at process exit: the holder is already destroyed.
        return;
    }
    std::unique_ptr<ZAboutData> &instance = holder->aboutData;
    // Assigning into the existing object keeps pointers from applicationDataPointer() valid.
    if (instance) {
        *instance = aboutData;
    } else {
        instance = std::make_unique<ZAboutData>(aboutData);
    }

    QCoreApplication *app = QCoreApplication::instance();
    // The record is already stored here, but its values are not passed on later when an
    // application object appears.
    if (!app) {
        qCWarning(ZW_ABOUTDATA_LOG)
            << "Could not initialize the equivalent properties of Q*Application: no instance (yet) existing.";
        return;
    }
    QCoreApplication::setApplicationVersion(instance->version());
    QCoreApplication::setApplicationName(instance->componentName());
    QCoreApplication::setOrganizationDomain(instance->organizationDomain());
    // Set by name for the same reason as they are read. On a plain QCoreApplication this creates
    // dynamic properties, which applicationData() reads back.
    app->setProperty("applicationDisplayName", instance->displayName());
    app->setProperty("desktopFileName", instance->desktopFileName());
}

// Unlike applicationData() this never creates the record: the result is null before one is stored
// as well as after the holder is gone. The holder keeps ownership.
ZAboutData *ZAboutData::applicationDataPointer()
{
    if (!ZProcessWide<ApplicationDataHolder>::isAlive()) {
        return nullptr;
    }
    return applicationDataHolder()->aboutData.get();
}

bool ZAboutData::setupCommandLine(QCommandLineParser *parser)
{
    Q_D(ZAboutData);
    if (!parser) {
        return false;
    }
    if (!d->shortDescription.isEmpty()) {
        parser->setApplicationDescription(d->shortDescription);
    }
    parser->addHelpOption();
    // The parser's version output uses the application's version, so the option is offered only
    // when there is one. Call setApplicationData() before this if the version comes from there.
    if (QCoreApplication::instance() && !QCoreApplication::applicationVersion().isEmpty()) {
        parser->addVersionOption();
    }
    // addOption() fails when the name is already taken. The chain stops at the first failure, so
    // later options are then not added.
    return parser->addOption(QCommandLineOption(
               QStringLiteral("author"), QCoreApplication::translate("ZAboutData CLI", "Show author information.")))
        && parser->addOption(QCommandLineOption(
            QStringLiteral("license"), QCoreApplication::translate("ZAboutData CLI", "Show license information.")))
        && parser->addOption(
            QCommandLineOption(QStringLiteral("desktopfile"),
                               QCoreApplication::translate(
                                   "ZAboutData CLI", "The base file name of the desktop entry for this application."),
                               QCoreApplication::translate("ZAboutData CLI", "file name")));
}

// Needs a parser that has already parsed the arguments. When both are given, "author" takes
// precedence and the licences are not printed.
void ZAboutData::processCommandLine(QCommandLineParser *parser)
{
    Q_D(ZAboutData);
    if (!parser) {
        return;
    }
    bool done = false;
    if (parser->isSet(QStringLiteral("author"))) {
        if (d->authors.isEmpty()) {
            printLine(QCoreApplication::translate(
                "ZAboutData CLI", "This application was written by somebody who wants to remain anonymous."));
        } else {
            printLine(QCoreApplication::translate("ZAboutData CLI", "%1 was written by:")
                          .arg(QCoreApplication::applicationName()));
            for (const ZAboutPerson &person : std::as_const(d->authors)) {
                QString line = QLatin1String("    ") + person.name();
                // A person without an e-mail address is printed without the angle brackets.
                if (!person.emailAddress().isEmpty()) {
                    line += QLatin1String(" <") + person.emailAddress() + QLatin1Char('>');
                }
                printLine(line);
            }
        }
        // The custom text takes the place of the bug address line and is printed in addition to
        // the authors above.
        if (d->customAuthorTextEnabled) {
            printLine(d->customAuthorPlainText);
        } else {
            const QString address = QString::fromUtf8(d->bugAddress);
            if (address == defaultBugAddress) {
                printLine(QCoreApplication::translate("ZAboutData CLI", "Please use %1 to report bugs.")
                              .arg(defaultBugTracker));
            } else if (!address.isEmpty()) {
                printLine(QCoreApplication::translate("ZAboutData CLI", "Please report bugs to %1.").arg(address));
            }
        }
        done = true;
    } else if (parser->isSet(QStringLiteral("license"))) {
        for (const ZAboutLicense &license : std::as_const(d->licenses)) {
            printLine(license.text());
        }
        done = true;
    }

    // The value is empty when the option was not given, and the present name then stays. Only this
    // object's field changes, not the application's property.
    const QString desktopFileName = parser->value(QStringLiteral("desktopfile"));
    if (!desktopFileName.isEmpty()) {
        d->desktopFileName = desktopFileName;
    }

    // std::exit() does not unwind the stack, so local objects of the callers, such as an
    // application object in main(), are not destroyed.
    if (done) {
        std::fflush(stdout);
        std::exit(EXIT_SUCCESS);
    }
}
