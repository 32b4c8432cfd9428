// Job behaviour that needs a process of its own:
//   noapp     a job created and destroyed without an application object
//   execnoapp exec() without an application object refuses at once: the jobs
//             end killed, unstarted, with one warning in "zw.commons"
//   quitlock  the application's event loop ends by itself once the last job
//             is gone, since every job holds the quit lock while it exists
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTimer>

#include <ZJob>

#include <cstdio>
#include <cstring>

namespace
{
class DelayedJob : public ZJob
{
public:
    void start() override
    {
        started = true;
        QTimer::singleShot(20, this, &DelayedJob::emitResult);
    }
    bool started = false;
};

int warnings = 0;

void countWarnings(QtMsgType type, const QMessageLogContext &context, const QString &)
{
    if (type == QtWarningMsg && context.category && std::strcmp(context.category, "zw.commons") == 0) {
        ++warnings;
    }
}

int execWithoutApplication()
{
    qInstallMessageHandler(countWarnings);
    for (int i = 0; i < 2; ++i) {
        DelayedJob job;
        job.setAutoDelete(false);
        if (job.exec() || job.started || !job.isFinished() || job.error() != ZJob::JobErrorKilled) {
            std::printf("exec() #%d: started %d, finished %d, error %d\n", i + 1, job.started, job.isFinished(),
                        job.error());
            return 1;
        }
    }
    if (warnings != 1) {
        std::printf("%d warnings in zw.commons, expected 1\n", warnings);
        return 1;
    }
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "noapp") == 0) {
        DelayedJob job;
        job.setAutoDelete(false);
        return job.isFinished() ? 1 : 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "execnoapp") == 0) {
        return execWithoutApplication();
    }
    if (argc == 2 && std::strcmp(argv[1], "quitlock") == 0) {
        QCoreApplication app(argc, argv);
        auto *job = new DelayedJob;
        job->start();
        // Fails the run if the loop does not end through the released lock.
        QTimer::singleShot(10000, &app, [] {
            std::puts("the event loop did not end when the job was deleted");
            QCoreApplication::exit(1);
        });
        return app.exec();
    }
    std::fprintf(stderr, "usage: jobprocess noapp|execnoapp|quitlock\n");
    return 2;
}
