// Ranks 100,000 file paths against each prefix of a typed word, as a filter
// box does on every key press, and compares with a plain case-insensitive
// subsequence scan, the least any fuzzy filter has to do, and with the same
// scan through the matcher's SSE2 prefilter.
//
// The candidates are the paths below /usr (an even sample of them when there
// are more), topped up with made-up paths when there are fewer. At the end the
// program prints, per key press, the time of a pass and per candidate, and the
// ratio of ZFuzzyMatcher::match() to the plain scan.

#include "zw6medianreporter.h"

#include <ZFuzzyMatcher>

#include <QtCore/qdiriterator.h>
#include <QtCore/qstringlist.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
constexpr int candidateCount = 100000;
const char typedWord[] = "qstringview";

QStringList makeCandidates()
{
    QStringList all;
    QDirIterator it(QStringLiteral("/usr"), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        all.append(it.next());
    }
    all.sort();
    QStringList candidates;
    candidates.reserve(candidateCount);
    if (all.size() >= candidateCount) {
        // Deep copies, made in list order, as a model that builds its list at
        // once holds them (the sorted originals lie all over the heap).
        for (qsizetype i = 0; i < candidateCount; ++i) {
            const QString &path = all.at(i * all.size() / candidateCount);
            candidates.append(QString(path.constData(), path.size()));
        }
        return candidates;
    }
    candidates = all;
    const QStringList dirs{ QStringLiteral("/usr/include/qt6/QtCore"), QStringLiteral("/home/user/src/project/lib"),
                            QStringLiteral("/usr/share/doc"), QStringLiteral("/opt/tools/bin") };
    const QStringList names{ QStringLiteral("stringView"), QStringLiteral("file_watcher"), QStringLiteral("Config"),
                             QStringLiteral("main"),       QStringLiteral("qstring"),      QStringLiteral("README") };
    const QStringList suffixes{ QStringLiteral(".h"), QStringLiteral(".cpp"), QStringLiteral(".txt"), QString() };
    for (qsizetype i = 0; candidates.size() < candidateCount; ++i) {
        candidates.append(dirs.at(i % dirs.size()) + QLatin1Char('/') + names.at((i / 4) % names.size())
                          + QString::number(i) + suffixes.at((i / 24) % suffixes.size()));
    }
    return candidates;
}

const QStringList &candidates()
{
    static const QStringList list = makeCandidates();
    return list;
}

QString prefix(int length)
{
    return QString::fromLatin1(typedWord, length);
}

// ASCII without the Unicode tables, as any careful scan does it.
inline QChar fold(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80) {
        return QChar(char16_t(u >= 'A' && u <= 'Z' ? u + 32 : u));
    }
    return c.toCaseFolded();
}

// The floor: one scan of the candidate, both sides case-folded.
bool plainSubsequence(QStringView foldedPattern, QStringView str)
{
    qsizetype p = 0;
    for (const QChar c : str) {
        if (fold(c) == foldedPattern.at(p) && ++p == foldedPattern.size()) {
            return true;
        }
    }
    return false;
}

// One pass of @p matches over all candidates per iteration.
template<typename Matches>
void pass(benchmark::State &state, Matches matches)
{
    const QStringList &list = candidates();
    qint64 matched = 0;
    for (auto _ : state) {
        matched = 0;
        for (const QString &candidate : list) {
            matched += matches(candidate);
        }
        benchmark::DoNotOptimize(matched);
    }
    state.counters["matched"] = double(matched);
    state.counters["per_candidate"] = benchmark::Counter(
        double(list.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void fuzzyPass(benchmark::State &state)
{
    const QString pattern = prefix(int(state.range(0)));
    pass(state, [&](const QString &candidate) {
        const ZFuzzyMatcher::Result result = ZFuzzyMatcher::match(pattern, candidate);
        benchmark::DoNotOptimize(result.score);
        return result.matched;
    });
}

void floorPass(benchmark::State &state)
{
    const QString pattern = prefix(int(state.range(0))).toCaseFolded();
    pass(state, [&](const QString &candidate) {
        return plainSubsequence(pattern, candidate);
    });
}

// The floor with the matcher's own prefilter: ZFuzzyMatcher::matchSimple(),
// the SSE2 subsequence test that match() runs first, so that the ratio to
// it tells how far the scoring is from the cheapest possible pass.
void prefilterPass(benchmark::State &state)
{
    const QString pattern = prefix(int(state.range(0)));
    pass(state, [&](const QString &candidate) {
        return ZFuzzyMatcher::matchSimple(pattern, candidate);
    });
}

// Prints the usual table, then per key press the medians of the passes and
// the ratios of the fuzzy pass to the two floors.
class RatioReporter : public ZW6Bench::MedianReporter
{
public:
    void Finalize() override
    {
        MedianReporter::Finalize();
        std::printf("\n%-12s %6s %14s %16s %14s %8s %16s %8s\n", "pattern", "keys", "match ms/pass", "match ns/cand",
                    "floor ms/pass", "ratio", "prefilter ms/pass", "ratio");
        double fuzzyTotal = 0;
        double floorTotal = 0;
        double prefilterTotal = 0;
        int rows = 0;
        for (int keys = 1; keys <= int(sizeof(typedWord) - 1); ++keys) {
            const std::string arg = '/' + std::to_string(keys);
            const double fuzzy = realSeconds("fuzzyPass" + arg);
            const double floor = realSeconds("floorPass" + arg);
            const double prefilter = realSeconds("prefilterPass" + arg);
            if (fuzzy <= 0 || floor <= 0 || prefilter <= 0) {
                continue;
            }
            fuzzyTotal += fuzzy;
            floorTotal += floor;
            prefilterTotal += prefilter;
            ++rows;
            std::printf("%-12s %6d %14.3f %16.1f %14.3f %8.2f %16.3f %8.2f\n", prefix(keys).toLatin1().constData(),
                        keys, fuzzy * 1e3, fuzzy * 1e9 / candidateCount, floor * 1e3, fuzzy / floor, prefilter * 1e3,
                        fuzzy / prefilter);
        }
        if (rows > 0) {
            std::printf("%-12s %6s %14.3f %16.1f %14.3f %8.2f %16.3f %8.2f\n", "all keys", "", fuzzyTotal * 1e3 / rows,
                        fuzzyTotal * 1e9 / candidateCount / rows, floorTotal * 1e3 / rows, fuzzyTotal / floorTotal,
                        prefilterTotal * 1e3 / rows, fuzzyTotal / prefilterTotal);
        }
    }
};
} // namespace

BENCHMARK(fuzzyPass)->DenseRange(1, int(sizeof(typedWord) - 1))->Unit(benchmark::kMillisecond);
BENCHMARK(floorPass)->DenseRange(1, int(sizeof(typedWord) - 1))->Unit(benchmark::kMillisecond);
BENCHMARK(prefilterPass)->DenseRange(1, int(sizeof(typedWord) - 1))->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    std::printf("%lld candidates, typed word \"%s\"\n", static_cast<long long>(candidates().size()), typedWord);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
