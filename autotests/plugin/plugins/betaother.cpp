// A plug-in declared in one line, with one class.
#include "testinterface.h"

#include <ZPluginFactory>

class BetaPart : public TestInterface
{
    Q_OBJECT

public:
    using TestInterface::TestInterface;
    QString kind() const override { return QStringLiteral("beta-other"); }
};

Z_PLUGIN_FACTORY_WITH_JSON(BetaotherFactory, "betaother.json", registerPlugin<BetaPart>();)

#include "betaother.moc"
