/*
 * Notes times by full benchmark name as the runs are reported, then divides the first of each pair
 * by the second. The maps fill only in ReportRuns, so printRatios gives nothing until the
 * benchmarks have run through this reporter.
 */
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The console report plus, at the end, the time ratios of chosen pairs of benchmarks
// (full names, e.g. "BM_Read<LayerDatabase>/iterations:5/real_time").
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<std::pair<std::string, std::string>> pairs)
        : ConsoleReporter(OO_None), m_pairs(std::move(pairs))
    {
    }
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const auto &run : runs)
            if (run.run_type == Run::RT_Iteration) {
                // A later run of the same name replaces the earlier one. The time is in the run's
                // own unit, so both of a pair need the same unit.
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
                if (const auto cpu = run.counters.find("cpu_ms"); cpu != run.counters.end())
                    m_cpu[run.benchmark_name()] = cpu->second.value;
            }
        // The base class still prints the usual table.
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios() const
    {
        for (const auto &[first, second] : m_pairs) {
            const auto a = m_times.find(first), b = m_times.find(second);
            // A pair with a name that did not run, or a zero divisor, is left out silently; 30
            // against 20 prints 1.50.
            if (a != m_times.end() && b != m_times.end() && b->second > 0)
                std::printf("%s / %s = %.2f\n", first.c_str(), second.c_str(), a->second / b->second);
            // Where both report the process CPU time (counter "cpu_ms"), its ratio too.
            const auto c = m_cpu.find(first), d = m_cpu.find(second);
            if (c != m_cpu.end() && d != m_cpu.end() && d->second > 0)
                std::printf("  CPU time: %.2f\n", c->second / d->second);
        }
        std::fflush(stdout);
    }

private:
    std::vector<std::pair<std::string, std::string>> m_pairs;
    std::map<std::string, double> m_times;
    std::map<std::string, double> m_cpu;
};
