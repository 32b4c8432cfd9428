// A static plug-in without a metadata document.
#include <QObject>

class StaticNoMeta : public QObject
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.zavo.test.NoMeta")
};

#include "staticnometa.moc"
