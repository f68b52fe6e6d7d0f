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
    void ReportRuns(const std::vector<Run> &Runs) override
    {
        for (const Run &run : Runs) {
            if (run.run_type != Run::RT_Iteration && run.aggregate_name != "median")
                continue;
            m_seconds[run.run_name.function_name] = run.GetAdjustedRealTime();
            for (const auto &[name, counter] : run.counters)
                m_counters[run.run_name.function_name + "." + name] = counter.value;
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
        return Print(Name, measured->second / base->second, Baseline, Target);
    }

    // Prints "name: ratio x what (target)" for a ratio that the benchmark measured itself.
    bool PrintCounter(const std::string &Name, const std::string &Counter, const std::string &What,
                      double Target) const
    {
        const auto measured = m_counters.find(Name + "." + Counter);
        if (measured == m_counters.end())
            return true;  // filtered out
        return Print(Name, measured->second, What, Target);
    }

private:
    static bool Print(const std::string &Name, double Ratio, const std::string &What,
                      double Target)
    {
        std::printf("%-44s %5.2f x %-28s (at most %.1f)%s\n", Name.c_str(), Ratio, What.c_str(),
                    Target, Ratio <= Target ? "" : "  MISSED");
        return Ratio <= Target;
    }

    std::map<std::string, double> m_seconds;
    std::map<std::string, double> m_counters;
};
