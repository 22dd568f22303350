// The refresh tick of a large call centre: 5,000 active agents in 200
// running campaigns (each with ACD groups), every warning item switched on,
// the agent grid bound and sorted by name. Measured twice: with the agent list
// re-sorted over a key snapshot, and with the literal insertion sort. Also the
// wallboard block of the same centre. At the end the program prints the
// milliseconds per tick of both and their ratio, and what the trend sampling
// and the second-level banner add to a tick. The floor is one plain pass over
// the same agents and campaigns reading each figure the tick reads (what no
// tick can go below), printed with the tick's ratio to it. The centre's size
// comes from BENCH_AGENTS and BENCH_CAMPAIGNS (5,000 and 200 by default);
// BENCH_ITERATIONS fixes the number of ticks (for callgrind: the
// instructions of a tick are the total over that number).
#include "common/CentreSize.h"

#include "alerts/Wallboard.h"
#include "alerts/Warnings.h"
#include "base/Clock.h"
#include "base/Texts.h"
#include "events/AgentViews.h"
#include "events/CampaignUpdates.h"
#include "events/DialHistoryCrc.h"
#include "events/Refresh.h"
#include "state/ConsoleState.h"
#include "views/CampaignGrids.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace {

const int kCampaigns = CentreSize::campaigns(200);
const int kAgents = CentreSize::agents(5000);
constexpr int kGroupsPerCampaign = 3;

// The one data set behind all three benchmarks. The constructor body runs after the members below
// are built, so it can fill state and hand it to the view classes.
struct Centre
{
    Centre()
    {
        // Must come before clock.serverNow() is read below: the agents' status start times are
        // counted back from this fixed moment.
        clock.setFixedLocalNow(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
        state.subSystemId = 1;
        state.settings.wallboardOutput = 2;
        std::mt19937 rng(20261213u);
        // Gives 0 to n - 1; n must not be 0. The seed is fixed, so adding, removing or moving a
        // call changes all the data drawn after it.
        auto pick = [&](int n) { return int(rng() % unsigned(n)); };

        for (int c = 0; c < kCampaigns; ++c) {
            auto p = std::make_unique<clsProject>();
            const qint32 id = 100 + c;
            p->setProjectID(id);
            p->setProjectName(QStringLiteral("Campaign %1").arg(id));
            p->setState(4);
            // The same value as state.subSystemId above.
            p->setSubSystemID(1);
            p->setActive(true);
            p->setOutbounds(pick(5000));
            // The + 1 here, as on contacts and offered, keeps the count from being zero. The
            // figures are drawn independently, so they need not agree: drops can exceed connects.
            p->setConnects(pick(2000) + 1);
            p->setDrops(pick(100));
            p->setOPM(float(pick(400)) / 10.0f);
            p->setIPM(float(pick(100)) / 10.0f);
            p->setManHours(float(pick(800)) / 10.0f);
            p->setContacts(pick(900) + 1);
            p->setSuccesses(pick(300));
            p->setRevenue(QString::number(pick(100000)));
            p->setInQueue(pick(20));
            p->setAvgQueue(pick(300));
            p->setMaxQueue(pick(900));
            p->setAbandons(pick(40));
            p->setOffered(pick(500) + 1);
            for (int g = 0; g < kGroupsPerCampaign; ++g) {
                auto group = std::make_unique<clsACDGroup>();
                // Ids stay unique across campaigns: campaign 100 gets -1100, 1001 and 1002,
                // campaign 101 gets -1101, 1011 and 1012.
                group->setACDGroupID(g == 0 ? -(id + 1000) : id * 10 + g);
                group->setName(QStringLiteral("Group %1").arg(g));
                group->setOffered(pick(200) + 1);
                group->setAllQueueTime(pick(20000));
                group->setTransferred(pick(150) + 1);
                group->setTransferredQueueTime(pick(10000));
                p->ACDGroups().Add(std::move(group));
            }
            state.mobjProjects.Add(std::move(p));
        }
        // The grid is set up first, then filled from the campaigns added above.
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
            // One draw indexes both arrays, so code and text belong together; keep the two arrays
            // in the same order and of the same length.
            const int s = pick(5);
            a->setStatus(statusCode[s]);
            a->setStatusString(QString::fromLatin1(statusText[s]));
            a->setStatusStart(now.addSecs(-pick(3600)));
            a->setRoomNum(100 + pick(10));
            const qint32 campaign = 100 + i % kCampaigns;
            // The next campaign round the ring, so it differs from the main one: agent 0 has 100
            // and 101, agent 399 has 299 and 100.
            if (i % 7 == 0)
                a->setSecondaryID(100 + (i + 1) % kCampaigns);
            // The two positive group ids given to this campaign above, "1001;1002" for campaign
            // 100.
            a->setACDString(QStringLiteral("%1;%2").arg(campaign * 10 + 1).arg(campaign * 10 + 2));
            clsProjectSession& session = a->ParentSessions().MasterParentSession();
            session.setParentID(campaign);
            session.setProjectName(QStringLiteral("Campaign %1").arg(campaign));
            session.setAvgTalk(float(pick(600)));
            session.setAvgWrap(float(pick(120)));
            session.setAvgWait(float(pick(300)));
            session.setAvgDead(float(pick(300)));
            state.mobjActiveAgents.Add(std::move(a));
        }
        state.mobjActiveAgents.setSortField(text(6403));  // Name
        AgentViews(state).InitAgentGrids();
        // Campaign 101 and room 109 both occur in the data, so these two settings name agents that
        // exist.
        state.settings.hideAgentProjects = QStringLiteral("0;Campaign 101;");
        state.settings.hideAgentRooms = QStringLiteral(";109;");

        // Every warning item on.
        Warnings::InitializeWarnings(state.mcolWarnings, false);
        for (int i = 0; i < state.mcolWarnings.Count(); ++i) {
            clsWarning* w = state.mcolWarnings.At(i);
            // Replaces whatever thresholds the items came with: 5 and 10 for a name ending in
            // _Under, 60 and 120 for the rest.
            const bool low = w->WarningName().endsWith(QLatin1String("_Under"));
            w->setFirstWarning(low ? 5 : 60);
            w->setSecondWarning(low ? 10 : 120);
        }
        state.campaignStatsFlag = true;
    }

