#ifndef ZJOBUIDELEGATE_P_H
#define ZJOBUIDELEGATE_P_H

//
//  This header is not part of the API.
//

#include "zjobuidelegate.h"

/** The private part of a ZJobUiDelegate; delegates of the library may derive from it. */
class ZJobUiDelegatePrivate
{
public:
    /** Detached, with automatic error handling off and automatic warning handling on. */
    ZJobUiDelegatePrivate();
    /** Virtual so derived private classes are destroyed whole. */
    virtual ~ZJobUiDelegatePrivate();

    ZJob *job = nullptr;
    bool autoErrorHandling : 1;
    bool autoWarningHandling : 1;
};

#endif
