#ifndef ZCOMPOSITEJOB_P_H
#define ZCOMPOSITEJOB_P_H

//
//  This header is not part of the stable API. It exists for libraries that
//  subclass ZCompositeJob with a private class of their own.
//

#include "zcompositejob.h"
#include "zjob_p.h"

/** The private part of a ZCompositeJob. */
class ZW6COMMONS_EXPORT ZCompositeJobPrivate : public ZJobPrivate
{
public:
    /** Creates the private object with an empty list of sub-jobs. */
    ZCompositeJobPrivate();
    /** Destroys the list only; the sub-jobs are the job's children and go with it. */
    ~ZCompositeJobPrivate() override;

    /** The listed sub-jobs, in adding order; no duplicates, no nulls. */
    QList<ZJob *> subjobs;

    Q_DECLARE_PUBLIC(ZCompositeJob)
};

#endif
