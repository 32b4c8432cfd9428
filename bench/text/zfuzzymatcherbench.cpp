// Ranks 100,000 file paths against each prefix of a typed word, as a filter
// box does on every key press, and compares with a plain case-insensitive
// subsequence scan, the least any fuzzy filter has to do.
//
// The candidates are the paths below /usr (an even sample of them when there
// are more), topped up with made-up paths when there are fewer. At the end the
// program prints, per key press, the time of a pass and per candidate, and the
// ratio of ZFuzzyMatcher::match() to the plain scan.

#include <ZFuzzyMatcher>

#include <QtCore/qdiriterator.h>
#include <QtCore/qstringlist.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>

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

void fuzzyPass(benchmark::State &state)
{
    const QString pattern = prefix(int(state.range(0)));
    const QStringList &list = candidates();
    qint64 matched = 0;
    for (auto _ : state) {
        matched = 0;
        for (const QString &candidate : list) {
            const ZFuzzyMatcher::Result result = ZFuzzyMatcher::match(pattern, candidate);
            benchmark::DoNotOptimize(result.score);
            matched += result.matched;
        }
    }
    state.counters["matched"] = double(matched);
    state.counters["per_candidate"] = benchmark::Counter(
        double(list.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void floorPass(benchmark::State &state)
{
    const QString pattern = prefix(int(state.range(0))).toCaseFolded();
    const QStringList &list = candidates();
    qint64 matched = 0;
    for (auto _ : state) {
        matched = 0;
        for (const QString &candidate : list) {
            matched += plainSubsequence(pattern, candidate);
        }
        benchmark::DoNotOptimize(matched);
    }
    state.counters["matched"] = double(matched);
    state.counters["per_candidate"] = benchmark::Counter(
        double(list.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Prints the usual table, then the fuzzy/floor ratio per key press.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) {
                continue;
            }
            const std::string name = run.benchmark_name();
            const auto slash = name.find('/');
            const std::string kind = name.substr(0, slash);
            const int keys = std::stoi(name.substr(slash + 1));
            const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            (kind == "fuzzyPass" ? m_fuzzy : m_floor)[keys] = seconds;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-12s %6s %14s %16s %14s %8s\n", "pattern", "keys", "match ms/pass", "match ns/cand",
                    "floor ms/pass", "ratio");
        double fuzzyTotal = 0;
        double floorTotal = 0;
        for (const auto &[keys, fuzzy] : m_fuzzy) {
            const auto floor = m_floor.find(keys);
            if (floor == m_floor.end()) {
                continue;
            }
            fuzzyTotal += fuzzy;
            floorTotal += floor->second;
            std::printf("%-12s %6d %14.3f %16.1f %14.3f %8.2f\n", prefix(keys).toLatin1().constData(), keys,
                        fuzzy * 1e3, fuzzy * 1e9 / candidateCount, floor->second * 1e3, fuzzy / floor->second);
        }
        if (floorTotal > 0) {
            std::printf("%-12s %6s %14.3f %16.1f %14.3f %8.2f\n", "all keys", "", fuzzyTotal * 1e3 / m_fuzzy.size(),
                        fuzzyTotal * 1e9 / candidateCount / m_fuzzy.size(), floorTotal * 1e3 / m_fuzzy.size(),
                        fuzzyTotal / floorTotal);
        }
    }

private:
    std::map<int, double> m_fuzzy;
    std::map<int, double> m_floor;
};
} // namespace

BENCHMARK(fuzzyPass)->DenseRange(1, int(sizeof(typedWord) - 1))->Unit(benchmark::kMillisecond);
BENCHMARK(floorPass)->DenseRange(1, int(sizeof(typedWord) - 1))->Unit(benchmark::kMillisecond);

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
