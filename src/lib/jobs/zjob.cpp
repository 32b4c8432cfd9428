/*
 * Drives a job from start to its single finish and reports progress on the way. Normal completion,
 * killing and the exec() fallback without an application all end in completeJob(), which sets the
 * finished flag, emits the signals and schedules deletion; the destructor covers a job that never
 * got there. Amounts set by a subclass flow through setAmount(), which derives the percentage when
 * the progress unit changes. Subclasses must store the error before calling emitResult(), because
 * slots read it during that call.
 */
#include "zjob.h"
#include "zjob_p.h"

#include "zcommons_logging.h"
#include "zjobuidelegate.h"

#include <QtCore/qcoreapplication.h>
#include <QtCore/qtimer.h>

#include <atomic>
#include <limits>

namespace
{
constexpr int speedResetInterval = 5000; // ms of silence after which speed is reported as 0

bool isValidUnit(ZJob::Unit unit)
{
    // The unit is used as an index into the amounts, so UnitsCount itself is refused.
    return unit >= ZJob::Bytes && unit < ZJob::UnitsCount;
}

// Not clamped to 100: more processed than total shows as more than 100 %.
// Only a quotient beyond what unsigned long holds is capped, since
// converting it would be undefined.
unsigned long percentage(qulonglong processed, qulonglong total)
{
    // The total must not be 0; callers check that. The fraction is cut off: 1 of 3 gives 33, and 3
    // of 2 gives 150.
    const double value = static_cast<double>(processed) * 100.0 / static_cast<double>(total);
    constexpr auto largest = std::numeric_limits<unsigned long>::max();
    // The limit may round up when converted to double, so a value equal to it is capped too.
    if (value >= static_cast<double>(largest)) {
        return largest;
    }
    return static_cast<unsigned long>(value);
}
} // namespace

ZJobPrivate::ZJobPrivate()
{
    // The quit lock needs an application object. A job created before one exists never takes the
    // lock later.
    if (QCoreApplication::instance()) {
        eventLoopLocker.emplace();
    }
}

ZJobPrivate::~ZJobPrivate() = default;

void ZJobPrivate::speedTimeout()
{
    Q_Q(ZJob);
    Q_EMIT q->speed(q, 0);
    // The timer repeats, so without this the zero would be sent again every five seconds.
    speedTimer->stop();
}

void ZJobPrivate::completeJob(bool emitResult)
{
    Q_Q(ZJob);
    // Set before any signal, so that a slot calling kill() or emitResult() does not finish the job
    // again.
    finished = true;
    if (eventLoop) {
        // This only asks the loop to end; exec() continues after the signals below have been
        // delivered.
        eventLoop->quit();
    }
    Q_EMIT q->finished(q, ZJob::QPrivateSignal());
    if (emitResult) {
        Q_EMIT q->result(q, ZJob::QPrivateSignal());
    }
    // Read after the signals, so a slot can still change the setting. Deletion is deferred because
    // callers up the stack are still using the job.
    if (autoDelete) {
        q->deleteLater();
    }
}

void ZJobPrivate::setAmount(ZJob::Unit unit, qulonglong amount, AmountKind kind)
{
    Q_Q(ZJob);
    if (!isValidUnit(unit)) {
        qCWarning(ZW_COMMONS_LOG) << (kind == Total ? "ZJob::setTotalAmount() was called on an invalid Unit"
                                                    : "ZJob::setProcessedAmount() was called on an invalid Unit")
                                  << unit;
        return;
    }
    Amounts &unitAmounts = amounts[unit];
    qulonglong &stored = kind == Total ? unitAmounts.totalAmount : unitAmounts.processedAmount;
    if (stored == amount) {
        return;
    }
    stored = amount;
    if (kind == Total) {
        Q_EMIT q->totalAmountChanged(q, unit, amount, ZJob::QPrivateSignal());
    } else {
        Q_EMIT q->processedAmountChanged(q, unit, amount, ZJob::QPrivateSignal());
    }
    if (unit != progressUnit) {
        return;
    }
    if (kind == Total) {
        Q_EMIT q->totalSize(q, amount);
    } else {
        Q_EMIT q->processedSize(q, amount);
    }
    // Works in either order of setting: processed 50 and total 200 give 25 once both are known. A
    // total of 0 leaves the last percentage standing.
    if (unitAmounts.totalAmount != 0) {
        q->setPercent(percentage(unitAmounts.processedAmount, unitAmounts.totalAmount));
    }
}

