// The reconnection of a running console against the large centre (2,000
// campaigns, 5,000 agents, 500 lines): the initial load beside one
// resynchronisation (a new control, the log-on and the picture fetched and
// reconciled with what is shown) in the same run and against the same
// server, so that their ratio holds on any machine; and the time from a
// server that dropped the connection, and is reachable again at once, to a
// live picture, the log-on's one-second wait included.
#include "SimServer.h"
#include "SimWorld.h"
#include "common/ConsoleMain.h"
#include "common/LargeCentre.h"

#include "app/Console.h"
#include "app/HeadlessUserInterface.h"
#include "state/ConsoleState.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QtCore/qtestsupport_core.h>

#include <memory>

namespace {

struct Sink : sim::Outbox {
    void broadcast(int, const QVariantList&, int) override {}
    void log(const QString&) override {}
};

// The centre after ten simulated minutes, served without its clock running:
// every load and resynchronisation fetches the same data.
struct Centre
{
    sim::World world{largeCentreScenario()};
    std::unique_ptr<sim::Server> server;

    Centre()
    {
        Sink sink;
        world.setOutbox(&sink);
        for (int i = 0; i < 600; ++i)
            world.step();
        world.setOutbox(nullptr);
        sim::ServerOptions opt;
        opt.port = 0;
        opt.simulate = false;
        opt.logger = [](const QString&) {};
        server = std::make_unique<sim::Server>(world, opt);
        QString error;
        if (!server->start(&error))
            qFatal("%s", qPrintable(error));
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(server->port()); }
    static Centre& instance()
    {
        static Centre centre;
        return centre;
    }
};

SessionTimings benchTimings(int pauseMs)
{
    SessionTimings t;
    t.pauseOneSecondMs = pauseMs;
    t.pauseTwoSecondsMs = 0;
    t.loadTimeOut = t.logOnTimeOut = 120;
    return t;
}

std::unique_ptr<Console> liveConsole(HeadlessUserInterface& ui, const SessionTimings& timings)
{
    auto console = std::make_unique<Console>(ui, timings);
    console->state().currentSystem = Centre::instance().address();
    console->state().settings.wallboardPort = 0;
    if (console->load() != Session::LoadResult::Live)
        qFatal("the load did not go live");
    return console;
}

void BM_InitialLoadLargeCentre(benchmark::State& state)
{
    Centre::instance();
    HeadlessUserInterface ui;
    for (auto _ : state) {
        auto console = liveConsole(ui, benchTimings(0));
        state.PauseTiming();
        console->close();
        console.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InitialLoadLargeCentre)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Refresh Connection on the live console: a new control, the log-on and the
// resynchronisation, the pause of the log-on left out as in the load above.
void BM_ResynchronisationLargeCentre(benchmark::State& state)
{
    Centre& centre = Centre::instance();
    HeadlessUserInterface ui;
    auto console = liveConsole(ui, benchTimings(0));
    qint64 frames = 0;
    for (auto _ : state) {
        const quint64 before = centre.server->framesReceived();
        if (!console->session().RefreshConnection())
            qFatal("the resynchronisation did not end live");
        frames = qint64(centre.server->framesReceived() - before);
    }
    state.counters["frames"] = double(frames);
    state.counters["agents"] =
        double(console->state().mobjActiveAgents.Count() + console->state().mobjInactiveAgents.Count());
    console->close();
}
BENCHMARK(BM_ResynchronisationLargeCentre)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The server drops the connection and takes the next one at once: from the
// drop to live, with the console's own one-second wait before it connects.
void BM_DropToLiveLargeCentre(benchmark::State& state)
{
    Centre& centre = Centre::instance();
    HeadlessUserInterface ui;
    auto console = liveConsole(ui, benchTimings(1000));
    ConsoleState& s = console->state();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        centre.server->control(QStringLiteral("drop"));
        if (!QTest::qWaitFor([&] { return !s.health.isLive(); }, 10000)
            || !QTest::qWaitFor([&] { return s.health.isLive(); }, 120000))
            qFatal("the console did not come back");
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    console->close();
}
BENCHMARK(BM_DropToLiveLargeCentre)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    return runConsoleBenchmarks(argc, argv);
}
