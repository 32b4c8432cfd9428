#ifndef ZDIRWATCHSTATENGINE_P_H
#define ZDIRWATCHSTATENGINE_P_H

// Observing entries by polling them with stat() on one timer per thread.
// Internal to the library.

#include "zdirwatchengine_p.h"

#include <QtCore/qtimer.h>

class ZDirWatchStatEngine final : public ZDirWatchEngine
{
public:
    // Reads the polling intervals from the environment; @p pollDue runs on
    // every tick of the timer.
    ZDirWatchStatEngine(ZDirWatchEngineCallbacks callbacks, std::function<void()> pollDue);

    ZDirWatch::WatchMethod method() const override { return ZDirWatch::Stat; }
    void add(WatchEntry *e) override;
    void remove(WatchEntry *e) override;

    // Whether @p e is due on this tick; counts its own interval down.
    bool isDue(WatchEntry *e);
    // Stops the timer for a rescan; returns whether it ran.
    bool suspend();
    // Starts it again after a rescan that suspend() began.
    void resume(bool wasRunning);
    // The fastest entry that stays polls every @p smallestInterval ms: the
    // timer may run that much slower.
    void relaxFrequency(int smallestInterval);
    // The timer's period while nothing asks for a faster one.
    static constexpr int idleFrequency = 3600000;

private:
    void setFrequency(int frequency, const char *message);

    QTimer m_timer;
    const std::function<void()> m_pollDue;
    const int m_pollInterval;
    const int m_nfsPollInterval;
    int m_freq = idleFrequency;
    int m_polled = 0;
};

#endif
