#include "zcommonsplugin.h"

#include "formats.h"
#include "zuserproxy.h"

#include <ZAboutData>
#include <ZFormat>
#include <zcatalogueloader_p.h>

#include <QtQml/qqml.h>
#include <QtQml/qqmlengine.h>
#include <QtQml/qqmlmoduleregistration.h>

namespace
{
void registerModule()
{
    // The module itself, at the versions the build uses for a module without
    // an explicit one; the types come from ZCommonsPlugin::registerTypes().
    qmlRegisterModule("org.zavo.commons", 254, 0);
    qmlRegisterModule("org.zavo.commons", 254, 254);
}

// Registers the module when the plug-in library is loaded, before the engine
// asks for its types; only a static object runs that early.
const QQmlModuleRegistration moduleRegistration( // clazy:exclude=non-pod-global-static
    "org.zavo.commons", registerModule);
} // namespace

ZCommonsPlugin::ZCommonsPlugin(QObject *parent)
    : QQmlExtensionPlugin(parent)
{ }

void ZCommonsPlugin::registerTypes(const char *uri)
{
    qmlRegisterSingletonType<Formats>(uri, 1, 0, "Format", [](QQmlEngine *, QJSEngine *) -> QObject * {
        // The engine owns the object and deletes it with itself.
        return new Formats;
    });
    qRegisterMetaType<QLocale::FormatType>();
    qmlRegisterUncreatableMetaObject(ZFormat::staticMetaObject, uri, 1, 0, "FormatTypes", QString());
    qmlRegisterType<ZUserProxy>(uri, 1, 0, "ZUser");
    qmlRegisterSingletonType(uri, 1, 0, "AboutData", [](QQmlEngine *engine, QJSEngine *) -> QJSValue {
        // A copy taken when the engine first asks: later changes of the
        // application data do not reach this engine.
        return engine->toScriptValue(ZAboutData::applicationData());
    });
}

void ZCommonsPlugin::initializeEngine(QQmlEngine *engine, const char *uri)
{
    // The engine loads plug-ins on a loading thread, so the library came in
    // there and left its catalogues to the application thread's event loop,
    // which has not turned yet when the first document is evaluated. The
    // engine calls this on its own thread (the application thread) before
    // that document runs.
    zInstallPendingCatalogues();
    QQmlExtensionPlugin::initializeEngine(engine, uri);
}
