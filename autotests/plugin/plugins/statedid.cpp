// A plug-in whose metadata names an id of its own.
#include <QObject>

class StatedIdRoot : public QObject
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.zavo.test.StatedId" FILE "statedid.json")
};

#include "statedid.moc"
