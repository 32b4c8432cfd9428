#ifndef ZCOMPOSITEJOB_H
#define ZCOMPOSITEJOB_H

#include "zjob.h"

#include <QtCore/qlist.h>

class ZCompositeJobPrivate;

/**
 * A job that runs other jobs, its sub-jobs, and owns them while they are
 * listed.
 *
 * Still abstract: a subclass implements start(), adds sub-jobs and starts
 * them, and decides when the whole job is done (typically in an override of
 * slotResult()). The base class turns the first failing sub-job into the
 * composite job's own result and forwards the sub-jobs' info messages.
 *
 * A listed sub-job is a child of the composite job; one that is removed has
 * no parent. A sub-job that is deleted while listed leaves the list.
 */
class ZW6COMMONS_EXPORT ZCompositeJob : public ZJob
{
    Q_OBJECT

public:
    /** Creates a composite job without sub-jobs. */
    explicit ZCompositeJob(QObject *parent = nullptr);
    /** Destroys the job and the sub-jobs still listed. */
    ~ZCompositeJob() override;

protected:
    /**
     * Adds @p job to the list, makes this job its parent and follows its
     * result() and infoMessage(). Does not start it. Returns false for a null
     * job, one that is already listed, and this job or one of its parents.
     */
    virtual bool addSubjob(ZJob *job);
    /**
     * Removes @p job from the list, clears its parent and stops following it.
     * Returns false when it was not listed.
     */
    virtual bool removeSubjob(ZJob *job);

    /** Whether any sub-job is listed. */
    bool hasSubjobs() const;
    /** The listed sub-jobs, in the order they were added. */
    const QList<ZJob *> &subjobs() const;
    /** Unlists every sub-job without killing or deleting it; they keep running, without parent. */
    void clearSubjobs();

protected Q_SLOTS:
    /**
     * Called when a sub-job emits result(). The first sub-job that fails
     * while this job has no error gives this job its error code and text and
     * ends it through emitResult(). The sub-job is then removed.
     */
    virtual void slotResult(ZJob *job);
    /** Re-emits a sub-job's info message as infoMessage(job, message) of this job. */
    virtual void slotInfoMessage(ZJob *job, const QString &message);

protected:
    /** For subclasses whose private class derives from ZCompositeJobPrivate. */
    ZCompositeJob(ZCompositeJobPrivate &dd, QObject *parent);

private:
    Q_DECLARE_PRIVATE(ZCompositeJob)
};

#endif
