// The Active Agents view of the main window with 2,000 active agents in 100
// running campaigns: one refresh tick (recount, re-sort, re-bind, warnings,
// filter) followed by the repaint of the view, as the supervisor sees it
// every three seconds. Measured beside the tick alone and the repaint alone,
// in an offscreen window of 1400 x 900 pixels.
#include "common/TimesReporter.h"
#include "alerts/Warnings.h"
#include "base/Clock.h"
#include "base/Texts.h"
#include "events/AgentViews.h"
#include "events/CampaignUpdates.h"
#include "events/DialHistoryCrc.h"
#include "events/Refresh.h"
#include "state/ConsoleState.h"
#include "ui/frmControl.h"
#include "ui/ViewPanels.h"
#include "ui/widgets/GridView.h"
#include "views/CampaignGrids.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr int kCampaigns = 100;
constexpr int kAgents = 2000;

struct Console
{
    Console()
    {
        clock.setFixedLocalNow(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
        state.subSystemId = 1;
        std::mt19937 rng(20261213u);
        auto pick = [&](int n) { return int(rng() % unsigned(n)); };
        for (int c = 0; c < kCampaigns; ++c) {
            auto p = std::make_unique<clsProject>();
            const qint32 id = 100 + c;
            p->setProjectID(id);
            p->setProjectName(QStringLiteral("Campaign %1").arg(id));
            p->setState(4);
            p->setSubSystemID(1);
            p->setActive(true);
            p->setOutbounds(pick(5000));
            p->setConnects(pick(2000) + 1);
            state.mobjProjects.Add(std::move(p));
        }
        CampaignGrids::setup(state.grdProjects);
        CampaignUpdates(state).ShowProjects();

        const char* last[] = {"Adams", "Baker", "Clark", "Davis", "Evans", "Flores", "Garcia", "Hughes", "Ito", "Jones"};
        const char* first[] = {"Amy", "Ben", "Carla", "Dan", "Eve", "Finn", "Gus", "Hana"};
        const char* statusText[] = {"Not Ready", "Ready", "Talking", "Wrapping Up", "On Break"};
        const qint32 statusCode[] = {1, 2, 3, 7, 9};
        const QDateTime now = clock.serverNow();
        for (int i = 0; i < kAgents; ++i) {
            auto a = std::make_unique<clsAgent>(clock);
            a->setAgentID(10000 + i);
            a->setLastName(QString::fromLatin1(last[pick(10)]) + QString::number(pick(50)));
            a->setFirstName(QString::fromLatin1(first[pick(8)]));
            const int s = pick(5);
            a->setStatus(statusCode[s]);
            a->setStatusString(QString::fromLatin1(statusText[s]));
            a->setStatusStart(now.addSecs(-pick(3600)));
            a->setRoomNum(100 + pick(10));
            const qint32 campaign = 100 + i % kCampaigns;
            clsProjectSession& session = a->ParentSessions().MasterParentSession();
            session.setParentID(campaign);
            session.setProjectID(campaign);
            session.setProjectName(QStringLiteral("Campaign %1").arg(campaign));
            session.setNumCalls(qint16(pick(80)));
            session.setTalkTime(float(pick(9000)));
            session.setAvgTalk(float(pick(600)));
            session.setAvgWait(float(pick(300)));
            state.mobjActiveAgents.Add(std::move(a));
        }
        state.mobjActiveAgents.setSortField(text(6403));  // Name
        AgentViews(state).InitAgentGrids();
        state.settings.hideAgentRooms = QStringLiteral(";109;");
        Warnings::InitializeWarnings(state.mcolWarnings, false);
        for (int i = 0; i < state.mcolWarnings.Count(); ++i) {
            clsWarning* w = state.mcolWarnings.At(i);
            const bool low = w->WarningName().endsWith(QLatin1String("_Under"));
            w->setFirstWarning(low ? 5 : 60);
            w->setSecondWarning(low ? 10 : 120);
        }
        state.campaignStatsFlag = true;

        window = std::make_unique<frmControl>(state);
        window->resize(1400, 900);
        window->show();
        window->showView(Navigation::ActiveAgentsView);
        QApplication::processEvents();
    }

    void repaint()
    {
        window->agentsPanel()->repaint();
        window->activeAgentsGrid()->viewport()->repaint();
    }

    Clock clock;
    ConsoleState state{clock};
    DialHistoryCrc views{state};
    Refresh refresh{state, views};
    std::unique_ptr<frmControl> window;
};

std::unique_ptr<Console> g_console;

Console& console()
{
    if (!g_console)
        g_console = std::make_unique<Console>();
    return *g_console;
}

void disorder(clsAgents& agents, std::mt19937& rng)
{
    for (int i = 0; i < 50; ++i) {
        clsAgent* a = agents.At(qsizetype(rng() % unsigned(agents.Count())));
        a->setFirstName(QStringLiteral("Z%1").arg(rng() % 1000));
    }
}

void tickAndRepaint(benchmark::State& bench)
{
    Console& c = console();
    std::mt19937 rng(7u);
    for (auto _ : bench) {
        bench.PauseTiming();
        disorder(c.state.mobjActiveAgents, rng);
        bench.ResumeTiming();
        c.refresh.tick();
        QApplication::processEvents();
        c.repaint();
    }
    bench.counters["rows"] = c.window->activeAgentsGrid()->model()->rowCount();
}

void tickOnly(benchmark::State& bench)
{
    Console& c = console();
    std::mt19937 rng(7u);
    for (auto _ : bench) {
        bench.PauseTiming();
        disorder(c.state.mobjActiveAgents, rng);
        bench.ResumeTiming();
        c.refresh.tick();
    }
}

void repaintOnly(benchmark::State& bench)
{
    Console& c = console();
    for (auto _ : bench)
        c.repaint();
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

    benchmark::RegisterBenchmark("ActiveAgents/tick+repaint", tickAndRepaint)
        ->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
    benchmark::RegisterBenchmark("ActiveAgents/tick", tickOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
    benchmark::RegisterBenchmark("ActiveAgents/repaint", repaintOnly)
        ->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const auto& r = reporter.real;
    if (r.count("ActiveAgents/tick+repaint")) {
        std::printf("\nActive Agents view, %d agents in %d campaigns, 1400x900 window:\n", kAgents, kCampaigns);
        std::printf("  refresh tick + repaint  %8.2f ms\n", r.at("ActiveAgents/tick+repaint") * 1e3);
        if (r.count("ActiveAgents/tick"))
            std::printf("  refresh tick alone      %8.2f ms\n", r.at("ActiveAgents/tick") * 1e3);
        if (r.count("ActiveAgents/repaint"))
            std::printf("  repaint alone           %8.2f ms\n", r.at("ActiveAgents/repaint") * 1e3);
    }
    benchmark::Shutdown();
    // The window goes before the application object.
    g_console.reset();
    return 0;
}
