#ifndef ZJOB_P_H
#define ZJOB_P_H

//
//  This header is not part of the stable API. It exists for libraries that
//  subclass ZJob with a private class of their own, and may change between
//  versions.
//

#include "zjob.h"

#include <QtCore/qeventloop.h>

#include <optional>

class QTimer;

/** The private part of a ZJob; subclasses of ZJob may derive from it. */
class ZW6COMMONS_EXPORT ZJobPrivate
{
public:
    /** Creates the private object of a job that is not started yet. */
    ZJobPrivate();
    /** Releases the quit lock; virtual so derived private classes are destroyed whole. */
    virtual ~ZJobPrivate();

    /** Emits speed(0) and stops the speed timer; runs five seconds after the last emitSpeed(). */
    void speedTimeout();

    /** Finishes the job: finished(), then result() when @p emitResult, then deletion when auto-deleting. */
    void completeJob(bool emitResult);

    /** Which of a unit's two amounts an update concerns. */
    enum AmountKind { Processed, Total };
    /**
     * Stores an amount and emits what follows from the change: the amount
     * signal, and for the progress unit the size signal and the percentage.
     */
    void setAmount(ZJob::Unit unit, qulonglong amount, AmountKind kind);

    /** The processed and total amounts of one unit. */
    struct Amounts {
        qulonglong processedAmount = 0;
        qulonglong totalAmount = 0;
    };

    ZJob *q_ptr = nullptr;
    ZJobUiDelegate *uiDelegate = nullptr;
    QString errorText;
    int error = ZJob::JobErrorNone;
    ZJob::Unit progressUnit = ZJob::Bytes;
    Amounts amounts[ZJob::UnitsCount];
    unsigned long percent = 0;
    QTimer *speedTimer = nullptr;
    QEventLoop *eventLoop = nullptr;
    // Holds the application's quit lock while the job exists; empty when the
    // job was created without an application object (locking would crash).
    std::optional<QEventLoopLocker> eventLoopLocker;
    ZJob::Capabilities capabilities = ZJob::NoCapabilities;
    bool suspended = false;
    bool autoDelete = true;
    bool finishedNotificationHidden = false;
    bool finished = false;
    bool startedWithExec = false;

    Q_DECLARE_PUBLIC(ZJob)
};

#endif
