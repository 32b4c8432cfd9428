#ifndef ZPLUGINFACTORY_H
#define ZPLUGINFACTORY_H

#include <zw6commons_export.h>

#include "zpluginmetadata.h"

#include <QtCore/qobject.h>
#include <QtCore/qstring.h>
#include <QtCore/qvariant.h>

#include <memory>
#include <type_traits>

class QWidget;
class ZPluginFactoryPrivate;

/** The interface id that a plug-in's factory class declares with Q_INTERFACES(ZPluginFactory). */
#define ZPluginFactory_iid "org.zavo.ZPluginFactory"

/**
 * The object that a plug-in library exposes: it knows the classes the
 * plug-in offers and creates them on request.
 *
 * A host finds a plug-in's ZPluginMetaData, obtains the plug-in's factory
 * with loadFactory() and asks it to create() an object of the interface it
 * needs; instantiatePlugin() does both in one call. A plug-in declares its
 * factory with Z_PLUGIN_FACTORY_WITH_JSON.
 *
 * The library never deletes a factory it handed out: the factory is the
 * plug-in's root object, owned by Qt's plug-in loader (or by a static
 * plug-in's instance function), and the plug-in stays loaded. Loading and
 * creation run on the caller's thread.
 */
class ZW6COMMONS_EXPORT ZPluginFactory : public QObject
{
    Q_OBJECT

public:
    /** Why loading a factory or creating an object failed. */
    enum ResultErrorReason {
        ReasonNone = 0, ///< success
        ReasonPluginNotLoadable = 1, ///< the plug-in was not found, or Qt could not load its library
        ReasonNoFactory = 2, ///< the plug-in's root object is not a ZPluginFactory
        ReasonCreationFailed = 3, ///< the factory created no object of the requested class (instantiatePlugin() only)
    };

    /** What loadFactory() gives. */
    struct LoadResult {
        /** The plug-in's factory, or null. */
        ZPluginFactory *factory = nullptr;
        /** A translated message for users; empty on success. */
        QString message;
        /** The same message untranslated, for logs; empty on success and for ReasonNoFactory. */
        QString logMessage;
        /** Why it failed; ReasonNone on success. */
        ResultErrorReason reason = ReasonNone;

        /** Whether a factory was obtained. */
        explicit operator bool() const { return factory != nullptr; }
    };

    /** What instantiatePlugin() gives. */
    template<typename T>
    struct InstantiationResult {
        /** The new object, or null. */
        T *object = nullptr;
        /** A translated message for users; empty on success. */
        QString message;
        /** The message untranslated, for logs; empty on success and for ReasonNoFactory. */
        QString logMessage;
        /** Why it failed; ReasonNone on success. */
        ResultErrorReason reason = ReasonNone;

        /** Whether an object was created. */
        explicit operator bool() const { return object != nullptr; }
    };

    /**
     * Creates an object for the factory: it receives the parent widget (may
     * be null; the library itself has no widgets), the parent object, the
     * plug-in's metadata and the arguments, and returns the new object or
     * null.
     */
    using CreateInstanceFunction = QObject *(*)(QWidget *parentWidget, QObject *parent, const ZPluginMetaData &metaData,
                                                const QVariantList &args);

    /** A factory with invalid metadata and no registrations, without parent. */
    ZPluginFactory();
    /** Destroys the factory and its registrations; objects it created stay with their parents. */
    ~ZPluginFactory() override;

    /**
     * Loads the factory of the plug-in that @p data describes: a static
     * plug-in's instance, or the root object of its library (which stays
     * loaded). On success the factory's metadata becomes @p data. On failure
     * the result has no factory, a translated message and a reason; a root
     * object that is not a factory is deleted. Failures are also logged as
     * warnings in the category "zw.commons".
     */
    static LoadResult loadFactory(const ZPluginMetaData &data);

    /**
     * Loads the plug-in's factory and creates an object of class @p T (a
     * QObject subclass with Q_OBJECT) with @p parent and @p args. On failure
     * the result carries the loading failure, or ReasonCreationFailed with a
     * message naming the class; both are logged with
     * logFailedInstantiationMessage().
     */
    template<typename T>
    static InstantiationResult<T> instantiatePlugin(const ZPluginMetaData &data, QObject *parent = nullptr,
                                                    const QVariantList &args = {})
    {
        InstantiationResult<T> result;
        const LoadResult loaded = loadFactory(data);
        if (!loaded.factory) {
            logFailedInstantiationMessage(data);
            result.message = loaded.message;
            result.logMessage = loaded.logMessage;
            result.reason = loaded.reason;
            return result;
        }
        result.object = loaded.factory->template create<T>(parent, args);
        if (!result.object) {
            const LoadResult failure = creationFailure(T::staticMetaObject.className(), data);
            result.message = failure.message;
            result.logMessage = failure.logMessage;
            result.reason = failure.reason;
        }
        return result;
    }