    // Declaration order is construction order: state takes clock, views takes state, and refresh
    // takes both. Reordering them would pass on objects not yet built.
    Clock clock;
    ConsoleState state{clock};
    DialHistoryCrc views{state};
    Refresh refresh{state, views};
};

// Built at the first call, from inside a benchmark but before its timed loop, and so after main
// has set the settings folder. Later runs get the same object, with the changes earlier ticks
// made.
Centre& centre()
{
    static Centre c;
    return c;
}

// The list is shuffled between ticks (by setting the agents' names apart) so
// that every tick finds it out of order, as a changing centre does.
void disorder(clsAgents& agents, std::mt19937& rng)
{
    // Draws may repeat, so at most 50 of the 5,000 agents change. The new names stay, and the list
    // must not be empty, because the count is the divisor.
    for (int i = 0; i < 50; ++i) {
        clsAgent* a = agents.At(qsizetype(rng() % unsigned(agents.Count())));
        a->setFirstName(QStringLiteral("Z%1").arg(rng() % 1000));
    }
}

void runTick(benchmark::State& bench, Refresh::AgentSortMethod method)
{
    Centre& c = centre();
    c.refresh.setAgentSortMethod(method);
    std::mt19937 rng(7u);
    for (auto _ : bench) {
        bench.PauseTiming();
        disorder(c.state.mobjActiveAgents, rng);
        bench.ResumeTiming();
        c.refresh.tick();
    }
    bench.counters["agents"] = kAgents;
    bench.counters["campaigns"] = kCampaigns;
    bench.SetLabel(CentreSize::describe(kCampaigns, kAgents));
    bench.counters["errors"] = double(c.state.logs.lstErrors()->lines().size());
}

