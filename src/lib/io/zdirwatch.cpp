/*
 * Connects the ZDirWatch objects of a thread to one private watcher and turns what that watcher
 * collects into their signals. A watch fetches the watcher through the thread's slot, registers
 * itself and forwards its paths and scan control to it. The engines report changes to
 * handleChange(), and deliverEvents() empties the pending batch when eventsDue() arrives. When the
 * last watch unregisters, the watcher gives up its place in the slot and is normally deleted by
 * the event loop. A watch's d is null after its watcher has died first and while a thread move is
 * under way, so the public methods test it.
 */
#include "zdirwatch.h"
#include "zdirwatch_p.h"
#include "zprocesswide.h"

#include "zcommons_logging.h"

#include <QtCore/qatomic.h>
#include <QtCore/qcoreapplication.h>
#include <QtCore/qcoreevent.h>
#include <QtCore/qdebug.h>
#include <QtCore/qpointer.h>
#include <QtCore/qthread.h>
#include <QtCore/qthreadstorage.h>

// The private watchers of one thread: the current one, and those that lost
// their last ZDirWatch and wait for the event loop to delete them. Whatever
// is left is deleted when the thread ends (for the main thread: when the
// application object is destroyed).
struct ZDirWatchThreadSlot {
    ZDirWatchPrivate *current = nullptr;
    // QPointer turns null once the event loop has deleted a retired watcher, so the destructor
    // below does not delete it a second time.
    QList<QPointer<ZDirWatchPrivate>> retired;

    ~ZDirWatchThreadSlot()
    {
        for (const QPointer<ZDirWatchPrivate> &p : std::as_const(retired)) {
            if (p) {
                p->m_slot = nullptr;
                delete p.data();
            }
        }
        if (current) {
            // The back pointer is cut first so that the watcher's destructor does not reach into a
            // slot that is itself being destroyed.
            current->m_slot = nullptr;
            delete current;
        }
    }
};

namespace
{
// Set up when the library is loaded, so that every thread finds it.
QThreadStorage<ZDirWatchThreadSlot *> s_threadSlots;

QBasicAtomicInt s_nameCounter = Q_BASIC_ATOMIC_INITIALIZER(0);

// The events of a batch become the signals of the watches, in order.
void deliverEvents(ZDirWatchPrivate *d)
{
    // The batch is taken out before the loop, so events queued by a slot go into a fresh m_pending
    // and do not alter the list being walked.
    const QList<ZDirWatchPrivate::Delivery> batch = std::exchange(d->m_pending, QList<ZDirWatchPrivate::Delivery>());
    for (const ZDirWatchPrivate::Delivery &delivery : batch) {
        // A slot may destroy a watch, or move it away, before its turn.
        const auto gone = [&delivery, d] { return !delivery.m_watch || delivery.m_watch->thread() != d->thread(); };
        if (gone()) {
            continue;
        }
        // One delivery may carry several bits. Their order is fixed: with all three set, deleted()
        // comes first, then created(), then dirty(). Each signal can run a slot that destroys the
        // watch, hence the repeated gone() test before the next one.
        if (delivery.m_event & WatchEntry::EventDeleted) {
            delivery.m_watch->setDeleted(delivery.m_path);
            if (gone()) {
                continue;
            }
        }
        if (delivery.m_event & WatchEntry::EventCreated) {
            delivery.m_watch->setCreated(delivery.m_path);
            if (gone()) {
                continue;
            }
        }
        if (delivery.m_event & WatchEntry::EventChanged) {
            Q_EMIT delivery.m_watch->dirty(delivery.m_path);
        }
    }
}
} // namespace

// --- ZDirWatchPrivate: lifecycle ------------------------------------------------

ZDirWatchPrivate *ZDirWatchPrivate::forCurrentThread(bool create)
{
    // hasLocalData() is asked first because localData() would itself create an entry for a thread
    // that has none.
    ZDirWatchThreadSlot *slot = s_threadSlots.hasLocalData() ? s_threadSlots.localData() : nullptr;
    if (slot && slot->current) {
        return slot->current;
    }
    if (!create) {
        return nullptr;
    }
    // A slot outlives its watchers: after the last watch has gone, the thread keeps the slot with
    // a null current and only a new watcher is made. The thread storage owns the slot.
    if (!slot) {
        slot = new ZDirWatchThreadSlot;
        s_threadSlots.setLocalData(slot);
    }
    slot->current = new ZDirWatchPrivate;
    slot->current->m_slot = slot;
    return slot->current;
}

