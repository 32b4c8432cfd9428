// A factory compiled into the test executable as a static plug-in.
#include "testinterface.h"

#include <ZPluginFactory>

class StaticPart : public TestInterface
{
    Q_OBJECT

public:
    using TestInterface::TestInterface;
    QString kind() const override { return QStringLiteral("static"); }
};

Z_PLUGIN_FACTORY_WITH_JSON(StaticFactory, "staticfactory.json", registerPlugin<StaticPart>();)

#include "staticfactory.moc"