// The floor: every figure the tick reads, read once in a plain pass, with
// the server time converted once. Only sums are made.
void runFloor(benchmark::State& bench)
{
    Centre& c = centre();
    double sum = 0;
    for (auto _ : bench) {
        const qint64 serverWall = SerialDate::wallMSecs(c.clock.serverNow());
        for (const clsAgent& a : c.state.mobjActiveAgents) {
            const clsProjectSession& s = a.ParentSessions().MasterParentSession();
            sum += a.TimeInStatusAtWall(serverWall) + a.Status() + a.RoomNum() + a.SecondaryID() + s.ParentID();
            sum += double(s.AvgTalk()) + double(s.AvgWrap()) + double(s.AvgWait()) + double(s.AvgDead());
            sum += double(s.ProjectName().size() + a.StatusString().size() + a.ACDString().size()
                          + a.FirstName().size() + a.LastName().size());
        }
        for (const clsProject& p : c.state.mobjProjects) {
            sum += p.State() + p.Outbounds() + p.Connects() + p.Drops() + double(p.OPM()) + double(p.IPM())
                 + p.InQueue() + p.AvgQueue() + p.MaxQueue() + p.Abandons() + p.Offered();
            for (const clsACDGroup& g : p.ACDGroups())
                sum += g.Offered() + g.AllQueueTime();
        }
        benchmark::DoNotOptimize(sum);
    }
}

// What the trends add to the tick: each displayed campaign's figures into
// its trend (the tick's sampling step, done here as the tick does it).
void runTrendSample(benchmark::State& bench)
{
    Centre& c = centre();
    c.state.health.connected(QStringLiteral("bench"), c.clock.localNow());
    const GridModel& grid = c.state.grdProjects[0];
    for (auto _ : bench) {
        c.clock.advanceSeconds(3);
        c.state.trend.beginTick(c.clock.localNow());
        for (int row = 1; row < grid.Rows(); ++row) {
            bool ok = false;
            const qint32 id = grid.text(row, 2).toInt(&ok);
            if (!ok || id == 0)
                continue;
            if (const clsProject* campaign = c.state.mobjProjects.Find(id))
                c.state.trend.sample(id, Refresh::trendValues(*campaign));
        }
    }
    bench.counters["campaigns"] = c.state.trend.campaignCount();
}

// What the banner adds to the colouring: the second-level figures noted
// beside the cells, the worst picked for the banner.
void runColouring(benchmark::State& bench, int figures)
{
    Centre& c = centre();
    QString action;
    // The cells at the second level at the tick before: the figures that
    // stay there are not made again.
    Warnings::SecondLevelCellWatch watch;
    watch.beginTick();
    Warnings::ColorCampaignGrids(c.state, action, &watch);
    Warnings::FilterAndColorAgents(c.state, action, &watch);
    watch.endTick();
    for (auto _ : bench) {
        Warnings::SecondLevelFigures found(figures == 2);
        watch.beginTick();
        Warnings::ColorCampaignGrids(c.state, action, &watch, figures ? &found : nullptr);
        Warnings::FilterAndColorAgents(c.state, action, &watch, figures ? &found : nullptr);
        watch.endTick();
        if (figures != 0)
            benchmark::DoNotOptimize(Warnings::bannerOf(watch.count(), found));
    }
    bench.counters["second-level"] = double(watch.count());
}

// The board is made once outside the loop, so only BuildBlock is timed; the size reported is that
// of the last block.
void runWallboardBlock(benchmark::State& bench)
{
    Centre& c = centre();
    Wallboard board(c.state);
    qsizetype size = 0;
    for (auto _ : bench) {
        const QString block = board.BuildBlock();
        size = block.size();
        benchmark::DoNotOptimize(block.constData());
    }
    bench.counters["bytes"] = double(size);
}

// Keeps seconds per iteration under the plain registered name, without suffixes such as
// "/iterations:3", so main can look it up by that name. Aggregate rows are skipped, and a repeated
// run replaces the one before.
class TimesReporter : public benchmark::ConsoleReporter
{
public:
    TimesReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                cpu[run.run_name.function_name] = run.cpu_accumulated_time / double(run.iterations);
                real[run.run_name.function_name] = run.real_accumulated_time / double(run.iterations);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> cpu;
    std::map<std::string, double> real;
};

}  // namespace

