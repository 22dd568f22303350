// Arbitrary messages from the server through the dispatcher, against a
// console state loaded from the simulator's centre: campaigns, agents with
// their records, trunk and agent lines, calls in progress and callbacks are
// present, so the handlers reach past their look-ups.
//
// Input: messages separated by a NUL byte. The first byte of a message picks
// its code (a byte past the table of inbound codes leaves the code to the
// text, so unknown and malformed codes come through too); the rest is pipe
// text, split into fields the way the messaging control splits a frame.
// Loading a state costs as much as a few hundred inputs, so inputs follow
// each other on one state, which is loaded afresh every 200 inputs and as
// soon as one has made it grow past a few times what the centre holds:
// memory stays bounded across runs. A run of one input (a finding run
// alone) starts from a freshly loaded state; a finding that needs what
// earlier inputs left shows when libFuzzer is given those inputs first.
//
// The protocol's decoders of packed records get the same fields as well.
#include "support/CentreLoad.h"

#include "base/Clock.h"
#include "base/Texts.h"
#include "events/Dispatch.h"
#include "protocol/AgentRecords.h"
#include "protocol/CallbackRecords.h"
#include "protocol/CampaignRecords.h"
#include "protocol/MessageCodes.h"
#include "protocol/StatisticsRecords.h"
#include "state/ConsoleState.h"

#include "PipeText.h"
#include "SimOptions.h"
#include "SimWorld.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>

namespace {

constexpr int MaxMessages = 64;
constexpr int ResetEvery = 200;

#define FUZZ_CODE(name, code) code,
constexpr int inboundCodes[] = {PROTOCOL_FROM_SERVER_CODES(FUZZ_CODE)};
#undef FUZZ_CODE
constexpr int codeCount = int(std::size(inboundCodes));

QStringList texts(const QVariantList& values)
{
    QStringList out;
    out.reserve(values.size());
    for (const QVariant& v : values)
        out << v.toString();
    return out;
}

// What the simulated centre answers to the commands of the initial load, and
// the messages that bring a loaded console up to date with the centre's live
// traffic: calls in progress, callbacks, line changes and statistics.
struct Centre : sim::Outbox
{
    std::unique_ptr<sim::World> world;
    sim::Session session;
    QHash<QString, QStringList> replies;
    QList<QStringList> live;

    void broadcast(int ssid, const QVariantList& fields, int) override
    {
        if (ssid == 0 || ssid == 1)
            live << texts(fields);
    }
    void log(const QString&) override {}

    QStringList command(qint16 route, const QVariantList& list)
    {
        const QStringList fields = texts(list);
        const QString key = QString::number(route) + QLatin1Char('|') + fields.join(QLatin1Char('|'));
        auto it = replies.find(key);
        if (it == replies.end())
            it = replies.insert(key, texts(world->command(session, route, fields)));
        return *it;
    }
};

Centre* centre = nullptr;
const QDateTime startTime(QDate(2024, 3, 4), QTime(9, 0));

void decodeRecords(const QStringList& fields)
{
    // Each decoder on its own: a failure of one says nothing of the others.
    const auto attempt = [](auto&& decode) {
        try {
            decode();
        } catch (const std::exception&) {
        }
    };
    attempt([&] { protocol::AgentRecord::decode(fields.value(1)); });
    attempt([&] { protocol::decodeCallbackAdded(fields); });
    attempt([&] { protocol::decodeTimeZoneAnswer(fields); });
    attempt([&] { protocol::decodeCampaignCrc(fields); });
    attempt([&] { protocol::decodeAgentCrc(fields); });
    attempt([&] { protocol::campaignCrcOf(fields); });
    attempt([&] { protocol::agentCrcOf(fields); });
}

// A message in the input's form.
QByteArray inputOf(const QStringList& fields)
{
    const int code = fields.value(0).toInt();
    const auto at = std::find(std::begin(inboundCodes), std::end(inboundCodes), code);
    QByteArray out;
    out.append(char(at == std::end(inboundCodes) ? 0xff : int(at - std::begin(inboundCodes))));
    for (qsizetype i = at == std::end(inboundCodes) ? 0 : 1; i < fields.size(); ++i)
        out.append(fields[i].toLatin1()).append('|');
    return out;
}

// With MORVIK_FUZZ_RECORD=<folder>: writes seeds from the centre's traffic
// (what it sent while it ran, then its flood mix), at most two messages of
// each code and a few runs of consecutive messages, then ends the program.
void record(const QString& folder)
{
    QDir().mkpath(folder);
    QList<QStringList> traffic = centre->live;
    QRandomGenerator rng(4739);
    for (int i = 0; i < 400; ++i)
        traffic << texts(centre->world->floodMessage(1, rng));
    QHash<QString, int> perCode;
    int files = 0;
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(QDir(folder).filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        ++files;
    };
    for (const QStringList& m : traffic) {
        int& seen = perCode[m.value(0)];
        if (seen++ < 2)
            write(QStringLiteral("code-%1-%2").arg(m.value(0)).arg(seen), inputOf(m));
    }
    for (int run = 0; run < 4 && (run + 1) * 8 <= traffic.size(); ++run) {
        QByteArray bytes;
        for (int i = run * 8; i < (run + 1) * 8; ++i)
            bytes.append(inputOf(traffic[i * 7 % traffic.size()])).append('\0');
        write(QStringLiteral("run-%1").arg(run + 1), bytes);
    }
    QStringList codes;
    for (const QStringList& m : std::as_const(centre->live))
        codes << m.value(0);
    qInfo("%d seeds written to %s; a loaded state applies %d messages first: %s", files, qPrintable(folder),
          int(centre->live.size()), qPrintable(codes.join(QLatin1Char(' '))));
    std::exit(0);
}

// A console state loaded from the centre and brought up to date with its
// traffic.
struct Loaded
{
    Clock clock;
    ConsoleState state{clock};
    Dispatcher dispatcher{state};

