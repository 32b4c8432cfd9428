// The frame's helpers for system calls: retrying what a signal interrupted,
// owning file descriptors, and process-wide objects.

#include "zeintr.h"
#include "zfiledescriptor.h"
#include "zprocesswide.h"

#include <QtCore/qprocess.h>
#include <QtTest/QTest>

#include <fcntl.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
void onAlarm(int)
{
}

bool isOpen(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1;
}

struct Shared {
    int tag;
};
std::atomic<int> sharedMade{ 0 };
} // namespace

class ZSystemCallTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A read that a signal interrupts (the handler installed without
    // SA_RESTART) fails with EINTR on its own; through the helper it goes on
    // and returns the bytes written later.
    void readInterruptedBySignal()
    {
        int fds[2];
        QCOMPARE(::pipe(fds), 0);
        ZFileDescriptor readEnd(fds[0]);
        ZFileDescriptor writeEnd(fds[1]);

        struct sigaction action = {};
        action.sa_handler = onAlarm;
        sigemptyset(&action.sa_mask);
        struct sigaction previous = {};
        QCOMPARE(::sigaction(SIGALRM, &action, &previous), 0);
        // Signals every 20 ms until the writer has written, 300 ms in.
        itimerval timer = {};
        timer.it_value.tv_usec = 20000;
        timer.it_interval.tv_usec = 20000;
        QCOMPARE(::setitimer(ITIMER_REAL, &timer, nullptr), 0);
        ssize_t written = 0;
        std::thread writer([&writeEnd, &written] {
            ::usleep(300000);
            written = ::write(writeEnd.get(), "x", 1);
        });

        char byte = 0;
        const ssize_t got = zRetryOnEintr([&] { return ::read(readEnd.get(), &byte, 1); });
        const int readErrno = errno;
        writer.join();
        timer = {};
        ::setitimer(ITIMER_REAL, &timer, nullptr);
        ::sigaction(SIGALRM, &previous, nullptr);
        QCOMPARE(written, ssize_t(1));
        QVERIFY2(got == 1, qPrintable(QStringLiteral("read gave %1, errno %2").arg(got).arg(readErrno)));
        QCOMPARE(byte, 'x');
    }

    void codeRetriedOnlyForEintr_data()
    {
        QTest::addColumn<QList<int>>("results");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("calls");
        QTest::newRow("success at once") << QList<int>{ 0 } << 0 << 1;
        QTest::newRow("EINTR twice, then success") << QList<int>{ EINTR, EINTR, 0 } << 0 << 3;
        QTest::newRow("another error ends it") << QList<int>{ EINTR, EAGAIN, 0 } << int(EAGAIN) << 2;
    }
    void codeRetriedOnlyForEintr()
    {
        QFETCH(QList<int>, results);
        QFETCH(int, expected);
        QFETCH(int, calls);
        int made = 0;
        QCOMPARE(zRetryOnEintrCode([&] { return results.at(made++); }), expected);
        QCOMPARE(made, calls);
    }

    void descriptorOwnership()
    {
        int raw = -1;
        {
            ZFileDescriptor fd(::open("/dev/null", O_RDONLY | O_CLOEXEC));
            QVERIFY(fd.isValid());
            raw = fd.get();
            ZFileDescriptor moved(std::move(fd));
            QVERIFY(!fd.isValid());
            QCOMPARE(moved.get(), raw);
            QVERIFY(isOpen(raw));
        }
        QVERIFY2(!isOpen(raw), "the descriptor outlived its owner");

        ZFileDescriptor kept(::open("/dev/null", O_RDONLY | O_CLOEXEC));
        raw = kept.release();
        QVERIFY(!kept.isValid());
        QVERIFY(isOpen(raw));
        ZFileDescriptor again(raw);
        QVERIFY(again.close());
        QVERIFY(!isOpen(raw));
        QVERIFY(again.close());

        ZFileDescriptor assigned(::open("/dev/null", O_RDONLY | O_CLOEXEC));
        const int first = assigned.get();
        assigned = ZFileDescriptor(::open("/dev/null", O_RDONLY | O_CLOEXEC));
        QVERIFY2(!isOpen(first), "assignment did not close the descriptor it replaced");
        QVERIFY(assigned.isValid());
    }

    // Threads that ask at once wait for the one that makes the object; a
    // later caller with another way to make it gets the same object.
    void processWideObjectIsOnePerType()
    {
        QVERIFY(!ZProcessWide<Shared>::isAlive());
        std::vector<std::thread> threads;
        Shared *seen[8] = {};
        for (Shared *&slot : seen) {
            threads.emplace_back([&slot] {
                slot = ZProcessWide<Shared>::instance([] {
                    ++sharedMade;
                    // Long enough for the other threads to arrive meanwhile.
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    return new Shared{ 1 };
                });
            });
        }
        for (std::thread &thread : threads) {
            thread.join();
        }
        QCOMPARE(sharedMade.load(), 1);
        for (Shared *object : seen) {
            QCOMPARE(object, seen[0]);
        }
        Shared *other = ZProcessWide<Shared>::instance([] {
            ++sharedMade;
            return new Shared{ 2 };
        });
        QCOMPARE(other, seen[0]);
        QCOMPARE(other->tag, 1);
        QCOMPARE(sharedMade.load(), 1);
        QVERIFY(ZProcessWide<Shared>::isAlive());
    }

    // At exit the object is ended once, through the destroy function, and
    // a static destructor that runs after that finds null, not a new object.
    void processWideObjectIsNullAfterExit()
    {
        QProcess probe;
        probe.start(QStringLiteral(PROCESSWIDE_PROBE), {});
        QVERIFY2(probe.waitForFinished(), qPrintable(probe.errorString()));
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 0);
        QCOMPARE(probe.readAllStandardOutput(), QByteArray("made 1, ended 1, late null, alive no\n"));
    }
};

QTEST_GUILESS_MAIN(ZSystemCallTest)
#include "zsystemcalltest.moc"
