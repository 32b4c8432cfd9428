// A static plug-in whose root object is a plain QObject.
#include <QObject>

class StaticPlain : public QObject
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.zavo.test.Plain" FILE "plain.json")
};

#include "staticplain.moc"
