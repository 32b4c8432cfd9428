// A plug-in declared in one line, with one class.
#include "testinterface.h"

#include <ZPluginFactory>

class AlphaPart : public TestInterface
{
    Q_OBJECT

public:
    using TestInterface::TestInterface;
    QString kind() const override { return QStringLiteral("alpha"); }
};

Z_PLUGIN_FACTORY_WITH_JSON(AlphaFactory, "alpha.json", registerPlugin<AlphaPart>();)

#include "alpha.moc"
