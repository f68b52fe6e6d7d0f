#pragma once

#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

// Console output as usual, and the real time of each run kept so that the ratios that matter
// can be printed beside their targets at the end.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &Runs) override
    {
        for (const Run &run : Runs) {
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                m_seconds[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(Runs);
    }

    // Prints "name: ratio x baseline (target)"; returns false when the ratio misses it.
    bool PrintRatio(const std::string &Name, const std::string &Baseline, double Target) const
    {
        const auto measured = m_seconds.find(Name);
        const auto base = m_seconds.find(Baseline);
        if (measured == m_seconds.end() || base == m_seconds.end())
            return true;  // filtered out
        const double ratio = measured->second / base->second;
        std::printf("%-44s %5.2f x %-28s (at most %.1f)%s\n", Name.c_str(), ratio,
                    Baseline.c_str(), Target, ratio <= Target ? "" : "  MISSED");
        return ratio <= Target;
    }

private:
    std::map<std::string, double> m_seconds;
};
