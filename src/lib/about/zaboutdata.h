#ifndef ZABOUTDATA_H
#define ZABOUTDATA_H

#include <zw6commons_export.h>

#include "zaboutcomponent.h"
#include "zaboutlicense.h"
#include "zaboutperson.h"

#include <QtCore/qbytearray.h>
#include <QtCore/qlist.h>
#include <QtCore/qobjectdefs.h>
#include <QtCore/qstring.h>
#include <QtCore/qurl.h>
#include <QtCore/qvariant.h>

#include <memory>

class QCommandLineParser;
class ZAboutDataPrivate;

/**
 * What an application says about itself: its names, version, description,
 * licences, copyright, home page, bug address, authors, credits,
 * translators, components, logo, organisation domain and desktop entry.
 *
 * One process-wide instance, the application data, is set with
 * setApplicationData() and mirrored into the Qt application object. The
 * object also adds the options "author", "license" and "desktopfile" to a
 * command-line parser and acts on them.
 *
 * A plain value without locking: copies are deep (each object has its own
 * record), and every licence an object holds refers to that object, so its
 * text() starts with that object's copyright statement. A licence copied out
 * of an object that has since been destroyed gives its text without the
 * statement.
 */
class ZW6COMMONS_EXPORT ZAboutData
{
    Q_GADGET
    Q_PROPERTY(QString displayName READ displayName CONSTANT)
    Q_PROPERTY(QString productName READ productName CONSTANT)
    Q_PROPERTY(QString componentName READ componentName CONSTANT)
    Q_PROPERTY(QVariant programLogo READ programLogo CONSTANT)
    Q_PROPERTY(QString shortDescription READ shortDescription CONSTANT)
    Q_PROPERTY(QString homepage READ homepage CONSTANT)
    Q_PROPERTY(QString bugAddress READ bugAddress CONSTANT)
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QString otherText READ otherText CONSTANT)
    Q_PROPERTY(QList<ZAboutPerson> authors READ authors CONSTANT)
    Q_PROPERTY(QList<ZAboutPerson> credits READ credits CONSTANT)
    Q_PROPERTY(QList<ZAboutPerson> translators READ translators CONSTANT)
    Q_PROPERTY(QList<ZAboutComponent> components READ components CONSTANT)
    Q_PROPERTY(QList<ZAboutLicense> licenses READ licenses CONSTANT)
    Q_PROPERTY(QString copyrightStatement READ copyrightStatement CONSTANT)
    Q_PROPERTY(QString desktopFileName READ desktopFileName CONSTANT)

