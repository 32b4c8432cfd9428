#ifndef ZJOBTRACKERINTERFACE_H
#define ZJOBTRACKERINTERFACE_H

#include "zjob.h"

class ZJobTrackerInterfacePrivate;

/**
 * Follows any number of jobs through virtual slots.
 *
 * registerJob() connects a job's signals to the slots below; a concrete
 * tracker overrides the slots it cares about (all are empty here). The
 * tracker owns nothing of its jobs. When a job emits finished(), the base
 * unregisterJob() runs first and removes every connection, so the finished()
 * slot is not reached; a tracker that needs it overrides unregisterJob().
 *
 * A tracker may live in another thread than its jobs: the constructor
 * registers the meta types that queued delivery of job signals needs.
 */
class ZW6COMMONS_EXPORT ZJobTrackerInterface : public QObject
{
    Q_OBJECT

public:
    /** Creates a tracker; registers ZJob::Unit and the description field type as meta types. */
    explicit ZJobTrackerInterface(QObject *parent = nullptr);
    /** Destroys the tracker; its connections to jobs go with it. */
    ~ZJobTrackerInterface() override;

public Q_SLOTS:
    /**
     * Connects @p job's signals to this tracker's slots; registering twice
     * connects twice. A null job is ignored.
     */
    virtual void registerJob(ZJob *job);
    /** Removes every connection from @p job's signals to this tracker. A null job is ignored. */
    virtual void unregisterJob(ZJob *job);

protected Q_SLOTS:
    /** @p job has finished. */
    virtual void finished(ZJob *job);
    /** @p job was suspended. */
    virtual void suspended(ZJob *job);
    /** @p job was resumed. */
    virtual void resumed(ZJob *job);
    /** @p job describes itself with a title and up to two fields. */
    virtual void description(ZJob *job, const QString &title, const std::pair<QString, QString> &field1,
                             const std::pair<QString, QString> &field2);
    /** @p job reports a transient message. */
    virtual void infoMessage(ZJob *job, const QString &message);
    /** @p job reports a warning. */
    virtual void warning(ZJob *job, const QString &message);
    /** The total amount of @p unit changed. */
    virtual void totalAmount(ZJob *job, ZJob::Unit unit, qulonglong amount);
    /** The processed amount of @p unit changed. */
    virtual void processedAmount(ZJob *job, ZJob::Unit unit, qulonglong amount);
    /** The percentage changed. */
    virtual void percent(ZJob *job, unsigned long percent);
    /** The speed changed. */
    virtual void speed(ZJob *job, unsigned long value);

protected:
    /**
     * For subclasses inside the library whose private class derives from
     * ZJobTrackerInterfacePrivate (not installed); takes ownership of @p dd.
     */
    ZJobTrackerInterface(ZJobTrackerInterfacePrivate &dd, QObject *parent);

    /** The private object; subclasses cast it to their own derived class. */
    const std::unique_ptr<ZJobTrackerInterfacePrivate> d_ptr;

private:
    Q_DECLARE_PRIVATE(ZJobTrackerInterface)
};

#endif