bool ZDirWatchPrivate::currentThreadHasOne()
{
    return forCurrentThread(false) != nullptr;
}

void ZDirWatchPrivate::registerWatch(ZDirWatch *watch)
{
    m_referencesObjects.append(watch);
}

void ZDirWatchPrivate::unregisterWatch(ZDirWatch *watch)
{
    // A watch moved twice before its queued call has run registers twice with the same watcher, so
    // every occurrence is taken out.
    m_referencesObjects.removeAll(watch);
    if (!m_referencesObjects.isEmpty()) {
        return;
    }
    // A later ZDirWatch of this thread gets a new private watcher.
    if (m_slot && m_slot->current == this) {
        m_slot->current = nullptr;
    }
    if (!QCoreApplication::instance()) {
        // No event loop will ever run again (process exit): delete at once.
        delete this;
        return;
    }
    if (m_slot) {
        // Drops watchers the event loop has already deleted, so the list does not grow in a thread
        // that repeatedly creates and destroys its only watch.
        m_slot->retired.removeAll(nullptr);
        m_slot->retired.append(this);
    }
    // Deletion is deferred because the last watch may be destroyed by a slot called from
    // deliverEvents(), which still uses this watcher afterwards. If the event loop does not run
    // again, the retired list lets the slot delete it.
    deleteLater();
}

ZDirWatchPrivate::ZDirWatchPrivate()
{
    const QString appName = QCoreApplication::applicationName();
    m_verbose = appName == QLatin1String("brindleprobe") || appName == QLatin1String("orvalprobe");

    // What the engines report comes back here; an entry the Qt watcher
    // cannot take is polled.
    const ZDirWatchEngineCallbacks callbacks{ [this](WatchEntry *e) { handleChange(e); },
                                              [this](WatchEntry *e) { m_stat->add(e); } };
    // The polling fallback reads m_stat when it is called, so this engine is made before the Qt
    // engine that may need it.
    m_stat = std::make_unique<ZDirWatchStatEngine>(callbacks, [this] { slotRescan(); });
    m_qt = std::make_unique<ZDirWatchQtEngine>(callbacks, m_verbose);
    connect(this, &ZDirWatchPrivate::eventsDue, this, [this] { deliverEvents(this); });

    const QStringList available{ QStringLiteral("Stat"), QStringLiteral("QFileSystemWatcher") };
    const ZDirWatch::WatchMethod preferred = m_gate.preferredMethod();
    qCDebug(ZW_DIRWATCH_LOG) << "Available methods: " << available << "preferred=" << zDirWatchMethodName(&preferred);
}

ZDirWatchPrivate::~ZDirWatchPrivate()
{
    // Watches can outlive the watcher, for example when their thread ends first. Clearing their d
    // makes later calls on them do nothing; the second loop also reaches watches that have no
    // paths.
    for (auto &[path, e] : m_entries) {
        for (const WatchClient &client : e.m_clients) {
            if (client.m_instance && client.m_instance->d == this) {
                client.m_instance->d = nullptr;
            }
        }
    }
    for (ZDirWatch *watch : std::as_const(m_referencesObjects)) {
        if (watch->d == this) {
            watch->d = nullptr;
        }
    }
    // The Qt watchers go at once, with all their paths: nothing is taken
    // out one by one.
    m_qt.reset();
    m_stat.reset();
    if (m_slot && m_slot->current == this) {
        m_slot->current = nullptr;
    }
}

// --- ZDirWatch ---------------------------------------------------------------------

ZDirWatch::ZDirWatch(QObject *parent)
    : QObject(parent)
    , d(ZDirWatchPrivate::forCurrentThread(true))
{
    d->registerWatch(this);
    // The counter is shared by all threads and the fetch returns the old value, so the first watch
    // is named "ZDirWatch-1".
    setObjectName(QStringLiteral("ZDirWatch-%1").arg(s_nameCounter.fetchAndAddOrdered(1) + 1));
}

ZDirWatch::~ZDirWatch()
{
    if (d) {
        ZDirWatchPrivate *dd = d;
        // Entries go first, since unregisterWatch() may delete the watcher at once; after that
        // call neither d nor dd may be used.
        dd->removeEntries(this);
        d = nullptr;
        dd->unregisterWatch(this);
    }
}

