// The web wallboard's share of the refresh tick in a large centre: 5,000
// active agents in 200 running campaigns (three ACD groups each, every
// warning item on), with 20 pages open on its event stream. Each page is a
// process of its own (this program started again with --page PORT FROM) that reads
// the stream and drops it, as a browser on a wall screen does.
//
//   WebTick/snapshot-only      the tick's snapshot with no page open
//   WebTick/snapshot-with-rows the same with the block's rows, as while a
//                              client polls the JSON answer
//   WebTick/20-pages-changing  the snapshot and the event to 20 pages, every
//                              campaign's figures changed since the last tick
//   WebTick/20-pages-still     the same with figures that stood still (a beat)
//   WebTick/*+send             the same until the 20 sockets have handed every
//                              byte to the system (all the console's thread does)
//   WebAnswer/json, /metrics, /page   building one answer of each kind
//
// At the end: the bytes one page receives in a minute (20 ticks), with
// changing and with still figures.
#include "alerts/Wallboard.h"
#include "alerts/WallboardPage.h"
#include "alerts/Warnings.h"
#include "alerts/WebWallboard.h"
#include "base/Clock.h"
#include "state/ConsoleState.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kCampaigns = 200;
constexpr int kAgents = 5000;
constexpr int kPages = 20;

struct Centre
{
    Centre()
    {
        clock.setFixedLocalNow(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
        state.subSystemId = 1;
        state.settings.wallboardOutput = 2;
        state.settings.formatWbData = true;
        std::mt19937 rng(20261213u);
        auto pick = [&](int n) { return int(rng() % unsigned(n)); };
        for (int c = 0; c < kCampaigns; ++c) {
            auto p = std::make_unique<clsProject>();
            const qint32 id = 100 + c;
            p->setProjectID(id);
            p->setProjectName(QStringLiteral("Campaign %1").arg(id));
            p->setState(c % 10 == 9 ? 6 : 4);
            p->setSubSystemID(1);
            p->setActive(true);
            p->setOutbounds(pick(5000));
            p->setConnects(pick(2000) + 1);
            p->setDrops(pick(100));
            p->setOPM(float(pick(400)) / 10.0f);
            p->setContacts(pick(900) + 1);
            p->setInQueue(pick(20));
            p->setServiceLevelString(QStringLiteral("%1/20").arg(pick(100)));
            for (int g = 0; g < 3; ++g) {
                auto group = std::make_unique<clsACDGroup>();
                group->setACDGroupID(g == 0 ? -(id + 1000) : id * 10 + g);
                group->setName(QStringLiteral("Group %1").arg(g));
                group->setOffered(pick(200) + 1);
                p->ACDGroups().Add(std::move(group));
            }
            state.mobjProjects.Add(std::move(p));
        }
        const qint32 statusCode[] = {1, 2, 3, 7, 9};
        for (int i = 0; i < kAgents; ++i) {
            auto a = std::make_unique<clsAgent>(clock);
            a->setAgentID(10000 + i);
            a->setStatus(statusCode[pick(5)]);
            a->ParentSessions().MasterParentSession().setParentID(100 + i % kCampaigns);
            state.mobjActiveAgents.Add(std::move(a));
        }
        Warnings::InitializeWarnings(state.mcolWarnings, false);
        for (int i = 0; i < state.mcolWarnings.Count(); ++i) {
            clsWarning* w = state.mcolWarnings.At(i);
            const bool low = w->WarningName().endsWith(QLatin1String("_Under"));
            w->setFirstWarning(low ? 5 : 60);
            w->setSecondWarning(low ? 10 : 120);
        }
        state.loadComplete = true;
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        state.settings.webPort = probe.serverPort();
        probe.close();
        if (!web.Start())
            qFatal("the web wallboard did not start");
    }
    ~Centre()
    {
        for (auto& p : pages) {
            p->kill();
            p->waitForFinished(5000);
        }
    }

    // As the refresh tick leaves them: every campaign's agent counts move.
    void change(int round)
    {
        for (clsProject& p : state.mobjProjects) {
            p.setReady((p.ProjectID() + round) % 9);
            p.setTalking((p.ProjectID() * 3 + round) % 13);
        }
    }

    void openPages(const char* self)
    {
        while (int(pages.size()) < kPages) {
            auto p = std::make_unique<QProcess>();
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // Each page from an address of its own, as wall screens are.
            p->start(QString::fromLocal8Bit(self), {QStringLiteral("--page"), QString::number(web.port()),
                                                    QStringLiteral("127.0.1.%1").arg(pages.size() + 1)});
            p->waitForStarted(10000);
            pages.push_back(std::move(p));
        }
        QElapsedTimer t;
        t.start();
        while (web.streamCount() < kPages && t.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (web.streamCount() < kPages)
            qFatal("only %d pages open", web.streamCount());
    }

    // Runs the event loop until every page socket has handed its bytes on.
    void drain()
    {
        do
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        while (web.pendingStreamBytes() > 0);
    }

    Clock clock;
    ConsoleState state{clock};
    Wallboard wallboard{state};
    WebWallboard web{state, wallboard};
    std::vector<std::unique_ptr<QProcess>> pages;
};

Centre* g_centre = nullptr;
const char* g_self = nullptr;

void webTick(benchmark::State& bench, int pages, bool changing, bool send)
{
    Centre& c = *g_centre;
    if (pages)
        c.openPages(g_self);
    int round = 0;
    c.drain();
    for (auto _ : bench) {
        bench.PauseTiming();
        if (!send)
            c.drain();  // the pages read what the last tick sent, as between two ticks
        if (changing)
            c.change(++round);
        bench.ResumeTiming();
        c.web.tick();
        if (send)
            c.drain();
    }
    bench.counters["pages"] = c.web.streamCount();
    c.drain();
}

void answer(benchmark::State& bench, int kind)
{
    Centre& c = *g_centre;
    const WallboardSnapshot s = WallboardSnapshot::take(c.state, c.wallboard, true);
    qsizetype size = 0;
    for (auto _ : bench) {
        const QByteArray a = kind == 0   ? s.json()
                           : kind == 1   ? s.metrics(kPages)
                                         : WallboardPage::html(s, WallboardPage::Theme::Auto);
        size = a.size();
        benchmark::DoNotOptimize(a.constData());
    }
    bench.counters["bytes"] = double(size);
}

// Bytes one page receives over a minute of ticks.
double bytesPerPageMinute(bool changing)
{
    Centre& c = *g_centre;
    c.openPages(g_self);
    c.drain();
    const qint64 before = c.web.streamBytes();
    for (int i = 0; i < 20; ++i) {
        if (changing)
            c.change(1000 + i);
        c.web.tick();
        c.drain();
    }
    return double(c.web.streamBytes() - before) / c.web.streamCount();
}

// --page PORT FROM: one page reading the stream from address FROM, to the end.
int runPage(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTcpSocket socket;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, &app, &QCoreApplication::quit);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &app, [&] {
        std::fprintf(stderr, "page: %s\n", qPrintable(socket.errorString()));
        app.quit();
    });
    QObject::connect(&socket, &QTcpSocket::connected,
                     [&] { socket.write("GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"); });
    socket.bind(QHostAddress(QString::fromLatin1(argv[3])));
    socket.connectToHost(QHostAddress::LocalHost, quint16(QByteArray(argv[2]).toUInt()));
    return app.exec();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && QByteArray(argv[1]) == "--page")
        return runPage(argc, argv);
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    Clock::pinLocalZone();
    QCoreApplication app(argc, argv);
    g_self = argv[0];
    Centre centre;
    g_centre = &centre;

    using benchmark::RegisterBenchmark;
    RegisterBenchmark("WebTick/snapshot-only", webTick, 0, true, false)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
    RegisterBenchmark("WebTick/20-pages-changing", webTick, kPages, true, false)
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(0.5);
    RegisterBenchmark("WebTick/20-pages-still", webTick, kPages, false, false)
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(0.5);
    RegisterBenchmark("WebTick/20-pages-changing+send", webTick, kPages, true, true)
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(0.5);
    RegisterBenchmark("WebTick/20-pages-still+send", webTick, kPages, false, true)
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(0.5);
    RegisterBenchmark("WebTick/snapshot-with-rows",
                      [](benchmark::State& bench) {
                          for (auto _ : bench) {
                              const WallboardSnapshot s = WallboardSnapshot::take(g_centre->state, g_centre->wallboard, true);
                              benchmark::DoNotOptimize(s.rows.size());
                          }
                      })
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(0.5);
    RegisterBenchmark("WebAnswer/json", answer, 0)->Unit(benchmark::kMicrosecond)->MinTime(0.3);
    RegisterBenchmark("WebAnswer/metrics", answer, 1)->Unit(benchmark::kMicrosecond)->MinTime(0.3);
    RegisterBenchmark("WebAnswer/page", answer, 2)->Unit(benchmark::kMicrosecond)->MinTime(0.3);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    const double changing = bytesPerPageMinute(true);
    const double still = bytesPerPageMinute(false);
    std::printf("\nBytes one page receives a minute (20 ticks), %d campaigns: %.0f with figures changing every "
                "tick, %.0f with figures standing still\n",
                kCampaigns, changing, still);
    benchmark::Shutdown();
    return 0;
}
