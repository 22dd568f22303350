#pragma once

// The console reporter of Google Benchmark that also keeps each benchmark's
// mean CPU and real time per iteration (seconds), by function name, so that
// a program can print its own comparison after the run, and the counters.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class TimesReporter : public benchmark::ConsoleReporter
{
public:
    TimesReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations <= 0)
                continue;
            cpu[run.run_name.function_name] = run.cpu_accumulated_time / double(run.iterations);
            real[run.run_name.function_name] = run.real_accumulated_time / double(run.iterations);
            for (const auto& [name, counter] : run.counters)
                counters[run.run_name.function_name][name] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> cpu;
    std::map<std::string, double> real;
    std::map<std::string, std::map<std::string, double>> counters;  // as the run left them
};
