// Job behaviour that needs a process of its own:
//   noapp     a job created and destroyed without an application object
//   execnoapp exec() without an application object refuses at once: the jobs
//             end killed, unstarted, with one warning in "zw.commons"
//   quitlock  the application's event loop ends by itself once the last job
//             is gone, since every job holds the quit lock while it exists
//   execthenwait HOW
//             a job runs with exec() in main(), then the application waits
//             for an event with exec(); prints "event" when the event came,
//             "quit" when exec() returned before it. HOW is one of
//               plain     nothing else
//               disabled  the quit lock disabled after the job
//               locker    main() holds a quit lock of its own
//               deleted   no auto-deletion; main() deletes the job
//               qtonly    no job: a QObject holding a QEventLoopLocker is
//                         deleted later from a local event loop, as exec()
//                         does with an auto-deleting job
#include <QCoreApplication>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTimer>

#include <ZJob>

#include <cstdio>
#include <cstring>
#include <optional>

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

class LockHolder : public QObject
{
public:
    QEventLoopLocker locker;
};

int execThenWait(int argc, char **argv, const char *how)
{
    QCoreApplication app(argc, argv);
    std::optional<QEventLoopLocker> ownLocker;
    if (std::strcmp(how, "qtonly") == 0) {
        auto *holder = new LockHolder;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, [holder, &loop] {
            holder->deleteLater();
            loop.quit();
        });
        loop.exec();
    } else {
        auto *job = new DelayedJob;
        const bool deleted = std::strcmp(how, "deleted") == 0;
        if (deleted) {
            job->setAutoDelete(false);
        }
        if (!job->exec()) {
            std::puts("the job failed");
            return 1;
        }
        if (deleted) {
            delete job;
        } else if (std::strcmp(how, "disabled") == 0) {
            QCoreApplication::setQuitLockEnabled(false);
        } else if (std::strcmp(how, "locker") == 0) {
            ownLocker.emplace();
        } else if (std::strcmp(how, "plain") != 0) {
            std::fprintf(stderr, "unknown way: %s\n", how);
            return 2;
        }
    }
    bool eventCame = false;
    QTimer::singleShot(200, &app, [&eventCame] {
        eventCame = true;
        QCoreApplication::exit(0);
    });
    const int code = app.exec();
    std::puts(eventCame ? "event" : "quit");
    return code;
}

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
    if (argc == 3 && std::strcmp(argv[1], "execthenwait") == 0) {
        return execThenWait(argc, argv, argv[2]);
    }
    std::fprintf(stderr, "usage: jobprocess noapp|execnoapp|quitlock|execthenwait HOW\n");
    return 2;
}
