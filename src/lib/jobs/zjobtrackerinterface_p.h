#ifndef ZJOBTRACKERINTERFACE_P_H
#define ZJOBTRACKERINTERFACE_P_H

//
//  This header is not part of the API.
//

#include "zjobtrackerinterface.h"

#include <QtCore/qlist.h>
#include <QtCore/qobjectdefs.h>

/** The private part of a ZJobTrackerInterface; trackers of the library may derive from it. */
class ZJobTrackerInterfacePrivate
{
public:
    ZJobTrackerInterfacePrivate();
    /** Virtual so derived private classes are destroyed whole. */
    virtual ~ZJobTrackerInterfacePrivate();

    // While a finished() that crossed threads is being handled: the job it
    // came from, which may be deleted by now, and the connections that
    // registerJob() made from it.
    ZJob *queuedJob = nullptr;
    const QList<QMetaObject::Connection> *queuedConnections = nullptr;
};

#endif
