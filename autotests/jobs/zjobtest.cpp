/*
 * Checks the life cycle of ZJob and how composite jobs, trackers and UI delegates follow it.
 * TestJob, steered by public flags, is finished, killed, suspended or destroyed, while signal
 * spies, RecordingTracker and RecordingDelegate note what came out and in which order.
 * Auto-deletion is deferred, so a test calls processDeferredDeletes() before it asks a QPointer
 * whether the job is gone. Jobs on the stack that finish either have auto-deletion turned off or
 * leave scope before a deferred delete is delivered.
 */
#include <QLoggingCategory>
#include <QMetaMethod>
#include <QPointer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <limits>

#include <ZCompositeJob>
#include <ZJob>
#include <ZJobTrackerInterface>
#include <ZJobUiDelegate>

namespace
{
// A job whose behaviour the test sets up: it finishes in start() or later
// from the event loop, and its hooks accept or refuse.
class TestJob : public ZJob
{
    Q_OBJECT

public:
    // With Never, start() leaves the job running, and the test decides when to call finishNow(),
    // if at all.
    enum Finish { Never, InStart, Later };

    explicit TestJob(Finish finish = Never, int errorCode = 0, QObject *parent = nullptr)
        : ZJob(parent)
        , m_finish(finish)
        , m_errorCode(errorCode)
    { }

    // Later uses a zero timer, so start() returns before the job finishes. The job is the timer's
    // context object, so nothing is called if it is deleted first.
    void start() override
    {
        ++started;
        if (m_finish == InStart) {
            finishNow();
        } else if (m_finish == Later) {
            QTimer::singleShot(0, this, &TestJob::finishNow);
        }
    }

    // Error and text are set before emitResult(), because handlers of finished() and result() read
    // them. Code 7 gives "failure 7"; code 0 gives an empty text.
    void finishNow()
    {
        setError(m_errorCode);
        setErrorText(m_errorCode ? QStringLiteral("failure %1").arg(m_errorCode) : QString());
        emitResult();
    }

    // The hooks read these flags when they are called, so a test may change them between two
    // calls. acceptSuspend decides for doResume() as well.
    bool acceptKill = true;
    bool finishInKill = false;
    bool acceptSuspend = true;
    // The counters show whether a hook was asked at all, which the return values of kill() and
    // suspend() do not tell.
    int started = 0;
    int killCalls = 0;
    int suspendCalls = 0;

    using ZJob::emitPercent;
    using ZJob::emitSpeed;
    using ZJob::setCapabilities;
    using ZJob::setErrorText;
    using ZJob::setPercent;
    using ZJob::setProcessedAmount;
    using ZJob::setProgressUnit;
    using ZJob::setTotalAmount;

protected:
    // With finishInKill the job has already finished, with its own error code, when this returns
    // true. A refused kill ignores finishInKill.
    bool doKill() override
    {
        ++killCalls;
        if (acceptKill && finishInKill) {
            finishNow();
        }
        return acceptKill;
    }
    bool doSuspend() override
    {
        ++suspendCalls;
        return acceptSuspend;
    }
    bool doResume() override { return acceptSuspend; }

private:
    Finish m_finish;
    int m_errorCode;
};

// The plain job of the base class: no hooks overridden.
class PlainJob : public ZJob
{
    Q_OBJECT
public:
    void start() override { }
};

// start() does nothing and no hook is overridden, so when such a job finishes in a test, the base
// classes did it.
class TestCompositeJob : public ZCompositeJob
{
    Q_OBJECT
public:
    void start() override { }
    using ZCompositeJob::addSubjob;
    using ZCompositeJob::clearSubjobs;
    using ZCompositeJob::hasSubjobs;
    using ZCompositeJob::removeSubjob;
    using ZCompositeJob::subjobs;
};

// Records which tracker slots ran, optionally keeping jobs registered past finished().
class RecordingTracker : public ZJobTrackerInterface
{
    Q_OBJECT
public:
    // With keepOnFinished, unregisterJob() is only recorded and not passed to the base class, so
    // the connections to the job stay in place.
    explicit RecordingTracker(bool keepOnFinished = false)
        : m_keepOnFinished(keepOnFinished)
    { }

    // One list for all slots, so tests can compare the order across them. It belongs to the
    // tracker's thread; after moveToThread() it is read through callsInTrackerThread().
    QStringList calls;

    void unregisterJob(ZJob *job) override
    {
        calls << QStringLiteral("unregisterJob");
        if (!m_keepOnFinished) {
            ZJobTrackerInterface::unregisterJob(job);
        }
    }

protected:
    void finished(ZJob *) override { calls << QStringLiteral("finished"); }
    void infoMessage(ZJob *, const QString &message) override { calls << QLatin1String("info:") + message; }
    // The unit is logged by its enum value: a total of 4 Items appears as "total:3:4", one of 12
    // Directories as "total:2:12".
    void totalAmount(ZJob *, ZJob::Unit unit, qulonglong amount) override
    {
        calls << QStringLiteral("total:%1:%2").arg(int(unit)).arg(amount);
        // Slots must run in the tracker's own thread. A direct call from the job's thread adds an
        // entry that breaks the exact comparison of the list.
        if (QThread::currentThread() != thread()) {
            calls << QStringLiteral("wrong thread");
        }
    }
    void percent(ZJob *, unsigned long value) override { calls << QStringLiteral("percent:%1").arg(value); }

private:
    bool m_keepOnFinished;
};

// Counts error messages but still calls the base class, whose log output the tests compare.
// Warnings are only recorded.
class RecordingDelegate : public ZJobUiDelegate
{
    Q_OBJECT
public:
    using ZJobUiDelegate::ZJobUiDelegate;

    void showErrorMessage() override
    {
        // Sampled here because the job has finished anyway by the time the test looks; this tells
        // whether it had when the message was shown.
        shownWhileFinished = job()->isFinished();
        ++shown;
        ZJobUiDelegate::showErrorMessage();
    }
    int shown = 0;
    bool shownWhileFinished = false;
    QStringList warnings;

protected:
    void slotWarning(ZJob *, const QString &message) override { warnings << message; }
};

// Lets data rows list their expected entries as plain literals.
QStringList strings(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts) {
        list << QString::fromUtf8(text);
    }
    return list;
}