ZJob::ZJob(QObject *parent)
    : ZJob(*new ZJobPrivate, parent)
{ }

// The private object must come from new, since d_ptr deletes it. Its q_ptr is set only in this
// body, so the private constructor cannot use it.
ZJob::ZJob(ZJobPrivate &dd, QObject *parent)
    : QObject(parent)
    , d_ptr(&dd)
{
    Q_D(ZJob);
    d->q_ptr = this;
}

ZJob::~ZJob()
{
    Q_D(ZJob);
    // The subclass part is already gone here, so slots of finished() that call virtual methods
    // reach only the versions of ZJob.
    if (!d->finished) {
        d->finished = true;
        Q_EMIT finished(this, QPrivateSignal());
    }
    delete d->speedTimer;
    d->speedTimer = nullptr;
    // Deleted while the private object still exists, because the delegate's destroyed() handler
    // accesses it.
    delete d->uiDelegate;
    d->uiDelegate = nullptr;
}

bool ZJob::doKill()
{
    return false;
}

bool ZJob::doSuspend()
{
    return false;
}

bool ZJob::doResume()
{
    return false;
}

QString ZJob::errorString() const
{
    Q_D(const ZJob);
    return d->errorText;
}

bool ZJob::exec()
{
    Q_D(ZJob);
    const bool wasAutoDelete = d->autoDelete;
    // Otherwise completeJob() would schedule the deletion while this function still needs the job.
    d->autoDelete = false;

    if (!QCoreApplication::instance()) {
        // Qt's event loop cannot run without an application object: it only
        // warns, and exec() would spin for ever. The job is not started.
        static std::atomic<bool> warned(false);
        if (!warned.exchange(true)) {
            qCWarning(ZW_COMMONS_LOG) << "ZJob::exec() needs a QCoreApplication object; the job is killed";
        }
        // A job that had already finished keeps its error and emits nothing more.
        if (!d->finished) {
            d->error = JobErrorKilled;
            d->completeJob(false);
        }
        if (wasAutoDelete) {
            deleteLater();
        }
        return false;
    }

    QEventLoop loop(this);
    // Set before start(), so that completeJob() can find the loop whenever the job ends.
    d->eventLoop = &loop;

    start();
    // A quit() sent before the loop runs has no effect, so entering it after the job finished
    // inside start() would wait for ever. Such a job also keeps startedWithExec unset.
    if (!d->finished) {
        d->startedWithExec = true;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }

    // The loop is a local object, so the pointer must not outlive this call.
    d->eventLoop = nullptr;
    if (wasAutoDelete) {
        deleteLater();
    }
    return d->error == JobErrorNone;
}

int ZJob::error() const
{
    Q_D(const ZJob);
    return d->error;
}

QString ZJob::errorText() const
{
    Q_D(const ZJob);
    return d->errorText;
}

qulonglong ZJob::processedAmount(ZJob::Unit unit) const
{
    Q_D(const ZJob);
    if (!isValidUnit(unit)) {
        qCWarning(ZW_COMMONS_LOG) << "ZJob::processedAmount() was called on an invalid Unit" << unit;
        return 0;
    }
    return d->amounts[unit].processedAmount;
}

qulonglong ZJob::totalAmount(ZJob::Unit unit) const
{
    Q_D(const ZJob);
    if (!isValidUnit(unit)) {
        qCWarning(ZW_COMMONS_LOG) << "ZJob::totalAmount() was called on an invalid Unit" << unit;
        return 0;
    }
    return d->amounts[unit].totalAmount;
}

unsigned long ZJob::percent() const
{
    Q_D(const ZJob);
    return d->percent;
}

ZJob::Capabilities ZJob::capabilities() const
{
    Q_D(const ZJob);
    return d->capabilities;
}

bool ZJob::isSuspended() const
{
    Q_D(const ZJob);
    return d->suspended;
}

bool ZJob::isFinished() const
{
    Q_D(const ZJob);
    return d->finished;
}

bool ZJob::isAutoDelete() const
{
    Q_D(const ZJob);
    return d->autoDelete;
}

void ZJob::setAutoDelete(bool autoDelete)
{
    Q_D(ZJob);
    d->autoDelete = autoDelete;
}

ZJobUiDelegate *ZJob::uiDelegate() const
{
    Q_D(const ZJob);
    return d->uiDelegate;
}

