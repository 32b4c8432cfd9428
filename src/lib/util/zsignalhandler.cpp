#include "zsignalhandler.h"

#include "zcommons_logging.h"
#include "zeintr.h"
#include "zfiledescriptor.h"
#include "zprocesswide.h"

#include <QtCore/qset.h>
#include <QtCore/qsocketnotifier.h>
#include <QtCore/qtimer.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// The two ends of the socket pair: the signal handler writes the first, the
// event loop reads the second. -1 while there is no pair. The handler reads
// only these and the overflow marks, so they are lock-free atomics.
std::atomic<int> writeEnd{ -1 };
std::atomic<int> readEnd{ -1 };
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs lock-free atomics");

// Set by the handler for a signal whose number did not fit into the full
// socket; the event loop reports each such signal once more, so that the
// last delivery is never lost however many signals pile up.
constexpr int signalSlots = 128;
std::atomic<bool> overflowed[signalSlots];
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs lock-free atomics");

// Decimal digits of @p value into @p out (big enough for any int); returns
// the length. Safe inside a signal handler.
size_t formatNumber(long value, char *out)
{
    char digits[24];
    size_t n = 0;
    const bool negative = value < 0;
    unsigned long v = negative ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v != 0);
    size_t len = 0;
    if (negative) {
        out[len++] = '-';
    }
    while (n > 0) {
        out[len++] = digits[--n];
    }
    return len;
}

// Reports a failed write of the signal handler on standard error, with
// write(2) only: neither the logging framework nor strsignal()/strerror()
// may run inside a signal handler.
void reportWriteFailure(int signal, int error)
{
    static const char prefix[] = "signalHandler couldn't write for signal ";
    static const char middle[] = " Got error: errno ";
    char line[sizeof prefix + sizeof middle + 2 * 24 + 2];
    size_t len = 0;
    std::memcpy(line, prefix, sizeof prefix - 1);
    len += sizeof prefix - 1;
    len += formatNumber(signal, line + len);
    std::memcpy(line + len, middle, sizeof middle - 1);
    len += sizeof middle - 1;
    len += formatNumber(error, line + len);
    line[len++] = '\n';
    ssize_t unused = ::write(STDERR_FILENO, line, len);
    Q_UNUSED(unused)
}

extern "C" void zw6SignalHandler(int signal)
{
    const int savedErrno = errno;
    const int fd = writeEnd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const ssize_t written = zRetryOnEintr([&] {
            return ::write(fd, &signal, sizeof signal);
        });
        if (written != ssize_t(sizeof signal)) {
            if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && signal >= 0 && signal < signalSlots) {
                // The event loop is behind by a socket full of numbers:
                // merge this one into a mark instead of blocking.
                overflowed[signal].store(true, std::memory_order_relaxed);
            } else {
                reportWriteFailure(signal, written < 0 ? errno : 0);
            }
        }
    }
    errno = savedErrno;
}

bool setFdFlag(int fd, int getCmd, int setCmd, int flag)
{
    const int flags = ::fcntl(fd, getCmd);
    return flags >= 0 && ::fcntl(fd, setCmd, flags | flag) == 0;
}
} // namespace

class ZSignalHandlerPrivate
{
public:
    explicit ZSignalHandlerPrivate(ZSignalHandler *handler)
        : q(handler)
    {
    }

    void createNotifier()
    {
        notifier = new QSocketNotifier(readEnd.load(), QSocketNotifier::Read, q);
        QObject::connect(notifier, &QSocketNotifier::activated, q, [this] {
            handleSignal();
        });
    }