// Collects the messages logged while it exists.
class MessageCapture
{
public:
    // The list is shared by all instances, so the leftovers of an earlier capture are cleared
    // first.
    MessageCapture()
    {
        captured().clear();
        // Qt takes a plain function pointer as its handler, so the lambda can capture nothing and
        // reaches the list through the static captured().
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
            captured() << text;
        });
    }
    // Puts back the handler found at construction, so captures that overlap must be destroyed in
    // reverse order.
    ~MessageCapture() { qInstallMessageHandler(m_previous); }
    QStringList messages() const { return captured(); }

private:
    static QStringList &captured()
    {
        static QStringList messages;
        return messages;
    }

    QtMessageHandler m_previous;
};

// Deferred deletes normally wait for an event loop, while the tests want the outcome at once. The
// null receiver covers all objects of the current thread.
void processDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

class ZJobTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initialState();
    void metaObjectInterface();
    void execFinishing_data();
    void execFinishing();
    void emitResultOrder();
    void killing_data();
    void killing();
    void killTwice();
    void killFinishedByDoKill();
    void suspendResume();
    void destroyRunningJob();
    void amounts_data();
    void amounts();
    void invalidUnit();
    void emitPercent();
    void speedReset();
    void warningsGoToTheLibraryCategory();

    void compositeAddRemove();
    void compositeFirstErrorWins();
    void compositeAllSucceed();
    void compositeInfoMessage();
    void compositeClear();
    void compositeSubjobDeletedWhileListed();
    void compositeDeletesListedSubjobs();

    void trackerLosesFinishedToUnregister();
    void trackerOverridingUnregisterSeesFinished();
    void trackerUnregisterStopsEverything();
    void trackerInAnotherThread();
    void trackerInAnotherThreadOutlivesItsJob();

    void delegateFlags();
    void delegateErrorHandling_data();
    void delegateErrorHandling();
    void delegateWarnings();
    void delegateRefusesSecondJob();
    void delegateReplacedAndOwned();
};

// These defaults matter to the other tests: since auto-deletion is on, a stack job that is to
// outlive its finish has to turn it off.
void ZJobTest::initialState()
{
    TestJob job;
    QVERIFY(!job.isFinished());
    QVERIFY(!job.isSuspended());
    QVERIFY(job.isAutoDelete());
    QVERIFY(!job.isStartedWithExec());
    QVERIFY(!job.isFinishedNotificationHidden());
    QCOMPARE(job.capabilities(), ZJob::Capabilities(ZJob::NoCapabilities));
    QCOMPARE(job.error(), 0);
    QCOMPARE(job.percent(), 0ul);
    QCOMPARE(job.uiDelegate(), nullptr);
    job.setCapabilities(ZJob::Killable | ZJob::Suspendable);
    // Reading through property() also checks that the flags type survives the trip through a
    // QVariant.
    QCOMPARE(job.property("capabilities").value<ZJob::Capabilities>(), ZJob::Killable | ZJob::Suspendable);
}

void ZJobTest::metaObjectInterface()
{
    // Trackers and QML read the meta-object: names, order and types matter.
    const QMetaObject &mo = ZJob::staticMetaObject;
    QStringList methods;
    // Starting at methodOffset() leaves out what QObject contributes.
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i) {
        methods << QString::fromLatin1(mo.method(i).methodSignature());
    }
    // moc lists signals, then slots, then invokable methods, each in order of declaration. A
    // default argument yields a second entry, as with kill(ZJob::KillVerbosity) and kill(), so
    // adding one changes this list too.
    const QStringList expected{
        QStringLiteral("finished(ZJob*)"),
        QStringLiteral("suspended(ZJob*)"),
        QStringLiteral("resumed(ZJob*)"),
        QStringLiteral("result(ZJob*)"),
        QStringLiteral("description(ZJob*,QString,std::pair<QString,QString>,std::pair<QString,QString>)"),
        QStringLiteral("description(ZJob*,QString,std::pair<QString,QString>)"),
        QStringLiteral("description(ZJob*,QString)"),
        QStringLiteral("infoMessage(ZJob*,QString)"),
        QStringLiteral("warning(ZJob*,QString)"),
        QStringLiteral("totalAmountChanged(ZJob*,ZJob::Unit,qulonglong)"),
        QStringLiteral("processedAmountChanged(ZJob*,ZJob::Unit,qulonglong)"),
        QStringLiteral("totalSize(ZJob*,qulonglong)"),
        QStringLiteral("processedSize(ZJob*,qulonglong)"),
        QStringLiteral("percentChanged(ZJob*,ulong)"),
        QStringLiteral("speed(ZJob*,ulong)"),
        QStringLiteral("kill(ZJob::KillVerbosity)"),
        QStringLiteral("kill()"),
        QStringLiteral("suspend()"),
        QStringLiteral("resume()"),
        QStringLiteral("start()"),
        QStringLiteral("processedAmount(ZJob::Unit)"),
        QStringLiteral("totalAmount(ZJob::Unit)"),
    };
    QCOMPARE(methods, expected);

    QStringList properties;
    for (int i = mo.propertyOffset(); i < mo.propertyCount(); ++i) {
        properties << QString::fromLatin1(mo.property(i).name());
    }
    QCOMPARE(properties,
             (QStringList{ QStringLiteral("error"), QStringLiteral("errorText"), QStringLiteral("errorString"),
                           QStringLiteral("percent"), QStringLiteral("capabilities") }));

    QStringList enums;
    for (int i = mo.enumeratorOffset(); i < mo.enumeratorCount(); ++i) {
        enums << QString::fromLatin1(mo.enumerator(i).name());
    }
    QCOMPARE(enums,
             (QStringList{ QStringLiteral("Unit"), QStringLiteral("Capabilities"), QStringLiteral("KillVerbosity") }));

    // Invokable methods can be called with the qualified types.
    TestJob job;
    job.setTotalAmount(ZJob::Files, 7);
    qulonglong total = 0;
    QVERIFY(QMetaObject::invokeMethod(&job, "totalAmount", Q_RETURN_ARG(qulonglong, total),
                                      Q_ARG(ZJob::Unit, ZJob::Files)));
    QCOMPARE(total, 7ull);
    job.acceptKill = true;
    bool killed = false;
    // The call finds the method by name and by the written type names, so renaming a parameter
    // type would make it fail.
    QVERIFY(QMetaObject::invokeMethod(&job, "kill", Q_RETURN_ARG(bool, killed),
                                      Q_ARG(ZJob::KillVerbosity, ZJob::EmitResult)));
    QVERIFY(killed);
    QCOMPARE(job.error(), int(ZJob::JobErrorKilled));

    const QStringList compositeSlots{ QStringLiteral("slotResult(ZJob*)"),
                                      QStringLiteral("slotInfoMessage(ZJob*,QString)") };
    QStringList composite;
    const QMetaObject &cmo = ZCompositeJob::staticMetaObject;
    for (int i = cmo.methodOffset(); i < cmo.methodCount(); ++i) {
        composite << QString::fromLatin1(cmo.method(i).methodSignature());
    }
    QCOMPARE(composite, compositeSlots);

    // Names only are compared here, without parameters. An overload or a default argument would
    // still show up, as a repeated name.
    QStringList tracker;
    const QMetaObject &tmo = ZJobTrackerInterface::staticMetaObject;
    for (int i = tmo.methodOffset(); i < tmo.methodCount(); ++i) {
        tracker << QString::fromLatin1(tmo.method(i).name());
    }
    QCOMPARE(tracker.join(QLatin1Char(' ')),
             QStringLiteral("registerJob unregisterJob finished suspended resumed description infoMessage warning "
                            "totalAmount processedAmount percent speed"));
}

