// soak-harness: the console without windows against broadcaster-sim for
// minutes on end, through phases of fault: a flood, a flood with malformed
// frames, dropped connections, a server that answers no command. It samples
// the console's resident memory and CPU; at the end it lets the last
// reconnection settle, has the simulator restate its centre through its
// ordinary messages and compares the console's model with the simulator's
// own dump. scripts/soak builds it and runs it.
#include "CentreCompare.h"
#include "ControlledSim.h"

#include "app/Reconnector.h"

#include "common/ConsoleSandbox.h"
#include "common/LiveConsole.h"
#include "common/ResidentMemory.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <cstdio>

namespace {

// One is taken at the start, one every five seconds while the event loop runs and one after
// settling. The list is therefore never empty, which the growth figures at the end rely on.
struct Sample
{
    double at = 0;      // seconds since the console went live
    double rssMb = 0;
    double cpuPct = 0;  // of one core, since the sample before
};

// The commands are sent in order when the phase begins. Settings stay in force in the simulator
// until changed, so a phase may name only what differs from the one before it; reordering the
// phases means revisiting their commands.
struct Phase
{
    const char* name;
    QStringList commands;
};

void say(const QString& line)
{
    std::fprintf(stdout, "%s\n", qPrintable(line));
    std::fflush(stdout);
}

QString figure(double v, int decimals = 1)
{
    return QString::number(v, 'f', decimals);
}

}  // namespace

