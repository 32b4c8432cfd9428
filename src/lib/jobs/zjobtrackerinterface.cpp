/*
 * Forwards the signals of registered jobs to virtual slots that do nothing here. registerJob()
 * makes one set of connections per call and keeps their handles in a shared list; the first of
 * them answers finished() by calling unregisterJob(). That method has two ways to disconnect:
 * through the job while it is known to exist, or through the stored handles when finished() came
 * from another thread. The private object's queuedJob and queuedConnections select the second way
 * and are set just for the length of that call.
 */
#include "zjobtrackerinterface.h"
#include "zjobtrackerinterface_p.h"

#include <QtCore/qthread.h>

#include <memory>

ZJobTrackerInterfacePrivate::ZJobTrackerInterfacePrivate() = default;

ZJobTrackerInterfacePrivate::~ZJobTrackerInterfacePrivate() = default;

ZJobTrackerInterface::ZJobTrackerInterface(QObject *parent)
    : ZJobTrackerInterface(*new ZJobTrackerInterfacePrivate, parent)
{ }

ZJobTrackerInterface::ZJobTrackerInterface(ZJobTrackerInterfacePrivate &dd, QObject *parent)
    : QObject(parent)
    , d_ptr(&dd)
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
    // finished() reaches unregisterJob() first. When the job lives in another
    // thread than the tracker, that call comes through the event loop, after
    // the job may have deleted itself: the connections are then removed
    // through their handles, without touching the job.
    const auto connections = std::make_shared<QList<QMetaObject::Connection>>();
    // Noted now because the job may be gone when the lambda runs. The pointer is merely compared
    // there, not followed.
    QThread *const jobThread = job->thread();
    // The lambda shares ownership of the list, and the lines below go on filling it. The list
    // therefore also holds the lambda's own connection as its first entry.
    connections->append(connect(job, &ZJob::finished, this, [this, connections, jobThread](ZJob *finishedJob) {
        // In the job's own thread the call is made directly from the emission, so the job still
        // exists and can be used.
        if (QThread::currentThread() == jobThread) {
            unregisterJob(finishedJob);
            return;
        }
        Q_D(ZJobTrackerInterface);
        // Passed through the private object because unregisterJob() is virtual and takes just the
        // job; an override that calls the base version gets the right treatment too.
        d->queuedJob = finishedJob;
        d->queuedConnections = connections.get();
        unregisterJob(finishedJob);
        // Reset at once: a new job could later be created at the same address and would be
        // mistaken for this one.
        d->queuedJob = nullptr;
        d->queuedConnections = nullptr;
    }));
    connections->append(connect(job, &ZJob::finished, this, &ZJobTrackerInterface::finished));
    connections->append(connect(job, &ZJob::suspended, this, &ZJobTrackerInterface::suspended));
    connections->append(connect(job, &ZJob::resumed, this, &ZJobTrackerInterface::resumed));
    connections->append(connect(job, &ZJob::description, this, &ZJobTrackerInterface::description));
    connections->append(connect(job, &ZJob::infoMessage, this, &ZJobTrackerInterface::infoMessage));
    connections->append(connect(job, &ZJob::warning, this, &ZJobTrackerInterface::warning));
    connections->append(connect(job, &ZJob::totalAmountChanged, this, &ZJobTrackerInterface::totalAmount));
    connections->append(connect(job, &ZJob::processedAmountChanged, this, &ZJobTrackerInterface::processedAmount));
    connections->append(connect(job, &ZJob::percentChanged, this, &ZJobTrackerInterface::percent));
    connections->append(connect(job, &ZJob::speed, this, &ZJobTrackerInterface::speed));
}

void ZJobTrackerInterface::unregisterJob(ZJob *job)
{
    if (!job) {
        return;
    }
    Q_D(const ZJobTrackerInterface);
    // The job pointer is compared as an address and not dereferenced. Disconnecting a handle whose
    // connection is already gone does nothing.
    if (job == d->queuedJob && d->queuedConnections) {
        for (const QMetaObject::Connection &connection : *d->queuedConnections) {
            disconnect(connection);
        }
        return;
    }
    // Removes all connections from the job to this tracker, including those of a second
    // registerJob() call. The branch above removes one registration's set, and the other
    // registration's lambda removes its own.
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

// Overrides that draw a bar must expect values over 100: 150 processed of 100 arrives as 150.
void ZJobTrackerInterface::percent(ZJob *, unsigned long) { }

void ZJobTrackerInterface::speed(ZJob *, unsigned long) { }
