// A plug-in declared in one line, with one class.
#include "testinterface.h"

#include <ZPluginFactory>

class BetaPart : public TestInterface
{
    Q_OBJECT

public:
    using TestInterface::TestInterface;
    QString kind() const override { return QStringLiteral("beta"); }
};

Z_PLUGIN_FACTORY_WITH_JSON(BetaFactory, "beta.json", registerPlugin<BetaPart>();)

#include "beta.moc"