    Loaded()
    {
        clock.setFixedLocalNow(startTime);
        centre_load::load(state, [](qint16 route, const QVariantList& list) { return centre->command(route, list); });
        for (const QStringList& m : std::as_const(centre->live))
            dispatcher.IncomingMessage(m);
    }

    bool grown() const
    {
        return state.mobjProjects.Count() > 64 || state.mobjActiveAgents.Count() + state.mobjInactiveAgents.Count() > 64
            || state.lines.Count() > 256 || state.calls.Count() > 256 || state.callbacks()->Count() > 256;
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    Texts::setLanguageBase(Texts::EnglishBase);

    sim::Options options;
    options.campaigns = 8;
    options.agents = 12;
    options.lines = 16;
    options.brokenCallbacks = 20;  // callbacks break within the few minutes the centre runs
    QString error;
    std::optional<sim::Scenario> scenario = sim::buildScenario(options, &error);
    if (!scenario)
        qFatal("scenario: %s", qPrintable(error));
    scenario->startTime = startTime;
    centre = new Centre;
    centre->world = std::make_unique<sim::World>(*scenario);
    centre->session.node = 1;

    // Load once to fill the replies, then let the centre run a few minutes.
    Clock clock;
    clock.setFixedLocalNow(startTime);
    ConsoleState state(clock);
    centre_load::load(state, [](qint16 route, const QVariantList& list) { return centre->command(route, list); });
    for (const QVariantList& m : centre->world->snapshotFor(state.subSystemId))
        centre->live << texts(m);
    centre->world->setOutbox(centre);
    for (int i = 0; i < 300; ++i)
        centre->world->advance(1000);
    centre->world->setOutbox(nullptr);
    // The first 150 changes of calls, lines and agents, in order, with only
    // the first few periodic figures of each code; and every callback.
    static const QSet<QString> figures{"3", "5", "11", "117", "150", "183", "190", "225", "226", "234"};
    QHash<QString, int> kept;
    QList<QStringList> live;
    for (const QStringList& m : std::as_const(centre->live)) {
        if (live.size() >= 150 && m.value(0) != QLatin1String("81"))
            continue;
        if (!figures.contains(m.value(0)) || kept[m.value(0)]++ < 4)
            live << m;
    }
    centre->live = live;
    if (const char* folder = std::getenv("MORVIK_FUZZ_RECORD"))
        record(QString::fromLocal8Bit(folder));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A fresh state every ResetEvery inputs, and as soon as an input made it
    // grow past what the loaded centre holds several times over.
    static Loaded* loaded = nullptr;
    static int inputs = 0;
    if (!loaded || ++inputs >= ResetEvery || loaded->grown()) {
        delete loaded;
        loaded = new Loaded;
        inputs = 0;
    }
    Dispatcher& dispatcher = loaded->dispatcher;

    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    qsizetype from = 0;
    for (int n = 0; n < MaxMessages && from < input.size(); ++n) {
        qsizetype end = input.indexOf('\0', from);
        if (end < 0)
            end = input.size();
        const QByteArrayView message = input.sliced(from, end - from);
        from = end + 1;
        if (message.isEmpty())
            continue;
        const uint8_t pick = uint8_t(message[0]);
        QStringList fields = Linkwell::PipeToArray(message.sliced(1));
        if (pick < codeCount)
            fields.prepend(QString::number(inboundCodes[pick]));
        decodeRecords(fields);
        dispatcher.IncomingMessage(fields);
    }
    return 0;
}