// A job that finishes inside start() is not expected to count as started with exec(); one that
// finishes later from the event loop is. The error code has no influence on that.
void ZJobTest::execFinishing_data()
{
    QTest::addColumn<int>("finish");
    QTest::addColumn<int>("errorCode");
    QTest::addColumn<bool>("autoDelete");
    QTest::addColumn<bool>("startedWithExec");

    QTest::newRow("synchronous success") << int(TestJob::InStart) << 0 << true << false;
    QTest::newRow("synchronous failure") << int(TestJob::InStart) << 7 << true << false;
    QTest::newRow("asynchronous success") << int(TestJob::Later) << 0 << true << true;
    QTest::newRow("asynchronous failure, kept") << int(TestJob::Later) << 7 << false << true;
}

void ZJobTest::execFinishing()
{
    QFETCH(int, finish);
    QFETCH(int, errorCode);
    QFETCH(bool, autoDelete);
    QFETCH(bool, startedWithExec);

    // The QPointer turns null when the job deletes itself, which tells the auto-deleting rows from
    // the kept one.
    QPointer<TestJob> job = new TestJob(TestJob::Finish(finish), errorCode);
    job->setAutoDelete(autoDelete);
    QSignalSpy result(job, &ZJob::result);

    // The job must still exist when exec() returns, even if it is auto-deleting, since callers
    // read its error afterwards as the next lines do.
    QCOMPARE(job->exec(), errorCode == 0);
    QCOMPARE(result.count(), 1);
    QCOMPARE(job->isStartedWithExec(), startedWithExec);
    QCOMPARE(job->error(), errorCode);
    QVERIFY(!job->isAutoDelete()); // exec() leaves auto-delete off

    processDeferredDeletes();
    QCOMPARE(job.isNull(), autoDelete); // deleted later only if it was auto-deleting
    // Already null in the auto-deleting rows, where this does nothing; it frees the job of the
    // last row.
    delete job;
}

// finished() comes before result(), and both already see the final error.
void ZJobTest::emitResultOrder()
{
    QPointer<TestJob> job = new TestJob;
    QStringList order;
    connect(job, &ZJob::finished, this, [&](ZJob *j) {
        order << QStringLiteral("finished:%1").arg(j->error());
    });
    connect(job, &ZJob::result, this, [&](ZJob *j) {
        order << QStringLiteral("result:%1:%2").arg(j->error()).arg(j->errorText());
    });
    job->start();
    job->finishNow();
    job->finishNow(); // a second emitResult() does nothing
    // The trailing colon of "result:0:" is followed by the empty error text. A second emission
    // would add further entries.
    QCOMPARE(order, (QStringList{ QStringLiteral("finished:0"), QStringLiteral("result:0:") }));
    QVERIFY(job->isFinished());
    processDeferredDeletes();
    QVERIFY(job.isNull());
}

// The columns "finished" and "result" count signals. Error code 1 is JobErrorKilled. A quiet kill
// leaves out result() but still finishes the job and sets the error.
void ZJobTest::killing_data()
{
    QTest::addColumn<int>("verbosity");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("returned");
    QTest::addColumn<int>("finished");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("errorCode");

    QTest::newRow("quietly") << int(ZJob::Quietly) << true << true << 1 << 0 << 1;
    QTest::newRow("emit result") << int(ZJob::EmitResult) << true << true << 1 << 1 << 1;
    QTest::newRow("refused") << int(ZJob::EmitResult) << false << false << 0 << 0 << 0;
}

void ZJobTest::killing()
{
    QFETCH(int, verbosity);
    QFETCH(bool, accept);
    QFETCH(bool, returned);
    QFETCH(int, finished);
    QFETCH(int, result);
    QFETCH(int, errorCode);

    QPointer<TestJob> job = new TestJob;
    job->acceptKill = accept;
    // kill() sets the error code but must leave a text set earlier alone.
    job->setErrorText(QStringLiteral("kept"));
    QSignalSpy finishedSpy(job, &ZJob::finished);
    // Stays -1 if result() is not emitted. Reading the error inside the handler shows that it was
    // set before the signal went out.
    int errorAtResult = -1;
    connect(job, &ZJob::result, this, [&](ZJob *j) {
        errorAtResult = j->error();
    });

    QCOMPARE(job->kill(ZJob::KillVerbosity(verbosity)), returned);
    QCOMPARE(finishedSpy.count(), finished);
    QCOMPARE(errorAtResult, result ? 1 : -1);
    QCOMPARE(job->error(), errorCode);
    QCOMPARE(job->errorText(), QStringLiteral("kept"));
    // "accept" doubles as the expected state: a refused job goes on running and is not scheduled
    // for deletion either.
    QCOMPARE(job->isFinished(), accept);

    processDeferredDeletes();
    QCOMPARE(job.isNull(), accept);
    delete job;
}

