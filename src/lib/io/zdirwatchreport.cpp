/*
 * Fans a change on an entry out to its clients and prints the state of the watch list for
 * debugging. emitEvent() turns an event into one delivery per active client and parks them in
 * m_pending, while a single queued call of eventsDue() serves the whole batch. listEntries() only
 * reads the entries, and writes them to the caller's stream.
 */
#include "zdirwatch_p.h"

#include "zcommons_logging.h"

#include <QtCore/qdebug.h>

// What the watcher tells the outside: the events of its entries, handed on
// from the event loop, and the diagnostic listing.

void ZDirWatchPrivate::emitEvent(const WatchEntry *e, int event)
{
    // Logged before the EventNone test, so verbose output also shows the calls that deliver
    // nothing.
    if (m_verbose) {
        qCDebug(ZW_DIRWATCH_LOG) << event << e->m_path << e->m_clients.size() << "clients";
    }
    if (event == WatchEntry::EventNone) {
        return;
    }
    for (const WatchClient &client : e->m_clients) {
        // A client without an instance, with no watch counted or stopped gets no delivery; the
        // other clients of the entry still do.
        if (!client.m_instance || client.m_count == 0 || client.m_stopped) {
            continue;
        }
        // Later, from the event loop, never inside the scan: slots may add
        // and remove watches freely. One queued emission serves the batch.
        if (m_pending.isEmpty()) {
            // Tested before the append: only the delivery that makes m_pending non-empty queues
            // the call. Three active clients on an empty list give three deliveries and one call.
            QMetaObject::invokeMethod(this, &ZDirWatchPrivate::eventsDue, Qt::QueuedConnection);
        }
        m_pending.append(Delivery{ client.m_instance, e->m_path, event });
    }
}

void ZDirWatchPrivate::listEntries(QDebug &debug) const
{
    // Restores the caller's stream settings on every return, the early one for an empty list
    // included.
    QDebugStateSaver saver(debug);
    debug.nospace().noquote();
    debug << "Entries watched:";
    if (m_entries.empty()) {
        debug << "\n  None.";
        return;
    }
    for (const auto &[path, e] : m_entries) {
        // INotify is only a filler for an entry without an engine; the name function then gets a
        // null pointer instead of this value.
        const ZDirWatch::WatchMethod method = e.m_engine ? e.m_engine->method() : ZDirWatch::INotify;
        debug << "\n  [ Entry for " << e.m_path << ", " << (e.m_isDir ? "dir" : "file")
              << (e.m_status == WatchEntry::NonExistent ? ", non-existent" : "") << ", using "
              << zDirWatchMethodName(e.m_engine ? &method : nullptr) << ", has " << e.m_clients.size() << " clients";
        if (!e.m_entries.isEmpty()) {
            debug << ", nonexistent subentries:";
            for (const WatchEntry *sub : e.m_entries) {
                debug << " " << static_cast<const void *>(sub) << " " << sub->m_path;
            }
        }
        debug << "]";
        for (const WatchClient &client : e.m_clients) {
            debug << "\n    by " << (client.m_instance ? client.m_instance->objectName() : QString()) << " ("
                  << client.m_count << " times)" << (client.m_stopped ? ", stopped" : "");
        }
        if (!e.m_entries.isEmpty()) {
            debug << "\n    dependent entries:";
            for (const WatchEntry *sub : e.m_entries) {
                // Entries listed under another one are expected to be waiting for their path to
                // appear, so any other status is flagged in the listing.
                debug << "\n      " << static_cast<const void *>(sub) << " " << sub->m_path << " "
                      << (sub->m_status == WatchEntry::NonExistent ? "NonExistent" : "EXISTS this is an ERROR!");
            }
        }
    }
}
