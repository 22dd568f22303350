// How fast broadcaster-sim serves a large centre: the whole initial load of
// a console (2,000 campaigns, 5,000 agents, 500 lines) through the messaging
// control, one simulated second of that centre, and the flood's message
// making.
#include "SimOptions.h"
#include "SimServer.h"
#include "SimWorld.h"
#include "common/LargeCentre.h"

#include "PipeText.h"
#include "qzlLinkwell.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QtCore/qtestsupport_core.h>

#include <memory>

namespace {

// Takes the network's place as the world's outbox. Each broadcast is converted to pipe text to get
// its size, so the cost of that conversion is part of any timed step that uses this sink.
struct Counter : sim::Outbox {
    quint64 messages = 0;
    quint64 bytes = 0;
    void broadcast(int, const QVariantList& fields, int) override
    {
        ++messages;
        bytes += quint64(Linkwell::ArrayToPipe(fields).size());
    }
    void log(const QString&) override {}
};

// The console's initial load, command by command, as the session runs it.
int initialLoad(qzlLinkwell& c)
{
    int commands = 0;
    auto send = [&](qint16 route, const QVariantList& list) {
        ++commands;
        return c.SendCommand(route, list);
    };
    send(nstAgentLogon, {1, 0, 4, QStringLiteral("Supervisor")});
    send(nstAgentLogon, {172});
    // The session ID is the second field of the reply; value(1) yields an empty text, and so 0,
    // when the reply is shorter. The later commands carry it.
    const int ssid = send(nstControl, {227, 4, QStringLiteral("4739"), c.NodeID(), 0, QString()}).value(1).toInt();
    int campaigns = 0;
    // Pages start at 1, 201, 401 and so on. With 2,000 campaigns the pages from 1 to 1801 are
    // full, and the one from 2001 has fewer than 200 and ends the loop.
    for (int start = 1; start <= 10001; start += 200) {
        QStringList page = send(nstControl, {38, 4, QStringLiteral("sup"), start, ssid});
        int n = 0;
        // A campaign takes eight fields. A leading -1 or a reply of at most one field means no
        // more records, and n is then the count of this page.
        while (page.size() > 1 && page.first() != QLatin1String("-1")) {
            page = page.mid(8);
            ++n;
        }
        campaigns += n;
        if (n < 200)
            break;
    }
    send(nstControl, {40, ssid});
    send(nstAgentServer, {155, ssid});
    for (int start = 1; start <= 10001; start += 200) {
        const QStringList rows = send(nstControl, {49, 2, start, ssid});
        if (!rows.isEmpty() && (rows.first().isEmpty() || rows.first() == QLatin1String("-1")))
            break;
    }
    const QStringList ids = send(nstAgentServer, {185, 0, ssid, QStringLiteral("2")}).value(0).split(QLatin1Char(','));
    for (const QString& id : ids)
        send(nstAgentServer, {185, id, ssid, QStringLiteral("1")});
    for (int code : {187, 190, 183}) {
        for (int index = 1; index < 100000; ++index) {
            const QStringList r = code == 187 ? send(nstAgentServer, {187, index, 1, ssid})
                : code == 190                 ? send(nstAgentServer, {190, index, ssid})
                                              : send(nstControl, {183, index, ssid});
            if (r.value(0) == QLatin1String("0"))
                break;
            // A -1 with a second field names an index to skip to: after -1 and 57 the loop's
            // increment makes 58 the next request.
            if (r.value(0) == QLatin1String("-1") && r.size() >= 2)
                index = r.at(1).toInt();
        }
    }
    // Goes past the send helper, so it is not in the returned command count.
    c.SendMessage(nstControl, {52, c.NodeID(), ssid});
    // Ends the run when too few campaigns arrived, as a load that broke off early would otherwise
    // show up as a fast one.
    if (campaigns < 1900)
        qFatal("only %d campaigns loaded", campaigns);
    return commands;
}

void BM_InitialLoadLargeCentre(benchmark::State& state)
{
    static sim::World world(largeCentreScenario());
    // A centre that has run for ten minutes, so that CRC and callback lists are filled.
    static const bool warmed = [] {
        Counter sink;
        world.setOutbox(&sink);
        for (int i = 0; i < 600; ++i)
            world.step();
        // The sink ends with this lambda while the static world lives on, so the world must let go
        // of it here.
        world.setOutbox(nullptr);
        return true;
    }();
    (void)warmed;
    sim::ServerOptions opt;
    opt.port = 0;
    opt.simulate = false;
    opt.logger = [](const QString&) {};
    sim::Server server(world, opt);
    QString error;
    if (!server.start(&error))
        qFatal("%s", qPrintable(error));
    int commands = 0;
    for (auto _ : state) {
        qzlLinkwell c;
        c.setServer(QStringLiteral("127.0.0.1"));
        c.setPort(server.port());
        c.setTimeOut(60);
        // initialLoad sends the node ID in command 227, so it must be nonzero first; the wait runs
        // the event loop for up to ten seconds. Connecting counts towards the measured time.
        if (c.ConnectToServer() != qzlLinkwell::ConnectOk || !QTest::qWaitFor([&] { return c.NodeID() != 0; }, 10000))
            qFatal("no connection");
        commands = initialLoad(c);
        c.DisconnectFromServer();
    }
    state.counters["commands"] = commands;
    state.counters["commands_per_s"] = benchmark::Counter(double(commands) * double(state.iterations()),
                                                          benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InitialLoadLargeCentre)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_SimulatedSecondLargeCentre(benchmark::State& state)
{
    // A world of its own: stepping the shared one would change the data the load benchmark serves.
    sim::World world(largeCentreScenario());
    Counter sink;
    world.setOutbox(&sink);
    for (int i = 0; i < 120; ++i)
        world.step();
    sink.messages = 0;
    for (auto _ : state)
        world.step();
    state.counters["messages_per_step"] = double(sink.messages) / double(state.iterations());
}
BENCHMARK(BM_SimulatedSecondLargeCentre)->Unit(benchmark::kMillisecond);

void BM_FloodMessage(benchmark::State& state)
{
    QString error;
    auto s = sim::loadScenario(QString(), &error);
    sim::finalizeScenario(*s, &error);
    sim::World world(*s);
    QRandomGenerator rng(5);
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray body = Linkwell::ArrayToPipe(world.floodMessage(1, rng));
        bytes += body.size();
        benchmark::DoNotOptimize(body.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_FloodMessage);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Initialize takes out the flags it knows, so whatever is left besides the program name is a
    // mistake and ends the run with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