// Covers the two ends of kill(): a class without its own doKill() refuses and is left untouched,
// while killing a job that is already finished reports success without asking doKill() or emitting
// anything again.
void ZJobTest::killTwice()
{
    PlainJob plain; // the default doKill() refuses
    QSignalSpy plainFinished(&plain, &ZJob::finished);
    QVERIFY(!plain.kill());
    QCOMPARE(plainFinished.count(), 0);
    QCOMPARE(plain.error(), 0);
    plain.setAutoDelete(false);

    TestJob job;
    job.setAutoDelete(false);
    QSignalSpy finished(&job, &ZJob::finished);
    QSignalSpy result(&job, &ZJob::result);
    QVERIFY(job.kill(ZJob::EmitResult));
    QVERIFY(job.kill(ZJob::EmitResult));
    QCOMPARE(job.killCalls, 1);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(result.count(), 1);
}

void ZJobTest::killFinishedByDoKill()
{
    // A doKill() that finishes the job itself keeps its own error code.
    TestJob job(TestJob::Never, 9);
    job.setAutoDelete(false);
    // doKill() now calls finishNow() with code 9 and returns true. After that kill() must neither
    // replace 9 by 1 nor emit finished() a second time.
    job.finishInKill = true;
    QSignalSpy finished(&job, &ZJob::finished);
    QVERIFY(job.kill(ZJob::Quietly));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(job.error(), 9);
}

// Signals are expected only for real changes of state. A call that finds the job already in the
// wanted state, or whose hook refuses, returns false and emits nothing.
void ZJobTest::suspendResume()
{
    TestJob job;
    QSignalSpy suspended(&job, &ZJob::suspended);
    QSignalSpy resumed(&job, &ZJob::resumed);

    QVERIFY(!job.resume()); // not suspended
    QVERIFY(job.suspend());
    QVERIFY(job.isSuspended());
    QVERIFY(!job.suspend()); // already suspended: doSuspend() is not asked again
    QCOMPARE(job.suspendCalls, 1);
    QVERIFY(job.resume());
    QVERIFY(!job.isSuspended());
    QCOMPARE(suspended.count(), 1);
    QCOMPARE(resumed.count(), 1);

    // The job is running again here, so the next suspend() does reach doSuspend(), which refuses:
    // state and signal count stay as they were.
    job.acceptSuspend = false;
    QVERIFY(!job.suspend());
    QVERIFY(!job.isSuspended());
    QCOMPARE(suspended.count(), 1);

    PlainJob plain;
    // Without an override the base class refuses to suspend.
    QVERIFY(!plain.suspend());
}

// finished() also comes from the destructor of an unfinished job, so whoever follows the job hears
// of its end; result() does not, as there is none. The spies keep their records after the job is
// gone.
void ZJobTest::destroyRunningJob()
{
    auto *job = new TestJob;
    QSignalSpy finished(job, &ZJob::finished);
    QSignalSpy result(job, &ZJob::result);
    job->start();
    delete job;
    QCOMPARE(finished.count(), 1);
    QCOMPARE(result.count(), 0);

    // A finished job emits nothing more when destroyed.
    auto *done = new TestJob(TestJob::InStart);
    done->setAutoDelete(false);
    done->start();
    // Attached only after start(), so it misses the regular finished() and counts just what the
    // destructor emits.
    QSignalSpy finishedAgain(done, &ZJob::finished);
    delete done;
    QCOMPARE(finishedAgain.count(), 0);
}

// The percentage is processed * 100 / total, cut to a whole number: 1 of 3 gives 33. It may pass
// 100, as 150 of 100 gives 150. The size signals appear only for the progress unit.
void ZJobTest::amounts_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<qulonglong>("processed");
    QTest::addColumn<qulonglong>("total");
    QTest::addColumn<QStringList>("signalsSeen");
    QTest::addColumn<unsigned long>("percent");

    // The progress unit is Files; amounts of other units never move the percentage.
    QTest::newRow("one third") << int(ZJob::Files) << 1ull << 3ull
                               << strings({ "processed:1", "processedSize:1", "total:3", "totalSize:3", "percent:33" })
                               << 33ul;
    QTest::newRow("over 100") << int(ZJob::Files) << 150ull << 100ull
                              << strings({ "processed:150", "processedSize:150", "total:100", "totalSize:100",
                                           "percent:150" })
                              << 150ul;
    const qulonglong most = std::numeric_limits<qulonglong>::max();
    // Taken from numeric_limits because unsigned long has 32 bits on Windows and 64 on Linux.
    const unsigned long capped = std::numeric_limits<unsigned long>::max();
    // The largest amount against a total of 1 would be a hundred times that amount in percent. The
    // value must stop at the largest unsigned long, not wrap around.
    QTest::newRow("beyond unsigned long")
        << int(ZJob::Files) << most << 1ull
        << QStringList{ QStringLiteral("processed:%1").arg(most), QStringLiteral("processedSize:%1").arg(most),
                        QStringLiteral("total:1"), QStringLiteral("totalSize:1"),
                        QStringLiteral("percent:%1").arg(capped) }
        << capped;
    // The total is 0 from the start, so setting it emits nothing, and no percentage is computed
    // from a total of 0.
    QTest::newRow("total 0") << int(ZJob::Files) << 5ull << 0ull << strings({ "processed:5", "processedSize:5" })
                             << 0ul;
    QTest::newRow("other unit") << int(ZJob::Bytes) << 1ull << 2ull << strings({ "processed:1", "total:2" }) << 0ul;
    // A new job has 0 for both amounts, so this is no change and no signal follows.
    QTest::newRow("unchanged") << int(ZJob::Files) << 0ull << 0ull << QStringList() << 0ul;
}

