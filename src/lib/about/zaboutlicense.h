#ifndef ZABOUTLICENSE_H
#define ZABOUTLICENSE_H

#include <zw6commons_export.h>

#include <QtCore/qmetatype.h>
#include <QtCore/qobjectdefs.h>
#include <QtCore/qshareddata.h>
#include <QtCore/qstring.h>

class ZAboutComponent;
class ZAboutData;
class ZAboutLicensePrivate;

/**
 * A licence under which a program, a component or a plug-in is distributed:
 * its names, its SPDX identifier and its full text.
 *
 * An implicitly shared value: copies are cheap and may be read from several
 * threads. Licences with a custom text or a text file are made by ZAboutData
 * and ZAboutComponent; a licence taken from a ZAboutData prefixes that
 * object's copyright statement to its text() while that object lives, and
 * gives its text without the statement once the object is destroyed.
 */
class ZW6COMMONS_EXPORT ZAboutLicense
{
    Q_GADGET
    Q_PROPERTY(QString name READ shortName CONSTANT)
    Q_PROPERTY(QString text READ text CONSTANT)
    Q_PROPERTY(ZAboutLicense::LicenseKey key READ key CONSTANT)
    Q_PROPERTY(QString spdx READ spdx CONSTANT)

public:
    /** Which licence. GPL and LGPL are second names of GPL_V2 and LGPL_V2. */
    enum LicenseKey {
        Custom = -2, ///< a licence given by its text
        File = -1, ///< a licence whose text is in a file
        Unknown = 0, ///< no licence specified
        GPL = 1, ///< GNU General Public License version 2 (same as GPL_V2)
        GPL_V2 = 1, ///< GNU General Public License version 2
        LGPL = 2, ///< GNU Lesser General Public License version 2 (same as LGPL_V2)
        LGPL_V2 = 2, ///< GNU Lesser General Public License version 2
        BSDL = 3, ///< the two-clause BSD licence
        Artistic = 4, ///< the Artistic License 1.0
        GPL_V3 = 5, ///< GNU General Public License version 3
        LGPL_V3 = 6, ///< GNU Lesser General Public License version 3
        LGPL_V2_1 = 7, ///< GNU Lesser General Public License version 2.1
        MIT = 8, ///< the MIT License
    };
    Q_ENUM(LicenseKey)

    /** The form of name(). */
    enum NameFormat {
        ShortName = 0, ///< for example "GPL v2"
        FullName = 1, ///< for example "GNU General Public License Version 2"
    };
    Q_ENUM(NameFormat)

    /** Whether later versions of the licence apply too. */
    enum VersionRestriction {
        OnlyThisVersion = 0, ///< only the version named
        OrLaterVersions = 1, ///< the version named or any later one
    };
    Q_ENUM(VersionRestriction)

    /** Creates an Unknown licence, restricted to this version, without text. */
    ZAboutLicense();
    /** Shares the record of @p other. */
    ZAboutLicense(const ZAboutLicense &other);
    /** Takes over the record of @p other, which can then only be assigned to or destroyed. */
    ZAboutLicense(ZAboutLicense &&other) noexcept;
    /** Shares the record of @p other. */
    ZAboutLicense &operator=(const ZAboutLicense &other);
    /** Takes over the record of @p other, which receives this object's record in exchange. */
    ZAboutLicense &operator=(ZAboutLicense &&other) noexcept
    {
        swap(other);
        return *this;
    }
    /** Drops this reference to the shared record. */
    ~ZAboutLicense();

    /** Exchanges the records of this object and @p other; never fails. */
    void swap(ZAboutLicense &other) noexcept { d.swap(other.d); }

    /** Which licence this is. */
    LicenseKey key() const;

    /**
     * The translated short or full name: "Custom" for Custom and File
     * licences, "Not specified" for Unknown ones. A @p formatName that is
     * neither ShortName nor FullName gives a null string.
     */
    QString name(ZAboutLicense::NameFormat formatName) const;

    /**
     * The SPDX identifier of a known licence, followed by "+" when later
     * versions apply too; a null string for Custom, File and Unknown.
     */
    QString spdx() const;

    /**
     * The full text of the licence: for a known licence a sentence naming it
     * and the published text, for a File licence the content of the file,
     * for a Custom licence its text. Without any of these, a sentence saying
     * that no licensing terms were specified. A file that cannot be read
     * adds nothing.
     */
    QString text() const;

    /**
     * A licence from a free-form keyword such as "GPL-2.0-or-later",
     * "LGPL v2.1", "BSD-2-Clause" or "MIT". The comparison ignores case,
     * spaces, dots and dashes; a trailing "+" or "-or-later" means later
     * versions apply too. A keyword that names no known licence gives a
     * Custom licence without text.
     */
    static ZAboutLicense byKeyword(const QString &keyword);

private:
    friend class ZAboutComponent;
    friend class ZAboutData;

    ZAboutLicense(LicenseKey licenseType, VersionRestriction versionRestriction, const ZAboutData *aboutData = nullptr);
    // An Unknown licence of @p aboutData.
    explicit ZAboutLicense(const ZAboutData *aboutData);
    // Makes @p aboutData (or nobody) the owner whose copyright statement
    // text() puts first, after detaching.
    void setAboutData(const ZAboutData *aboutData);
    // Makes this a Custom licence with @p text, after detaching.
    void setLicenseFromText(const QString &text);
    // Makes this a File licence read from @p pathToFile, after detaching.
    void setLicenseFromPath(const QString &pathToFile);
    // The property reads the short name.
    QString shortName() const;

    QSharedDataPointer<ZAboutLicensePrivate> d;
};

Q_DECLARE_SHARED(ZAboutLicense)

#endif
