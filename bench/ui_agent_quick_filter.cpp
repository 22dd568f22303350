// The quick filter of the agent grids on 5,000 agents: one keystroke in the
// box, as the core sees it (the new filter, the count of the view title, the
// shown state of every row the view reads), through an agent grid of 1400 x
// 900 pixels that hides and shows its rows, and with the repaint of the rows
// then in sight (the grid's own painting, as every refresh tick paints it). The needle alternates between a text and that text one letter
// longer, as typing and backspacing do; then the same with the totals row
// shown, as the main window keeps it. Beside it, the totals row of the same
// grid worked out whole and kept. Each figure is printed beside the 16 ms of
// one frame.
#include "common/TimesReporter.h"
#include "base/Clock.h"
#include "base/Texts.h"
#include "model/clsAgents.h"
#include "ui/widgets/GridView.h"
#include "views/AgentGridModel.h"
#include "views/GridTotals.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr int kAgents = 5000;
constexpr double kFrameMs = 16.0;

struct Centre
{
    Centre()
    {
        clock.setFixedLocalNow(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        std::mt19937 rng(20261214u);
        auto pick = [&](int n) { return int(rng() % unsigned(n)); };
        const char* last[] = {"Adams", "Baker", "Clark", "Davis", "Evans", "Flores", "Garcia", "Hughes", "Ito", "Jones"};
        const char* first[] = {"Amy", "Ben", "Carla", "Dan", "Eve", "Finn", "Gus", "Hana"};
        const char* status[] = {"Not Ready", "Ready", "Talking", "Wrapping Up", "On Break"};
        const char* team[] = {"North", "South", "East", "West", "Renewals", "Retention"};
        for (int i = 0; i < kAgents; ++i) {
            auto a = std::make_unique<clsAgent>(clock);
            a->setAgentID(10000 + i);
            a->setLastName(QString::fromLatin1(last[pick(10)]) + QString::number(pick(50)));
            a->setFirstName(QString::fromLatin1(first[pick(8)]));
            a->setLogin(QStringLiteral("agent%1").arg(10000 + i));
            a->setStatusString(QString::fromLatin1(status[pick(5)]));
            a->setTeam(QString::fromLatin1(team[pick(6)]));
            clsProjectSession& s = a->ParentSessions().MasterParentSession();
            s.setProjectName(QStringLiteral("Campaign %1").arg(100 + pick(200)));
            s.setNumCalls(qint16(pick(80)));
            s.setNumContacts(qint16(pick(40)));
            s.setAvgTalk(float(pick(600)));
            s.setManHours(float(pick(80)) / 10.0f);
            s.setCallsPH(float(pick(300)) / 10.0f);
            agents.Add(std::move(a));
        }
        grid.bind(&agents);
    }

    Clock clock;
    clsAgents agents{clock};
    AgentGridModel grid;
};

std::unique_ptr<Centre> g_centre;
std::unique_ptr<GridView> g_view;

Centre& centre()
{
    if (!g_centre)
        g_centre = std::make_unique<Centre>();
    return *g_centre;
}

GridView& view()
{
    if (!g_view) {
        g_view = std::make_unique<GridView>();
        g_view->setSource(std::make_unique<AgentGridSource>(&centre().grid));
        g_view->setFrozenFirstColumn(true);
        g_view->resize(1400, 900);
        g_view->show();
        QApplication::processEvents();
    }
    return *g_view;
}

// One keystroke: the needle and the needle one letter longer, in turn.
void keystrokeCore(benchmark::State& bench, const char* needle)
{
    Centre& c = centre();
    const QString shorter = QString::fromLatin1(needle);
    const QString longer = shorter + QLatin1Char('s');
    bool odd = false;
    int shown = 0;
    for (auto _ : bench) {
        c.grid.setQuickFilter((odd = !odd) ? longer : shorter);
        shown = c.grid.shownAgentCount();
        int rows = 0;
        for (int row = AgentGridModel::FirstAgentRow; row < c.grid.Rows(); ++row)
            rows += c.grid.rowShown(row) ? 1 : 0;
        benchmark::DoNotOptimize(rows);
    }
    c.grid.setQuickFilter({});
    bench.counters["shown"] = shown;
}

void keystrokeView(benchmark::State& bench, const char* needle, bool repaint)
{
    Centre& c = centre();
    GridView& v = view();
    const QString shorter = QString::fromLatin1(needle);
    const QString longer = shorter + QLatin1Char('s');
    bool odd = false;
    for (auto _ : bench) {
        c.grid.setQuickFilter((odd = !odd) ? longer : shorter);
        benchmark::DoNotOptimize(c.grid.shownAgentCount());
        QApplication::processEvents();
        if (repaint) {
            v.viewport()->repaint();
            v.frozenView()->viewport()->repaint();
        }
    }
    c.grid.setQuickFilter({});
    QApplication::processEvents();
}

void totals(benchmark::State& bench)
{
    Centre& c = centre();
    for (auto _ : bench)
        benchmark::DoNotOptimize(GridTotals::ofAgents(c.grid));
}

// The keystroke with the repaint and the totals row shown, as the main
// window keeps it (GridTotals::AgentTotals, asked once the rows changed).
void keystrokeWithTotals(benchmark::State& bench, const char* needle)
{
    Centre& c = centre();
    GridView& v = view();
    auto kept = std::make_shared<GridTotals::AgentTotals>(c.grid);
    v.setTotalsSource([kept] { return kept->texts(); });
    v.setTotalsShown(true);
    QApplication::processEvents();
    const QString shorter = QString::fromLatin1(needle);
    const QString longer = shorter + QLatin1Char('s');
    bool odd = false;
    for (auto _ : bench) {
        c.grid.setQuickFilter((odd = !odd) ? longer : shorter);
        benchmark::DoNotOptimize(c.grid.shownAgentCount());
        QApplication::processEvents();
        v.viewport()->repaint();
        v.frozenView()->viewport()->repaint();
    }
    v.setTotalsShown(false);
    v.setTotalsSource({});
    c.grid.setQuickFilter({});
    QApplication::processEvents();
}

// The kept totals row asked again after a keystroke.
void keptTotals(benchmark::State& bench)
{
    Centre& c = centre();
    GridTotals::AgentTotals kept(c.grid);
    benchmark::DoNotOptimize(kept.texts());
    bool odd = false;
    for (auto _ : bench) {
        bench.PauseTiming();
        c.grid.setQuickFilter(QString::fromLatin1((odd = !odd) ? "ready" : "readys"));
        bench.ResumeTiming();
        benchmark::DoNotOptimize(kept.texts());
    }
    c.grid.setQuickFilter({});
}

}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Clock::pinLocalZone();
    QApplication app(argc, argv);
    Texts::setLanguageBase(Texts::EnglishBase);

    // A name, a status shared by a fifth, a team, and a text nobody matches.
    const char* needles[] = {"adam", "ready", "retent", "zzz"};
    std::vector<std::string> names;
    for (const char* n : needles) {
        names.push_back(std::string("QuickFilter/core/") + n);
        benchmark::RegisterBenchmark(names.back().c_str(), keystrokeCore, n)->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseRealTime();
    }
    for (const char* n : needles) {
        names.push_back(std::string("QuickFilter/rows/") + n);
        benchmark::RegisterBenchmark(names.back().c_str(), keystrokeView, n, false)->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseRealTime();
    }
    for (const char* n : needles) {
        names.push_back(std::string("QuickFilter/rows+repaint/") + n);
        benchmark::RegisterBenchmark(names.back().c_str(), keystrokeView, n, true)->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseRealTime();
    }
    for (const char* n : needles) {
        names.push_back(std::string("QuickFilter/rows+repaint+totals/") + n);
        benchmark::RegisterBenchmark(names.back().c_str(), keystrokeWithTotals, n)->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseRealTime();
    }
    benchmark::RegisterBenchmark("Totals/agents", totals)->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseRealTime();
    benchmark::RegisterBenchmark("Totals/agents-kept", keptTotals)->Unit(benchmark::kMillisecond)->MinTime(0.5);
    benchmark::Initialize(&argc, argv);
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nOne keystroke in the quick filter, %d agents (one frame: %.0f ms; CPU time, as the machine may be shared):\n",
                kAgents, kFrameMs);
    for (const std::string& name : names) {
        const auto it = reporter.cpu.find(name);
        if (it == reporter.cpu.end())
            continue;
        const double ms = it->second * 1e3;
        std::printf("  %-36s %8.2f ms  %s\n", name.c_str(), ms, ms < kFrameMs ? "within a frame" : "OVER A FRAME");
    }
    if (const auto it = reporter.cpu.find("Totals/agents"); it != reporter.cpu.end())
        std::printf("  %-36s %8.2f ms  (the totals row worked out whole)\n", "Totals/agents", it->second * 1e3);
    if (const auto it = reporter.cpu.find("Totals/agents-kept"); it != reporter.cpu.end())
        std::printf("  %-36s %8.2f ms  (the same kept, asked once a keystroke changed the rows)\n", "Totals/agents-kept",
                    it->second * 1e3);
    benchmark::Shutdown();
    // The view goes before the application object.
    g_view.reset();
    g_centre.reset();
    return 0;
}
