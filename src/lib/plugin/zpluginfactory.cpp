/*
 * Turns plug-in metadata into a live factory and lets that factory create objects by class name.
 * loadFactory() gets the plug-in's root object, from a static instance function or through
 * QPluginLoader, casts it and stores the metadata in it. registerPlugin() fills an ordered list of
 * classes, which create() searches by name along each class's chain of base classes. The stored
 * metadata goes on to the creation function, so create() on a factory that was never loaded or
 * given metadata passes on an invalid record.
 */
#include "zpluginfactory.h"
#include "zpluginfactory_p.h"
#include "zpluginmetadata_p.h"

#include "zcommons_logging.h"

#include <QtCore/qcoreapplication.h>
#include <QtCore/qdebug.h>
#include <QtCore/qpluginloader.h>

namespace
{
// These are only marked for translation, so one constant gives both the translated message and the
// untranslated log text. The context must stay the one that translated() passes, or the lookup
// finds no translation.
const char notFoundText[] = QT_TRANSLATE_NOOP("ZPluginFactory", "Could not find plugin %1");
const char notLoadableText[] = QT_TRANSLATE_NOOP("ZPluginFactory", "Could not load plugin from %1: %2");
const char noFactoryText[] = QT_TRANSLATE_NOOP("ZPluginFactory", "The library %1 does not offer a ZPluginFactory.");
const char notCreatedText[] = QT_TRANSLATE_NOOP("ZPluginFactory", "Could not create a %1 instance from %2");

QString translated(const char *text)
{
    return QCoreApplication::translate("ZPluginFactory", text);
}

// A failure whose message users and logs both get; logged as a warning.
ZPluginFactory::LoadResult failure(ZPluginFactory::ResultErrorReason reason, const char *text, const QString &arg1,
                                   const QString &arg2 = QString())
{
    ZPluginFactory::LoadResult result;
    result.reason = reason;
    // A null second argument selects the texts with one placeholder. The two-argument arg()
    // replaces both in one pass, so a file name that itself contains %2 is kept as it is; chained
    // calls would put the error text into it.
    if (arg2.isNull()) {
        result.message = translated(text).arg(arg1);
        result.logMessage = QString::fromUtf8(text).arg(arg1);
    } else {
        result.message = translated(text).arg(arg1, arg2);
        result.logMessage = QString::fromUtf8(text).arg(arg1, arg2);
    }
    qCWarning(ZW_COMMONS_LOG) << result.logMessage;
    return result;
}

// Whether @p ancestor is @p from or one of its base classes.
bool isOrInherits(const QMetaObject *from, const QMetaObject *ancestor)
{
    // Compares addresses, not names, so two classes that merely share a name do not match. A null
    // start, as for the base of a root class, gives false.
    for (const QMetaObject *meta = from; meta; meta = meta->superClass()) {
        if (meta == ancestor) {
            return true;
        }
    }
    return false;
}
} // namespace

ZPluginFactoryPrivate::ZPluginFactoryPrivate() = default;

ZPluginFactoryPrivate::~ZPluginFactoryPrivate() = default;

ZPluginFactory::ZPluginFactory()
    : ZPluginFactory(*new ZPluginFactoryPrivate)
{ }

ZPluginFactory::ZPluginFactory(ZPluginFactoryPrivate &dd)
    : d_ptr(&dd)
{ }

ZPluginFactory::~ZPluginFactory() = default;

ZPluginFactory::LoadResult ZPluginFactory::loadFactory(const ZPluginMetaData &data)
{
    const ZPluginMetaDataPrivate *record = ZPluginMetaDataPrivate::get(data);
    QObject *candidate = nullptr;
    // Tested before the file name, because a static plug-in's file name is just its directory and
    // id joined together and names no library to load.
    if (record->staticPlugin) {
        // A registration may carry no instance function; that is no object, not a call through null.
        if (record->staticPlugin->instance) {
            candidate = record->staticPlugin->instance();
        }
    } else if (record->fileName.isEmpty()) {
        return failure(ReasonPluginNotLoadable, notFoundText, record->requestedPath);
    } else {
        QPluginLoader loader(record->fileName);
        candidate = loader.instance();
        if (!candidate) {
            return failure(ReasonPluginNotLoadable, notLoadableText, record->fileName, loader.errorString());
        }
        // The loader goes, the library stays loaded: Qt keeps the root object.
    }

    LoadResult result;
    // A null candidate casts to null as well, so a missing object and one of the wrong type both
    // end in ReasonNoFactory. Qt keeps one root object per library: loading the same file again
    // returns the same factory and replaces its metadata.
    if (auto *factory = qobject_cast<ZPluginFactory *>(candidate)) {
        factory->setMetaData(data);
        result.factory = factory;
        return result;
    }

    result.reason = ReasonNoFactory;
    result.message = translated(noFactoryText).arg(record->fileName);
    if (candidate) {
        qCWarning(ZW_COMMONS_LOG).nospace().noquote()
            << "Expected a ZPluginFactory, got a " << candidate->metaObject()->className();
        delete candidate;
    } else {
        qCWarning(ZW_COMMONS_LOG) << "Expected a ZPluginFactory, got no object from the static plugin"
                                  << record->pluginId;
    }
    return result;
}

