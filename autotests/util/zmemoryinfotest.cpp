/*
 * Checks the figures ZMemoryInfo takes from /proc/meminfo, with made-up contents and with the
 * machine's own file. For made-up contents, readThroughProbe() writes each to a numbered file,
 * runs a separate probe program over them and turns the lines it prints into Readings, which are
 * compared with figures worked out by hand. Results are in bytes while the files are in kB, hence
 * the factor 1024 in the table. A test that uses the probe must look at the skip reason before the
 * readings, because a skip also returns an empty list. The last two tests read the real file in
 * this process.
 */
#include <ZMemoryInfo>

#include <QtCore/qprocess.h>
#include <QtCore/qtemporarydir.h>
#include <QtTest/qtest.h>

#include <algorithm>

namespace
{
// A /proc/meminfo as the kernel writes it, with the figures in kB given.
QByteArray meminfo(quint64 total, quint64 free, quint64 available, quint64 buffers, quint64 cached,
                   quint64 swapTotal, quint64 swapFree, quint64 shmem, quint64 reclaimable)
{
    // Each arg() fills the lowest-numbered marker left, so the calls must follow the order %1 to
    // %9. Some fixed lines are near misses of wanted keys: a search that took "SwapCached:" for
    // "Cached:" would give 777.
    return QStringLiteral("MemTotal:       %1 kB\nMemFree:        %2 kB\nMemAvailable:   %3 kB\n"
                          "Buffers:        %4 kB\nCached:         %5 kB\nSwapCached:     777 kB\n"
                          "Active:         1 kB\nSwapTotal:      %6 kB\nSwapFree:       %7 kB\n"
                          "Shmem:          %8 kB\nShmemHugePages: 999 kB\nKReclaimable:   1 kB\n"
                          "Slab:           1 kB\nSReclaimable:   %9 kB\nSUnreclaim:     1 kB\n")
        .arg(total).arg(free).arg(available).arg(buffers).arg(cached).arg(swapTotal).arg(swapFree).arg(shmem)
        .arg(reclaimable)
        .toLatin1();
}

// One line of the probe's output: eight figures and a flag.
struct Reading {
    QList<quint64> figures; // null, total, available, free, swap total, swap free, cached, buffers
    bool equalToPrevious = false;
};

// What ZMemoryInfo reads from each file when it stands at /proc/meminfo.
QList<Reading> readThroughProbe(const QList<QByteArray> &contents, QString *skipReason, QString *errors = nullptr)
{
    // Removed with its files when the function returns, so the probe has to be finished by then.
    // *skipReason is set only when namespaces are missing; after another early return it stays
    // empty like the list, and the caller's check of the count fails.
    QTemporaryDir dir;
    QStringList paths;
    for (const QByteArray &content : contents) {
        // The size before the append serves as the name, giving "0", "1" and so on. The QFile goes
        // out of scope at the end of each round, which flushes it before the probe starts.
        const QString path = dir.filePath(QString::number(paths.size()));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
            return {};
        }
        paths.append(path);
    }
    QProcess probe;
    probe.start(QStringLiteral(MEMINFOPROBE_PATH), paths);
    if (!probe.waitForFinished(60000)) {
        return {};
    }
    // Taken before the exit code is looked at, so the caller has the text even on a skip.
    if (errors) {
        *errors = QString::fromLocal8Bit(probe.readAllStandardError());
    }
    if (probe.exitCode() == 77) {
        *skipReason = QStringLiteral("no private mount namespace here");
        return {};
    }
    QList<Reading> readings;
    const QList<QByteArray> lines = probe.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> words = line.split(' ');
        // Eight figures and the flag make nine words. The empty piece after the last newline is
        // dropped here.
        if (words.size() != 9) {
            continue;
        }
        Reading reading;
        for (int i = 0; i < 8; ++i) {
            reading.figures.append(words.at(i).toULongLong());
        }
        // The first reading has none before it, so equality() looks at this flag from index 1 on.
        reading.equalToPrevious = words.at(8) == "1";
        readings.append(reading);
    }
    return readings;
}

// The rows of "free -b -w": total, used, free, shared, buffers, cache, available; then swap.
QList<quint64> freeRow(const QByteArray &output, const QByteArray &label)
{
    const QList<QByteArray> lines = output.split('\n');
    for (const QByteArray &line : lines) {
        // simplified() reduces the padding between columns to one space, so word 0 is the label
        // and the numbers follow in column order. A label that is not found gives an empty list,
        // which the caller's size checks catch.
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.value(0) == label) {
            QList<quint64> numbers;
            for (qsizetype i = 1; i < words.size(); ++i) {
                numbers.append(words.at(i).toULongLong());
            }
            return numbers;
        }
    }
    return {};
}
} // namespace

class ZMemoryInfoTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void files_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QList<quint64>>("figures");
        const quint64 k = 1024;
        const QList<quint64> nothing(8, 0);
        // auto drops the const of nothing. A failed reading is the flag 1 and seven zeros: no
        // figure of a partly usable file may show through.
        auto null = nothing;
        null[0] = 1;

        // 16318360 kB times 1024 is 16710000640 bytes. The cached figure is Cached plus
        // SReclaimable less Shmem: 400 + 60 - 20 = 440 kB.
        QTest::newRow("typical") << meminfo(16318360, 1000, 2000, 30, 400, 5000, 4000, 20, 60)
                                 << QList<quint64>{ 0, 16710000640ull, 2000 * k, 1000 * k, 5000 * k, 4000 * k, 440 * k, 30 * k };
        // With MemAvailable at 0, the free memory of 1000 kB is expected in its place.
        QTest::newRow("MemAvailable 0") << meminfo(8000, 1000, 0, 30, 400, 0, 0, 20, 60)
                                        << QList<quint64>{ 0, 8000 * k, 1000 * k, 1000 * k, 0, 0, 440 * k, 30 * k };
        // Available memory is capped at the total: 9000 kB becomes 8000 kB.
        QTest::newRow("MemAvailable above MemTotal") << meminfo(8000, 1000, 9000, 30, 400, 0, 0, 20, 60)
                                                     << QList<quint64>{ 0, 8000 * k, 8000 * k, 1000 * k, 0, 0, 440 * k, 30 * k };
        // 400 + 60 - 900 would wrap around in unsigned arithmetic; 0 is expected instead.
        QTest::newRow("more shared memory than caches") << meminfo(8000, 1000, 2000, 30, 400, 0, 0, 900, 60)
                                                        << QList<quint64>{ 0, 8000 * k, 2000 * k, 1000 * k, 0, 0, 0, 30 * k };
        // Renaming the key makes it absent, and one absent key makes the whole reading null.
        QByteArray noReclaimable = meminfo(8000, 1000, 2000, 30, 400, 0, 0, 20, 60);
        noReclaimable.replace("SReclaimable:", "SRecl:");
        QTest::newRow("no SReclaimable") << noReclaimable << null;
        QByteArray badNumber = meminfo(8000, 1000, 2000, 30, 400, 0, 0, 20, 60);
        badNumber.replace("MemFree:        1000 kB", "MemFree:        1x00 kB");
        QTest::newRow("not a number") << badNumber << null;
        // 18014398509481984 is 2^54; times 1024 that is 2^64, one more than a quint64 holds.
        QTest::newRow("too large for bytes")
            << meminfo(18014398509481984ull, 1000, 2000, 30, 400, 0, 0, 20, 60) << null;
        // Each figure fits in bytes, their sum does not.
        QTest::newRow("Cached and SReclaimable too large together")
            << meminfo(8000, 1000, 2000, 30, 9007199254740992ull, 0, 0, 0, 9007199254740993ull) << null;
        // 2^53 + (2^53 - 1) = 2^54 - 1 kB is the largest sum that still fits in bytes. Less 20 kB
        // of shared memory it gives 2^64 - 21 * 1024 = 18446744073709530112.
        QTest::newRow("Cached and SReclaimable at the limit together")
            << meminfo(8000, 1000, 2000, 30, 9007199254740992ull, 0, 0, 20, 9007199254740991ull)
            << QList<quint64>{ 0, 8000 * k, 2000 * k, 1000 * k, 0, 0, 18446744073709530112ull, 30 * k };
        QTest::newRow("empty") << QByteArray() << null;
        // Keys out of the expected order are found in a second search.
        QTest::newRow("other order")
            << QByteArray("MemFree: 1000 kB\nMemTotal: 8000 kB\nBuffers: 30 kB\nMemAvailable: 2000 kB\nCached: 400 kB\n"
                          "SwapTotal: 0 kB\nSwapFree: 0 kB\nShmem: 20 kB\nSReclaimable: 60 kB\n")
            << QList<quint64>{ 0, 8000 * k, 2000 * k, 1000 * k, 0, 0, 440 * k, 30 * k };
        // "Cached:" is a key of its own, not the end of "SwapCached:".
        QTest::newRow("SwapCached first")
            << QByteArray("SwapCached: 777 kB\nMemTotal: 8000 kB\nMemFree: 1000 kB\nMemAvailable: 2000 kB\n"
                          "Buffers: 30 kB\nCached: 400 kB\nSwapTotal: 0 kB\nSwapFree: 0 kB\nShmem: 20 kB\n"
                          "SReclaimable: 60 kB\n")
            << QList<quint64>{ 0, 8000 * k, 2000 * k, 1000 * k, 0, 0, 440 * k, 30 * k };
    }

    void files()
    {
        QFETCH(QByteArray, content);
        QFETCH(QList<quint64>, figures);
        QString skip;
        const QList<Reading> readings = readThroughProbe({ content }, &skip);
        if (!skip.isEmpty()) {
            QSKIP(qPrintable(skip));
        }
        QCOMPARE(readings.size(), qsizetype(1));
        QCOMPARE(readings.at(0).figures, figures);
    }

    void orderWarning()
    {
        QString skip;
        QString errors;
        const QList<Reading> readings = readThroughProbe(
            { QByteArray("MemFree: 1000 kB\nMemTotal: 8000 kB\nMemAvailable: 2000 kB\nBuffers: 30 kB\nCached: 400 kB\n"
                         "SwapTotal: 0 kB\nSwapFree: 0 kB\nShmem: 20 kB\nSReclaimable: 60 kB\n") },
            &skip, &errors);
        if (!skip.isEmpty()) {
            QSKIP(qPrintable(skip));
        }
        QCOMPARE(readings.size(), qsizetype(1));
        QVERIFY2(errors.contains(QLatin1String("ZMemoryInfo: extractBytes: wrong order when extracting \"MemFree:\"")),
                 qPrintable(errors));
        // One key is out of place, so one warning is expected; more would mean that the search for
        // the keys after it had lost its place.
        QCOMPARE(errors.count(QLatin1String("wrong order")), qsizetype(1));
    }

    void equality()
    {
        // The same file twice, then, with the same file between, each of the
        // seven figures changed on its own.
        const QList<quint64> base{ 8000, 1000, 2000, 30, 400, 0, 0, 20, 60 };
        const auto file = [](const QList<quint64> &f) {
            return meminfo(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8]);
        };
        QList<QByteArray> files{ file(base), file(base) };
        // Indexes 0 to 6 are MemTotal to SwapFree, in the order of meminfo()'s parameters. Shmem
        // and SReclaimable, which go into the cached figure, stay as they are.
        for (const int changed : { 0, 1, 2, 3, 4, 5, 6 }) {
            QList<quint64> other = base;
            ++other[changed];
            // In the first round the second base file already is the neighbour; later a fresh one
            // goes between, so that neighbours differ in one figure. That makes 2 + 7 + 6 = 15
            // files.
            if (files.size() > 2) {
                files.append(file(base));
            }
            files.append(file(other));
        }
        QString skip;
        const QList<Reading> readings = readThroughProbe(files, &skip);
        if (!skip.isEmpty()) {
            QSKIP(qPrintable(skip));
        }
        QCOMPARE(readings.size(), files.size());
        QVERIFY(readings.at(1).equalToPrevious);
        for (qsizetype i = 2; i < readings.size(); ++i) {
            QVERIFY2(!readings.at(i).equalToPrevious, qPrintable(QString::number(i)));
        }
    }

    void values()
    {
        const ZMemoryInfo info;
        // A copy that read the file again could differ from info, as free memory changes from
        // moment to moment.
        ZMemoryInfo copy = info;
        QVERIFY(copy == info);
        QVERIFY(!(copy != info));
        QCOMPARE(copy.totalPhysical(), info.totalPhysical());
        ZMemoryInfo moved = std::move(copy);
        QVERIFY(moved == info);
    }

    // The real file, against free, which reads it a moment later: each
    // figure of free lies between two readings of ours, give or take what
    // changes in that moment on a busy machine.
    void againstFree()
    {
        const ZMemoryInfo before;
        QProcess free;
        free.start(QStringLiteral("free"), { QStringLiteral("-b"), QStringLiteral("-w") });
        QVERIFY(free.waitForFinished(30000));
        const ZMemoryInfo after;
        QVERIFY(!before.isNull());
        const QByteArray output = free.readAllStandardOutput();
        const QList<quint64> mem = freeRow(output, "Mem:");
        const QList<quint64> swap = freeRow(output, "Swap:");
        // Checked before the lists are indexed. Without -w, free merges buffers and cache into one
        // column and gives six numbers.
        QCOMPARE(mem.size(), qsizetype(7));
        QCOMPARE(swap.size(), qsizetype(3));

        // The totals do not move with the load, so they have to match to the byte.
        QCOMPARE(before.totalPhysical(), mem.at(0));
        QCOMPARE(before.totalSwapFile(), swap.at(0));
        constexpr quint64 slack = 64ull << 20;
        const auto near = [](quint64 value, quint64 a, quint64 b) {
            // The slack is added to one side or the other, not subtracted, because a quint64 would
            // wrap below zero for figures under 64 MiB, such as an empty swap. With readings of
            // 1000 and 990 MiB, values from 926 to 1064 MiB pass.
            return value + slack >= std::min(a, b) && value <= std::max(a, b) + slack;
        };
        QVERIFY(near(mem.at(2), before.freePhysical(), after.freePhysical()));
        QVERIFY(near(mem.at(6), before.availablePhysical(), after.availablePhysical()));
        QVERIFY(near(mem.at(4), before.buffers(), after.buffers()));
        // free's cache column still holds the shared memory that cached() leaves out.
        QVERIFY(near(mem.at(5), before.cached() + mem.at(3), after.cached() + mem.at(3)));
        QVERIFY(near(swap.at(2), before.freeSwapFile(), after.freeSwapFile()));
    }
};

// Gives the test a QCoreApplication, so it runs without a display. The include after it is needed
// because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(ZMemoryInfoTest)
#include "zmemoryinfotest.moc"
