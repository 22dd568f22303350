#pragma once

// The main of a window benchmark: one view of the main window over the large
// centre of WindowCentre.h, a tick at a time.
//
//   <View>/with-window  the changes of a tick that reach the window (the
//                       calls' messages), the refresh tick and the events
//                       that follow, repaint included: the whole tick
//   <View>/core-only    the same on a twin centre without a window
//   <View>/full-repaint the view painted whole, as after a model reset: the
//                       reference for what a tick should leave to repaint
//
// The program prints what the window adds to a tick (with-window minus
// core-only), beside the full repaint and the target of 10 ms.
#include "TimesReporter.h"
#include "WindowCentre.h"
#include "ui/widgets/GridView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <map>
#include <functional>
#include <memory>
#include <string>

namespace windowbench {

struct Setup
{
    const char* name;                                  // "ActiveAgents"
    int view;                                          // Navigation view
    std::function<QWidget*(frmControl&)> panel;        // what a full repaint paints
};

inline std::unique_ptr<WindowCentre> g_window, g_bare;

inline void run(benchmark::State& bench, WindowCentre& centre)
{
    std::mt19937 rng(7u);
    for (auto _ : bench) {
        bench.PauseTiming();
        centre.changeAgents(rng);
        bench.ResumeTiming();
        centre.changeCalls(rng);
        centre.tick();
    }
}

inline double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Both centres tick by tick in turn, with the same changes, each timed on
// its own: what the window adds, with the machine's load falling on both
// alike.
inline void share(benchmark::State& bench)
{
    std::mt19937 rngWindow(11u), rngBare(11u);
    double window = 0, bare = 0;
    for (auto _ : bench) {
        g_window->changeAgents(rngWindow);
        double t = threadCpuMs();
        g_window->changeCalls(rngWindow);
        g_window->tick();
        window += threadCpuMs() - t;
        g_bare->changeAgents(rngBare);
        t = threadCpuMs();
        g_bare->changeCalls(rngBare);
        g_bare->tick();
        bare += threadCpuMs() - t;
    }
    const double n = double(bench.iterations());
    bench.counters["window_ms"] = window / n;
    bench.counters["bare_ms"] = bare / n;
    bench.counters["share_ms"] = (window - bare) / n;
}

inline int main(int argc, char** argv, const Setup& setup)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Clock::pinLocalZone();
    QApplication app(argc, argv);
    g_window = std::make_unique<WindowCentre>(true, setup.view);
    g_bare = std::make_unique<WindowCentre>(false, setup.view);

    const std::string with = std::string(setup.name) + "/with-window";
    const std::string bare = std::string(setup.name) + "/core-only";
    const std::string full = std::string(setup.name) + "/full-repaint";
    benchmark::RegisterBenchmark(with.c_str(), [](benchmark::State& s) { run(s, *g_window); })
        ->Unit(benchmark::kMillisecond)->MinTime(2.0);
    benchmark::RegisterBenchmark(bare.c_str(), [](benchmark::State& s) { run(s, *g_bare); })
        ->Unit(benchmark::kMillisecond)->MinTime(2.0);
    const std::string both = std::string(setup.name) + "/window-share";
    benchmark::RegisterBenchmark(both.c_str(), share)->Unit(benchmark::kMillisecond)->Iterations(60);
    benchmark::RegisterBenchmark(full.c_str(), [&setup](benchmark::State& s) {
        QWidget* panel = setup.panel(*g_window->window);
        const QList<GridView*> grids = panel->findChildren<GridView*>();
        for (auto _ : s) {
            panel->repaint();
            for (GridView* grid : grids)
                grid->viewport()->repaint();
        }
    })->Unit(benchmark::kMillisecond)->MinTime(1.0);
    benchmark::Initialize(&argc, argv);
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // CPU time: the machine may be shared.
    const auto& c = reporter.cpu;
    if (reporter.counters.count(both)) {
        const auto& k = reporter.counters.at(both);
        std::printf("\n%s view, ticks taken in turn with and without the window (CPU per tick):\n", setup.name);
        std::printf("  with the window %8.2f ms, without %8.2f ms: the window's share %6.2f ms (target 10 ms", k.at("window_ms"),
                    k.at("bare_ms"), k.at("share_ms"));
        if (c.count(full))
            std::printf("; the view painted whole %.2f ms", c.at(full) * 1e3);
        std::printf(")\n");
    }
    if (c.count(with) && c.count(bare)) {
        std::printf("\n%s view, %d agents in %d campaigns, %d calls, 1400x900 window (CPU per tick):\n", setup.name,
                    WindowCentre::Agents, WindowCentre::Campaigns, WindowCentre::Calls);
        std::printf("  the whole tick with the window  %8.2f ms\n", c.at(with) * 1e3);
        std::printf("  the same without a window       %8.2f ms\n", c.at(bare) * 1e3);
        std::printf("  the window's share (repaint)    %8.2f ms  (target 10 ms", (c.at(with) - c.at(bare)) * 1e3);
        if (c.count(full))
            std::printf("; the view painted whole %.2f ms", c.at(full) * 1e3);
        std::printf(")\n");
    }
    benchmark::Shutdown();
    // The windows go before the application object.
    g_window.reset();
    g_bare.reset();
    return 0;
}

}  // namespace windowbench
