#ifndef TESTINTERFACE_H
#define TESTINTERFACE_H

#include <ZPluginMetaData>

#include <QObject>
#include <QVariantList>

// What the test plug-ins create: an object that remembers how it was made.
class TestInterface : public QObject
{
    Q_OBJECT

public:
    TestInterface(QObject *parent, const ZPluginMetaData &metaData, const QVariantList &args);
    ~TestInterface() override;

    virtual QString kind() const = 0;
    ZPluginMetaData metaData() const { return m_metaData; }
    QVariantList args() const { return m_args; }

private:
    ZPluginMetaData m_metaData;
    QVariantList m_args;
};

#endif