    void handleSignal()
    {
        notifier->setEnabled(false);
        const int fd = readEnd.load();
        int signal = 0;
        const ssize_t got = zRetryOnEintr([&] {
            return ::read(fd, &signal, sizeof signal);
        });
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Woken without data (another reader, or a spurious wake-up).
            notifier->setEnabled(true);
            return;
        }
        if (got != ssize_t(sizeof signal)) {
            const int error = errno;
            qCWarning(ZW_COMMONS_LOG) << "handleSignal couldn't read signal for fd" << fd << " Got error:"
                                      << (got < 0 ? strerror(error) : "end of data");
            return;
        }
        notifier->setEnabled(true);
        Q_EMIT q->signalReceived(signal);

        // Signals merged while the socket was full: reported now, once each.
        // A copy, as a slot may watch another signal meanwhile.
        const QSet<int> numbers = watched;
        for (const int number : numbers) {
            if (number >= 0 && number < signalSlots
                && overflowed[number].exchange(false, std::memory_order_relaxed)) {
                Q_EMIT q->signalReceived(number);
            }
        }
    }

    ZSignalHandler *const q;
    QSet<int> watched;
    QSocketNotifier *notifier = nullptr;
};

ZSignalHandler::ZSignalHandler()
    : d_ptr(new ZSignalHandlerPrivate(this))
{
    // Nothing here calls a member of this object: when the socket pair
    // fails for want of descriptors, a sanitizer's check of such a call
    // would fail too.
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) {
        qCWarning(ZW_COMMONS_LOG) << "Couldn't create a socketpair";
        return;
    }
    ZFileDescriptor first(fds[0]);
    ZFileDescriptor second(fds[1]);
    // Neither end is inherited by child processes. The write end never
    // blocks, so that a storm of signals cannot hang the process inside the
    // handler; the read end neither, so that a spurious wake-up cannot.
    if (!setFdFlag(first.get(), F_GETFD, F_SETFD, FD_CLOEXEC) || !setFdFlag(second.get(), F_GETFD, F_SETFD, FD_CLOEXEC)
        || !setFdFlag(first.get(), F_GETFL, F_SETFL, O_NONBLOCK)
        || !setFdFlag(second.get(), F_GETFL, F_SETFL, O_NONBLOCK)) {
        qCWarning(ZW_COMMONS_LOG) << "Couldn't set up the socketpair:" << strerror(errno);
        return;
    }
    // From here on the two atomics own the pair; the destructor closes it.
    readEnd.store(second.release());
    writeEnd.store(first.release());
    QTimer::singleShot(0, this, [this] {
        Q_D(ZSignalHandler);
        d->createNotifier();
    });
}

ZSignalHandler::~ZSignalHandler()
{
    Q_D(ZSignalHandler);
    for (const int signal : std::as_const(d->watched)) {
        ::signal(signal, SIG_DFL);
    }
    delete d->notifier;
    d->notifier = nullptr;
    // The handler may still run for a signal delivered until just now: it
    // finds -1 before the descriptor is closed and possibly reused.
    const ZFileDescriptor w(writeEnd.exchange(-1));
    const ZFileDescriptor r(readEnd.exchange(-1));
}

ZSignalHandler *ZSignalHandler::self()
{
    return ZProcessWide<ZSignalHandler>::instance(
        [] {
            return new ZSignalHandler;
        },
        [](ZSignalHandler *handler) {
            delete handler;
        });
}

void ZSignalHandler::watchSignal(int signal)
{
    Q_D(ZSignalHandler);
    // A fault signal reports an instruction that cannot go on: a handler
    // that returns runs the faulting instruction again, and again, so the
    // crash would become an endless loop.
    switch (signal) {
    case SIGSEGV:
    case SIGBUS:
    case SIGFPE:
    case SIGILL:
    case SIGTRAP:
    case SIGSYS:
        qCWarning(ZW_COMMONS_LOG) << "Couldn't watch signal" << signal << "it reports a fault and cannot be handled later";
        return;
    default:
        break;
    }
    if (::signal(signal, zw6SignalHandler) == SIG_ERR) {
        qCWarning(ZW_COMMONS_LOG) << "Couldn't watch signal" << signal << strerror(errno);
        return;
    }
    d->watched.insert(signal);
}
