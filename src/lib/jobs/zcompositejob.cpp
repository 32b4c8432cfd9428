/*
 * Keeps a list of child jobs in step with their signals. A sub-job's result arrives in
 * slotResult(), which passes on a first error and then unlists the sub-job, while info messages
 * are forwarded under the sub-job's own pointer. Nothing here starts a sub-job or ends the job on
 * success, so a subclass must do both.
 */
#include "zcompositejob.h"
#include "zcompositejob_p.h"

ZCompositeJobPrivate::ZCompositeJobPrivate() = default;

ZCompositeJobPrivate::~ZCompositeJobPrivate() = default;

ZCompositeJob::ZCompositeJob(QObject *parent)
    : ZJob(*new ZCompositeJobPrivate, parent)
{ }

ZCompositeJob::ZCompositeJob(ZCompositeJobPrivate &dd, QObject *parent)
    : ZJob(dd, parent)
{ }

ZCompositeJob::~ZCompositeJob() = default;

bool ZCompositeJob::addSubjob(ZJob *job)
{
    Q_D(ZCompositeJob);
    // A second listing would connect the signals twice, and slotResult() would run twice for one
    // result.
    if (!job || d->subjobs.contains(job)) {
        return false;
    }
    // This job itself, or a job that owns it, cannot become its child: the
    // parent chain would loop and destruction would delete objects twice.
    for (const QObject *owner = this; owner; owner = owner->parent()) {
        if (owner == job) {
            return false;
        }
    }
    job->setParent(this);
    d->subjobs.append(job);
    connect(job, &ZJob::result, this, &ZCompositeJob::slotResult);
    connect(job, &ZJob::infoMessage, this, &ZCompositeJob::slotInfoMessage);
    // A sub-job may delete itself while listed (killed quietly, auto-deleting):
    // drop it then, comparing the pointer value only, since the object is gone.
    connect(job, &QObject::destroyed, this, [d, job] {
        d->subjobs.removeAll(job);
    });
    return true;
}

bool ZCompositeJob::removeSubjob(ZJob *job)
{
    Q_D(ZCompositeJob);
    if (d->subjobs.removeAll(job) == 0) {
        return false;
    }
    job->setParent(nullptr);
    disconnect(job, &ZJob::result, this, &ZCompositeJob::slotResult);
    disconnect(job, &ZJob::infoMessage, this, &ZCompositeJob::slotInfoMessage);
    // The handler is a lambda that cannot be named here, so every destroyed() connection to this
    // object is cut.
    disconnect(job, &QObject::destroyed, this, nullptr);
    return true;
}

bool ZCompositeJob::hasSubjobs() const
{
    Q_D(const ZCompositeJob);
    return !d->subjobs.isEmpty();
}

const QList<ZJob *> &ZCompositeJob::subjobs() const
{
    Q_D(const ZCompositeJob);
    // This is the live list: a loop whose body removes sub-jobs must run over a copy.
    return d->subjobs;
}

void ZCompositeJob::clearSubjobs()
{
    Q_D(ZCompositeJob);
    const QList<ZJob *> jobs = std::exchange(d->subjobs, {});
    for (ZJob *job : jobs) {
        job->setParent(nullptr);
        disconnect(job, &ZJob::result, this, &ZCompositeJob::slotResult);
        disconnect(job, &ZJob::infoMessage, this, &ZCompositeJob::slotInfoMessage);
        disconnect(job, &QObject::destroyed, this, nullptr);
    }
}

void ZCompositeJob::slotResult(ZJob *job)
{
    // If one sub-job fails with 5 and another later with 7, the job ends with 5 and the second is
    // only unlisted.
    if (job->error() != JobErrorNone && error() == JobErrorNone) {
        setError(job->error());
        setErrorText(job->errorText());
        emitResult();
    }
    removeSubjob(job);
}

void ZCompositeJob::slotInfoMessage(ZJob *job, const QString &message)
{
    Q_EMIT infoMessage(job, message);
}