void ZJobTest::amounts()
{
    QFETCH(int, unit);
    QFETCH(qulonglong, processed);
    QFETCH(qulonglong, total);
    QFETCH(QStringList, signalsSeen);
    QFETCH(unsigned long, percent);

    TestJob job;
    // Has to come before the amounts, as it decides which unit drives the size signals and the
    // percentage.
    job.setProgressUnit(ZJob::Files);
    // All five handlers append to the same list, so the order between different signals is checked
    // as well.
    QStringList seen;
    connect(&job, &ZJob::processedAmountChanged, this, [&](ZJob *, ZJob::Unit, qulonglong amount) {
        seen << QStringLiteral("processed:%1").arg(amount);
    });
    connect(&job, &ZJob::processedSize, this, [&](ZJob *, qulonglong amount) {
        seen << QStringLiteral("processedSize:%1").arg(amount);
    });
    connect(&job, &ZJob::totalAmountChanged, this, [&](ZJob *, ZJob::Unit, qulonglong amount) {
        seen << QStringLiteral("total:%1").arg(amount);
    });
    connect(&job, &ZJob::totalSize, this, [&](ZJob *, qulonglong amount) {
        seen << QStringLiteral("totalSize:%1").arg(amount);
    });
    connect(&job, &ZJob::percentChanged, this, [&](ZJob *, unsigned long value) {
        seen << QStringLiteral("percent:%1").arg(value);
    });

    // The order of these two calls shapes the expected lists: while the total is still 0 no
    // percentage is possible, so "percent" follows the total.
    job.setProcessedAmount(ZJob::Unit(unit), processed);
    job.setTotalAmount(ZJob::Unit(unit), total);
    QCOMPARE(seen, signalsSeen);
    QCOMPARE(job.percent(), percent);
    QCOMPARE(job.processedAmount(ZJob::Unit(unit)), processed);
    QCOMPARE(job.totalAmount(ZJob::Unit(unit)), total);

    // Setting the same values again emits nothing at all.
    seen.clear();
    job.setProcessedAmount(ZJob::Unit(unit), processed);
    job.setTotalAmount(ZJob::Unit(unit), total);
    job.setPercent(percent);
    QCOMPARE(seen, QStringList());
}

// UnitsCount is itself out of range, being one past the last unit. Each setter must leave the job
// alone and each getter return 0, with a warning that names the function.
void ZJobTest::invalidUnit()
{
    TestJob job;
    QSignalSpy changed(&job, &ZJob::processedAmountChanged);
    // Has to be announced before the call. QTest also fails the test if the expected message does
    // not appear, so each of these lines checks the warning too.
    QTest::ignoreMessage(QtWarningMsg, "ZJob::setProcessedAmount() was called on an invalid Unit ZJob::UnitsCount");
    job.setProcessedAmount(ZJob::UnitsCount, 4);
    QTest::ignoreMessage(QtWarningMsg, "ZJob::setTotalAmount() was called on an invalid Unit ZJob::Unit(42)");
    job.setTotalAmount(ZJob::Unit(42), 4);
    QTest::ignoreMessage(QtWarningMsg, "ZJob::processedAmount() was called on an invalid Unit ZJob::UnitsCount");
    QCOMPARE(job.processedAmount(ZJob::UnitsCount), 0ull);
    QTest::ignoreMessage(QtWarningMsg, "ZJob::totalAmount() was called on an invalid Unit ZJob::Unit(99)");
    QCOMPARE(job.totalAmount(ZJob::Unit(99)), 0ull);
    QCOMPARE(changed.count(), 0);
}

void ZJobTest::emitPercent()
{
    TestJob job;
    QSignalSpy percent(&job, &ZJob::percentChanged);
    job.emitPercent(2, 0); // nothing for a total of 0
    QCOMPARE(percent.count(), 0);
    // 2 * 100 / 3 is 66.67, which is cut to 66, not rounded to 67.
    job.emitPercent(2, 3);
    QCOMPARE(job.percent(), 66ul);
    // 20 of 30 gives 66 again, so the signal must not be repeated although both amounts differ.
    job.emitPercent(20, 30);
    QCOMPARE(percent.count(), 1); // same percentage again
}

void ZJobTest::speedReset()
{
    TestJob job;
    QSignalSpy speed(&job, &ZJob::speed);
    job.emitSpeed(50);
    job.emitSpeed(100);
    QCOMPARE(speed.count(), 2);
    // Second emission, second argument; the first argument is the job.
    QCOMPARE(speed.at(1).at(1).value<unsigned long>(), 100ul);

    // The reset timer is reached as a child object of the job, so the test relies on the job
    // having no other QTimer child.
    auto *timer = job.findChild<QTimer *>();
    QVERIFY(timer);
    QCOMPARE(timer->interval(), 5000);

    // One speed(0) about five seconds after the last report, then silence.
    QVERIFY(speed.wait(7000));
    // wait() returned at the next emission, which leaves two seconds of slack over the five-second
    // interval.
    QCOMPARE(speed.count(), 3);
    QCOMPARE(speed.at(2).at(1).value<unsigned long>(), 0ul);
    // A timer still running would report a speed of 0 again and again.
    QVERIFY(!timer->isActive());
}

void ZJobTest::warningsGoToTheLibraryCategory()
{
    // Shared with the handler and the filter below, which capture nothing.
    static QByteArray lastCategory;
    static QLoggingCategory::CategoryFilter previousFilter = nullptr;
    static QHash<QByteArray, QString> levels;

    // Warnings use "zw.commons", which is enabled from info on by default.
    TestJob job;
    // The handler is swapped in around a single call only, so lastCategory can come from nothing
    // else the test does.
    const QtMessageHandler previousHandler
        = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &) {
              // Assigning to a QByteArray copies the text; the context is only valid during the
              // call.
              lastCategory = context.category;
          });
    job.setProcessedAmount(ZJob::UnitsCount, 1);
    qInstallMessageHandler(previousHandler);
    QCOMPARE(lastCategory, QByteArray("zw.commons"));

    // Installing a filter runs it for every category that exists already; it
    // asks the default filter first (known before ours goes in).
    previousFilter = QLoggingCategory::installFilter(nullptr);
    QLoggingCategory::installFilter([](QLoggingCategory *category) {
        previousFilter(category);
        // The digits stand for debug, info, warning and critical, in that order: "0111" means that
        // only debug is off.
        levels.insert(category->categoryName(),
                      QStringLiteral("%1%2%3%4")
                          .arg(category->isDebugEnabled())
                          .arg(category->isInfoEnabled())
                          .arg(category->isWarningEnabled())
                          .arg(category->isCriticalEnabled()));
    });
    // By now "levels" is filled, since installFilter() ran the filter over the existing categories
    // before it returned. Restoring the former filter keeps later tests unaffected.
    QLoggingCategory::installFilter(previousFilter);
    QCOMPARE(levels.value("zw.commons"), QStringLiteral("0111"));
}

