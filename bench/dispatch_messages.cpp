// How fast the console applies the server's live stream: a realistic mix of
// campaign statistics (11), agent records and status texts (150, 225), ACD
// figures (234), call events (7), history (3) and dial-table statistics (5)
// for a centre of 200 campaigns and 2,000 agents (BENCH_CAMPAIGNS and
// BENCH_AGENTS), taken from the simulator.
// The same stream is measured three ways: cutting and reading its frames
// alone (the messaging library's share), applying the decoded messages
// through the dispatcher, and both together.
#include "common/CentreSize.h"
#include "support/CentreLoad.h"

#include "base/Clock.h"
#include "base/Texts.h"
#include "events/Dispatch.h"

#include "FrameBuilder.h"
#include "FrameDecoder.h"
#include "SimOptions.h"
#include "SimWorld.h"

#include <cstdio>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSet>

#include <memory>

namespace {

// The least number of messages; the ends added for open calls come on top.
constexpr int StreamLength = 20000;

// Members are destroyed in reverse order, so the dispatcher goes before the state it was made
// from, and the state before its clock.
struct Centre
{
    std::unique_ptr<sim::World> world;
    sim::Session session;
    Clock clock;
    std::unique_ptr<ConsoleState> state;
    std::unique_ptr<Dispatcher> dispatcher;
    QList<QStringList> stream;  // decoded field lists, as the control raises them
    QByteArray bytes;           // the same stream as the server writes it
};

// Turns a variant list into the text fields that the simulator's commands and the dispatcher take;
// a number becomes its decimal text.
QStringList texts(const QVariantList& values)
{
    QStringList out;
    out.reserve(values.size());
    for (const QVariant& v : values)
        out << v.toString();
    return out;
}

Centre& centre()
{
    static std::unique_ptr<Centre> built = [] {
        auto c = std::make_unique<Centre>();
        sim::Options options;
        options.campaigns = CentreSize::campaigns(200);
        options.agents = CentreSize::agents(2000);
        options.lines = 500;
        QString error;
        std::optional<sim::Scenario> scenario = sim::buildScenario(options, &error);
        if (!scenario)
            qFatal("scenario: %s", qPrintable(error));
        scenario->startTime = QDateTime(QDate(2024, 3, 4), QTime(9, 0));
        c->world = std::make_unique<sim::World>(*scenario);
        c->session.node = 1;
        c->clock.setFixedLocalNow(QDateTime(QDate(2024, 3, 4), QTime(9, 0)));
        c->state = std::make_unique<ConsoleState>(c->clock);
        c->dispatcher = std::make_unique<Dispatcher>(*c->state);
        const centre_load::Totals totals = centre_load::load(*c->state, [&](qint16 route, const QVariantList& list) {
            return texts(c->world->command(c->session, route, texts(list)));
        });
        std::printf("Centre: %s, 500 lines (BENCH_CAMPAIGNS, BENCH_AGENTS)\n",
                    CentreSize::describe(options.campaigns, options.agents).c_str());
        if (totals.campaigns < options.campaigns || totals.agents < options.agents)
            qFatal("centre: %d campaigns, %d agents", totals.campaigns, totals.agents);

        // The mix, and an end for every call it started, so that replaying
        // the stream leaves the call views as it found them.
        static const QSet<QString> mix{"3", "5", "7", "11", "150", "225", "234"};
        QRandomGenerator rng(42);
        QSet<QString> openCalls;
        while (c->stream.size() < StreamLength) {
            const QStringList m = texts(c->world->floodMessage(c->state->subSystemId, rng));
            if (!mix.contains(m.value(0)))
                continue;
            if (m.value(0) == QLatin1String("7")) {
                if (m.value(1) == QLatin1String("0"))
                    openCalls.insert(m.value(2));
                else if (m.value(1) == QLatin1String("2"))
                    openCalls.remove(m.value(2));
            }
            c->stream << m;
        }
        for (const QString& call : openCalls)
            c->stream << QStringList{QStringLiteral("7"), QStringLiteral("2"), call, QStringLiteral("0")};
        for (const QStringList& m : c->stream) {
            QVariantList fields;
            for (const QString& f : m)
                fields << f;
            c->bytes += Linkwell::BuildServerFrame(Linkwell::FrameMessage, fields);
        }
        return c;
    }();
    return *built;
}

// Counts matching lines in the error log of the shared state, so lines left there by an earlier
// benchmark are counted as well. Called after the timed loop.
void reportFailures(benchmark::State& state, const Centre& c)
{
    int failures = 0;
    for (const QString& line : c.state->logs.lstErrors()->lines())
        failures += line.contains(QLatin1String("ProcessMessage Error"));
    state.counters["failed"] = failures;
}

void BM_DecodeStream(benchmark::State& state)
{
    const Centre& c = centre();
    qint64 messages = 0;
    for (auto _ : state) {
        // A new decoder for each pass starts with nothing buffered; copying in the bytes is part
        // of the measured time.
        Linkwell::FrameDecoder decoder;
        decoder.append(c.bytes);
        Linkwell::FrameView frame;
        while (decoder.takeFrame(frame)) {
            const Linkwell::IncomingFrame in = Linkwell::interpretFrame(frame);
            // Keeps the compiler from dropping the decoding, whose result nothing else uses.
            benchmark::DoNotOptimize(in.fields.size());
            ++messages;
        }
    }
    state.SetItemsProcessed(messages);
    state.SetBytesProcessed(state.iterations() * c.bytes.size());
}
BENCHMARK(BM_DecodeStream)->Unit(benchmark::kMillisecond);

void BM_DispatchStream(benchmark::State& state)
{
    Centre& c = centre();
    qint64 messages = 0;
    for (auto _ : state) {
        // The lists were decoded when the centre was built, so only the dispatcher's work is
        // timed.
        for (const QStringList& m : c.stream)
            c.dispatcher->IncomingMessage(m);
        messages += c.stream.size();
    }
    state.SetItemsProcessed(messages);
    reportFailures(state, c);
}
BENCHMARK(BM_DispatchStream)->Unit(benchmark::kMillisecond);

void BM_DecodeAndDispatchStream(benchmark::State& state)
{
    Centre& c = centre();
    qint64 messages = 0;
    for (auto _ : state) {
        Linkwell::FrameDecoder decoder;
        decoder.append(c.bytes);
        Linkwell::FrameView frame;
        // Each message is applied before the next frame is cut, and the loop ends when no whole
        // frame is left.
        while (decoder.takeFrame(frame)) {
            c.dispatcher->IncomingMessage(Linkwell::interpretFrame(frame).fields);
            ++messages;
        }
    }
    state.SetItemsProcessed(messages);
    reportFailures(state, c);
}
BENCHMARK(BM_DecodeAndDispatchStream)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    Clock::pinLocalZone();
    QCoreApplication app(argc, argv);
    // The centre is built at its first use, inside RunSpecifiedBenchmarks, so the locale and
    // language set here already hold while it loads.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Texts::setLanguageBase(Texts::EnglishBase);
    benchmark::Initialize(&argc, argv);
    // Initialize has taken out the flags it knows; anything left over ends the program before the
    // costly centre is built.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
