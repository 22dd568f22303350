// Costs of the shell's hot paths: log list additions at their limits, trace
// lines with the trace off and on, and settings reads and writes.
#include "common/ConsoleMain.h"

#include "base/Clock.h"
#include "base/Settings.h"
#include "base/Trace.h"
#include "views/LogList.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace {

// Prefills the list to one entry short of ActivityLimit, so the first timed addition reaches the
// limit and the later ones show what additions cost from there on.
void BM_AddActivityMsg(benchmark::State& state)
{
    LogLists logs;
    for (int i = 0; i < LogLists::ActivityLimit - 1; ++i)
        logs.AddActivityMsg(QStringLiteral("Campaign 12 statistics updated"));
    for (auto _ : state)
        logs.AddActivityMsg(QStringLiteral("Campaign 12 statistics updated"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AddActivityMsg);

// ErrorLimit entries go in before timing, so even the first timed addition comes on top of a full
// count.
void BM_AddSysMsgAtLimit(benchmark::State& state)
{
    LogLists logs;
    for (int i = 0; i < LogLists::ErrorLimit; ++i)
        logs.AddSysMsg(QStringLiteral("ProcessMessage Error: 13::Type mismatch"));
    for (auto _ : state)
        logs.AddSysMsg(QStringLiteral("ProcessMessage Error: 13::Type mismatch"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AddSysMsgAtLimit);

// No entries are added beforehand, so the average includes the additions made while the list is
// still short.
void BM_AddAgentMsg160(benchmark::State& state)
{
    LogLists logs;
    const QString text(160, u'm');
    for (auto _ : state)
        logs.AddAgentMsg(text);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AddAgentMsg160);

// The trace is left as constructed, without a folder, server or setEnabled call, so this is the
// price a caller pays for a trace line that is switched off.
void BM_TraceOff(benchmark::State& state)
{
    Trace trace;
    for (auto _ : state)
        trace.write(QStringLiteral("Begin [frmControl][ProcessMessage](11) "));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TraceOff);

void BM_TraceOn(benchmark::State& state)
{
    // Declared before the trace so that it is destroyed after it: the folder is removed once the
    // trace object is gone.
    QTemporaryDir folder;
    Trace trace;
    trace.setFolder(folder.path());
    trace.setServer(QStringLiteral("localhost"));
    trace.setEnabled(true);
    for (auto _ : state)
        trace.write(QStringLiteral("Begin [frmControl][ProcessMessage](11) "));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TraceOn);

void BM_SettingsRead(benchmark::State& state)
{
    using Settings::Key;
    Settings::set<Key::BCServer>(QStringLiteral("bc-01"));
    Settings::set<Key::SSPIN>(QStringLiteral("1234"));
    for (int i = 0; i < 20; ++i)
        Settings::set<Key::HideAgentStats>(QStringLiteral("0;%1;").arg(i));
    for (auto _ : state)
        benchmark::DoNotOptimize(Settings::get<Key::BCServer>());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SettingsRead);

void BM_SaveAgentGridWidths(benchmark::State& state)
{
    QMap<int, int> widths;
    // 65 columns with widths 900 to 964. The map stays the same, so from the second iteration on
    // the call is given widths it has already been given.
    for (int i = 0; i < 65; ++i)
        widths.insert(i, 900 + i);
    for (auto _ : state)
        benchmark::DoNotOptimize(Settings::setColumnWidths(Settings::WidthGrid::Agents, widths));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SaveAgentGridWidths);

}  // namespace

int main(int argc, char** argv)
{
    return runConsoleBenchmarks(argc, argv);
}
