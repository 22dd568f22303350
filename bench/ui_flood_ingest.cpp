// Live messages from the socket to the cells at a flood, with the real main
// window on screen (offscreen platform, 1400 x 900, the Campaigns view): the
// same console and flood as bench_flood_ingest's BM_ConsoleIngest, plus the
// window's own work (its item views follow the view models and repaint).
//
//   BM_WindowIngest/RATE  us_per_msg (this process's CPU time per message),
//                         msgs_per_s, keeps_up, cpu_pct
//   BM_RawSink/RATE       the same stream read by a bare socket: the floor
//
// The run ends with every rate beside the raw sink and the highest rate the
// window kept up with. Targets: 5 us a message, keeping up with 50,000/s.
#include "common/ConsoleMain.h"
#include "common/Flood.h"
#include "ui/frmControl.h"

#include <QApplication>

#include <memory>

namespace {

using namespace flood;

void BM_WindowIngest(benchmark::State& state)
{
    const int rate = int(state.range(0));
    FloodingSim sim(rate);
    LiveConsole console(sim.port());
    auto window = std::make_unique<frmControl>(console.state());
    window->resize(1400, 900);
    window->show();
    for (auto _ : state) {
        const Window w = measure([&] { return console.received; });
        state.SetIterationTime(w.seconds);
        report(state, "window", w, rate);
    }
}
BENCHMARK(BM_WindowIngest)->Apply(atRates);

BENCHMARK(BM_RawSink)->Apply(atRates);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return runConsoleBenchmarks<QApplication>(argc, argv, [] { printTable(); });
}