void ZJobTest::compositeAddRemove()
{
    TestCompositeJob composite;
    auto *job = new TestJob(TestJob::Never, 3);
    QVERIFY(!composite.addSubjob(nullptr));
    // A job can own neither itself nor its own parent.
    QVERIFY(!composite.addSubjob(&composite));
    // inner becomes a child of composite, so taking composite as a sub-job of inner would close a
    // cycle of ownership. The refused call must leave inner's list empty.
    auto *inner = new TestCompositeJob;
    QVERIFY(composite.addSubjob(inner));
    QVERIFY(!inner->addSubjob(&composite));
    QVERIFY(!inner->hasSubjobs());
    QVERIFY(composite.removeSubjob(inner));
    // Removal ended the composite's ownership, so inner has to be deleted by hand.
    delete inner;
    QVERIFY(composite.addSubjob(job));
    QVERIFY(!composite.addSubjob(job)); // no second entry, no second connection
    QCOMPARE(composite.subjobs(), QList<ZJob *>{ job });
    // The composite owns its sub-jobs as their QObject parent; removal below sets the parent back
    // to null.
    QCOMPARE(job->parent(), &composite);
    QCOMPARE(job->started, 0); // adding does not start

    QVERIFY(composite.removeSubjob(job));
    QVERIFY(!composite.removeSubjob(job));
    QCOMPARE(job->parent(), nullptr);
    QVERIFY(!composite.hasSubjobs());

    // After removal the composite no longer follows the job's failure.
    QSignalSpy compositeResult(&composite, &ZJob::result);
    // Finishes with error 3. Had the connection survived the removal, the composite would take
    // over that error and emit result().
    job->finishNow();
    QCOMPARE(compositeResult.count(), 0);
    QCOMPARE(composite.error(), 0);
}

// Both sub-jobs are listed before the first one starts, so the second is still there when the
// first fails and ends the composite.
void ZJobTest::compositeFirstErrorWins()
{
    QPointer<TestCompositeJob> composite = new TestCompositeJob;
    auto *first = new TestJob(TestJob::InStart, 5);
    auto *second = new TestJob(TestJob::InStart, 6);
    QVERIFY(composite->addSubjob(first));
    QVERIFY(composite->addSubjob(second));
    QSignalSpy finished(composite, &ZJob::finished);
    QSignalSpy result(composite, &ZJob::result);

    // The job fails inside start(): the composite copies code 5 and its text, drops the sub-job
    // from its list and emits its own result, all before this call returns.
    first->start();
    QCOMPARE(composite->error(), 5);
    QCOMPARE(composite->errorText(), QStringLiteral("failure 5"));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(result.count(), 1);
    QCOMPARE(composite->subjobs(), QList<ZJob *>{ second });

    second->start(); // a later error changes nothing and emits nothing
    QCOMPARE(composite->error(), 5);
    QCOMPARE(result.count(), 1);
    QVERIFY(!composite->hasSubjobs());

    // A composite that ends through a sub-job's failure deletes itself like a job that finishes by
    // its own means.
    processDeferredDeletes();
    QVERIFY(composite.isNull());
}

void ZJobTest::compositeAllSucceed()
{
    TestCompositeJob composite;
    composite.setAutoDelete(false);
    QList<TestJob *> jobs;
    for (int i = 0; i < 3; ++i) {
        jobs << new TestJob(TestJob::Later);
        composite.addSubjob(jobs.last());
        // Started only after it was added, so the composite is connected before any result can
        // come. The jobs finish in the event loop that QTRY_VERIFY runs below.
        jobs.last()->start();
    }
    QTRY_VERIFY(!composite.hasSubjobs());
    QVERIFY(!composite.isFinished()); // finishing is the subclass's decision
    QCOMPARE(composite.error(), 0);
}

void ZJobTest::compositeInfoMessage()
{
    TestCompositeJob composite;
    auto *job = new TestJob;
    composite.addSubjob(job);
    QSignalSpy info(&composite, &ZJob::infoMessage);
    Q_EMIT job->infoMessage(job, QStringLiteral("copying"));
    QCOMPARE(info.count(), 1);
    // The forwarded signal names the sub-job as its source, not the composite.
    QCOMPARE(info.at(0).at(0).value<ZJob *>(), job);
    QCOMPARE(info.at(0).at(1).toString(), QStringLiteral("copying"));
}

void ZJobTest::compositeClear()
{
    auto *composite = new TestCompositeJob;
    auto *a = new TestJob(TestJob::Later);
    auto *b = new TestJob(TestJob::Later);
    composite->addSubjob(a);
    composite->addSubjob(b);
    // Clearing hands the jobs back without deleting them: with their parents reset, the deletion
    // of the composite cannot take them along.
    composite->clearSubjobs();
    QVERIFY(!composite->hasSubjobs());
    QCOMPARE(a->parent(), nullptr);
    QCOMPARE(b->parent(), nullptr);
    delete composite; // the former sub-jobs live on

    QPointer<TestJob> pa = a;
    // Keeps the job alive after it finishes, so the checks may still read it; pa would reveal an
    // unexpected deletion.
    a->setAutoDelete(false);
    a->start();
    QTRY_VERIFY(a->isFinished());
    QVERIFY(!pa.isNull());
    delete a;
    // b was never started, so no auto-deletion has come to free it.
    delete b;
}

void ZJobTest::compositeSubjobDeletedWhileListed()
{
    // A sub-job killed quietly emits no result and stays listed; when it
    // deletes itself it must leave the list.
    TestCompositeJob composite;
    auto *job = new TestJob;
    auto *other = new TestJob;
    composite.addSubjob(job);
    composite.addSubjob(other);
    QVERIFY(job->kill(ZJob::Quietly));
    QCOMPARE(composite.subjobs().size(), 2);
    // Delivers the killed job's deferred delete. If the composite kept the pointer, subjobs()
    // would hand out a dangling one from here on.
    processDeferredDeletes();
    QCOMPARE(composite.subjobs(), QList<ZJob *>{ other });
}

