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
