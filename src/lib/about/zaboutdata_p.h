#ifndef ZABOUTDATA_P_H
#define ZABOUTDATA_P_H

//
//  This header is not part of the API: it is shared by the about data and
//  the licences it owns.
//

#include "zaboutcomponent.h"
#include "zaboutdata.h"
#include "zaboutlicense.h"
#include "zaboutperson.h"

#include <QtCore/qbytearray.h>
#include <QtCore/qlist.h>
#include <QtCore/qvariant.h>

#include <memory>

class ZAboutDataPrivate
{
public:
    // What a licence keeps of its owner: it expires with the owner.
    using OwnerReference = std::weak_ptr<const ZAboutData *const>;

    static OwnerReference ownerReference(const ZAboutData *aboutData)
    {
        return aboutData ? OwnerReference(aboutData->d_func()->self) : OwnerReference();
    }

    QString componentName;
    QString displayName;
    QString shortDescription;
    QString copyrightStatement;
    QString otherText;
    QString homepageAddress;
    QList<ZAboutPerson> authors;
    QList<ZAboutPerson> credits;
    QList<ZAboutPerson> translators;
    QList<ZAboutComponent> components;
    QList<ZAboutLicense> licenses;
    QVariant programLogo;
    QString customAuthorPlainText;
    QString customAuthorRichText;
    bool customAuthorTextEnabled = false;
    QString organizationDomain;
    QString desktopFileName;
    QByteArray internalProgramName;
    QByteArray version;
    QByteArray bugAddress;
    QByteArray productName;

    // The object this record belongs to, referred to by its licences. Each
    // ZAboutData has its own; it is never copied with the other fields.
    std::shared_ptr<const ZAboutData *const> self;
};

#endif
