// Job behaviour that needs a process of its own:
//   noapp     a job created and destroyed without an application object
//   quitlock  the application's event loop ends by itself once the last job
//             is gone, since every job holds the quit lock while it exists
#include <QCoreApplication>
#include <QTimer>

#include <ZJob>

#include <cstdio>
#include <cstring>

namespace
{
class DelayedJob : public ZJob
{
public:
    void start() override { QTimer::singleShot(20, this, &DelayedJob::emitResult); }
};
} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "noapp") == 0) {
        DelayedJob job;
        job.setAutoDelete(false);
        return job.isFinished() ? 1 : 0;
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
    std::fprintf(stderr, "usage: jobprocess noapp|quitlock\n");
    return 2;
}
