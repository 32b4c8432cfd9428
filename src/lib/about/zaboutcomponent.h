#ifndef ZABOUTCOMPONENT_H
#define ZABOUTCOMPONENT_H

#include <zw6commons_export.h>

#include "zaboutlicense.h"

#include <QtCore/qobjectdefs.h>
#include <QtCore/qshareddata.h>
#include <QtCore/qstring.h>

class ZAboutComponentPrivate;

/**
 * A component that an application uses (a library, an engine, a data set)
 * with its version, home page and licence.
 *
 * An implicitly shared value: copies are cheap and may be read from several
 * threads. The values are fixed at construction.
 */
class ZW6COMMONS_EXPORT ZAboutComponent
{
    Q_GADGET
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(QString webAddress READ webAddress CONSTANT)
    Q_PROPERTY(ZAboutLicense licenses READ license CONSTANT)
    Q_PROPERTY(QString version READ version CONSTANT)

public:
    /** Creates a component whose values are empty and whose licence is Unknown. */
    ZAboutComponent();
    /** Creates a component distributed under the licence @p licenseType (this version only). */
    explicit ZAboutComponent(const QString &name, const QString &description = QString(),
                             const QString &version = QString(), const QString &webAddress = QString(),
                             ZAboutLicense::LicenseKey licenseType = ZAboutLicense::Unknown);
    /** Creates a component whose licence text is read from @p pathToLicenseFile when asked for. */
    ZAboutComponent(const QString &name, const QString &description, const QString &version, const QString &webAddress,
                    const QString &pathToLicenseFile);
    /** Shares the record of @p other. */
    ZAboutComponent(const ZAboutComponent &other);
    /** Takes over the record of @p other, which can then only be assigned to or destroyed. */
    ZAboutComponent(ZAboutComponent &&other) noexcept;
    /** Shares the record of @p other. */
    ZAboutComponent &operator=(const ZAboutComponent &other);
    /** Takes over the record of @p other, which receives this object's record in exchange. */
    ZAboutComponent &operator=(ZAboutComponent &&other) noexcept
    {
        swap(other);
        return *this;
    }
    /** Drops this reference to the shared record. */
    ~ZAboutComponent();

    /** Exchanges the records of this object and @p other; never fails. */
    void swap(ZAboutComponent &other) noexcept { d.swap(other.d); }

    /** The name of the component. */
    QString name() const;
    /** A one-line description. */
    QString description() const;
    /** The version text of the component. */
    QString version() const;
    /** The home page of the component. */
    QString webAddress() const;
    /** The licence of the component; it carries no copyright statement. */
    ZAboutLicense license() const;

private:
    QSharedDataPointer<ZAboutComponentPrivate> d;
};

Q_DECLARE_SHARED(ZAboutComponent)

#endif