int main(int argc, char** argv)
{
    // A private settings folder: the warnings and grid widths are read from it.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    Clock::pinLocalZone();
    QCoreApplication app(argc, argv);

    const int iterations = CentreSize::fromEnvironment("BENCH_ITERATIONS", 0);
    std::printf("Centre: %s\n", CentreSize::describe(kCampaigns, kAgents).c_str());
    auto* tick = benchmark::RegisterBenchmark("RefreshTick/snapshot-sort", runTick, Refresh::AgentSortMethod::KeySnapshot)
                     ->Unit(benchmark::kMillisecond)
                     ->UseRealTime();
    auto* floor = benchmark::RegisterBenchmark("RefreshTick/floor", runFloor)->Unit(benchmark::kMillisecond);
    if (iterations > 0) {
        tick->Iterations(iterations);
        floor->Iterations(iterations);
    } else {
        tick->MinTime(1.0);
        floor->MinTime(0.5);
    }
    // The literal sort is quadratic: seconds a tick from 5,000 agents on.
    if (kAgents <= 5000)
        benchmark::RegisterBenchmark("RefreshTick/insertion-sort", runTick, Refresh::AgentSortMethod::Insertion)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3)
            ->UseRealTime();
    benchmark::RegisterBenchmark("RefreshTick/trend-sample", runTrendSample)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
    benchmark::RegisterBenchmark("RefreshTick/colouring-without-figures", runColouring, 0)
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(0.5);
    benchmark::RegisterBenchmark("RefreshTick/colouring-with-figures", runColouring, 1)
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(0.5);
    benchmark::RegisterBenchmark("RefreshTick/colouring-with-figures-and-notices", runColouring, 2)
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(0.5);
    benchmark::RegisterBenchmark("Wallboard/block", runWallboardBlock)->Unit(benchmark::kMillisecond)->MinTime(0.5);
    benchmark::Initialize(&argc, argv);
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // CPU time is the figure to compare: the machine may be shared.
    const std::string fast = "RefreshTick/snapshot-sort", slow = "RefreshTick/insertion-sort",
                      floorName = "RefreshTick/floor";
    if (reporter.cpu.count(fast) && reporter.cpu[fast] > 0) {
        std::printf("\nRefresh tick, %s, warnings on (CPU, wall clock):\n",
                    CentreSize::describe(kCampaigns, kAgents).c_str());
        std::printf("  with the key-snapshot sort   %9.2f ms  %9.2f ms per tick\n", reporter.cpu[fast] * 1e3,
                    reporter.real[fast] * 1e3);
        if (reporter.cpu.count(floorName) && reporter.cpu[floorName] > 0)
            std::printf("  floor (one plain pass)       %9.3f ms  %9.3f ms per tick  (the tick: %.1fx the floor)\n",
                        reporter.cpu[floorName] * 1e3, reporter.real[floorName] * 1e3,
                        reporter.cpu[fast] / reporter.cpu[floorName]);
        if (reporter.cpu.count(slow))
            std::printf("  with the literal insertion   %9.2f ms  %9.2f ms per tick  (%.1fx CPU)\n",
                        reporter.cpu[slow] * 1e3, reporter.real[slow] * 1e3, reporter.cpu[slow] / reporter.cpu[fast]);
    }
    const std::string sample = "RefreshTick/trend-sample", without = "RefreshTick/colouring-without-figures",
                      with = "RefreshTick/colouring-with-figures",
                      notices = "RefreshTick/colouring-with-figures-and-notices";
    if (reporter.cpu.count(sample) && reporter.cpu.count(without) && reporter.cpu.count(with)) {
        std::printf("\nWhat the trends and the banner add to the tick (CPU):\n");
        std::printf("  trend sampling of %d campaigns   %9.3f ms\n", kCampaigns, reporter.cpu[sample] * 1e3);
        std::printf("  the banner's figures             %9.3f ms\n", (reporter.cpu[with] - reporter.cpu[without]) * 1e3);
        if (reporter.cpu.count(notices))
            std::printf("  and the notices' (not active)    %9.3f ms\n",
                        (reporter.cpu[notices] - reporter.cpu[without]) * 1e3);
    }
    benchmark::Shutdown();
    return 0;
}
