#ifndef ZJOB_H
#define ZJOB_H

#include <zw6commons_export.h>

#include <QtCore/qobject.h>
#include <QtCore/qstring.h>

#include <memory>
#include <utility>

class ZJobPrivate;
class ZJobUiDelegate;

/**
 * An asynchronous operation: started, running while the event loop turns,
 * reporting progress, optionally killable and suspendable, and finishing
 * exactly once with an error code and text.
 *
 * Subclasses implement start() and, where supported, doKill(), doSuspend()
 * and doResume(); they report progress through the amount setters and end by
 * setting error() and errorText() and calling emitResult().
 *
 * When a job finishes it emits finished() and then, unless it was killed
 * quietly, result(). By default it then deletes itself (deleteLater()); see
 * setAutoDelete(). Every existing job holds the application's quit lock
 * (QEventLoopLocker), so an application does not quit on its own while jobs
 * exist. A job lives in the thread that created it.
 *
 * Qt quits the application when the last quit lock is released while
 * QCoreApplication::exec() runs; that is how a program whose event loop only
 * waits for its jobs ends by itself. It also applies to a job that ran with
 * exec() before the application's event loop was started: such a job is
 * deleted by the first event loop that runs after it, usually
 * QCoreApplication::exec(), and when it held the last lock, that exec()
 * returns at once. A program that runs a job with exec() and then waits for
 * events of its own (a watcher, a timer) should keep the application
 * running: call QCoreApplication::setQuitLockEnabled(false), or hold a
 * QEventLoopLocker of its own while it should run, or turn off auto-deletion
 * before exec() and delete the job itself (a lock released while no
 * application event loop runs does not quit).
 */
class ZW6COMMONS_EXPORT ZJob : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int error READ error NOTIFY result)
    Q_PROPERTY(QString errorText READ errorText NOTIFY result)
    Q_PROPERTY(QString errorString READ errorString NOTIFY result)
    Q_PROPERTY(unsigned long percent READ percent NOTIFY percentChanged)
    Q_PROPERTY(Capabilities capabilities READ capabilities CONSTANT)

public:
    /** The units that progress can be counted in. */
    enum Unit {
        Bytes = 0, ///< bytes; the default progress unit
        Files = 1, ///< files
        Directories = 2, ///< directories
        Items = 3, ///< items of any other kind
        UnitsCount = 4, ///< the number of units, not a unit
    };
    Q_ENUM(Unit)

    /** What a job says it supports. Information for observers only. */
    enum Capability {
        NoCapabilities = 0x0000, ///< neither killable nor suspendable
        Killable = 0x0001, ///< kill() can stop the job
        Suspendable = 0x0002, ///< suspend() and resume() work
    };
    /** A combination of Capability values. */
    Q_DECLARE_FLAGS(Capabilities, Capability)
    Q_FLAG(Capabilities)

    /** Whether kill() emits result() after finished(). */
    enum KillVerbosity {
        Quietly = 0, ///< emit finished() only
        EmitResult = 1, ///< emit finished() and result()
    };
    Q_ENUM(KillVerbosity)

    /** Error codes that every job shares; subclasses define the others. */
    enum {
        JobErrorNone = 0, ///< success
        JobErrorKilled = 1, ///< the job was killed
    };

    /** Creates a job that is not started, auto-deleting, with progress unit Bytes. */
    explicit ZJob(QObject *parent = nullptr);
    /**
     * Destroys the job. A job that has not finished yet emits finished()
     * (never result()) first. The UI delegate is deleted with the job.
     */
    ~ZJob() override;

    /**
     * Begins the work and returns at once; the job reports through its
     * signals later. It may also finish synchronously inside start().
     */
    Q_INVOKABLE virtual void start() = 0;

protected:
    /** Stops the work; returns false (the default) when killing is not supported. */
    virtual bool doKill();
    /** Suspends the work; returns false (the default) when not supported. */
    virtual bool doSuspend();
    /** Resumes the work; returns false (the default) when not supported. */
    virtual bool doResume();

public:
    /**
     * A human-readable description of the error. By default the stored
     * errorText(); subclasses may compose a text from the code.
     */
    virtual QString errorString() const;

    /**
     * Runs the job synchronously: starts it and, unless it finished inside
     * start(), runs a local event loop (user input excluded) until it
     * finishes. The job is not deleted while exec() runs; if it was
     * auto-deleting before, its deletion is scheduled afterwards, and
     * isAutoDelete() then returns false. Returns true when error() is 0.
     *
     * Called before QCoreApplication::exec(), an auto-deleting job is
     * deleted when the application's event loop starts, and its quit lock
     * goes with it: if it was the last one, the application quits at once
     * (see the class documentation for how to keep it running).
     *
     * Without a QCoreApplication no event loop can run: the job is then not
     * started but finishes at once as killed (error JobErrorKilled, no result()
     * signal), exec() returns false, and the first such call warns in the
     * "zw.commons" category.
     */
    bool exec();

    /** The error code: 0 for success, 1 when killed, otherwise defined by the job class. */
    int error() const;
    /** The stored error text. */
    QString errorText() const;

    /**
     * The processed amount in @p unit. An invalid unit logs a warning and
     * gives 0.
     */
    Q_INVOKABLE qulonglong processedAmount(ZJob::Unit unit) const;
    /** The total amount in @p unit. An invalid unit logs a warning and gives 0. */
    Q_INVOKABLE qulonglong totalAmount(ZJob::Unit unit) const;
    /** The last percentage set; may exceed 100 when processed exceeds total. */
    unsigned long percent() const;

    /** What the job says it supports. */
    Capabilities capabilities() const;
    /** Whether the job is suspended. */
    bool isSuspended() const;
    /** Whether the job has finished (through emitResult(), kill() or destruction). */
    bool isFinished() const;
    /** Whether the job deletes itself once finished (the default). */
    bool isAutoDelete() const;
    /** Sets whether the job deletes itself once finished. */
    void setAutoDelete(bool autoDelete);

    /**
     * The UI delegate attached to the job, or null. Owned by the job; null
     * again once the delegate was deleted.
     */
    ZJobUiDelegate *uiDelegate() const;
    /**
     * Attaches @p delegate, which the job then owns. The delegate may refuse
     * (it is already attached to a job); the current delegate then stays and
     * the refused one remains the caller's. A null delegate deletes the
     * current one.
     */
    void setUiDelegate(ZJobUiDelegate *delegate);

    /** A hint for trackers: show no notification when the job finishes. */
    bool isFinishedNotificationHidden() const;
    /** Whether the job ran inside exec()'s event loop. */
    bool isStartedWithExec() const;

