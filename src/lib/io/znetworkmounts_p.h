#ifndef ZNETWORKMOUNTS_P_H
#define ZNETWORKMOUNTS_P_H

// The state of ZNetworkMounts. Internal to the library.

#include "znetworkmounts.h"

#include <QtCore/qsettings.h>
#include <QtCore/qstandardpaths.h>

class ZNetworkMountsPrivate
{
public:
    // Read on every call, so that changes made through the object are seen
    // at once.
    QSettings m_settings{ QStandardPaths::writableLocation(QStandardPaths::ConfigLocation)
                              + QLatin1String("/network_mounts"),
                          QSettings::IniFormat };
};

#endif
