#include "zjobuidelegate.h"

#include "zcommons_logging.h"
#include "zjob.h"

class ZJobUiDelegatePrivate
{
public:
    explicit ZJobUiDelegatePrivate(ZJobUiDelegate *qq)
        : q(qq)
    { }

    ZJobUiDelegate *const q;
    ZJob *job = nullptr;
    bool autoErrorHandling : 1;
    bool autoWarningHandling : 1;
};

ZJobUiDelegate::ZJobUiDelegate(Flags flags)
    : QObject(nullptr)
    , d(new ZJobUiDelegatePrivate(this))
{
    d->autoErrorHandling = flags.testFlag(AutoErrorHandlingFlag);
    d->autoWarningHandling = true;
}

ZJobUiDelegate::~ZJobUiDelegate() = default;

bool ZJobUiDelegate::setJob(ZJob *job)
{
    if (d->job) {
        qCWarning(ZW_COMMONS_LOG) << "Trying to attach UI delegate:" << this << "to job" << job
                                  << "but this delegate is already attached to a different job" << d->job;
        return false;
    }
    d->job = job;
    setParent(job);
    return true;
}

ZJob *ZJobUiDelegate::job() const
{
    return d->job;
}

void ZJobUiDelegate::showErrorMessage()
{
    if (d->job && d->job->error() != ZJob::JobErrorKilled) {
        qWarning() << d->job->errorString();
    }
}

void ZJobUiDelegate::setAutoErrorHandlingEnabled(bool enable)
{
    d->autoErrorHandling = enable;
}

bool ZJobUiDelegate::isAutoErrorHandlingEnabled() const
{
    return d->autoErrorHandling;
}

void ZJobUiDelegate::setAutoWarningHandlingEnabled(bool enable)
{
    d->autoWarningHandling = enable;
}

bool ZJobUiDelegate::isAutoWarningHandlingEnabled() const
{
    return d->autoWarningHandling;
}

void ZJobUiDelegate::slotWarning(ZJob *, const QString &) { }

void ZJobUiDelegate::attachJobSignals()
{
    connect(d->job, &ZJob::result, this, [this] {
        if (d->job->error() != ZJob::JobErrorNone && d->autoErrorHandling) {
            showErrorMessage();
        }
    });
    connect(d->job, &ZJob::warning, this, &ZJobUiDelegate::slotWarning);
}