int main(int argc, char** argv)
{
    ConsoleSandbox sandbox;
    QCoreApplication app(argc, argv);
    ConsoleSandbox::nameApplication();

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Soak and fault run of the console core against broadcaster-sim."));
    p.addHelpOption();
    p.addOptions({
        {QStringLiteral("minutes"), QStringLiteral("Length of the run, settling included (default 30)."), QStringLiteral("N"), QStringLiteral("30")},
        {QStringLiteral("phase-seconds"), QStringLiteral("Length of each fault phase (default 90; shorter runs shorten it)."), QStringLiteral("S"), QStringLiteral("90")},
        {QStringLiteral("flood-rate"), QStringLiteral("Messages a second of the flood phases (default 10000)."), QStringLiteral("RATE"), QStringLiteral("10000")},
        {QStringLiteral("drop-after"), QStringLiteral("Seconds each connection lasts in the drop phase (default 20)."), QStringLiteral("S"), QStringLiteral("20")},
        {QStringLiteral("agents"), QStringLiteral("Agents of the simulated centre (default 400)."), QStringLiteral("N"), QStringLiteral("400")},
        {QStringLiteral("campaigns"), QStringLiteral("Campaigns of the simulated centre (default 60)."), QStringLiteral("N"), QStringLiteral("60")},
        {QStringLiteral("lines"), QStringLiteral("Lines of the simulated centre (default 300)."), QStringLiteral("N"), QStringLiteral("300")},
        {QStringLiteral("out"), QStringLiteral("Folder for the simulator's dumps (default: a temporary folder)."), QStringLiteral("DIR")},
        {QStringLiteral("sim"), QStringLiteral("The broadcaster-sim program."), QStringLiteral("PATH"), QStringLiteral(BROADCASTER_SIM_PATH)},
    });
    p.process(app);
    const double minutes = p.value(QStringLiteral("minutes")).toDouble();
    const int floodRate = p.value(QStringLiteral("flood-rate")).toInt();
    const int dropAfter = p.value(QStringLiteral("drop-after")).toInt();
    if (minutes <= 0 || floodRate <= 0 || dropAfter <= 0) {
        std::fprintf(stderr, "soak-harness: --minutes, --flood-rate and --drop-after take positive numbers\n");
        return 2;
    }

    // The last stretch is kept for the settling: the last reconnection, the
    // restatement and the comparison.
    constexpr double SettleReserve = 120;
    constexpr double WarmUp = 60;  // RSS growth is measured from the first sample after this
    const double total = minutes * 60;
    const double faults = std::max(0.0, total - SettleReserve);
    const double phaseSeconds = std::clamp(faults / 6, 10.0, p.value(QStringLiteral("phase-seconds")).toDouble());

    ControlledSim sim;
    if (!sim.start(p.value(QStringLiteral("sim")),
                   {QStringLiteral("--quiet"), QStringLiteral("--agents"), p.value(QStringLiteral("agents")),
                    QStringLiteral("--campaigns"), p.value(QStringLiteral("campaigns")), QStringLiteral("--lines"),
                    p.value(QStringLiteral("lines"))})) {
        std::fprintf(stderr, "soak-harness: %s\n", qPrintable(sim.error()));
        return 2;
    }

    SessionTimings timings = LiveConsole::loadTimings();
    timings.logOnTimeOut = 20;  // the console's own: a reconnection to a server that answers nothing gives up
    LiveConsole console(sim.port(), timings);
    ConsoleState& state = console.state();
    bool ended = false;
    QObject::connect(&console.console(), &Console::ended, [&] { ended = true; });
    quint64 statistics = 0;  // messages 11 taken in
    QElapsedTimer lastMessage;
    lastMessage.start();
    QObject::connect(&console.console().linkwell(), &frmLinkwell::IncomingMessage, [&](const QStringList& m) {
        lastMessage.restart();
        if (m.value(0) == QLatin1String("11"))
            ++statistics;
    });

    QElapsedTimer clock;
    clock.start();
    const auto now = [&] { return double(clock.elapsed()) / 1000.0; };
    QList<Sample> samples;
    double lastCpu = cpuSeconds(), lastAt = 0;
    const auto sample = [&] {
        const double at = now(), cpu = cpuSeconds();
        samples.append({at, residentMegabytes(), at > lastAt ? 100.0 * (cpu - lastCpu) / (at - lastAt) : 0});
        lastCpu = cpu;
        lastAt = at;
    };
    sample();
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, sample);
    sampler.start(5000);
    const double cpuAtStart = cpuSeconds();

    const QString flood = QStringLiteral("flood %1").arg(floodRate);
    const QString normal[] = {QStringLiteral("flood 0"), QStringLiteral("garbage 0"), QStringLiteral("drop-after 0"),
                              QStringLiteral("replies on")};
    const QList<Phase> phases = {
        {"flood", {flood, QStringLiteral("garbage 0"), QStringLiteral("drop-after 0"), QStringLiteral("replies on"),
                   QStringLiteral("silent off")}},
        // A server that keeps the connection open and says nothing at all
        // (the flood goes nowhere meanwhile), then talks again.
        {"silent", {QStringLiteral("silent on")}},
        {"flood+garbage", {QStringLiteral("silent off"), flood, QStringLiteral("garbage 0.05")}},
        {"drop-after", {QStringLiteral("flood 0"), QStringLiteral("garbage 0"),
                        QStringLiteral("drop-after %1").arg(dropAfter), QStringLiteral("drop")}},
        // The connection goes, and the reconnection meets a server that answers nothing.
        {"no-replies", {QStringLiteral("drop-after 0"), QStringLiteral("replies off"), QStringLiteral("drop")}},
        // The server restarts: a new centre whose calls reuse the old IDs.
        {"restart", {QStringLiteral("replies on"), QStringLiteral("restart")}},
    };
    const QString normalSilent = QStringLiteral("silent off");
    const auto run = [&](const QString& command) {
        if (!sim.command(command)) {
            say(QStringLiteral("FAIL: the simulator: %1").arg(sim.error()));
            return false;
        }
        return true;
    };
    const auto alive = [&] { return !ended && !console.ui().programEnded() && sim.running(); };
    // What the console holds that could grow: rows of the call grids, the
    // calls, the log lists' lines.
    const auto holdings = [&] {
        return QStringLiteral("calls %1+%2 rows (%3 in the model), log lines %4/%5/%6")
            .arg(state.grdActiveCalls[0].Rows())
            .arg(state.grdActiveCalls[1].Rows())
            .arg(state.calls.Count())
            .arg(state.logs.lstErrors()->rowCount())
            .arg(state.logs.lstKVRControl()->rowCount())
            .arg(state.logs.lstMessages()->rowCount());
    };
    const auto progress = [&](const QString& what) {
        say(QStringLiteral("[%1 s] %2: %3 messages, %4 reconnections, RSS %5 MB (heap in use %6 MB); %7")
                .arg(figure(now(), 0), what)
                .arg(console.received)
                .arg(state.health.reconnections())
                .arg(figure(residentMegabytes()), figure(heapInUseMegabytes()), holdings()));
    };

    say(QStringLiteral("soak: %1 minutes, phases of %2 s (flood %3/s; a silent server; flood with 5 % garbage; drop-after %4 s; "
                       "no replies; a restart), then settling")
            .arg(minutes)
            .arg(figure(phaseSeconds, 0))
            .arg(floodRate)
            .arg(dropAfter));
    // Right after each reconnection, before anything is restated: the centre
    // stands still (its clock paused and the flood off) while the console
    // takes in what is on its way, then its dump is compared with the
    // console. The phase's flood goes on afterwards.
    struct Comparison
    {
        double at = 0;
        QString phase;
        QList<CentreDifference> differences;
    };
    QList<Comparison> afterReconnection;
    int interrupted = 0;  // comparisons a new drop overtook
    QString currentPhase;
    QString currentFlood = QStringLiteral("flood 0");
    bool comparing = false;
    const QString folderForDumps = p.isSet(QStringLiteral("out")) ? p.value(QStringLiteral("out")) : sandbox.path();
    QDir().mkpath(folderForDumps);
    const auto compareNow = [&] {
        if (comparing || !state.health.isLive())
            return;
        comparing = true;
        const double at = now();
        if (sim.command(QStringLiteral("pause")) && sim.command(QStringLiteral("flood 0"))) {
            runEventsUntil([&] { return !state.health.isLive() || (lastMessage.elapsed() > 1500 && state.mcolCmdMessages.isEmpty()); },
                           15000);
            const QString path = QDir(folderForDumps).filePath(QStringLiteral("reconnection-%1.json").arg(afterReconnection.size() + interrupted));
            if (state.health.isLive() && sim.command(QStringLiteral("dump %1").arg(path))) {
                QFile file(path);
                QString error;
                const auto dump = file.open(QIODevice::ReadOnly) ? CentreDump::fromJson(file.readAll(), &error) : std::nullopt;
                if (dump && state.health.isLive()) {
                    QList<CentreDifference> diffs = compareWithCentre(state, *dump);
                    // Campaign figures follow message 11, which the centre sends
                    // every few seconds, not at once: the restatement at the end
                    // checks them.
                    diffs.removeIf([](const CentreDifference& d) { return d.kind == CentreDifference::Kind::Campaign; });
                    afterReconnection.append({at, currentPhase, diffs});
                    if (!diffs.isEmpty())
                        say(QStringLiteral("[%1 s] after the reconnection in %2: %3 differences, first: %4")
                                .arg(figure(at, 0), currentPhase).arg(diffs.size()).arg(diffs.first().text()));
                } else {
                    ++interrupted;
                }
            } else {
                ++interrupted;
            }
            sim.command(QStringLiteral("resume"));
            sim.command(currentFlood);
        }
        comparing = false;
    };
    QObject::connect(&console.console().session().reconnector(), &Reconnector::backLive, [&](const QString&) {
        QTimer::singleShot(0, [&] { compareNow(); });
    });

    int phaseRuns = 0;
    double firstCycleEnd = 0;  // when every phase has run once
    while (now() + 1 < faults && alive()) {
        if (phaseRuns == phases.size())
            firstCycleEnd = now();
        const Phase& phase = phases.at(phaseRuns++ % phases.size());
        progress(QStringLiteral("phase %1").arg(QLatin1String(phase.name)));
        currentPhase = QLatin1String(phase.name);
        for (const QString& c : phase.commands) {
            if (!run(c))
                return 1;
            if (c.startsWith(QLatin1String("flood ")))
                currentFlood = c;
        }
        const double until = std::min(faults, now() + phaseSeconds);
        double nextNote = now() + 30;
        runEventsUntil(
            [&] {
                if (now() >= nextNote && now() < until) {
                    progress(QStringLiteral("  in %1").arg(QLatin1String(phase.name)));
                    nextNote += 30;
                }
                return now() >= until || !alive();
            },
            qint64((until - now()) * 1000) + 1000);
    }

    // Settling: every fault off; the console's last reconnection (the
    // watchdog notices a dropped connection within a minute) and statistics
    // arriving again.
    progress(QStringLiteral("settling"));
    for (const QString& c : normal)
        if (!run(c))
            return 1;
    if (!run(normalSilent))
        return 1;
    const double settleStart = now();
    const quint64 statsAtSettle = statistics;
    const int reconnectionsBefore = state.health.reconnections();
    bool settled = runEventsUntil(
        [&] {
            return !alive() || (statistics >= statsAtSettle + 3 && !state.refreshInProgress && state.link() &&
                                state.link()->Connected() && now() - settleStart > 10);
        },
        180000);
    settled = settled && alive();
    // Quiet: the simulated clock stands still and everything sent has been applied.
    const auto quiet = [&] {
        return runEventsUntil([&] { return lastMessage.elapsed() > 2000 && state.mcolCmdMessages.isEmpty(); }, 60000);
    };
    const QString& folder = folderForDumps;
    QList<CentreDifference> before, after;
    QString failure;
    const auto compare = [&](const QString& name, QList<CentreDifference>& out) {
        const QString path = QDir(folder).filePath(name);
        if (!run(QStringLiteral("dump %1").arg(path)))
            return false;
        QFile file(path);
        QString error;
        const auto dump = file.open(QIODevice::ReadOnly) ? CentreDump::fromJson(file.readAll(), &error) : std::nullopt;
        if (!dump) {
            failure = QStringLiteral("the dump %1 could not be read: %2 %3").arg(path, error, file.errorString());
            return false;
        }
        out = compareWithCentre(state, *dump);
        return true;
    };
    // The console's own figures end here: what follows is the harness's
    // comparison (reading the dumps) and the restatement's burst.
    sampler.stop();
    sample();
    if (!settled) {
        failure = QStringLiteral("the console did not settle within 180 s (no statistics on a logged-on connection)");
    } else {
        const double settledAt = now();
        progress(QStringLiteral("settled after %1 s").arg(figure(settledAt - settleStart, 0)));
        if (run(QStringLiteral("pause")) && quiet() && compare(QStringLiteral("before.json"), before) &&
            run(QStringLiteral("restate")) && quiet())
            compare(QStringLiteral("after.json"), after);
    }

    // Figures.
    // Growth is measured from the first sample after the warm-up: the first
    // full cycle of phases (every list the faults fill, such as the System
    // Error Log, has reached its limit), and at least the first minute. The
    // growth from the first minute is given beside it.
    const auto firstAfter = [&](double at) {
        for (const Sample& s : samples)
            if (s.at >= at)
                return s;
        return samples.first();
    };
    const Sample minute = firstAfter(WarmUp);
    const Sample first = firstAfter(std::max(WarmUp, firstCycleEnd));
    const Sample last = samples.last();
    const auto growthFrom = [&](const Sample& s) { return s.rssMb > 0 ? 100.0 * (last.rssMb - s.rssMb) / s.rssMb : 0; };
    const double growth = growthFrom(first);
    double peakRss = 0, peakCpu = 0;
    for (const Sample& s : samples) {
        peakRss = std::max(peakRss, s.rssMb);
        peakCpu = std::max(peakCpu, s.cpuPct);
    }
    const double meanCpu = 100.0 * (cpuSeconds() - cpuAtStart) / std::max(1.0, now());
    // The count, and by kind and what differs ("agent status 12").
    const auto kinds = [](const QList<CentreDifference>& list) {
        QMap<QString, int> by;
        for (const CentreDifference& d : list) {
            const QString text = d.text();
            by[text.section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ') +
               text.section(QLatin1String(": "), 1, 1).section(QLatin1Char(':'), 0, 0)]++;
        }
        QStringList parts;
        for (auto it = by.begin(); it != by.end(); ++it)
            parts.append(QStringLiteral("%1 %2").arg(it.key()).arg(it.value()));
        QSet<QPair<int, qint32>> entities;
        for (const CentreDifference& d : list)
            entities.insert({int(d.kind), d.id});
        return parts.isEmpty() ? QStringLiteral("0")
                               : QStringLiteral("%1 in %2 campaigns, agents and lines (%3)")
                                     .arg(list.size())
                                     .arg(entities.size())
                                     .arg(parts.join(QStringLiteral(", ")));
    };

    const bool crashed = !alive();
    const bool growthOk = growth < 5.0;
    qsizetype comparedClean = 0;
    for (const Comparison& c : afterReconnection)
        comparedClean += c.differences.isEmpty();
    const bool pass = !crashed && failure.isEmpty() && after.isEmpty() && growthOk && comparedClean == afterReconnection.size();
    say(QString());
    say(QStringLiteral("soak summary"));
    say(QStringLiteral("  run               %1 s, %2 fault phases, centre of %3 campaigns, %4 agents, %5 lines")
            .arg(figure(now(), 0))
            .arg(phaseRuns)
            .arg(p.value(QStringLiteral("campaigns")), p.value(QStringLiteral("agents")), p.value(QStringLiteral("lines"))));
    say(QStringLiteral("  messages          %1 taken in (%2 campaign statistics)").arg(console.received).arg(statistics));
    say(QStringLiteral("  reconnections     %1 (%2 during settling)")
            .arg(state.health.reconnections())
            .arg(state.health.reconnections() - reconnectionsBefore));
    say(QStringLiteral("  RSS               %1 MB at %2 s (first sample after the warm-up: %3), %4 MB at the end of settling: "
                       "growth %5 %; peak %6 MB")
            .arg(figure(first.rssMb), figure(first.at, 0),
                 firstCycleEnd > WarmUp ? QStringLiteral("the first cycle of phases") : QStringLiteral("the first minute"),
                 figure(last.rssMb), figure(growth, 2), figure(peakRss)));
    say(QStringLiteral("                    from the first minute (%1 MB at %2 s): growth %3 %")
            .arg(figure(minute.rssMb), figure(minute.at, 0), figure(growthFrom(minute), 2)));
    say(QStringLiteral("  heap in use       %1 MB at the end").arg(figure(heapInUseMegabytes())));
    say(QStringLiteral("  held at the end    %1").arg(holdings()));
    say(QStringLiteral("  CPU               %1 % of one core on average, %2 % the busiest 5 s")
            .arg(figure(meanCpu), figure(peakCpu)));
    say(QStringLiteral("  after reconnecting %1 comparisons, %2 with 0 differences (%3 overtaken by the next drop)")
            .arg(afterReconnection.size())
            .arg(comparedClean)
            .arg(interrupted));
    QMap<QString, QPair<int, int>> byPhase;  // comparisons, differences
    for (const Comparison& c : afterReconnection) {
        byPhase[c.phase].first += 1;
        byPhase[c.phase].second += int(c.differences.size());
    }
    for (auto it = byPhase.cbegin(); it != byPhase.cend(); ++it)
        say(QStringLiteral("    in %1: %2 comparisons, %3 differences").arg(it.key()).arg(it.value().first).arg(it.value().second));
    say(QStringLiteral("  before restating  %1 differences").arg(kinds(before)));
    say(QStringLiteral("  after restating   %1 differences").arg(kinds(after)));
    const auto list = [](const char* title, const QList<CentreDifference>& diffs) {
        for (qsizetype i = 0; i < std::min<qsizetype>(diffs.size(), 12); ++i)
            say(QStringLiteral("    %1 %2").arg(QLatin1String(title), diffs.at(i).text()));
        if (diffs.size() > 12)
            say(QStringLiteral("    %1 ... and %2 more").arg(QLatin1String(title)).arg(diffs.size() - 12));
    };
    list("before:", before);
    list("after:", after);
    if (crashed)
        say(QStringLiteral("FAIL: the console ended or the simulator stopped"));
    if (!failure.isEmpty())
        say(QStringLiteral("FAIL: ") + failure);
    if (!after.isEmpty())
        say(QStringLiteral("FAIL: the console and the centre differ after settling"));
    if (comparedClean != afterReconnection.size())
        say(QStringLiteral("FAIL: the console and the centre differed right after %1 reconnections")
                .arg(afterReconnection.size() - comparedClean));
    if (!growthOk)
        say(QStringLiteral("FAIL: RSS grew by %1 % (limit 5 %)").arg(figure(growth, 2)));
    say(pass ? QStringLiteral("PASS") : QStringLiteral("FAIL"));
    return pass ? 0 : 1;
}
