// Sorting the agent list on the refresh tick: the stable sort over a snapshot
// of the keys (ResortCollection) against the literal insertion sort that reads
// both keys at every comparison (ResortCollectionByInsertion), on 5,000 agents.
// At the end the program prints, per case, how many times faster the snapshot
// sort is.
#include "base/Texts.h"
#include "model/AgentSort.h"
#include "model/clsAgents.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>

namespace {

// A call centre's agents with realistic, often equal keys.
void fill(clsAgents& agents, const Clock& clock, int count)
{
    std::mt19937 rng(20261213u);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    const char* last[] = {"Adams", "Baker", "Clark", "Davis", "Evans", "Flores", "Garcia", "Hughes", "Ito", "Jones"};
    const char* first[] = {"Amy", "Ben", "Carla", "Dan", "Eve", "Finn", "Gus", "Hana"};
    const QDateTime now = clock.serverNow();
    for (int i = 0; i < count; ++i) {
        auto a = std::make_unique<clsAgent>(clock);
        a->setAgentID(10000 + i);
        a->setLastName(QString::fromLatin1(last[pick(10)]) + QString::number(pick(50)));
        a->setFirstName(QString::fromLatin1(first[pick(8)]));
        a->setStatusStart(now.addSecs(-pick(3600)));
        clsProjectSession& s = a->ParentSessions().MasterParentSession();
        s.setNumCalls(pick(200));
        s.setContactsPH(float(pick(400)) / 10.0f);
        agents.Add(std::move(a));
    }
}

// Puts the agents in a random order without sorting them (Take and Add back).
void shuffle(clsAgents& agents, std::mt19937& rng)
{
    std::vector<qint32> ids;
    for (const clsAgent& a : agents)
        ids.push_back(a.AgentID());
    std::shuffle(ids.begin(), ids.end(), rng);
    for (qint32 id : ids)
        agents.Add(agents.Take(id));
}

enum class Start { Shuffled, Sorted };

void runSort(benchmark::State& state, int caption, int count, bool insertion, Start start, bool liveClock)
{
    Clock fixed;
    fixed.setFixedLocalNow(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    const Clock& clock = liveClock ? Clock::shared() : fixed;
    clsAgents agents(clock);
    // The field is chosen on the empty list so no sort runs before the first measured one.
    agents.setSortField(text(caption));
    fill(agents, clock, count);
    agents.ResortCollection();
    std::mt19937 rng(7u);
    for (auto _ : state) {
        if (start == Start::Shuffled) {
            state.PauseTiming();
            shuffle(agents, rng);
            state.ResumeTiming();
        }
        if (insertion)
            agents.ResortCollectionByInsertion();
        else
            agents.ResortCollection();
        benchmark::DoNotOptimize(agents.At(0));
    }
    state.counters["agents"] = count;
}

// Collects the CPU time per iteration of every run to print the ratios (CPU
// time, because the machine may be shared).
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                times[run.run_name.function_name] = run.cpu_accumulated_time / double(run.iterations);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

struct Case
{
    const char* name;
    int caption;
    int fastCount;
    int insertionCount;
    bool liveClock;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Case cases[] = {
        {"Name", 6403, 5000, 5000, false},           // text key built from two fields
        {"Calls", 6410, 5000, 5000, false},          // 16-bit session counter
        {"ContactsPH", 6423, 5000, 5000, false},     // single
        // The insertion sort reads the clock at every comparison: on 5,000
        // agents one sort takes minutes, so its reference runs on 500.
        {"TimeInStatus", 6405, 5000, 500, true},
    };
    for (const Case& c : cases) {
        if (!AgentSort::columnForCaption(text(c.caption))) {
            std::fprintf(stderr, "caption %d is not in the string table; cannot sort by it\n", c.caption);
            return 1;
        }
    }
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const Case& c : cases) {
        for (Start start : {Start::Shuffled, Start::Sorted}) {
            const std::string base = std::string(c.name) + (start == Start::Shuffled ? "/shuffled" : "/sorted");
            const std::string fast = "Resort/" + base + "/snapshot/" + std::to_string(c.insertionCount);
            const std::string slow = "Resort/" + base + "/insertion/" + std::to_string(c.insertionCount);
            if (c.fastCount != c.insertionCount) {
                // The snapshot sort on the full list too, without a reference beside it.
                const std::string full = "Resort/" + base + "/snapshot/" + std::to_string(c.fastCount);
                benchmark::RegisterBenchmark(full.c_str(), runSort, c.caption, c.fastCount, false, start, c.liveClock)
                    ->Unit(benchmark::kMillisecond)
                    ->MinTime(0.2);
            }
            benchmark::RegisterBenchmark(fast.c_str(), runSort, c.caption, c.insertionCount, false, start, c.liveClock)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.2);
            benchmark::RegisterBenchmark(slow.c_str(), runSort, c.caption, c.insertionCount, true, start, c.liveClock)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
            pairs.emplace_back(fast, slow);
        }
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nInsertion sort CPU time / snapshot sort CPU time (agent counts in the names):\n");
    for (const auto& [fast, slow] : pairs) {
        const auto f = reporter.times.find(fast);
        const auto s = reporter.times.find(slow);
        if (f == reporter.times.end() || s == reporter.times.end() || f->second <= 0)
            continue;
        std::printf("  %-45s %10.1fx  (snapshot %.3f ms, insertion %.1f ms)\n", slow.c_str(), s->second / f->second,
                    f->second * 1e3, s->second * 1e3);
    }
    benchmark::Shutdown();
    return 0;
}
