// Byte sizes made readable by ZFormat, by Qt's QLocale and by GLib, on the
// same sizes in one run, in the binary (IEC) and the decimal (SI) units with
// one decimal. Prints the time of each per size and the ratios to ZFormat.

#include "zw6medianreporter.h"

#include <ZFormat>

#include <QtCore/qfile.h>
#include <QtCore/qlocale.h>
#include <QtCore/qtemporarydir.h>

#include <benchmark/benchmark.h>
#include <glib.h>

#include <cstdio>

namespace
{
// Sizes from bytes to exabytes, a few per magnitude.
const QList<qint64> &sizes()
{
    static const QList<qint64> list = [] {
        QList<qint64> values;
        qint64 size = 1;
        while (size < (Q_INT64_C(1) << 61)) {
            values << size << size * 3 << size * 7 + 11;
            size *= 17;
        }
        return values;
    }();
    return list;
}

template<typename Format>
void run(benchmark::State &state, Format format)
{
    const QList<qint64> &list = sizes();
    for (auto _ : state) {
        for (const qint64 size : list) {
            benchmark::DoNotOptimize(format(size));
        }
    }
    state.SetItemsProcessed(state.iterations() * list.size());
}

const QLocale english(QLocale::English, QLocale::UnitedStates);

// DefaultBinaryDialect reads the user's dialect from the settings file on
// every call.
void zformat(benchmark::State &state, ZFormat::BinaryUnitDialect dialect)
{
    const ZFormat format(english);
    run(state, [&](qint64 size) {
        return format.formatByteSize(double(size), 1, dialect);
    });
}

void qlocale(benchmark::State &state, QLocale::DataSizeFormats formats)
{
    run(state, [formats](qint64 size) {
        return english.formattedDataSize(size, 1, formats);
    });
}

void glib(benchmark::State &state, GFormatSizeFlags flags)
{
    run(state, [flags](qint64 size) {
        gchar *text = g_format_size_full(guint64(size), flags);
        const char first = text[0];
        g_free(text);
        return first;
    });
}

BENCHMARK_CAPTURE(zformat, iec, ZFormat::IECBinaryDialect);
BENCHMARK_CAPTURE(qlocale, iec, QLocale::DataSizeIecFormat);
BENCHMARK_CAPTURE(glib, iec, G_FORMAT_SIZE_IEC_UNITS);
BENCHMARK_CAPTURE(zformat, metric, ZFormat::MetricBinaryDialect);
BENCHMARK_CAPTURE(qlocale, metric, QLocale::DataSizeSIFormat);
BENCHMARK_CAPTURE(glib, metric, G_FORMAT_SIZE_DEFAULT);
BENCHMARK_CAPTURE(zformat, user, ZFormat::DefaultBinaryDialect);

// The median time per size of the benchmark @p name, in nanoseconds.
double nanosecondsPerSize(const ZW6Bench::MedianReporter &reporter, const char *name)
{
    return reporter.realSeconds(name) * 1e9 / double(sizes().size());
}

void printRatio(const ZW6Bench::MedianReporter &reporter, const char *peer, const char *ours)
{
    const double peerTime = nanosecondsPerSize(reporter, peer);
    const double ourTime = nanosecondsPerSize(reporter, ours);
    if (peerTime <= 0 || ourTime <= 0) {
        return;
    }
    std::printf("%-14s / %-14s = %.2f  (%.1f ns / %.1f ns per size)\n", ours, peer, ourTime / peerTime, ourTime,
                peerTime);
}
} // namespace

int main(int argc, char **argv)
{
    // The user's dialect comes from a settings file of this run.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(config.path()));
    QFile settings(config.filePath(QStringLiteral("zavoglobals")));
    if (!settings.open(QIODevice::WriteOnly) || settings.write("[Locale]\nBinaryUnitDialect=0\n") < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(settings.fileName()));
        return 1;
    }
    settings.close();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    ZW6Bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n%lld sizes per iteration; ratio = time of ZFormat / time of the peer (below 1: ZFormat faster)\n",
                static_cast<long long>(sizes().size()));
    printRatio(reporter, "qlocale/iec", "zformat/iec");
    printRatio(reporter, "glib/iec", "zformat/iec");
    printRatio(reporter, "qlocale/metric", "zformat/metric");
    printRatio(reporter, "glib/metric", "zformat/metric");
    printRatio(reporter, "zformat/iec", "zformat/user");
    return 0;
}
