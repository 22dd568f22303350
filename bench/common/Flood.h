#pragma once

// The pieces of the flood benchmarks: broadcaster-sim as a program of its own
// flooding every console that finished its load, a console without windows
// loaded from it, a bare socket that only cuts frames from the same stream
// (the floor), the measuring window and the closing table.
//
// The window runs the event loop as the program does (no sleeping between
// rounds), for WindowMs after WarmUpMs, and counts this process's CPU time.
#include "CentreSize.h"
#include "LiveConsole.h"
#include "ResidentMemory.h"
#include "state/ConsoleState.h"

#include "FrameBuilder.h"
#include "qzlLinkwell.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTcpSocket>
#include <QTimer>
#include <QtCore/qtestsupport_core.h>

#include <cstdio>
#include <map>
#include <string>

namespace flood {

constexpr int WindowMs = 5000;
constexpr int WarmUpMs = 1000;

using ::cpuSeconds;

// Runs the thread's event loop for `ms`, as the program's own loop runs it.
inline void runEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// broadcaster-sim as a program, flooding at `rate`, stopped at the end.
class FloodingSim
{
public:
    // The centre's size: BENCH_CAMPAIGNS and BENCH_AGENTS over 200 and 2,000.
    explicit FloodingSim(int rate, int campaigns = CentreSize::campaigns(200), int agents = CentreSize::agents(2000))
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

// A console without windows, loaded from the simulator and live.
using ::LiveConsole;

// A bare socket that takes the node number, sends the PIN and the end of a
// load (the flood starts), then only cuts frames by their length.
class RawSink
{
public:
    explicit RawSink(quint16 port)
    {
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        if (!m_socket.waitForConnected(10000))
            qFatal("no connection");
        int node = 0;
        QObject::connect(&m_socket, &QTcpSocket::readyRead, [this, &node] {
            m_buffer += m_socket.readAll();
            qsizetype at = 0;
            while (m_buffer.size() - at >= 2) {
                const int length = quint8(m_buffer[at]) | quint8(m_buffer[at + 1]) << 8;
                if (m_buffer.size() - at < 2 + length)
                    break;
                if (node == 0 && length > 1 && m_buffer[at + 2] == 2)
                    node = QByteArray(m_buffer.constData() + at + 3, length - 1).split('|').value(1).toInt();
                ++frames;
                at += 2 + length;
            }
            m_buffer.remove(0, at);
        });
        if (!QTest::qWaitFor([&] { return node != 0; }, 10000))
            qFatal("no node number");
        m_socket.write(
            Linkwell::BuildCommandFrame(nstControl, node, 1, {227, 4, QStringLiteral("4739"), node, 0, QString()}));
        m_socket.write(Linkwell::BuildListFrame(nstControl, 2, {52, node, 1}));
        m_socket.flush();
    }
    quint64 frames = 0;

private:
    QTcpSocket m_socket;
    QByteArray m_buffer;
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
    runEvents(WarmUpMs);
    Window w;
    const double cpu0 = cpuSeconds();
    const quint64 before = count();
    QElapsedTimer clock;
    clock.start();
    runEvents(WindowMs);
    w.seconds = double(clock.nsecsElapsed()) / 1e9;
    w.cpu = cpuSeconds() - cpu0;
    w.messages = count() - before;
    return w;
}

// What one reader did at one rate, kept for the closing table.
struct Figure
{
    double usPerMessage = 0;
    double perSecond = 0;
    bool keptUp = false;
};
// reader name -> rate -> figure
inline std::map<std::string, std::map<int, Figure>>& figures()
{
    static std::map<std::string, std::map<int, Figure>> all;
    return all;
}

inline void report(benchmark::State& state, const std::string& reader, const Window& w, int rate)
{
    const double perSecond = double(w.messages) / w.seconds;
    const double us = w.messages ? w.cpu * 1e6 / double(w.messages) : 0;
    // Kept up: took in at least 95 % of the rate, so no backlog grows.
    const bool keptUp = perSecond >= 0.95 * rate;
    state.counters["msgs_per_s"] = perSecond;
    state.counters["us_per_msg"] = us;
    state.counters["cpu_pct"] = 100.0 * w.cpu / w.seconds;
    state.counters["keeps_up"] = keptUp ? 1 : 0;
    figures()[reader][rate] = Figure{us, perSecond, keptUp};
}

// The readers side by side at every rate, each beside the raw sink, and the
// highest rate each kept up with.
inline void printTable(const char* reference = "raw sink")
{
    std::printf("\nCentre: %s, 500 lines (BENCH_CAMPAIGNS, BENCH_AGENTS)\n",
                CentreSize::describe(CentreSize::campaigns(200), CentreSize::agents(2000)).c_str());
    const auto& all = figures();
    const auto raw = all.find(reference);
    if (all.empty())
        return;
    std::printf("\nCPU microseconds a message, socket to cell (target 5 us, keeping up with 50,000/s):\n");
    for (const auto& [reader, rates] : all) {
        if (reader == reference)
            continue;
        for (const auto& [rate, f] : rates) {
            std::printf("  %-10s %6d/s: %6.2f us, took %8.0f/s %-13s", reader.c_str(), rate, f.usPerMessage,
                        f.perSecond, f.keptUp ? "(kept up)" : "(fell behind)");
            if (raw != all.end() && raw->second.count(rate)) {
                const Figure& r = raw->second.at(rate);
                std::printf("  %s %5.2f us %-13s = %.1fx", reference, r.usPerMessage,
                            r.keptUp ? "(kept up)" : "(fell behind)",
                            r.usPerMessage > 0 ? f.usPerMessage / r.usPerMessage : 0.0);
            }
            std::printf("\n");
        }
    }
    for (const auto& [reader, rates] : all) {
        int highest = 0;
        for (const auto& [rate, f] : rates)
            if (f.keptUp)
                highest = std::max(highest, rate);
        std::printf("  highest rate kept up, %-10s %6d/s\n", reader.c_str(), highest);
    }
}

// The raw sink at `rate`: the floor under every reader's figure.
inline void rawSinkAt(benchmark::State& state)
{
    const int rate = int(state.range(0));
    FloodingSim sim(rate);
    RawSink sink(sim.port());
    for (auto _ : state) {
        const Window w = measure([&] { return sink.frames; });
        state.SetIterationTime(w.seconds);
        report(state, "raw sink", w, rate);
    }
}
inline void BM_RawSink(benchmark::State& state)
{
    rawSinkAt(state);
}

// The rising rates of a flood benchmark, one five-second window each:
// BENCHMARK(...)->Apply(flood::atRates).
// FLOOD_RATES (e.g. "100000,200000") replaces the rates.
inline void atRates(benchmark::internal::Benchmark* b)
{
    QList<int> rates{10000, 20000, 50000, 100000};
    if (const QString given = qEnvironmentVariable("FLOOD_RATES"); !given.isEmpty()) {
        rates.clear();
        for (const QString& part : given.split(u',', Qt::SkipEmptyParts))
            if (const int rate = part.trimmed().toInt(); rate > 0)
                rates.append(rate);
    }
    for (int rate : rates)
        b->Arg(rate);
    b->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
}

}  // namespace flood
