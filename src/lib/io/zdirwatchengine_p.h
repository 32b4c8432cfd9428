#ifndef ZDIRWATCHENGINE_P_H
#define ZDIRWATCHENGINE_P_H

// The interface between the watcher's entries and the ways of observing
// them. An engine is told which entries to observe and tells back, through
// the callbacks it was given, when something may have changed. Internal to
// the library.

#include "zdirwatch.h"

#include <functional>

class WatchEntry;

struct ZDirWatchEngineCallbacks {
    // Something happened at the entry's path: scan it now.
    std::function<void(WatchEntry *)> m_changed;
    // The engine cannot observe the entry after all; another must.
    std::function<void(WatchEntry *)> m_refused;
};

class ZDirWatchEngine
{
public:
    explicit ZDirWatchEngine(ZDirWatchEngineCallbacks callbacks)
        : m_callbacks(std::move(callbacks))
    { }
    virtual ~ZDirWatchEngine() = default;
    Q_DISABLE_COPY_MOVE(ZDirWatchEngine)

    // The method this engine implements.
    virtual ZDirWatch::WatchMethod method() const = 0;
    // Starts observing @p e and makes itself the entry's engine. An engine
    // may collect what it is given and hand it to the system at flush().
    virtual void add(WatchEntry *e) = 0;
    // Stops observing @p e, if this engine observes it.
    virtual void remove(WatchEntry *e) = 0;
    // Hands what add() and remove() collected to the system, in one go.
    virtual void flush() { }

protected:
    const ZDirWatchEngineCallbacks m_callbacks;
};

#endif
