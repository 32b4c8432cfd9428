/*
 * Keeps the constructor arguments unchanged, so tests can compare them afterwards.
 */
#include "testinterface.h"

TestInterface::TestInterface(QObject *parent, const ZPluginMetaData &metaData, const QVariantList &args)
    : QObject(parent)
    , m_metaData(metaData)
    , m_args(args)
{ }

TestInterface::~TestInterface() = default;
