#ifndef ZSIGNALHANDLER_H
#define ZSIGNALHANDLER_H

#include <zw6commons_export.h>

#include <QtCore/qobject.h>

#include <memory>

class ZSignalHandlerPrivate;

/**
 * POSIX signals (SIGTERM, SIGINT, SIGUSR1, ...) delivered as the Qt signal
 * signalReceived(), in the event loop, so that an application reacts to them
 * in ordinary slots.
 *
 * The handler installed for a watched signal only writes the signal number
 * into a socket; the event loop of the thread that first called self() reads
 * it and emits signalReceived(). Signals that arrive before that event loop
 * runs wait and are reported once it does. When many instances of a signal
 * arrive while the event loop is busy, some may be reported only once (as
 * the system itself merges pending signals), but the last one is always
 * reported. At process exit the watched signals get back their default
 * dispositions.
 */
class ZW6COMMONS_EXPORT ZSignalHandler : public QObject
{
    Q_OBJECT

public:
    /**
     * The process-wide handler, created by the first call in the calling
     * thread, whose event loop then delivers every signal. Destroyed at exit;
     * null when asked for after that.
     */
    static ZSignalHandler *self();

    /**
     * Starts delivering the POSIX signal @p signal through signalReceived().
     * Watching a signal again changes nothing. A signal that cannot be caught
     * (SIGKILL, SIGSTOP, an invalid number) logs a warning, and so does a
     * signal that reports a fault of the running code (SIGSEGV, SIGBUS,
     * SIGFPE, SIGILL, SIGTRAP, SIGSYS), which is left as it was: its handler
     * must not return to the faulting instruction.
     */
    void watchSignal(int signal);

Q_SIGNALS:
    /** The POSIX signal @p signal was delivered to the process. */
    void signalReceived(int signal);

private:
    ZSignalHandler();
    ~ZSignalHandler() override;
    Q_DISABLE_COPY(ZSignalHandler)

    const std::unique_ptr<ZSignalHandlerPrivate> d_ptr;
    Q_DECLARE_PRIVATE(ZSignalHandler)
};

#endif
