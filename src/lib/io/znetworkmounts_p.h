#ifndef ZNETWORKMOUNTS_P_H
#define ZNETWORKMOUNTS_P_H

// The state of ZNetworkMounts. Internal to the library.

#include "znetworkmounts.h"

#include <QtCore/qsettings.h>
#include <QtCore/qstandardpaths.h>

class ZNetworkMountsPrivate
{
public:
    explicit ZNetworkMountsPrivate(ZNetworkMounts *q)
        : m_settings(new QSettings(QStandardPaths::writableLocation(QStandardPaths::ConfigLocation)
                                       + QLatin1String("/network_mounts"),
                                   QSettings::IniFormat, q))
    {
    }

    // A child of the public object. Read on every call, so that changes
    // made through the object are seen at once.
    QSettings *const m_settings;
};

#endif
