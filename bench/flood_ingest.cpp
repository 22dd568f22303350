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
//                          growth_pct from the first minute's sample to the end;
//                          heap_end_MB and heap_growth_pct, the same for the
//                          heap in use (mallinfo2), and a line a minute on
//                          stderr with what the console holds
//
// Targets: 5 us a message or less, keeping up with 50,000 messages a second;
// under 200 MB, no growth over the run.
#include "common/ConsoleMain.h"
#include "common/Flood.h"
#include "common/ResidentMemory.h"

#include <QElapsedTimer>

#include <malloc.h>

#include <algorithm>
#include <cstdio>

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
BENCHMARK(BM_ConsoleIngest)->Apply(atRates);

void BM_ConsoleMemoryUnderFlood(benchmark::State& state)
{
    const int minutes = std::max(1, qEnvironmentVariableIntValue("FLOOD_MINUTES"));
    FloodingSim sim(20000, 2000, 5000);
    double loaded = 0, first = 0, end = 0, peak = 0, heapFirst = 0, heapEnd = 0;
    for (auto _ : state) {
        LiveConsole console(sim.port());
        loaded = residentMegabytes();
        QElapsedTimer clock;
        clock.start();
        for (int minute = 1; minute <= minutes; ++minute) {
            runEvents(int(minute * 60000 - clock.elapsed()));
            end = residentMegabytes();
            peak = std::max(peak, end);
            // What the console holds, beside the resident figure: a list or
            // grid that keeps growing shows here; heap in use that stays flat
            // while the resident figure moves is the allocator's, not ours.
            ConsoleState& s = console.state();
            const struct mallinfo2 heap = mallinfo2();
            std::fprintf(stderr,
                         "minute %d: %.1f MB resident, heap in use %.1f MB (held %.1f MB, large blocks %.1f MB), %llu messages; "
                         "calls %d, call rows %d+%d, "
                         "history rows %d, line grids %zu, CRC rows %d+%d, agents %d+%d, queue %lld, logs %lld/%lld/%lld\n",
                         minute, end, double(heap.uordblks) / 1048576.0, double(heap.arena) / 1048576.0,
                         double(heap.hblkhd) / 1048576.0, static_cast<unsigned long long>(console.received),
                         s.calls.Count(), s.grdActiveCalls[0].Rows(), s.grdActiveCalls[1].Rows(), s.grdHistory.Rows(),
                         s.grdLines.size(), s.grdCRCs[0].Rows(), s.grdCRCs[1].Rows(), s.mobjActiveAgents.Count(),
                         s.mobjInactiveAgents.Count(), static_cast<long long>(s.mcolCmdMessages.size()),
                         static_cast<long long>(s.logs.lstErrors()->lines().size()),
                         static_cast<long long>(s.logs.lstKVRControl()->lines().size()),
                         static_cast<long long>(s.logs.lstMessages()->lines().size()));
            heapEnd = double(mallinfo2().uordblks) / 1048576.0;
            if (minute == 1) {
                first = end;
                heapFirst = heapEnd;
            }
        }
        state.SetIterationTime(double(clock.elapsed()) / 1000.0);
        state.counters["messages"] = double(console.received);
    }
    state.counters["rss_loaded_MB"] = loaded;
    state.counters["rss_end_MB"] = end;
    state.counters["rss_peak_MB"] = peak;
    state.counters["growth_pct"] = first > 0 ? 100.0 * (end - first) / first : 0;
    // What the console's allocations hold, without what the allocator keeps
    // for later: the figure that grows when something is never let go.
    state.counters["heap_end_MB"] = heapEnd;
    state.counters["heap_growth_pct"] = heapFirst > 0 ? 100.0 * (heapEnd - heapFirst) / heapFirst : 0;
}
BENCHMARK(BM_ConsoleMemoryUnderFlood)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

BENCHMARK(BM_RawSink)->Apply(atRates);

}  // namespace

int main(int argc, char** argv)
{
    return runConsoleBenchmarks(argc, argv, [] { printTable(); });
}
