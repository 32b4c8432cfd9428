/*
 * Ties a delegate to one job and logs that job's error when it ends with one. setJob() stores the
 * job and makes it the parent; attachJobSignals() must come after it, since it connects to the
 * stored job. From then on result() leads to showErrorMessage() if error handling is on, and
 * warning() leads to slotWarning(), which does nothing here.
 */
#include "zjobuidelegate.h"
#include "zjobuidelegate_p.h"

#include "zcommons_logging.h"
#include "zjob.h"

ZJobUiDelegatePrivate::ZJobUiDelegatePrivate()
    : autoErrorHandling(false)
    , autoWarningHandling(true)
{ }

ZJobUiDelegatePrivate::~ZJobUiDelegatePrivate() = default;

ZJobUiDelegate::ZJobUiDelegate(Flags flags)
    : ZJobUiDelegate(*new ZJobUiDelegatePrivate, flags)
{ }

ZJobUiDelegate::ZJobUiDelegate(ZJobUiDelegatePrivate &dd, Flags flags)
    : QObject(nullptr)
    , d_ptr(&dd)
{
    Q_D(ZJobUiDelegate);
    // Warning handling is on whatever the flags say; only error handling is asked for.
    d->autoErrorHandling = flags.testFlag(AutoErrorHandlingFlag);
}

ZJobUiDelegate::~ZJobUiDelegate() = default;

bool ZJobUiDelegate::setJob(ZJob *job)
{
    Q_D(ZJobUiDelegate);
    if (d->job) {
        qCWarning(ZW_COMMONS_LOG) << "Trying to attach UI delegate:" << this << "to job" << job
                                  << "but this delegate is already attached to a different job" << d->job;
        return false;
    }
    // A null job also gets here and leaves the delegate detached, so a later call can still attach
    // it.
    d->job = job;
    setParent(job);
    return true;
}

ZJob *ZJobUiDelegate::job() const
{
    Q_D(const ZJobUiDelegate);
    return d->job;
}

void ZJobUiDelegate::showErrorMessage()
{
    Q_D(const ZJobUiDelegate);
    if (d->job && d->job->error() != ZJob::JobErrorKilled) {
        qWarning() << d->job->errorString();
    }
}

void ZJobUiDelegate::setAutoErrorHandlingEnabled(bool enable)
{
    Q_D(ZJobUiDelegate);
    d->autoErrorHandling = enable;
}

bool ZJobUiDelegate::isAutoErrorHandlingEnabled() const
{
    Q_D(const ZJobUiDelegate);
    return d->autoErrorHandling;
}

void ZJobUiDelegate::setAutoWarningHandlingEnabled(bool enable)
{
    Q_D(ZJobUiDelegate);
    d->autoWarningHandling = enable;
}

bool ZJobUiDelegate::isAutoWarningHandlingEnabled() const
{
    Q_D(const ZJobUiDelegate);
    return d->autoWarningHandling;
}

void ZJobUiDelegate::slotWarning(ZJob *, const QString &) { }

void ZJobUiDelegate::attachJobSignals()
{
    Q_D(ZJobUiDelegate);
    connect(d->job, &ZJob::result, this, [this, d] {
        // The flag is read when the result arrives, so switching it after attaching still takes
        // effect. A killed job passes this test too; the base showErrorMessage() then filters it
        // out.
        if (d->job->error() != ZJob::JobErrorNone && d->autoErrorHandling) {
            showErrorMessage();
        }
    });
    connect(d->job, &ZJob::warning, this, &ZJobUiDelegate::slotWarning);
}
