// The plug-in that the benchmark lays out 300 times.
#include <ZPluginFactory>

class BenchPart : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
};

Z_PLUGIN_FACTORY_WITH_JSON(BenchFactory, "benchplugin.json", registerPlugin<BenchPart>();)

#include "benchplugin.moc"