public Q_SLOTS:
    /**
     * Kills the job through doKill(). Returns false when doKill() refuses,
     * and then changes nothing. Otherwise, unless doKill() finished the job
     * itself, error() becomes 1 and the job finishes: finished() always,
     * result() only with EmitResult. Killing a finished job returns true and
     * does nothing.
     */
    bool kill(ZJob::KillVerbosity verbosity = Quietly);
    /** Suspends the job through doSuspend(); false when already suspended or refused. */
    bool suspend();
    /** Resumes the job through doResume(); false when not suspended or refused. */
    bool resume();

Q_SIGNALS:
    /**
     * The job has finished, successfully or not, killed or destroyed. Always
     * emitted exactly once, before result(). Only ZJob emits it.
     */
    void finished(ZJob *job, QPrivateSignal);
    /** The job was suspended. Only ZJob emits it. */
    void suspended(ZJob *job, QPrivateSignal);
    /** The job was resumed. Only ZJob emits it. */
    void resumed(ZJob *job, QPrivateSignal);
    /**
     * The job has finished and error() and errorText() are final. Not
     * emitted for jobs killed quietly or destroyed. Only ZJob emits it.
     */
    void result(ZJob *job, QPrivateSignal);
    /** A title and up to two label/value fields that describe the job. */
    void description(ZJob *job, const QString &title,
                     const std::pair<QString, QString> &field1 = std::pair<QString, QString>(),
                     const std::pair<QString, QString> &field2 = std::pair<QString, QString>());
    /** A transient message about what the job does. */
    void infoMessage(ZJob *job, const QString &message);
    /** A warning worth showing to the user. */
    void warning(ZJob *job, const QString &message);
    /** The total amount of @p unit changed. Only ZJob emits it. */
    void totalAmountChanged(ZJob *job, ZJob::Unit unit, qulonglong amount, QPrivateSignal);
    /** The processed amount of @p unit changed. Only ZJob emits it. */
    void processedAmountChanged(ZJob *job, ZJob::Unit unit, qulonglong amount, QPrivateSignal);
    /** The total in the progress unit. */
    void totalSize(ZJob *job, qulonglong size);
    /** The processed amount in the progress unit. */
    void processedSize(ZJob *job, qulonglong size);
    /** The percentage changed. Only ZJob emits it. */
    void percentChanged(ZJob *job, unsigned long percent, QPrivateSignal);
    /** The current speed, in progress units per second; 0 five seconds after the last report. */
    void speed(ZJob *job, unsigned long speed);

protected:
    /** For subclasses whose private class derives from ZJobPrivate; takes ownership of @p dd. */
    ZJob(ZJobPrivate &dd, QObject *parent);

    /** Finishes the job and emits finished() then result(); does nothing once finished. */
    void emitResult();

    /** Stores the error code; emits nothing. */
    void setError(int errorCode);
    /** Stores the error text; emits nothing. */
    void setErrorText(const QString &errorText);
    /** Stores what the job supports; emits nothing. */
    void setCapabilities(Capabilities capabilities);
    /** Sets the unit that drives percent(), totalSize() and processedSize(); recomputes nothing. */
    void setProgressUnit(Unit unit);
    /**
     * Stores the processed amount of @p unit. A changed value emits
     * processedAmountChanged(); for the progress unit also processedSize() and,
     * with a non-zero total, the new percentage.
     */
    void setProcessedAmount(Unit unit, qulonglong amount);
    /** The counterpart of setProcessedAmount() for the total amount. */
    void setTotalAmount(Unit unit, qulonglong amount);
    /** Stores the percentage; emits percentChanged() when it differs. */
    void setPercent(unsigned long percentage);
    /** Sets the percentage from @p processed of @p total; does nothing when total is 0. */
    void emitPercent(qulonglong processed, qulonglong total);
    /** Emits speed(); speed(0) follows five seconds after the last call. */
    void emitSpeed(unsigned long speed);
    /** Sets the hint that trackers should show no notification when the job finishes. */
    void setFinishedNotificationHidden(bool hide);

    /** The private object; subclasses cast it to their own derived class. */
    const std::unique_ptr<ZJobPrivate> d_ptr;

private:
    Q_DECLARE_PRIVATE(ZJob)
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ZJob::Capabilities)

#endif