ZPluginFactory::LoadResult ZPluginFactory::creationFailure(const char *className, const ZPluginMetaData &data)
{
    logFailedInstantiationMessage(className, data);
    LoadResult result;
    result.reason = ReasonCreationFailed;
    const QString name = QString::fromUtf8(className);
    result.message = translated(notCreatedText).arg(name, data.fileName());
    result.logMessage = QString::fromUtf8(notCreatedText).arg(name, data.fileName());
    return result;
}

void ZPluginFactory::logFailedInstantiationMessage(ZPluginMetaData data)
{
    qCWarning(ZW_COMMONS_LOG) << "ZPluginFactory could not load the plugin" << data.fileName();
}

void ZPluginFactory::logFailedInstantiationMessage(const char *className, ZPluginMetaData data)
{
    qCWarning(ZW_COMMONS_LOG) << "ZPluginFactory could not create a" << className << "instance from" << data.fileName();
}

ZPluginMetaData ZPluginFactory::metaData() const
{
    Q_D(const ZPluginFactory);
    return d->metaData;
}

void ZPluginFactory::setMetaData(const ZPluginMetaData &metaData)
{
    Q_D(ZPluginFactory);
    d->metaData = metaData;
}

QObject *ZPluginFactory::create(const char *iface, QWidget *parentWidget, QObject *parent, const QVariantList &args)
{
    Q_D(ZPluginFactory);
    // Matching by name lets a base class find a derived one: with Part registered before Viewer,
    // both derived from View, asking for View gives Part. A null name matches nothing.
    for (const ZPluginFactoryPrivate::Registration &registration : std::as_const(d->registrations)) {
        for (const QMetaObject *meta = registration.metaObject; meta; meta = meta->superClass()) {
            if (qstrcmp(iface, meta->className()) == 0) {
                return registration.function(parentWidget, parent, d->metaData, args);
            }
        }
    }
    return nullptr;
}

void ZPluginFactory::registerPlugin(const QMetaObject *metaObject, CreateInstanceFunction function)
{
    Q_D(ZPluginFactory);
    const auto warnDuplicate = [this](const QMetaObject *interface) {
        qCWarning(ZW_COMMONS_LOG).nospace().noquote()
            << "Two plugins with the same interface (" << interface->className()
            << ") were registered in the ZPluginFactory " << this->metaObject()->className() << ". "
            << "This might be due to a missing Q_OBJECT macro in one of the registered classes";
    };

    // Both directions: an earlier class that inherits the new class's base,
    // and the new class inheriting an earlier class's base, shadow one
    // another for create() by that base's name.
    if (const QMetaObject *base = metaObject->superClass()) {
        // The walk starts at the base of the earlier class, not at the class itself. Example: an
        // earlier class derives from Viewer, Viewer from Part, and the new class directly from
        // Part; the chain Viewer, Part contains the new base, so Part is reported.
        for (const ZPluginFactoryPrivate::Registration &registration : std::as_const(d->registrations)) {
            if (isOrInherits(registration.metaObject->superClass(), base)) {
                warnDuplicate(base);
            }
        }
    }
    for (const ZPluginFactoryPrivate::Registration &registration : std::as_const(d->registrations)) {
        const QMetaObject *base = registration.metaObject->superClass();
        if (base && isOrInherits(metaObject->superClass(), base)) {
            warnDuplicate(base);
        }
    }
    // Appended after both loops, so that a class is not compared with itself; its position decides
    // whether create() reaches it first.
    d->registrations.append({ metaObject, function });
}
