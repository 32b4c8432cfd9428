// A job that reports its progress, and a tracker that follows it.
//
// CopyJob pretends to copy a few files, one per turn of the event loop, and
// reports how many files and bytes it has done; ConsoleTracker prints what
// any job it follows reports. Run it with no arguments.
#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

#include <ZJob>
#include <ZJobTrackerInterface>

#include <cstdio>

class CopyJob : public ZJob
{
    Q_OBJECT
public:
    explicit CopyJob(const QStringList &files, QObject *parent = nullptr)
        : ZJob(parent)
        , m_files(files)
    {
        setCapabilities(Killable);
    }

    void start() override
    {
        // start() returns at once; the files are copied from the event loop,
        // one a turn, so the application stays responsive meanwhile.
        setTotalAmount(Files, m_files.size());
        setTotalAmount(Bytes, m_files.size() * BytesPerFile);
        Q_EMIT description(this, QStringLiteral("Copying"), {QStringLiteral("Destination"), QStringLiteral("/backup")});
        QTimer::singleShot(0, this, &CopyJob::copyNext);
    }

protected:
    bool doKill() override
    {
        m_killed = true;
        return true;
    }

private:
    static constexpr qulonglong BytesPerFile = 4096;

    void copyNext()
    {
        if (m_killed) {
            return;
        }
        if (m_done == m_files.size()) {
            emitResult(); // error() stays 0: success
            return;
        }
        Q_EMIT infoMessage(this, QStringLiteral("copying %1").arg(m_files.at(m_done)));
        ++m_done;
        setProcessedAmount(Files, m_done);
        // Bytes is the progress unit: this also updates percent().
        setProcessedAmount(Bytes, m_done * BytesPerFile);
        QTimer::singleShot(0, this, &CopyJob::copyNext);
    }

    const QStringList m_files;
    qsizetype m_done = 0;
    bool m_killed = false;
};

// A tracker overrides the slots for what it wants to show.
class ConsoleTracker : public ZJobTrackerInterface
{
    Q_OBJECT
public:
    using ZJobTrackerInterface::ZJobTrackerInterface;

    void unregisterJob(ZJob *job) override
    {
        // Called when a job finishes, before it goes away.
        std::printf("finished: %s\n", job->error() == 0 ? "ok" : qPrintable(job->errorString()));
        ZJobTrackerInterface::unregisterJob(job);
    }

protected:
    void description(ZJob *, const QString &title, const std::pair<QString, QString> &field1,
                     const std::pair<QString, QString> &) override
    {
        std::printf("%s (%s: %s)\n", qPrintable(title), qPrintable(field1.first), qPrintable(field1.second));
    }

    void infoMessage(ZJob *, const QString &message) override
    {
        std::printf("  %s\n", qPrintable(message));
    }

    void processedAmount(ZJob *job, ZJob::Unit unit, qulonglong amount) override
    {
        if (unit == ZJob::Files) {
            std::printf("  %llu of %llu files\n", amount, job->totalAmount(ZJob::Files));
        }
    }

    void percent(ZJob *, unsigned long percent) override
    {
        std::printf("  %lu%%\n", percent);
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

    ConsoleTracker tracker;
    auto *job = new CopyJob({QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt"),
                             QStringLiteral("d.txt")});
    tracker.registerJob(job);

    // result() comes once, after finished(); the job then deletes itself.
    QObject::connect(job, &ZJob::result, &app,
                     [](ZJob *finishedJob) { QCoreApplication::exit(finishedJob->error() == 0 ? 0 : 1); });
    job->start();
    return app.exec();
}

#include "jobprogress.moc"