// The counterpart of compositeClear(): jobs still listed go down with their parent. The spy also
// shows that a job that was never started emits finished() when destroyed.
void ZJobTest::compositeDeletesListedSubjobs()
{
    auto *composite = new TestCompositeJob;
    QPointer<TestJob> job = new TestJob;
    composite->addSubjob(job);
    QSignalSpy finished(job.data(), &ZJob::finished);
    delete composite;
    QVERIFY(job.isNull());
    QCOMPARE(finished.count(), 1); // from the sub-job's own destructor
}

// The end of a job first leads to unregisterJob(), whose base version disconnects the tracker. The
// finished() slot is therefore not reached, and the log holds a single entry.
void ZJobTest::trackerLosesFinishedToUnregister()
{
    RecordingTracker tracker;
    TestJob job(TestJob::InStart);
    job.setAutoDelete(false);
    tracker.registerJob(&job);
    job.start();
    QCOMPARE(tracker.calls, QStringList{ QStringLiteral("unregisterJob") });
}

// Here unregisterJob() does not reach the base class, so the connections survive it and finished()
// arrives right after.
void ZJobTest::trackerOverridingUnregisterSeesFinished()
{
    RecordingTracker tracker(true);
    TestJob job;
    job.setAutoDelete(false);
    // Needed for the percentage: only amounts in the progress unit move it, here 1 of 4 Items,
    // thus 25.
    job.setProgressUnit(ZJob::Items);
    tracker.registerJob(&job);
    job.setTotalAmount(ZJob::Items, 4);
    job.setProcessedAmount(ZJob::Items, 1);
    Q_EMIT job.infoMessage(&job, QStringLiteral("hi"));
    job.finishNow();
    // The processed amount is missing from the list because RecordingTracker does not override the
    // slot for it.
    QCOMPARE(tracker.calls, strings({ "total:3:4", "percent:25", "info:hi", "unregisterJob", "finished" }));
}

void ZJobTest::trackerUnregisterStopsEverything()
{
    RecordingTracker tracker;
    TestJob job;
    tracker.registerJob(&job);
    tracker.registerJob(&job); // registering twice connects twice
    Q_EMIT job.infoMessage(&job, QStringLiteral("twice"));
    QCOMPARE(tracker.calls.count(QStringLiteral("info:twice")), 2);
    // One call has to undo both registrations; a connection left over would show up in the cleared
    // list.
    tracker.unregisterJob(&job);
    tracker.calls.clear();
    job.setTotalAmount(ZJob::Bytes, 10);
    Q_EMIT job.infoMessage(&job, QStringLiteral("gone"));
    QCOMPARE(tracker.calls, QStringList());

    // A null job is ignored, without a crash or a warning from connect().
    MessageCapture capture;
    tracker.registerJob(nullptr);
    // The qualified call goes past the override, which would add an entry to the log and not test
    // the base class alone.
    tracker.ZJobTrackerInterface::unregisterJob(nullptr);
    QCOMPARE(capture.messages(), QStringList());
}

namespace
{
// The calls a tracker in another thread has recorded, read in its thread
// once everything queued to it before has been delivered.
QStringList callsInTrackerThread(RecordingTracker *tracker)
{
    // The blocking call waits until the lambda has run, so capturing this local by reference is
    // fine. Called from the tracker's own thread, it would wait for itself forever.
    QStringList calls;
    QMetaObject::invokeMethod(
        tracker,
        [tracker, &calls] {
            calls = tracker->calls;
        },
        Qt::BlockingQueuedConnection);
    return calls;
}
} // namespace

// Signals of a job in this thread have to reach the tracker as queued calls in its own thread. Had
// the slot run here, the log would also contain "wrong thread".
void ZJobTest::trackerInAnotherThread()
{
    QThread thread;
    // Created without a parent, because moveToThread() refuses objects that have one.
    auto *tracker = new RecordingTracker;
    tracker->moveToThread(&thread);
    thread.start();
    TestJob job;
    tracker->registerJob(&job);
    job.setTotalAmount(ZJob::Directories, 12);
    QCOMPARE(callsInTrackerThread(tracker), QStringList{ QStringLiteral("total:2:12") });
    // Deletes the tracker in its own thread: Qt still delivers pending deferred deletes when a
    // thread ends. wait() must come before the QThread object goes out of scope.
    tracker->deleteLater();
    thread.quit();
    thread.wait();
}

void ZJobTest::trackerInAnotherThreadOutlivesItsJob()
{
    QThread thread;
    auto *tracker = new RecordingTracker;
    tracker->moveToThread(&thread);
    thread.start();
    // The tracker's thread is held up until both jobs have finished and the
    // auto-deleting one is gone, so unregisterJob() runs after its deletion.
    QSemaphore gate;
    // With the tracker as context the lambda runs in the tracker's thread and blocks its event
    // loop, so every later call queued to the tracker piles up behind it.
    QMetaObject::invokeMethod(tracker, [&gate] {
        gate.acquire();
    });
    QPointer<TestJob> deleted = new TestJob;
    auto *kept = new TestJob;
    kept->setAutoDelete(false);
    // Registering works from this thread while the tracker's own is blocked.
    tracker->registerJob(deleted);
    tracker->registerJob(kept);
    deleted->finishNow();
    kept->finishNow();
    // Destroys the auto-deleting job while the call that is to unregister it still waits in the
    // queue.
    processDeferredDeletes();
    QVERIFY(deleted.isNull());
    gate.release();

    // This request is queued behind the held-up calls, so both jobs have been unregistered when it
    // returns. The first call works with a job that no longer exists and must not touch it.
    const QStringList calls = callsInTrackerThread(tracker);
    QCOMPARE(calls.count(QStringLiteral("unregisterJob")), 2);
    QCOMPARE(calls.first(), QStringLiteral("unregisterJob"));

    // The job that lives on is no longer followed.
    Q_EMIT kept->infoMessage(kept, QStringLiteral("after"));
    // Asking through the tracker's thread once more gives a wrongly delivered message the time to
    // arrive before the list is checked.
    QVERIFY(!callsInTrackerThread(tracker).contains(QStringLiteral("info:after")));
    delete kept;
    tracker->deleteLater();
    thread.quit();
    thread.wait();
}