void ZJob::setUiDelegate(ZJobUiDelegate *delegate)
{
    Q_D(ZJob);
    if (!delegate) {
        delete d->uiDelegate;
        d->uiDelegate = nullptr;
        return;
    }
    // Asked before the current delegate is deleted, so a refusal changes nothing.
    if (!delegate->setJob(this)) {
        return;
    }
    delete d->uiDelegate;
    d->uiDelegate = delegate;
    // The delegate is an ordinary child and may be deleted by someone else;
    // forget it then, so that it is not deleted a second time.
    connect(delegate, &QObject::destroyed, this, [d, delegate] {
        if (d->uiDelegate == delegate) {
            d->uiDelegate = nullptr;
        }
    });
    // Comes last, so uiDelegate() already returns the new delegate while the signals are attached.
    delegate->attachJobSignals();
}

bool ZJob::isFinishedNotificationHidden() const
{
    Q_D(const ZJob);
    return d->finishedNotificationHidden;
}

bool ZJob::isStartedWithExec() const
{
    Q_D(const ZJob);
    return d->startedWithExec;
}

bool ZJob::kill(ZJob::KillVerbosity verbosity)
{
    Q_D(ZJob);
    if (d->finished) {
        return true;
    }
    if (!doKill()) {
        return false;
    }
    // doKill() may have finished the job itself, through emitResult().
    if (!d->finished) {
        // Replaces any error code stored earlier but leaves the error text as it was.
        d->error = JobErrorKilled;
        d->completeJob(verbosity != Quietly);
    }
    return true;
}

bool ZJob::suspend()
{
    Q_D(ZJob);
    // The flag is tested first, so doSuspend() is not called for a job already suspended. The flag
    // changes only after it agrees, and before the signal, so slots see the new state.
    if (d->suspended || !doSuspend()) {
        return false;
    }
    d->suspended = true;
    Q_EMIT suspended(this, QPrivateSignal());
    return true;
}

bool ZJob::resume()
{
    Q_D(ZJob);
    if (!d->suspended || !doResume()) {
        return false;
    }
    d->suspended = false;
    Q_EMIT resumed(this, QPrivateSignal());
    return true;
}

void ZJob::emitResult()
{
    Q_D(ZJob);
    if (!d->finished) {
        d->completeJob(true);
    }
}

void ZJob::setError(int errorCode)
{
    Q_D(ZJob);
    d->error = errorCode;
}

void ZJob::setErrorText(const QString &errorText)
{
    Q_D(ZJob);
    d->errorText = errorText;
}

void ZJob::setCapabilities(Capabilities capabilities)
{
    Q_D(ZJob);
    d->capabilities = capabilities;
}

void ZJob::setProgressUnit(Unit unit)
{
    Q_D(ZJob);
    d->progressUnit = unit;
}

void ZJob::setProcessedAmount(Unit unit, qulonglong amount)
{
    Q_D(ZJob);
    d->setAmount(unit, amount, ZJobPrivate::Processed);
}

void ZJob::setTotalAmount(Unit unit, qulonglong amount)
{
    Q_D(ZJob);
    d->setAmount(unit, amount, ZJobPrivate::Total);
}

void ZJob::setPercent(unsigned long percentage)
{
    Q_D(ZJob);
    // Many small steps share one percentage: with a total of 1000, amounts from 100 to 109 all
    // give 10 and cause one signal.
    if (d->percent != percentage) {
        d->percent = percentage;
        Q_EMIT percentChanged(this, percentage, QPrivateSignal());
    }
}

void ZJob::emitPercent(qulonglong processed, qulonglong total)
{
    // Bypasses the stored amounts, so processedAmount() and totalAmount() do not follow these
    // numbers.
    if (total != 0) {
        setPercent(percentage(processed, total));
    }
}

void ZJob::emitSpeed(unsigned long value)
{
    Q_D(ZJob);
    if (!d->speedTimer) {
        d->speedTimer = new QTimer(this);
        connect(d->speedTimer, &QTimer::timeout, this, [d] {
            d->speedTimeout();
        });
    }
    Q_EMIT speed(this, value);
    // Restarts a running countdown: reports at 0 and 3 seconds bring the zero at 8 seconds, not at
    // 5.
    d->speedTimer->start(speedResetInterval);
}

void ZJob::setFinishedNotificationHidden(bool hide)
{
    Q_D(ZJob);
    d->finishedNotificationHidden = hide;
}
