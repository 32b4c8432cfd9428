// The polling engine: one timer for all polled entries of a thread, at the
// smallest interval in use, each entry counting down its own.

#include "zdirwatchstatengine_p.h"
#include "zdirwatchentry_p.h"

#include "zcommons_logging.h"

#include <QtCore/qdebug.h>

namespace
{
// A polling interval from the environment. A value that is no positive
// number would poll without pause (0, junk) or never (negative): the default
// serves instead.
int intervalFromEnvironment(const char *name, int defaultValue)
{
    if (!qEnvironmentVariableIsSet(name)) {
        return defaultValue;
    }
    const QByteArray value = qgetenv(name);
    bool ok = false;
    const int interval = value.toInt(&ok, 0); // 0x and a leading 0 select the base
    if (ok && interval > 0) {
        return interval;
    }
    qCWarning(ZW_DIRWATCH_LOG).nospace() << name << " is " << value << ", not a positive number of milliseconds: "
                                         << "polling every " << defaultValue << " ms instead";
    return defaultValue;
}
} // namespace

ZDirWatchStatEngine::ZDirWatchStatEngine(ZDirWatchEngineCallbacks callbacks, std::function<void()> pollDue)
    : ZDirWatchEngine(std::move(callbacks))
    , m_pollDue(std::move(pollDue))
    , m_pollInterval(intervalFromEnvironment("ZDIRWATCH_POLLINTERVAL", 500))
    , m_nfsPollInterval(intervalFromEnvironment("ZDIRWATCH_NFSPOLLINTERVAL", 5000))
{
    m_timer.setObjectName(QStringLiteral("ZDirWatchPrivate::timer"));
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { m_pollDue(); });
}

void ZDirWatchStatEngine::setFrequency(int frequency, const char *message)
{
    m_freq = frequency;
    if (m_timer.isActive()) {
        m_timer.start(m_freq);
    }
    qCDebug(ZW_DIRWATCH_LOG) << message << m_freq << "msec";
}

void ZDirWatchStatEngine::add(WatchEntry *e)
{
    e->m_freq = e->m_onNfs ? m_nfsPollInterval : m_pollInterval;
    if (e->m_freq < m_freq) {
        setFrequency(e->m_freq, "Global Poll Freq is now");
    }
    if (e->m_engine != this) {
        e->m_engine = this;
        if (++m_polled == 1) {
            m_timer.start(m_freq);
            qCDebug(ZW_DIRWATCH_LOG) << " Started Polling Timer, freq " << m_freq;
        }
    }
    qCDebug(ZW_DIRWATCH_LOG).nospace() << " Setup Stat (freq " << e->m_freq << ") for " << e->m_path;
}

void ZDirWatchStatEngine::remove(WatchEntry *e)
{
    if (e->m_engine != this) {
        return;
    }
    e->m_engine = nullptr;
    if (--m_polled == 0) {
        m_timer.stop();
        qCDebug(ZW_DIRWATCH_LOG) << " Stopped Polling Timer";
    }
}

bool ZDirWatchStatEngine::isDue(WatchEntry *e)
{
    e->m_msecLeft -= m_freq;
    if (e->m_msecLeft > 0) {
        return false;
    }
    e->m_msecLeft += e->m_freq;
    return true;
}

bool ZDirWatchStatEngine::suspend()
{
    const bool running = m_timer.isActive();
    if (running) {
        m_timer.stop();
    }
    return running;
}

void ZDirWatchStatEngine::resume(bool wasRunning)
{
    // The entries polled now may all have gone during the rescan.
    if (wasRunning && m_polled > 0) {
        m_timer.start(m_freq);
    }
}

void ZDirWatchStatEngine::relaxFrequency(int smallestInterval)
{
    if (smallestInterval > m_freq) {
        setFrequency(smallestInterval, "Poll Freq now");
    }
}
