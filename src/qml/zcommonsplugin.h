#ifndef ZCOMMONSPLUGIN_H
#define ZCOMMONSPLUGIN_H

#include <QtQml/qqmlextensionplugin.h>

/**
 * The QML extension plug-in of the module "org.zavo.commons": registers
 * "Format", "FormatTypes", "ZUser" and "AboutData" at version 1.0.
 */
class ZCommonsPlugin : public QQmlExtensionPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QQmlExtensionInterface_iid_old)

public:
    /** Creates the plug-in; the QML engine keeps one instance per process. */
    explicit ZCommonsPlugin(QObject *parent = nullptr);

    /** Registers the module's types under @p uri. */
    void registerTypes(const char *uri) override;
    /**
     * Prepares @p engine for the module: the library's catalogues are in
     * place before the engine's first document asks for a text.
     */
    void initializeEngine(QQmlEngine *engine, const char *uri) override;
};

#endif
