// Live messages from the socket to the cells at a flood. broadcaster-sim runs
// as a program of its own (its work is not counted here) with a 2,000-agent
// centre and floods every console that finished its load at RATE messages a
// second, the realistic mix of --flood. Measured over five seconds of flood:
//
//   BM_ConsoleIngest/RATE  a console without windows, loaded and live:
//                          us_per_msg (this process's CPU time per message,
//                          socket to model and view models), msgs_per_s (what
//                          it took in), keeps_up (1 when it took in at least
//                          95 % of the rate: no growing backlog), cpu_pct
//   BM_RawSink/RATE        the same stream read by a bare socket that only cuts
//                          frames: the floor under us_per_msg
//
// The rates rise from 10,000 to 100,000 a second; the run ends with a table of
// every rate beside the raw sink and the highest rate each kept up with.
// bench_ui_flood_ingest measures the same with the real main window.
//
//   BM_ConsoleMemoryUnderFlood
//                          the large centre (2,000 campaigns, 5,000 agents,
//                          500 lines) loaded, then FLOOD_MINUTES (default 1;
//                          10 for the full run) of 20,000 messages a second:
//                          rss_loaded_MB, rss_end_MB, rss_peak_MB and
//                          growth_pct from the first minute's sample to the end
//
// Targets: 5 us a message or less, keeping up with 50,000 messages a second;
// under 200 MB, no growth over the run.
#include "common/ConsoleMain.h"
#include "common/Flood.h"
#include "common/ResidentMemory.h"

#include <QElapsedTimer>

#include <algorithm>

namespace {

using namespace flood;

void BM_ConsoleIngest(benchmark::State& state)
{
    const int rate = int(state.range(0));
    FloodingSim sim(rate);
    LiveConsole console(sim.port());
    for (auto _ : state) {
        const Window w = measure([&] { return console.received; });
        state.SetIterationTime(w.seconds);
        report(state, "console", w, rate);
    }
}
BENCHMARK(BM_ConsoleIngest)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(50000)
    ->Arg(100000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

void BM_ConsoleMemoryUnderFlood(benchmark::State& state)
{
    const int minutes = std::max(1, qEnvironmentVariableIntValue("FLOOD_MINUTES"));
    FloodingSim sim(20000, 2000, 5000);
    double loaded = 0, first = 0, end = 0, peak = 0;
    for (auto _ : state) {
        LiveConsole console(sim.port());
        loaded = residentMegabytes();
        QElapsedTimer clock;
        clock.start();
        for (int minute = 1; minute <= minutes; ++minute) {
            runEvents(int(minute * 60000 - clock.elapsed()));
            end = residentMegabytes();
            peak = std::max(peak, end);
            if (minute == 1)
                first = end;
        }
        state.SetIterationTime(double(clock.elapsed()) / 1000.0);
        state.counters["messages"] = double(console.received);
    }
    state.counters["rss_loaded_MB"] = loaded;
    state.counters["rss_end_MB"] = end;
    state.counters["rss_peak_MB"] = peak;
    state.counters["growth_pct"] = first > 0 ? 100.0 * (end - first) / first : 0;
}
BENCHMARK(BM_ConsoleMemoryUnderFlood)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_RawSink(benchmark::State& state)
{
    rawSinkAt(state);
}
BENCHMARK(BM_RawSink)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(50000)
    ->Arg(100000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    return runConsoleBenchmarks(argc, argv, [] { printTable(); });
}