// By default warnings are handled and errors are not. Asking for error handling must not switch
// the warnings off.
void ZJobTest::delegateFlags()
{
    ZJobUiDelegate none;
    QVERIFY(!none.isAutoErrorHandlingEnabled());
    QVERIFY(none.isAutoWarningHandlingEnabled());
    QCOMPARE(none.parent(), nullptr);

    ZJobUiDelegate errors(ZJobUiDelegate::AutoErrorHandlingFlag);
    QVERIFY(errors.isAutoErrorHandlingEnabled());
    QVERIFY(errors.isAutoWarningHandlingEnabled());
    errors.setAutoWarningHandlingEnabled(false);
    QVERIFY(!errors.isAutoWarningHandlingEnabled());
}

void ZJobTest::delegateErrorHandling_data()
{
    QTest::addColumn<int>("errorCode");
    QTest::addColumn<bool>("killWithResult");
    QTest::addColumn<int>("shown");
    // Log output of the base class's showErrorMessage(). The quotes are part of it, as QDebug puts
    // them around a QString.
    QTest::addColumn<QString>("logged");

    QTest::newRow("error 3") << 3 << false << 1 << "\"failure 3\"";
    QTest::newRow("success") << 0 << false << 0 << QString();
    // The kill counts as an error and is shown, but no error text was set, and the log is expected
    // to stay empty.
    QTest::newRow("killed with result") << 0 << true << 1 << QString();
}

void ZJobTest::delegateErrorHandling()
{
    QFETCH(int, errorCode);
    QFETCH(bool, killWithResult);
    QFETCH(int, shown);
    QFETCH(QString, logged);

    TestJob job(TestJob::Never, errorCode);
    job.setAutoDelete(false);
    auto *delegate = new RecordingDelegate(ZJobUiDelegate::AutoErrorHandlingFlag);
    job.setUiDelegate(delegate);
    QCOMPARE(job.uiDelegate(), delegate);
    // The job owns the delegate from here on, so the test does not delete it.
    QCOMPARE(delegate->parent(), &job);

    {
        MessageCapture capture;
        if (killWithResult) {
            job.kill(ZJob::EmitResult);
        } else {
            job.finishNow();
        }
        // Compared while the capture is still active. The block then restores the usual handler
        // for the remaining checks.
        QCOMPARE(capture.messages(), logged.isEmpty() ? QStringList() : QStringList{ logged });
    }
    QCOMPARE(delegate->shown, shown);
    if (shown) {
        QVERIFY(delegate->shownWhileFinished);
    }
}

void ZJobTest::delegateWarnings()
{
    TestJob job;
    auto *delegate = new RecordingDelegate;
    job.setUiDelegate(delegate);
    // Reaches the delegate without any flag being set, as warning handling is on by default.
    Q_EMIT job.warning(&job, QStringLiteral("disk almost full"));
    QCOMPARE(delegate->warnings, QStringList{ QStringLiteral("disk almost full") });

    // setJob() alone attaches without following the job's signals.
    TestJob other;
    RecordingDelegate loose;
    QVERIFY(loose.setJob(&other));
    Q_EMIT other.warning(&other, QStringLiteral("unheard"));
    QCOMPARE(loose.warnings, QStringList());
    // A parent deletes its children, which must not happen to an object on the stack.
    loose.setParent(nullptr);
}

// A delegate belongs to one job for good. The refused attempt must leave both jobs as they were,
// so the previous delegate of the second one may not be deleted before the new one is accepted.
void ZJobTest::delegateRefusesSecondJob()
{
    TestJob a;
    TestJob b;
    // The names appear in the warning, which lets the pattern check that the two jobs are not
    // mixed up.
    a.setObjectName(QStringLiteral("jobA"));
    b.setObjectName(QStringLiteral("jobB"));
    auto *delegate = new ZJobUiDelegate;
    a.setUiDelegate(delegate);
    auto *kept = new ZJobUiDelegate;
    b.setUiDelegate(kept);

    // Addresses differ from run to run and are matched as hex digits; everything else in the text
    // is fixed.
    const QString pattern = QStringLiteral(
        "^Trying to attach UI delegate: ZJobUiDelegate\\(0x[0-9a-f]+\\) to job TestJob\\(0x[0-9a-f]+, name = "
        "\"jobB\"\\) "
        "but this delegate is already attached to a different job TestJob\\(0x[0-9a-f]+, name = \"jobA\"\\)$");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(pattern));
    b.setUiDelegate(delegate);
    QCOMPARE(b.uiDelegate(), kept); // refused: b keeps its delegate
    QCOMPARE(delegate->job(), &a);
    QCOMPARE(delegate->parent(), &a);

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Trying to attach UI delegate:")));
    QVERIFY(!delegate->setJob(&a)); // even the same job is refused
}

void ZJobTest::delegateReplacedAndOwned()
{
    TestJob job;
    QPointer<ZJobUiDelegate> first = new ZJobUiDelegate;
    job.setUiDelegate(first);
    QPointer<ZJobUiDelegate> second = new ZJobUiDelegate;
    job.setUiDelegate(second);
    // Null without processDeferredDeletes(): the old delegate is deleted at once, not later.
    QVERIFY(first.isNull()); // replaced delegates are deleted
    QCOMPARE(job.uiDelegate(), second.data());
    // Setting null removes the delegate and deletes it the same way.
    job.setUiDelegate(nullptr);
    QVERIFY(second.isNull());
    QCOMPARE(job.uiDelegate(), nullptr);

    QPointer<ZJobUiDelegate> third = new ZJobUiDelegate;
    {
        TestJob scoped;
        scoped.setUiDelegate(third);
    }
    QVERIFY(third.isNull()); // dies with its job

    // A delegate deleted by someone else is forgotten, not deleted twice.
    {
        TestJob scoped;
        scoped.setUiDelegate(new ZJobUiDelegate);
        // The job has to notice this deletion: its accessor returns null afterwards, and its
        // destructor at the end of the block finds nothing left to delete.
        delete scoped.uiDelegate();
        QCOMPARE(scoped.uiDelegate(), nullptr);
    }
}

QTEST_GUILESS_MAIN(ZJobTest)
#include "zjobtest.moc"
