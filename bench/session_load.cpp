// The initial load of a large centre (2,000 campaigns, 5,000 agents, 500
// lines), from connect to live, by the console without windows; beside it, in
// the same run and against the same server, the bare command sequence of that
// load through one messaging control: what the simulator needs to serve the
// replies. The difference is the console's own work (model, views, traces
// off, the fresh connection of going live). The load also reports the
// process's resident memory once live (rss_MB) and what the console added to
// it (console_MB).
#include "SimOptions.h"
#include "SimServer.h"
#include "SimWorld.h"
#include "common/ConsoleMain.h"
#include "common/ResidentMemory.h"
#include "common/LargeCentre.h"

#include "PipeText.h"
#include "qzlLinkwell.h"
#include "app/Console.h"
#include "app/HeadlessUserInterface.h"
#include "base/Clock.h"
#include "state/ConsoleState.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtCore/qtestsupport_core.h>

#include <algorithm>
#include <memory>

namespace {

struct Sink : sim::Outbox {
    void broadcast(int, const QVariantList&, int) override {}
    void log(const QString&) override {}
};

// The centre after ten simulated minutes (CRC and callback lists filled),
// served without its clock running, so every iteration loads the same data.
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

void BM_SessionInitialLoadLargeCentre(benchmark::State& state)
{
    Centre& centre = Centre::instance();
    HeadlessUserInterface ui;
    SessionTimings timings;
    timings.pauseOneSecondMs = 0;  // the load's own pauses are not work
    timings.pauseTwoSecondsMs = 0;
    timings.loadTimeOut = timings.logOnTimeOut = 120;
    qint64 campaigns = 0, agents = 0, commands = 0;
    // Resident memory of the whole process (the simulated centre included)
    // once loaded, and what the console added to it: the largest growth of
    // any iteration (later ones reuse what an earlier console freed).
    double resident = 0, consoleGrowth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double residentBefore = residentMegabytes();
        state.ResumeTiming();
        Console console(ui, timings);
        ConsoleState& s = console.state();
        s.currentSystem = centre.address();
        s.settings.wallboardPort = 0;
        const quint64 before = centre.server->framesReceived();
        if (console.load() != Session::LoadResult::Live)
            qFatal("the load did not go live");
        state.PauseTiming();
        commands = qint64(centre.server->framesReceived() - before);
        campaigns = s.mobjProjects.Count();
        agents = s.mobjActiveAgents.Count() + s.mobjInactiveAgents.Count();
        resident = residentMegabytes();
        consoleGrowth = std::max(consoleGrowth, resident - residentBefore);
        console.close();
        state.ResumeTiming();
    }
    state.counters["campaigns"] = double(campaigns);
    state.counters["agents"] = double(agents);
    state.counters["frames"] = double(commands);
    state.counters["rss_MB"] = resident;
    state.counters["console_MB"] = consoleGrowth;
}
BENCHMARK(BM_SessionInitialLoadLargeCentre)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same commands through a bare control, the replies only read.
void BM_ServeTheSameRepliesLargeCentre(benchmark::State& state)
{
    Centre& centre = Centre::instance();
    qint64 commands = 0;
    for (auto _ : state) {
        qzlLinkwell c;
        c.setServer(QStringLiteral("127.0.0.1"));
        c.setPort(centre.server->port());
        c.setTimeOut(120);
        if (c.ConnectToServer() != qzlLinkwell::ConnectOk || !QTest::qWaitFor([&] { return c.NodeID() != 0; }, 10000))
            qFatal("no connection");
        commands = 0;
        auto send = [&](qint16 route, const QVariantList& list) {
            ++commands;
            return c.SendCommand(route, list);
        };
        send(nstAgentLogon, {1, 0, 4, QStringLiteral("Supervisor")});
        send(nstAgentLogon, {172});
        send(nstAgentLogon, {135});
        const int ssid = send(nstControl, {227, 4, QStringLiteral("4739"), c.NodeID(), 0, QString()}).value(1).toInt();
        for (int start = 1; start <= 10001; start += 200) {
            const QStringList page = send(nstControl, {38, 4, QString(), start, ssid});
            if (page.size() < 200 * 8)
                break;
        }
        send(nstControl, {40, ssid});
        send(nstAgentServer, {155, ssid});
        for (int start = 1; start <= 10001; start += 200) {
            const QStringList rows = send(nstControl, {49, 2, start, ssid});
            if (!rows.isEmpty() && (rows.first().isEmpty() || rows.first() == QLatin1String("-1")))
                break;
        }
        const QStringList ids =
            send(nstAgentServer, {185, 0, ssid, QStringLiteral("2")}).value(0).split(QLatin1Char(','));
        for (const QString& id : ids)
            send(nstAgentServer, {185, id, ssid, QStringLiteral("1")});
        for (int code : {187, 190, 183}) {
            for (qint64 index = 1; index < 1000000; ++index) {
                const QStringList r = code == 187 ? send(nstAgentServer, {187, qint32(index), 1, ssid})
                                    : code == 190 ? send(nstAgentServer, {190, qint32(index), ssid})
                                                  : send(nstControl, {183, qint32(index), ssid});
                if (r.value(0) == QLatin1String("0"))
                    break;
                if (r.value(0) == QLatin1String("-1") && r.size() >= 2)
                    index = std::max(index, r.at(1).toLongLong());
            }
        }
        c.DisconnectFromServer();
    }
    state.counters["commands"] = double(commands);
}
BENCHMARK(BM_ServeTheSameRepliesLargeCentre)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return runConsoleBenchmarks(argc, argv);
}
