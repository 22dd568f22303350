// What the supervisor action log costs a command: one record (its JSON line
// appended and flushed to actions.jsonl, and its row on top of the view)
// beside the command itself, here a Pause whose reply comes back over a
// local connection, and a Terminate, a message that waits for nothing.
// Each command is measured with the log and with a reporter that drops
// the record. The log is measured empty and holding its memory limit
// (ActionLog::MemoryLimit records), where each new record also lets the
// oldest go.
#include "support/FakeBroadcaster.h"

#include "base/Texts.h"
#include "commands/CallIvrCommands.h"
#include "commands/CampaignControl.h"
#include "commands/CommandHost.h"
#include "events/CampaignUpdates.h"
#include "state/ConsoleState.h"
#include "views/CampaignGrids.h"

#include "qzlLinkwell.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

namespace {

struct NoQuestions : CommandHost
{
    bool askYesNo(const QString&, const QString&) override { return true; }
    void setBusyPointer(bool) override {}
};

struct DropRecords : Actions::Reporter
{
    void record(Actions::Record) override {}
};

struct Console
{
    QTemporaryDir folder;
    FakeBroadcaster server;
    std::unique_ptr<qzlLinkwell> link;
    std::unique_ptr<ConsoleState> state;
    NoQuestions host;
    DropRecords drop;

    Console()
    {
        Texts::setLanguageBase(Texts::EnglishBase);
        state = std::make_unique<ConsoleState>();
        state->actions.setFolder(folder.path());
        link = std::make_unique<qzlLinkwell>();
        link->setServer(QStringLiteral("127.0.0.1"));
        link->setPort(server.port());
        link->setTimeOut(5);
        link->ConnectToServer();
        while (link->NodeID() == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        state->setLink(link.get());
        // A running campaign selected in grid 0; Pause is answered 1 (nothing
        // changes, so every iteration sends it again).
        auto campaign = std::make_unique<clsProject>();
        campaign->setProjectID(12);
        campaign->setProjectName(QStringLiteral("Spring"));
        campaign->setState(4);
        campaign->setSubSystemID(state->subSystemId);
        state->mobjProjects.Add(std::move(campaign));
        CampaignUpdates(*state).ShowProjects();
        GridModel& g0 = state->grdProjects[0];
        g0.setCurrentRow(g0.findRow(QStringLiteral("12"), CampaignGrids::IdCol, 1));
        server.answer(45, {1});
        // A call on line 22 for Terminate.
        GridModel& calls = state->grdActiveCalls[0];
        calls.setCurrentRow(calls.addItem(QStringLiteral("1502\tOB\t22\t12:00:00\t6175550123\tTalking")));
    }
    void fillLog(int records)
    {
        Actions::Record r;
        r.command = Actions::Command::Terminate;
        r.target = {Actions::TargetKind::Call, QStringLiteral("1"), {}, QStringLiteral("22"), {}};
        r.codes = {205};
        while (int(state->actions.records().size()) < records)
            state->actions.record(r);
    }
};

Console& console()
{
    static Console c;
    return c;
}

void logged(benchmark::State& s, bool withLog)
{
    Console& c = console();
    c.state->setActionReporter(withLog ? nullptr : &c.drop);
    if (withLog)
        c.fillLog(int(s.range(0)));
}

void BM_Pause(benchmark::State& s)
{
    Console& c = console();
    logged(s, s.range(1) != 0);
    for (auto _ : s)
        CampaignControl(*c.state, c.host).Pause();
    c.state->setActionReporter(nullptr);
}
BENCHMARK(BM_Pause)->Args({0, 0})->Args({0, 1})->Args({ActionLog::MemoryLimit, 1})->ArgNames({"held", "log"});

void BM_Terminate(benchmark::State& s)
{
    Console& c = console();
    logged(s, s.range(1) != 0);
    for (auto _ : s)
        CallIvrCommands(*c.state).Terminate();
    // What was sent is read by the server meanwhile.
    QCoreApplication::processEvents();
    c.state->setActionReporter(nullptr);
}
BENCHMARK(BM_Terminate)->Args({0, 0})->Args({0, 1})->Args({ActionLog::MemoryLimit, 1})->ArgNames({"held", "log"});

// The record alone, in a log of its own holding `held` records.
void BM_Record(benchmark::State& s)
{
    QTemporaryDir folder;
    ActionLog log;
    log.setFolder(folder.path());
    Actions::Record r;
    r.command = Actions::Command::Stop;
    r.target = {Actions::TargetKind::Campaign, QStringLiteral("12"), QStringLiteral("Spring"), {}, {}};
    r.codes = {45, 46};
    r.outcome = Actions::Outcome::Succeeded;
    while (int(log.records().size()) < s.range(0))
        log.record(r);
    for (auto _ : s)
        log.record(r);
}
BENCHMARK(BM_Record)->Arg(0)->Arg(1000)->Arg(ActionLog::MemoryLimit)->ArgName("held");

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
