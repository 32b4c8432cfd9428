#ifndef ZCOMMONSQMLTYPES_H
#define ZCOMMONSQMLTYPES_H

// The registrations of ZCommonsPlugin::registerTypes(), written in the form
// that qmltyperegistrar reads, so that the build can describe them in
// zcommonsplugin.qmltypes for qmllint, the QML language server and Qt
// Creator. This header only feeds that description: it is not compiled into
// the plug-in, which registers its types itself.

#include "formats.h"
#include "zuserproxy.h"

#include <ZAboutData>
#include <ZFormat>

#include <QtQml/qqml.h>

// "Format": one Formats object per engine.
struct FormatsRegistration {
    Q_GADGET
    QML_FOREIGN(Formats)
    QML_NAMED_ELEMENT(Format)
    QML_SINGLETON
};

// "FormatTypes": the enumerations of ZFormat, nothing to create (a
// namespace to QML, although ZFormat is a class).
namespace FormatTypes
{
Q_NAMESPACE
QML_ELEMENT
QML_NAMESPACE_EXTENDED(ZFormat)
} // namespace FormatTypes

// "ZUser": a ZUserProxy per object a document creates.
struct ZUserRegistration {
    Q_GADGET
    QML_FOREIGN(ZUserProxy)
    QML_NAMED_ELEMENT(ZUser)
};

// "AboutData": the application's about data, a copy per engine.
struct AboutDataRegistration {
    Q_GADGET
    QML_FOREIGN(ZAboutData)
    QML_NAMED_ELEMENT(AboutData)
    QML_SINGLETON
};

// The records in the about data's lists, reached through its properties:
// value types without a name of their own.
struct AboutPersonRegistration {
    Q_GADGET
    QML_FOREIGN(ZAboutPerson)
    QML_ANONYMOUS
};

struct AboutLicenseRegistration {
    Q_GADGET
    QML_FOREIGN(ZAboutLicense)
    QML_ANONYMOUS
};

struct AboutComponentRegistration {
    Q_GADGET
    QML_FOREIGN(ZAboutComponent)
    QML_ANONYMOUS
};

#endif
