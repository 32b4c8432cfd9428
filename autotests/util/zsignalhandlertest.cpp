#include <ZSignalHandler>

#include <QtCore/qprocess.h>
#include <QtCore/qregularexpression.h>
#include <QtCore/qthread.h>
#include <QtTest/qsignalspy.h>
#include <QtTest/qtest.h>

#include <cerrno>
#include <csignal>
#include <memory>
#include <unistd.h>

namespace
{
QList<int> numbers(const QSignalSpy &spy)
{
    QList<int> list;
    for (const QList<QVariant> &arguments : spy) {
        list.append(arguments.at(0).toInt());
    }
    return list;
}

// Runs a shell script in another process, with this process's id as $0, and
// waits for it without turning the event loop.
bool runShell(const QString &script)
{
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), script, QString::number(QCoreApplication::applicationPid()) });
    return shell.waitForFinished(60000) && shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0;
}
} // namespace

class ZSignalHandlerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        ZSignalHandler *handler = ZSignalHandler::self();
        QCOMPARE(handler, ZSignalHandler::self());
        m_spy = std::make_unique<QSignalSpy>(handler, &ZSignalHandler::signalReceived);
        connect(handler, &ZSignalHandler::signalReceived, this, [this] {
            m_threads.append(QThread::currentThread());
        });
        handler->watchSignal(SIGUSR1);
        handler->watchSignal(SIGUSR2);
        handler->watchSignal(SIGUSR1);
        // Before any event loop has run.
        QCOMPARE(::raise(SIGUSR1), 0);
        QCOMPARE(m_spy->count(), 0);
    }

    void cleanup()
    {
        m_spy->clear();
        m_threads.clear();
    }

    // Raised in initTestCase(), reported once the event loop runs; watching
    // twice did not double it.
    void signalBeforeTheEventLoop()
    {
        QTRY_COMPARE(numbers(*m_spy), QList<int>{ SIGUSR1 });
        QTest::qWait(50);
        QCOMPARE(m_spy->count(), 1);
    }

    void raisedTwice()
    {
        QCOMPARE(::raise(SIGUSR1), 0);
        QCOMPARE(::raise(SIGUSR1), 0);
        QTRY_COMPARE(m_spy->count(), 2);
        QCOMPARE(numbers(*m_spy), (QList<int>{ SIGUSR1, SIGUSR1 }));
        QCOMPARE(m_threads, (QList<QThread *>{ thread(), thread() }));
    }

    void fromAnotherProcess()
    {
        QVERIFY(runShell(QStringLiteral("kill -USR1 $0 && kill -USR2 $0")));
        QTRY_COMPARE(m_spy->count(), 2);
        // The second may overtake the first inside the kernel, never lost.
        QList<int> got = numbers(*m_spy);
        std::sort(got.begin(), got.end());
        QCOMPARE(got, (QList<int>{ SIGUSR1, SIGUSR2 }));
    }

    // Thousands of signals while the event loop is busy: the handler never
    // blocks, the process survives, none is reported that was not sent, and
    // the last one arrives.
    void storm()
    {
        const int count = 5000;
        QVERIFY(runShell(QStringLiteral("i=0; while [ $i -lt %1 ]; do kill -USR1 $0 || exit 1; i=$((i+1)); done; "
                                        "kill -USR2 $0")
                             .arg(count)));
        QTRY_VERIFY_WITH_TIMEOUT(numbers(*m_spy).contains(SIGUSR2), 30000);
        QTest::qWait(100);
        const QList<int> got = numbers(*m_spy);
        QCOMPARE(got.count(SIGUSR2), qsizetype(1));
        QVERIFY(got.count(SIGUSR1) >= 1);
        QVERIFY(got.count(SIGUSR1) <= count);
        QCOMPARE(got.count(SIGUSR1) + got.count(SIGUSR2), got.size());

        // Delivery goes on after the storm.
        m_spy->clear();
        QVERIFY(runShell(QStringLiteral("kill -USR1 $0")));
        QTRY_COMPARE(numbers(*m_spy), QList<int>{ SIGUSR1 });
    }

    // A socket full of numbers makes the handler's write fail; the caller's
    // errno is untouched all the same, and the signal is still reported.
    void errnoSurvivesAFullSocket()
    {
        for (int i = 0; i < 20000; ++i) {
            errno = EDOM;
            QCOMPARE(::raise(i % 2 ? SIGUSR1 : SIGUSR2), 0);
            QCOMPARE(errno, EDOM);
        }
        QTRY_VERIFY_WITH_TIMEOUT(numbers(*m_spy).count(SIGUSR1) >= 1 && numbers(*m_spy).count(SIGUSR2) >= 1, 30000);
        QTest::qWait(100);
        const QList<int> got = numbers(*m_spy);
        QVERIFY(got.count(SIGUSR1) <= 10000 && got.count(SIGUSR2) <= 10000);
        QVERIFY2(got.size() < 20000, "the socket never filled; the test proves less than it should");
    }

    // Signals that cannot be caught, and fault signals, whose handler would
    // return to the faulting instruction, are refused with a warning and
    // keep their disposition (a sanitizer may have its own handler there).
    void refusedSignals_data()
    {
        QTest::addColumn<int>("signal");
        for (const auto &[name, number] : { std::pair{ "SIGKILL", SIGKILL }, std::pair{ "SIGSTOP", SIGSTOP },
                                            std::pair{ "SIGSEGV", SIGSEGV }, std::pair{ "SIGBUS", SIGBUS },
                                            std::pair{ "SIGFPE", SIGFPE }, std::pair{ "SIGILL", SIGILL },
                                            std::pair{ "SIGTRAP", SIGTRAP }, std::pair{ "SIGSYS", SIGSYS } }) {
            QTest::newRow(name) << number;
        }
    }

    void refusedSignals()
    {
        QFETCH(int, signal);
        struct sigaction before = {};
        QCOMPARE(::sigaction(signal, nullptr, &before), 0);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Couldn't watch signal %1 ").arg(signal)));
        ZSignalHandler::self()->watchSignal(signal);
        struct sigaction after = {};
        QCOMPARE(::sigaction(signal, nullptr, &after), 0);
        QCOMPARE(reinterpret_cast<void *>(after.sa_handler), reinterpret_cast<void *>(before.sa_handler));
    }

    void dispositionsAtExit()
    {
        QProcess probe;
        probe.start(QStringLiteral(SIGNALPROBE_PATH));
        QVERIFY(probe.waitForReadyRead(30000));
        QCOMPARE(probe.readLine(), QByteArray("ready\n"));
        QCOMPARE(::kill(pid_t(probe.processId()), SIGUSR1), 0);
        QVERIFY(probe.waitForFinished(30000));
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 0);
        QCOMPARE(probe.readAll(), QByteArray("got %1\n%1 default\n%2 default\n")
                                      .replace("%1", QByteArray::number(SIGUSR1))
                                      .replace("%2", QByteArray::number(SIGTERM)));
    }

    // Without a socket pair the handler warns, still installs the handler
    // for a watched signal, reports nothing, and neither writes to nor
    // closes descriptors it does not own.
    void withoutSocketPair()
    {
        QProcess probe;
        probe.start(QStringLiteral(SIGNALPROBE_PATH), { QStringLiteral("nosocket") });
        QVERIFY(probe.waitForFinished(30000));
        const QByteArray err = probe.readAllStandardError();
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 0);
        QCOMPARE(probe.readAllStandardOutput(), QByteArray("received 0\ndescriptors untouched\n"));
        QVERIFY2(err.contains("Couldn't create a socketpair"), err.constData());
    }

private:
    std::unique_ptr<QSignalSpy> m_spy;
    QList<QThread *> m_threads;
};

QTEST_GUILESS_MAIN(ZSignalHandlerTest)
#include "zsignalhandlertest.moc"
