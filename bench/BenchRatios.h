#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

// Console output as usual, and the real time of each run kept so that the ratios that matter
// can be printed beside their targets at the end.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration && run.aggregate_name != "median")
                continue;
            m_seconds[run.run_name.function_name] = run.GetAdjustedRealTime();
            for (const auto &[name, counter] : run.counters)
                m_counters[run.run_name.function_name + "." + name] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints "name: ratio x baseline (target)"; returns false when the ratio misses it.
    bool printRatio(const std::string &name, const std::string &baseline, double target) const
    {
        const auto measured = m_seconds.find(name);
        const auto base = m_seconds.find(baseline);
        if (measured == m_seconds.end() || base == m_seconds.end())
            return true;  // filtered out
        return print(name, measured->second / base->second, baseline, target);
    }

    // Prints "name: ratio x what (target)" for a ratio that the benchmark measured itself.
    bool printCounter(const std::string &name, const std::string &counter, const std::string &what,
                      double target) const
    {
        const auto measured = m_counters.find(name + "." + counter);
        if (measured == m_counters.end())
            return true;  // filtered out
        return print(name, measured->second, what, target);
    }

private:
    static bool print(const std::string &name, double ratio, const std::string &what,
                      double target)
    {
        std::printf("%-44s %5.2f x %-28s (at most %.1f)%s\n", name.c_str(), ratio, what.c_str(),
                    target, ratio <= target ? "" : "  MISSED");
        return ratio <= target;
    }

    std::map<std::string, double> m_seconds;
    std::map<std::string, double> m_counters;
};
