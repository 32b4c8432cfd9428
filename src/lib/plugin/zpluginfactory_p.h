#ifndef ZPLUGINFACTORY_P_H
#define ZPLUGINFACTORY_P_H

//
//  This header is not part of the API.
//

#include "zpluginfactory.h"

#include <QtCore/qlist.h>

/** The private part of a ZPluginFactory; factories of the library may derive from it. */
class ZPluginFactoryPrivate
{
public:
    ZPluginFactoryPrivate();
    /** Virtual so derived private classes are destroyed whole. */
    virtual ~ZPluginFactoryPrivate();

    /** A class the factory can create and the function that creates it. */
    struct Registration {
        const QMetaObject *metaObject;
        ZPluginFactory::CreateInstanceFunction function;
    };

    /** Invalid until the factory is loaded or given metadata. */
    ZPluginMetaData metaData;
    /** In order of registration; create() takes the first that matches. */
    QList<Registration> registrations;
};

#endif
