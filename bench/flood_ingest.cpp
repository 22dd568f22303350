// Live messages from the socket to the cells at a flood. broadcaster-sim runs
// as a program of its own (its work is not counted here) with a 2,000-agent
// centre and floods every console that finished its load at RATE messages a
// second, the realistic mix of --flood. Measured over five seconds of flood:
//
//   BM_ConsoleIngest/RATE  a console without windows, loaded and live:
//                          us_per_msg (this process's CPU time per message,
//                          socket to model and view models), msgs_per_s (what
//                          it took in), keeps_up (1 when it took in at least
//                          95 % of the rate: no growing backlog), cpu_pct
//   BM_RawSink/RATE        the same stream read by a bare socket that only cuts
//                          frames: the floor under us_per_msg
//
//   BM_ConsoleMemoryUnderFlood
//                          the large centre (2,000 campaigns, 5,000 agents,
//                          500 lines) loaded, then FLOOD_MINUTES (default 1;
//                          10 for the full run) of 20,000 messages a second:
//                          rss_loaded_MB, rss_end_MB, rss_peak_MB and
//                          growth_pct from the first minute's sample to the end
//
// Targets: 5 us a message or less, keeping up with 50,000 messages a second;
// under 200 MB, no growth over the run.
#include "common/ConsoleMain.h"
#include "common/LiveConsole.h"
#include "common/ResidentMemory.h"

#include "FrameBuilder.h"
#include "qzlLinkwell.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtCore/qtestsupport_core.h>

#include <algorithm>

namespace {

constexpr int WindowMs = 5000;
constexpr int WarmUpMs = 1000;

// broadcaster-sim as a program, flooding at `rate`, stopped at the end.
class FloodingSim
{
public:
    FloodingSim(int rate, int campaigns = 200, int agents = 2000)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(BROADCASTER_SIM_PATH),
                        {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--agents"), QString::number(agents),
                         QStringLiteral("--campaigns"), QString::number(campaigns), QStringLiteral("--lines"),
                         QStringLiteral("500"), QStringLiteral("--flood"), QString::number(rate), QStringLiteral("--quiet")});
        if (!m_process.waitForStarted(10000) || !QTest::qWaitFor([&] { return m_process.canReadLine(); }, 20000))
            qFatal("broadcaster-sim did not start");
        const QByteArray first = m_process.readLine().trimmed();
        m_port = quint16(first.mid(first.lastIndexOf(' ') + 1).toUInt());
        if (m_port == 0)
            qFatal("broadcaster-sim said: %s", first.constData());
    }
    ~FloodingSim()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
    quint16 port() const { return m_port; }

private:
    QProcess m_process;
    quint16 m_port = 0;
};

struct Window
{
    double cpu = 0;
    double seconds = 0;
    quint64 messages = 0;
};

// Runs the event loop for the window, counting with `count`.
template <class Count>
Window measure(Count count)
{
    QTest::qWait(WarmUpMs);
    Window w;
    const double cpu0 = cpuSeconds();
    const quint64 before = count();
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(WindowMs);
    w.seconds = double(clock.nsecsElapsed()) / 1e9;
    w.cpu = cpuSeconds() - cpu0;
    w.messages = count() - before;
    return w;
}

void report(benchmark::State& state, const Window& w, int rate)
{
    const double perSecond = double(w.messages) / w.seconds;
    state.counters["msgs_per_s"] = perSecond;
    state.counters["us_per_msg"] = w.messages ? w.cpu * 1e6 / double(w.messages) : 0;
    state.counters["cpu_pct"] = 100.0 * w.cpu / w.seconds;
    state.counters["keeps_up"] = perSecond >= 0.95 * rate ? 1 : 0;
}

void BM_ConsoleIngest(benchmark::State& state)
{
    const int rate = int(state.range(0));
    FloodingSim sim(rate);
    LiveConsole console(sim.port());
    for (auto _ : state) {
        const Window w = measure([&] { return console.received; });
        state.SetIterationTime(w.seconds);
        report(state, w, rate);
    }
}
BENCHMARK(BM_ConsoleIngest)->Arg(10000)->Arg(20000)->Arg(50000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_ConsoleMemoryUnderFlood(benchmark::State& state)
{
    const int minutes = std::max(1, qEnvironmentVariableIntValue("FLOOD_MINUTES"));
    FloodingSim sim(20000, 2000, 5000);
    double loaded = 0, first = 0, end = 0, peak = 0;
    for (auto _ : state) {
        LiveConsole console(sim.port());
        loaded = residentMegabytes();
        QElapsedTimer clock;
        clock.start();
        for (int minute = 1; minute <= minutes; ++minute) {
            QTest::qWait(int(minute * 60000 - clock.elapsed()));
            end = residentMegabytes();
            peak = std::max(peak, end);
            if (minute == 1)
                first = end;
        }
        state.SetIterationTime(double(clock.elapsed()) / 1000.0);
        state.counters["messages"] = double(console.received);
    }
    state.counters["rss_loaded_MB"] = loaded;
    state.counters["rss_end_MB"] = end;
    state.counters["rss_peak_MB"] = peak;
    state.counters["growth_pct"] = first > 0 ? 100.0 * (end - first) / first : 0;
}
BENCHMARK(BM_ConsoleMemoryUnderFlood)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_RawSink(benchmark::State& state)
{
    const int rate = int(state.range(0));
    FloodingSim sim(rate);
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), sim.port());
    if (!socket.waitForConnected(10000))
        qFatal("no connection");
    QByteArray buffer;
    quint64 frames = 0;
    int node = 0;
    // Only what a reader must do: cut frames by their length.
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
        buffer += socket.readAll();
        qsizetype at = 0;
        while (buffer.size() - at >= 2) {
            const int length = quint8(buffer[at]) | quint8(buffer[at + 1]) << 8;
            if (buffer.size() - at < 2 + length)
                break;
            if (node == 0 && length > 1 && buffer[at + 2] == 2)
                node = QByteArray(buffer.constData() + at + 3, length - 1).split('|').value(1).toInt();
            ++frames;
            at += 2 + length;
        }
        buffer.remove(0, at);
    });
    if (!QTest::qWaitFor([&] { return node != 0; }, 10000))
        qFatal("no node number");
    // The PIN, then the end of a load: the flood starts.
    socket.write(Linkwell::BuildCommandFrame(nstControl, node, 1, {227, 4, QStringLiteral("4739"), node, 0, QString()}));
    socket.write(Linkwell::BuildListFrame(nstControl, 2, {52, node, 1}));
    for (auto _ : state) {
        const Window w = measure([&] { return frames; });
        state.SetIterationTime(w.seconds);
        report(state, w, rate);
    }
}
BENCHMARK(BM_RawSink)->Arg(10000)->Arg(20000)->Arg(50000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    return runConsoleBenchmarks(argc, argv);
}
