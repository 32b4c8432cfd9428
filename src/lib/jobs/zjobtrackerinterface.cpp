#include "zjobtrackerinterface.h"

class ZJobTrackerInterfacePrivate
{
public:
    explicit ZJobTrackerInterfacePrivate(ZJobTrackerInterface *qq)
        : q(qq)
    { }

    ZJobTrackerInterface *const q;
};

ZJobTrackerInterface::ZJobTrackerInterface(QObject *parent)
    : QObject(parent)
    , d(new ZJobTrackerInterfacePrivate(this))
{
    qRegisterMetaType<ZJob::Unit>();
    qRegisterMetaType<std::pair<QString, QString>>();
}

ZJobTrackerInterface::~ZJobTrackerInterface() = default;

void ZJobTrackerInterface::registerJob(ZJob *job)
{
    if (!job) {
        return;
    }
    connect(job, &ZJob::finished, this, &ZJobTrackerInterface::unregisterJob);
    connect(job, &ZJob::finished, this, &ZJobTrackerInterface::finished);
    connect(job, &ZJob::suspended, this, &ZJobTrackerInterface::suspended);
    connect(job, &ZJob::resumed, this, &ZJobTrackerInterface::resumed);
    connect(job, &ZJob::description, this, &ZJobTrackerInterface::description);
    connect(job, &ZJob::infoMessage, this, &ZJobTrackerInterface::infoMessage);
    connect(job, &ZJob::warning, this, &ZJobTrackerInterface::warning);
    connect(job, &ZJob::totalAmountChanged, this, &ZJobTrackerInterface::totalAmount);
    connect(job, &ZJob::processedAmountChanged, this, &ZJobTrackerInterface::processedAmount);
    connect(job, &ZJob::percentChanged, this, &ZJobTrackerInterface::percent);
    connect(job, &ZJob::speed, this, &ZJobTrackerInterface::speed);
}

void ZJobTrackerInterface::unregisterJob(ZJob *job)
{
    if (!job) {
        return;
    }
    job->disconnect(this);
}

void ZJobTrackerInterface::finished(ZJob *) { }

void ZJobTrackerInterface::suspended(ZJob *) { }

void ZJobTrackerInterface::resumed(ZJob *) { }

void ZJobTrackerInterface::description(ZJob *, const QString &, const std::pair<QString, QString> &,
                                       const std::pair<QString, QString> &)
{ }

void ZJobTrackerInterface::infoMessage(ZJob *, const QString &) { }

void ZJobTrackerInterface::warning(ZJob *, const QString &) { }

void ZJobTrackerInterface::totalAmount(ZJob *, ZJob::Unit, qulonglong) { }

void ZJobTrackerInterface::processedAmount(ZJob *, ZJob::Unit, qulonglong) { }

void ZJobTrackerInterface::percent(ZJob *, unsigned long) { }

void ZJobTrackerInterface::speed(ZJob *, unsigned long) { }
