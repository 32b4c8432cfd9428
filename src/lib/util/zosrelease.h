#ifndef ZOSRELEASE_H
#define ZOSRELEASE_H

#include <zw6commons_export.h>

#include <QtCore/qstring.h>
#include <QtCore/qstringlist.h>

#include <memory>

class ZOSReleasePrivate;

/**
 * The operating system's identification, read once from an os-release file
 * (the freedesktop format: KEY=value lines with shell-style quoting).
 *
 * Values are unquoted as a shell would: quotes are removed, backslash
 * escapes and $'...' strings are interpreted, and unquoted runs of spaces
 * become one space. The file is read as UTF-8; a byte that is not part of a
 * valid UTF-8 sequence is taken as a Latin-1 character. Keys without an
 * accessor of their own are kept with extraKeys() and extraValue().
 *
 * The object is a snapshot: it never rereads the file.
 */
class ZW6COMMONS_EXPORT ZOSRelease
{
public:
    /**
     * Reads the file at @p filePath; with an empty path the system's file,
     * "/etc/os-release" or else "/usr/lib/os-release" (a warning is logged
     * when neither exists). Fields not found in the file keep their defaults:
     * "Linux" for name() and prettyName(), "linux" for id(), empty otherwise.
     * Lines that are not KEY=value, and values with broken quoting, are
     * ignored; a later line of a key overrides an earlier one. Only a
     * regular file of at most 1 MiB is read: a device, a FIFO, a directory or
     * a larger file gives the defaults at once, as a file that cannot be
     * opened does.
     */
    explicit ZOSRelease(const QString &filePath = QString());
    /** Destroys the object. */
    ~ZOSRelease();

    /** NAME: the operating system's name; "Linux" by default. */
    QString name() const;
    /** VERSION: its version, possibly with a code name. */
    QString version() const;
    /** ID: a lower-case identifier; "linux" by default. */
    QString id() const;
    /** ID_LIKE: identifiers of related systems, closest first. */
    QStringList idLike() const;
    /** VERSION_CODENAME: the release code name. */
    QString versionCodename() const;
    /** VERSION_ID: the version number. */
    QString versionId() const;
    /** PRETTY_NAME: the name for display; "Linux" by default. */
    QString prettyName() const;
    /** ANSI_COLOR: a suggested colour for display, as ANSI parameters. */
    QString ansiColor() const;
    /** CPE_NAME: the Common Platform Enumeration name. */
    QString cpeName() const;
    /** HOME_URL: the system's home page. */
    QString homeUrl() const;
    /** DOCUMENTATION_URL: its documentation. */
    QString documentationUrl() const;
    /** SUPPORT_URL: where to get support. */
    QString supportUrl() const;
    /** BUG_REPORT_URL: where to report bugs. */
    QString bugReportUrl() const;
    /** PRIVACY_POLICY_URL: its privacy policy. */
    QString privacyPolicyUrl() const;
    /** BUILD_ID: an identifier of the system image. */
    QString buildId() const;
    /** VARIANT: the edition or variant. */
    QString variant() const;
    /** VARIANT_ID: a lower-case identifier of the variant. */
    QString variantId() const;
    /** LOGO: the name of the system's logo icon. */
    QString logo() const;

    /** The keys found in the file that have no accessor of their own, in no particular order. */
    QStringList extraKeys() const;
    /**
     * The value of the extra key @p key; a null string when the file has no
     * such key, or when its value could not be unquoted.
     */
    QString extraValue(const QString &key) const;

private:
    Q_DISABLE_COPY(ZOSRelease)
    const std::unique_ptr<ZOSReleasePrivate> d_ptr;
    Q_DECLARE_PRIVATE(ZOSRelease)
};

#endif
