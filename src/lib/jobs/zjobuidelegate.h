#ifndef ZJOBUIDELEGATE_H
#define ZJOBUIDELEGATE_H

#include <zw6commons_export.h>

#include <QtCore/qobject.h>

#include <memory>

class ZJob;
class ZJobUiDelegatePrivate;

/**
 * The user-facing side of one job: shows its error when it ends with one and
 * reacts to its warnings.
 *
 * Attach a delegate with ZJob::setUiDelegate(); the job then owns it and
 * deletes it with itself. A delegate is attached once and never detached.
 * This base class writes errors to the log; subclasses may show them
 * otherwise (override showErrorMessage() and slotWarning()).
 */
class ZW6COMMONS_EXPORT ZJobUiDelegate : public QObject
{
    Q_OBJECT

public:
    /** Options of the constructor. */
    enum Flag {
        AutoHandlingDisabled = 0, ///< neither automatic error nor warning handling asked for
        AutoErrorHandlingFlag = 1, ///< call showErrorMessage() when the job ends with an error
        AutoWarningHandlingFlag = 2, ///< automatic warning handling (on in any case)
        AutoHandlingEnabled = AutoErrorHandlingFlag | AutoWarningHandlingFlag, ///< both
    };
    /** A combination of Flag values. */
    Q_DECLARE_FLAGS(Flags, Flag)

    /**
     * Creates a detached delegate without parent. Automatic warning handling
     * starts on; automatic error handling is on only with AutoErrorHandlingFlag.
     */
    explicit ZJobUiDelegate(Flags flags = {});
    /** Destroys the delegate; an attached delegate is destroyed by its job. */
    ~ZJobUiDelegate() override;

    /**
     * Attaches the delegate to @p job and makes the job its parent. Refuses,
     * with a warning, when the delegate is already attached to a job (even the
     * same one), and returns false then.
     */
    virtual bool setJob(ZJob *job);
    /** The attached job, or null. */
    ZJob *job() const;

    /**
     * Shows the attached job's error. The base class writes errorString() to
     * the default log as a warning, and shows nothing for killed jobs (error 1).
     */
    virtual void showErrorMessage();

    /** Switches automatic error handling on or off. */
    void setAutoErrorHandlingEnabled(bool enable);
    /** Whether showErrorMessage() is called when the job ends with an error. */
    bool isAutoErrorHandlingEnabled() const;
    /** Switches the automatic warning handling hint on or off. */
    void setAutoWarningHandlingEnabled(bool enable);
    /** Whether warnings should be shown; slotWarning() implementations consult it. */
    bool isAutoWarningHandlingEnabled() const;

protected Q_SLOTS:
    /** Receives the job's warnings; empty in the base class. */
    virtual void slotWarning(ZJob *job, const QString &message);

protected:
    /**
     * For subclasses inside the library whose private class derives from
     * ZJobUiDelegatePrivate (not installed); takes ownership of @p dd and
     * applies @p flags as the public constructor does.
     */
    ZJobUiDelegate(ZJobUiDelegatePrivate &dd, Flags flags);

    /** The private object; subclasses cast it to their own derived class. */
    const std::unique_ptr<ZJobUiDelegatePrivate> d_ptr;

private:
    friend class ZJob;
    // Follows the attached job's result() and warning(); called by
    // ZJob::setUiDelegate() once the delegate accepted the job.
    void attachJobSignals();

    Q_DECLARE_PRIVATE(ZJobUiDelegate)
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ZJobUiDelegate::Flags)

#endif