void ZDirWatch::addDir(const QString &path, WatchModes watchModes)
{
    if (d) {
        d->addEntry(this, path, true, watchModes);
    }
}

void ZDirWatch::addFile(const QString &path)
{
    if (d) {
        d->addEntry(this, path, false, WatchNoChildren);
    }
}

QDateTime ZDirWatch::ctime(const QString &path) const
{
    if (!d) {
        return QDateTime();
    }
    const WatchEntry *e = d->entry(path);
    return e ? QDateTime::fromSecsSinceEpoch(e->ctimeSeconds()) : QDateTime();
}

void ZDirWatch::removeDir(const QString &path)
{
    if (d) {
        d->removeEntry(this, path);
    }
}

void ZDirWatch::removeFile(const QString &path)
{
    // removeEntry() is given the path but not its kind, so removeDir() and removeFile() are
    // interchangeable.
    removeDir(path);
}

bool ZDirWatch::stopDirScan(const QString &path)
{
    if (!d) {
        return false;
    }
    WatchEntry *e = d->entry(path);
    return e && e->m_isDir && d->stopEntryScan(this, e);
}

bool ZDirWatch::restartDirScan(const QString &path)
{
    if (!d) {
        return false;
    }
    WatchEntry *e = d->entry(path);
    return e && e->m_isDir && d->restartEntryScan(this, e, false);
}

void ZDirWatch::stopScan()
{
    if (d) {
        d->stopScan(this);
    }
}

void ZDirWatch::startScan(bool notify, bool skippedToo)
{
    Q_UNUSED(skippedToo)
    if (d) {
        d->startScan(this, notify);
    }
}

bool ZDirWatch::isStopped()
{
    return d && d->m_isStopped;
}

bool ZDirWatch::contains(const QString &path) const
{
    if (!d) {
        return false;
    }
    const WatchEntry *e = d->entry(path);
    // The entry may exist only because another watch of this thread added the path, so finding it
    // is not enough.
    return e && e->clientOf(this);
}

ZDirWatch::WatchMethod ZDirWatch::internalMethod() const
{
    return d && d->m_gate.preferredMethod() == Stat ? Stat : QFSWatch;
}

ZDirWatch *ZDirWatch::self()
{
    return ZProcessWide<ZDirWatch>::instance([] { return new ZDirWatch; });
}

bool ZDirWatch::exists()
{
    // The second test concerns the calling thread: a worker without a private watcher gets false
    // even while the self() object lives in the main thread.
    return ZProcessWide<ZDirWatch>::isAlive() && ZDirWatchPrivate::currentThreadHasOne();
}

void ZDirWatch::setCreated(const QString &path)
{
    qCDebug(ZW_DIRWATCH_LOG) << objectName() << "emitting created" << path;
    Q_EMIT created(path);
}

void ZDirWatch::setDirty(const QString &path)
{
    Q_EMIT dirty(path);
}

void ZDirWatch::setDeleted(const QString &path)
{
    qCDebug(ZW_DIRWATCH_LOG) << objectName() << "emitting deleted" << path;
    Q_EMIT deleted(path);
}

bool ZDirWatch::event(QEvent *event)
{
    if (event->type() != QEvent::ThreadChange) {
        return QObject::event(event);
    }
    qCCritical(ZW_DIRWATCH_LOG) << "ZDirwatch is moving its thread. This is not supported at this time; your watch "
                                   "will not watch anything anymore!"
                                << "Create and use watches on the correct thread"
                                << "Watch:" << *this;
    // Qt sends ThreadChange in the old thread before the move, so the old watcher is still changed
    // from its own thread here.
    if (d) {
        ZDirWatchPrivate *old = d;
        old->removeEntries(this);
        d = nullptr;
        old->unregisterWatch(this);
    }
    // Runs in the new thread: the posted call moves with the object.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Until this runs d is null, so an addDir() or addFile() made right after the move has
            // no effect.
            d = ZDirWatchPrivate::forCurrentThread(true);
            d->registerWatch(this);
        },
        Qt::QueuedConnection);
    return QObject::event(event);
}

// Asks for the watcher without creating one, so printing a watch has no side effect on the thread.
QDebug operator<<(QDebug debug, const ZDirWatch &watch)
{
    Q_UNUSED(watch)
    if (const ZDirWatchPrivate *d = ZDirWatchPrivate::forCurrentThread(false)) {
        d->listEntries(debug);
    } else {
        debug << "ZDirWatch not used";
    }
    return debug;
}
