#ifndef ZW6MEDIANREPORTER_H
#define ZW6MEDIANREPORTER_H

// The console reporter of the benchmark programs: prints the usual table and
// keeps, for every benchmark, the median of its repetitions (the one run
// when there are none), which the programs' summaries use. The median is
// the figure that a noisy shared machine disturbs least; the mean, and the
// last run or aggregate reported, are not.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace ZW6Bench
{
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred) {
                continue;
            }
            Figures &figures = m_figures[nameOf(run)];
            figures.unit = run.time_unit;
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") {
                    figures.medianReal = run.GetAdjustedRealTime();
                    figures.medianCpu = run.GetAdjustedCPUTime();
                    figures.hasMedian = true;
                }
                continue;
            }
            figures.real.push_back(run.GetAdjustedRealTime());
            figures.cpu.push_back(run.GetAdjustedCPUTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The median real time per iteration of @p name ("function/args"), in
    // the benchmark's time unit; 0 when it did not run.
    double realTime(const std::string &name) const
    {
        const auto it = m_figures.find(name);
        return it == m_figures.end() ? 0 : it->second.hasMedian ? it->second.medianReal : median(it->second.real);
    }

    double cpuTime(const std::string &name) const
    {
        const auto it = m_figures.find(name);
        return it == m_figures.end() ? 0 : it->second.hasMedian ? it->second.medianCpu : median(it->second.cpu);
    }

    // The median real time per iteration of @p name in seconds.
    double realSeconds(const std::string &name) const
    {
        const auto it = m_figures.find(name);
        return it == m_figures.end() ? 0 : realTime(name) / benchmark::GetTimeUnitMultiplier(it->second.unit);
    }

    // The names of the benchmarks that ran, in order.
    std::vector<std::string> names() const
    {
        std::vector<std::string> list;
        for (const auto &entry : m_figures) {
            list.push_back(entry.first);
        }
        return list;
    }

private:
    struct Figures {
        std::vector<double> real;
        std::vector<double> cpu;
        double medianReal = 0;
        double medianCpu = 0;
        bool hasMedian = false;
        benchmark::TimeUnit unit = benchmark::kNanosecond;
    };

    static std::string nameOf(const Run &run)
    {
        return run.run_name.args.empty() ? run.run_name.function_name
                                         : run.run_name.function_name + '/' + run.run_name.args;
    }

    static double median(std::vector<double> values)
    {
        if (values.empty()) {
            return 0;
        }
        const size_t middle = values.size() / 2;
        std::nth_element(values.begin(), values.begin() + middle, values.end());
        if (values.size() % 2) {
            return values[middle];
        }
        const double upper = values[middle];
        return (*std::max_element(values.begin(), values.begin() + middle) + upper) / 2;
    }

    std::map<std::string, Figures> m_figures;
};
} // namespace ZW6Bench

#endif
