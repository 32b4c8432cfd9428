// A plug-in with metadata whose root object is a plain QObject, not a factory.
#include <QObject>

class PlainRoot : public QObject
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.zavo.test.Plain" FILE "plain.json")
};

#include "plain.moc"