public:
    /**
     * A copy of the process-wide application data. When none exists yet it
     * is created from the Qt application's name, version, organisation
     * domain, display name and desktop file name (a warning is logged when
     * there is no application object yet). When one exists, every value that
     * differs from the Qt application's is reported as a warning; nothing
     * is changed. Meant for the main thread.
     *
     * Called at process exit after the library's static data has been
     * destroyed, it returns an empty about data (no component name, no bug
     * address) and stores nothing.
     */
    static ZAboutData applicationData();

    /**
     * Makes a copy of @p aboutData the process-wide application data and sets
     * the Qt application's version, name, organisation domain, display name
     * and desktop file name from it. Without an application object only the
     * copy is stored, and a warning is logged. Meant for the main thread.
     * Does nothing once the library's static data has been destroyed at
     * process exit.
     */
    static void setApplicationData(const ZAboutData &aboutData);

    /**
     * The process-wide application data itself, owned by the library; null
     * before the first applicationData() or setApplicationData() and after
     * the library's static data has been destroyed at exit. The pointer
     * stays valid across setApplicationData().
     */
    static ZAboutData *applicationDataPointer();

    /**
     * Creates the about data of a component.
     *
     * The component name loses everything up to the first "/". The home
     * page, when it has a scheme (otherwise the library's default home page),
     * gives the organisation domain (its host without the first label when
     * it has three labels or more) and the desktop file name (those labels
     * reversed, then @p componentName as given).
     */
    ZAboutData(const QString &componentName, const QString &displayName, const QString &version,
               const QString &shortDescription, ZAboutLicense::LicenseKey licenseType,
               const QString &copyrightStatement = QString(), const QString &otherText = QString(),
               const QString &homePageAddress = QString(), const QString &bugAddress = QString());

    /**
     * Creates the about data of a component with an Unknown licence, the
     * library's default bug address and organisation domain, and a desktop
     * file name made of that domain reversed and the component name.
     */
    explicit ZAboutData(const QString &componentName, const QString &displayName = QString(),
                        const QString &version = QString());

    /** Copies every value; the licences of the copy refer to the copy. */
    ZAboutData(const ZAboutData &other);
    /** Copies every value; the licences refer to this object. */
    ZAboutData &operator=(const ZAboutData &other);
    /** Destroys the about data; licences copied out of it lose its copyright statement. */
    ~ZAboutData();

    /** Appends an author. */
    ZAboutData &addAuthor(const QString &name, const QString &task = QString(), const QString &emailAddress = QString(),
                          const QString &webAddress = QString(), const QUrl &avatarUrl = QUrl());
    /** Appends a credited person. */
    ZAboutData &addCredit(const QString &name, const QString &task = QString(), const QString &emailAddress = QString(),
                          const QString &webAddress = QString(), const QUrl &avatarUrl = QUrl());
    /**
     * Replaces the translators by the comma-separated @p name list, each
     * with the e-mail address at the same place in @p emailAddress. An
     * empty @p name or the placeholder "Your names" leaves no translators;
     * the placeholder "Your emails" means no addresses. Both are trimmed.
     */
    ZAboutData &setTranslator(const QString &name, const QString &emailAddress);

    /** Appends a component under the licence @p licenseType. */
    ZAboutData &addComponent(const QString &name, const QString &description = QString(),
                             const QString &version = QString(), const QString &webAddress = QString(),
                             ZAboutLicense::LicenseKey licenseType = ZAboutLicense::Unknown);
    /** Appends a component whose licence text is in @p pathToLicenseFile. */
    ZAboutData &addComponent(const QString &name, const QString &description, const QString &version,
                             const QString &webAddress, const QString &pathToLicenseFile);

    /** Replaces the first licence by a Custom licence with @p license as its text. */
    ZAboutData &setLicenseText(const QString &license);
    /**
     * Adds a Custom licence. Like every add of a licence, it replaces the
     * licence list when that holds only an Unknown licence.
     */
    ZAboutData &addLicenseText(const QString &license);
    /** Replaces the first licence by a licence whose text is in @p file. */
    ZAboutData &setLicenseTextFile(const QString &file);
    /** Adds a licence whose text is in @p file (see addLicenseText()). */
    ZAboutData &addLicenseTextFile(const QString &file);
    /** Replaces the first licence by @p licenseKey, this version only. */
    ZAboutData &setLicense(ZAboutLicense::LicenseKey licenseKey);
    /** Replaces the first licence by @p licenseKey with @p versionRestriction. */
    ZAboutData &setLicense(ZAboutLicense::LicenseKey licenseKey, ZAboutLicense::VersionRestriction versionRestriction);
    /** Adds @p licenseKey, this version only (see addLicenseText()). */
    ZAboutData &addLicense(ZAboutLicense::LicenseKey licenseKey);
    /** Adds @p licenseKey with @p versionRestriction (see addLicenseText()). */
    ZAboutData &addLicense(ZAboutLicense::LicenseKey licenseKey, ZAboutLicense::VersionRestriction versionRestriction);

    /** Sets the component name as given (no stripping, unlike the constructors). */
    ZAboutData &setComponentName(const QString &componentName);
    /** Sets the display name. */
    ZAboutData &setDisplayName(const QString &displayName);
    /** Sets the version, UTF-8. */
    ZAboutData &setVersion(const QByteArray &version);
    /** Sets the one-line description. */
    ZAboutData &setShortDescription(const QString &shortDescription);
    /** Sets the copyright statement, which also starts the texts of the licences. */
    ZAboutData &setCopyrightStatement(const QString &copyrightStatement);
    /** Sets the free additional text. */
    ZAboutData &setOtherText(const QString &otherText);
    /** Sets the home page; the organisation domain and desktop file name stay as they are. */
    ZAboutData &setHomepage(const QString &homepage);
    /** Sets the bug-report address, UTF-8. */
    ZAboutData &setBugAddress(const QByteArray &bugAddress);
    /** Sets the organisation domain from the Latin-1 bytes up to the first NUL. */
    ZAboutData &setOrganizationDomain(const QByteArray &domain);
    /** Sets the product name, UTF-8. */
    ZAboutData &setProductName(const QByteArray &name);
    /** Sets the program logo. */
    ZAboutData &setProgramLogo(const QVariant &image);
    /** Sets a custom text to show in place of the author list, and uses it. */
    ZAboutData &setCustomAuthorText(const QString &plainText, const QString &richText);
    /** Stops using a custom author text and clears it. */
    ZAboutData &unsetCustomAuthorText();
    /** Sets the base name of the desktop entry. */
    ZAboutData &setDesktopFileName(const QString &desktopFileName);

    /** The internal name; it becomes the Qt application name. */
    QString componentName() const;
    /** The product name, or the component name when none was set. */
    QString productName() const;
    /** The product name in UTF-8, or null when none was set. */
    const char *internalProductName() const;
    /** The name shown to users. */
    QString displayName() const;
    /** The display name in UTF-8; an empty string, never null, when unset. */
    const char *internalProgramName() const;
    /** The program logo; a null variant by default. */
    QVariant programLogo() const;
    /** The organisation domain. */
    QString organizationDomain() const;
    /** The version, up to its first NUL. */
    QString version() const;
    /** The version in UTF-8; an empty string, never null, when unset. */
    const char *internalVersion() const;
    /** The one-line description. */
    QString shortDescription() const;
    /** The home page, as given. */
    QString homepage() const;
    /** The bug-report address, up to its first NUL. */
    QString bugAddress() const;
    /** The bug-report address in UTF-8, or null when it is empty. */
    const char *internalBugAddress() const;
    /** The authors, in the order added. */
    QList<ZAboutPerson> authors() const;
    /** The credited persons, in the order added. */
    QList<ZAboutPerson> credits() const;
    /** The translators. */
    QList<ZAboutPerson> translators() const;
    /** The components, in the order added. */
    QList<ZAboutComponent> components() const;
    /** The licences; never empty. They refer to this object (see the class). */
    QList<ZAboutLicense> licenses() const;
    /** The copyright statement. */
    QString copyrightStatement() const;
    /** The free additional text. */
    QString otherText() const;
    /** The custom author text, plain. */
    QString customAuthorPlainText() const;
    /** The custom author text, rich. */
    QString customAuthorRichText() const;
    /** Whether the custom author text is used in place of the author list. */
    bool customAuthorTextEnabled() const;
    /** The base name of the desktop entry. */
    QString desktopFileName() const;

    /** A translated rich text, two HTML paragraphs, about the translation teams. */
    static QString aboutTranslationTeam();

    /**
     * Adds the help option, the version option (when the Qt application has
     * a version) and the options "author", "license" and "desktopfile" to
     * @p parser, and makes the short description the parser's description.
     * Returns false when the parser refused one of the three options, or
     * when @p parser is null.
     */
    bool setupCommandLine(QCommandLineParser *parser);

    /**
     * Acts on the options of setupCommandLine() in the processed @p parser:
     * "author" prints the authors and ends the process with status 0;
     * otherwise "license" prints the licence texts and ends the process with
     * status 0. A "desktopfile" value becomes the desktop file name.
     */
    void processCommandLine(QCommandLineParser *parser);

private:
    Q_DECLARE_PRIVATE(ZAboutData)

    // Lets every licence refer to this object.
    void adoptLicenses();
    // Adds a licence: it replaces a list that holds only an Unknown licence.
    void appendLicense(const ZAboutLicense &license);

    const std::unique_ptr<ZAboutDataPrivate> d_ptr;
};

#endif