    /** Warns that the plug-in of @p data could not be loaded, for code that wraps loadFactory(). */
    static void logFailedInstantiationMessage(ZPluginMetaData data);
    /** Warns that no @p className could be created from the plug-in of @p data, for code that wraps create(). */
    static void logFailedInstantiationMessage(const char *className, ZPluginMetaData data);

    /** The metadata of the plug-in the factory belongs to; invalid until loadFactory() or setMetaData(). */
    ZPluginMetaData metaData() const;
    /** Sets the metadata that created objects receive. */
    void setMetaData(const ZPluginMetaData &metaData);

    /**
     * Creates an object of class @p T (or of a class derived from it) with
     * @p parent and @p args; null when no registered class is a @p T.
     */
    template<typename T>
    T *create(QObject *parent = nullptr, const QVariantList &args = {})
    {
        QObject *object = create(T::staticMetaObject.className(), nullptr, parent, args);
        T *typed = qobject_cast<T *>(object);
        if (object && !typed) {
            // A class of the same name but another type; never hand it out as a T.
            delete object;
        }
        return typed;
    }

    /**
     * Creates an object whose class is, or derives from, the class named
     * @p iface: the first registration with such a class creates it (even
     * if it returns null, no other is tried). Null when none matches.
     */
    virtual QObject *create(const char *iface, QWidget *parentWidget, QObject *parent, const QVariantList &args);

protected:
    /**
     * Declares that the factory can create objects of the class @p metaObject
     * with @p function. Registrations are kept in order. Registering a class
     * that shares a base class with an earlier one logs a warning (create()
     * by that base class's name gives the earlier one), but the registration
     * is still made.
     */
    void registerPlugin(const QMetaObject *metaObject, CreateInstanceFunction function);

    /**
     * Registers class @p T, created with the first of these constructors it
     * has: T(QObject *parent, const ZPluginMetaData &, const QVariantList &),
     * T(QObject *parent, const QVariantList &), T(QObject *parent,
     * const ZPluginMetaData &), T(QObject *parent).
     */
    template<typename T>
    void registerPlugin()
    {
        registerPlugin(&T::staticMetaObject, &createInstance<T>);
    }

    /**
     * For subclasses inside the library whose private class derives from
     * ZPluginFactoryPrivate (not installed); takes ownership of @p dd.
     */
    explicit ZPluginFactory(ZPluginFactoryPrivate &dd);

    /** The private object; subclasses cast it to their own derived class. */
    const std::unique_ptr<ZPluginFactoryPrivate> d_ptr;

private:
    template<typename T>
    static QObject *createInstance(QWidget *, QObject *parent, const ZPluginMetaData &metaData,
                                   const QVariantList &args)
    {
        if constexpr (std::is_constructible_v<T, QObject *, const ZPluginMetaData &, const QVariantList &>) {
            return new T(parent, metaData, args);
        } else if constexpr (std::is_constructible_v<T, QObject *, const QVariantList &>) {
            return new T(parent, args);
        } else if constexpr (std::is_constructible_v<T, QObject *, const ZPluginMetaData &>) {
            return new T(parent, metaData);
        } else {
            static_assert(std::is_constructible_v<T, QObject *>, "the class has no constructor a factory can use");
            return new T(parent);
        }
    }

    // The result of a failed creation, logged.
    static LoadResult creationFailure(const char *className, const ZPluginMetaData &data);

    Q_DECLARE_PRIVATE(ZPluginFactory)
};

Q_DECLARE_INTERFACE(ZPluginFactory, ZPluginFactory_iid)

/**
 * Declares the factory class @p name of a plug-in, with the metadata file
 * @p jsonFile (relative to the source file) and the registrations
 * @p registrations, for example
 *
 *     Z_PLUGIN_FACTORY_WITH_JSON(PartsFactory, "parts.json",
 *                                registerPlugin<Part>(); registerPlugin<Viewer>();)
 *
 * in a source file that ends with `#include "<source base name>.moc"`. The
 * source file needs moc: with CMake's AUTOMOC, add Z_PLUGIN_FACTORY_WITH_JSON
 * to AUTOMOC_MACRO_NAMES.
 */
#define Z_PLUGIN_FACTORY_WITH_JSON(name, jsonFile, registrations) \
    class name : public ZPluginFactory \
    { \
        Q_OBJECT \
        Q_INTERFACES(ZPluginFactory) \
        Q_PLUGIN_METADATA(IID ZPluginFactory_iid FILE jsonFile) \
    public: \
        explicit name() { registrations } \
        ~name() override = default; \
    };

#endif
