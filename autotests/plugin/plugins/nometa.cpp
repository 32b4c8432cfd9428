// A factory without a metadata document, declared by hand.
#include "testinterface.h"

#include <ZPluginFactory>

class NoMetaPart : public TestInterface
{
    Q_OBJECT

public:
    using TestInterface::TestInterface;
    QString kind() const override { return QStringLiteral("nometa"); }
};

class NoMetaFactory : public ZPluginFactory
{
    Q_OBJECT
    Q_INTERFACES(ZPluginFactory)
    Q_PLUGIN_METADATA(IID ZPluginFactory_iid)

public:
    // The constructor does the registering that Z_PLUGIN_FACTORY_WITH_JSON takes as its last
    // argument, so create() can find NoMetaPart once the root object exists.
    NoMetaFactory() { registerPlugin<NoMetaPart>(); }
};

#include "nometa.moc"
