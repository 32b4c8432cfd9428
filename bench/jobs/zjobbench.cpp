// The cost of a job's whole life (create, start, report 100 amounts,
// emitResult, deleteLater processed) against the same work done by a bare
// QObject with the same signals. Prints the ratio at the end.
#include "zw6medianreporter.h"

#include <QCoreApplication>

#include <ZJob>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace
{
constexpr int reports = 100;

class LifeJob : public ZJob
{
public:
    void start() override { setTotalAmount(Bytes, reports); }
    void report(qulonglong amount) { setProcessedAmount(Bytes, amount); }
    void finish() { emitResult(); }
};

// The same bookkeeping and signals without the job model.
class BareObject : public QObject
{
    Q_OBJECT
public:
    void start() { setTotal(reports); }
    void report(qulonglong amount)
    {
        if (m_processed == amount) {
            return;
        }
        m_processed = amount;
        Q_EMIT processedAmountChanged(this, amount);
        Q_EMIT processedSize(this, amount);
        if (m_total != 0) {
            setPercent(static_cast<unsigned long>(double(amount) * 100.0 / double(m_total)));
        }
    }
    void finish()
    {
        Q_EMIT finished(this);
        Q_EMIT result(this);
        deleteLater();
    }

Q_SIGNALS:
    void finished(QObject *job);
    void result(QObject *job);
    void totalAmountChanged(QObject *job, qulonglong amount);
    void processedAmountChanged(QObject *job, qulonglong amount);
    void totalSize(QObject *job, qulonglong amount);
    void processedSize(QObject *job, qulonglong amount);
    void percentChanged(QObject *job, unsigned long percent);

private:
    void setTotal(qulonglong total)
    {
        m_total = total;
        Q_EMIT totalAmountChanged(this, total);
        Q_EMIT totalSize(this, total);
    }
    void setPercent(unsigned long percent)
    {
        if (percent != m_percent) {
            m_percent = percent;
            Q_EMIT percentChanged(this, percent);
        }
    }
    qulonglong m_processed = 0;
    qulonglong m_total = 0;
    unsigned long m_percent = 0;
};

// Deletes what deleteLater() scheduled, then lets Qt drop the delivered
// entries from its posted-event list (a filtered send alone never compacts
// it, and the list would grow with every iteration).
void processDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents();
}

template<typename Job, typename Object>
void connectObserver(Job *job, qulonglong *sink)
{
    QObject::connect(job, &Job::percentChanged, job, [sink](Object *, unsigned long percent) {
        *sink += percent;
    });
    QObject::connect(job, &Job::result, job, [sink](Object *) {
        ++*sink;
    });
}

template<typename Job, typename SignalClass, typename Object>
void runLives(benchmark::State &state)
{
    qulonglong sink = 0;
    for (auto _ : state) {
        auto *job = new Job;
        connectObserver<SignalClass, Object>(job, &sink);
        job->start();
        for (int i = 1; i <= reports; ++i) {
            job->report(i);
        }
        job->finish();
        processDeferredDeletes();
    }
    benchmark::DoNotOptimize(sink);
}

void BM_JobLife(benchmark::State &state)
{
    runLives<LifeJob, ZJob, ZJob>(state);
}

void BM_BareObjectLife(benchmark::State &state)
{
    runLives<BareObject, BareObject, QObject>(state);
}

BENCHMARK(BM_JobLife);
BENCHMARK(BM_BareObjectLife);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    ZW6Bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double job = reporter.realTime("BM_JobLife");
    const double bare = reporter.realTime("BM_BareObjectLife");
    if (job > 0 && bare > 0) {
        std::printf("job life / bare object life: %.2fx (target: at most 2x)\n", job / bare);
    }
    benchmark::Shutdown();
    return 0;
}

#include "zjobbench.moc"
