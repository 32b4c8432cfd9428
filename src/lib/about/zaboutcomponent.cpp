/*
 * Implements a read-only component description as one shared record of four strings and a licence.
 * The constructors each allocate a record and fill it; copies then share it through
 * QSharedDataPointer, and the const getters read it without detaching.
 */
#include "zaboutcomponent.h"

class ZAboutComponentPrivate : public QSharedData
{
public:
    QString name;
    QString description;
    QString version;
    QString webAddress;
    ZAboutLicense license;
};

ZAboutComponent::ZAboutComponent()
    : d(new ZAboutComponentPrivate)
{ }

ZAboutComponent::ZAboutComponent(const QString &name, const QString &description, const QString &version,
                                 const QString &webAddress, ZAboutLicense::LicenseKey licenseType)
    : d(new ZAboutComponentPrivate)
{
    d->name = name;
    d->description = description;
    d->version = version;
    d->webAddress = webAddress;
    // The licence is built without an owning about data, unlike the entries of ZAboutData's own
    // licence list.
    d->license = ZAboutLicense(licenseType, ZAboutLicense::OnlyThisVersion);
}

ZAboutComponent::ZAboutComponent(const QString &name, const QString &description, const QString &version,
                                 const QString &webAddress, const QString &pathToLicenseFile)
    : d(new ZAboutComponentPrivate)
{
    d->name = name;
    d->description = description;
    d->version = version;
    d->webAddress = webAddress;
    // The licence starts default-constructed and is then pointed at the file.
    d->license.setLicenseFromPath(pathToLicenseFile);
}

// These are defaulted here rather than in the header because QSharedDataPointer needs the complete
// private class to copy or delete it.
ZAboutComponent::ZAboutComponent(const ZAboutComponent &other) = default;
ZAboutComponent::ZAboutComponent(ZAboutComponent &&other) noexcept = default;
ZAboutComponent &ZAboutComponent::operator=(const ZAboutComponent &other) = default;
ZAboutComponent::~ZAboutComponent() = default;

QString ZAboutComponent::name() const
{
    return d->name;
}

QString ZAboutComponent::description() const
{
    return d->description;
}

QString ZAboutComponent::version() const
{
    return d->version;
}

QString ZAboutComponent::webAddress() const
{
    return d->webAddress;
}

ZAboutLicense ZAboutComponent::license() const
{
    return d->license;
}
