// The world's set-up from its scenario, the dispatch of what the consoles
// send to the handler units, and the flood mix.
#include "SimWorld.h"

#include "SimAgents.h"
#include "SimCallbacks.h"
#include "SimCampaigns.h"
#include "SimEngine.h"
#include "SimHandlers.h"
#include "SimLinesCalls.h"
#include "SimRecords.h"

#include "protocol/CampaignRecords.h"
#include "protocol/LineCallRecords.h"
#include "protocol/NoticeRecords.h"

#include <QJsonArray>

#include <algorithm>
#include <iterator>

namespace sim {

namespace {

// The handler of each list a console sends, made from the code table: a
// command handler or a message handler, by its kind.
struct HandlerRow
{
    int code;
    int route;
    // row() fills exactly one of the two pointers, and handlerOf tells commands from messages by
    // which one is not null. A row with both null would never be found.
    CommandHandler* command;
    MessageHandler* message;
};

// The type of the handler function picks the overload, so a row cannot end up with its pointer in
// the wrong slot. A function with neither signature does not compile.
constexpr HandlerRow row(int code, NodeSubTypeEnum route, CommandHandler* handler)
{
    return {code, route, handler, nullptr};
}

constexpr HandlerRow row(int code, NodeSubTypeEnum route, MessageHandler* handler)
{
    return {code, route, nullptr, handler};
}

// The kind column of the code table is dropped here, since the overload of row() settles it. A
// code added to the table needs a function of that name in handle, or the build fails.
#define SIM_HANDLER_ROW(name, code, route, kind) row(code, route, &handle::name),
constexpr HandlerRow kHandlers[] = {PROTOCOL_TO_SERVER_CODES(SIM_HANDLER_ROW)};
#undef SIM_HANDLER_ROW

// The handler of a code on a route, of the kind asked for; nullptr when none.
const HandlerRow* handlerOf(int code, int route, SendKind kind)
{
    // Code, route and kind must all match, so a command code that arrives as a message is treated
    // as unknown. Should two rows agree in all three, the first one wins.
    const auto found = std::find_if(std::begin(kHandlers), std::end(kHandlers), [&](const HandlerRow& r) {
        return r.code == code && r.route == route
               && (kind == SendKind::Command ? r.command != nullptr : r.message != nullptr);
    });
    return found == std::end(kHandlers) ? nullptr : found;
}

}  // namespace

// Leaves the outbox null: init sets no receiver, so w.out must be set afterwards before output can
// reach a console.
World::World(const Scenario& scenario, const QDateTime& start)
{
    init(scenario, start);
}

// Works by copying out what must survive, replacing the whole WorldState and running the same init
// as the constructor. Whatever is added to WorldState is therefore reset by default and has to be
// carried over here by hand if it should outlast a restart. The PIN set by changePin does survive,
// because it is kept in the scenario.
void World::restart()
{
    // What a restarted server keeps: the scenario, the clock and the consoles'
    // outbox. Everything else starts afresh: the call numbering begins again
    // (so new calls take IDs the old server had given), and a seed of its own
    // makes the new calls other calls.
    Scenario scenario = m_w.scn;
    Outbox* const out = m_w.out;
    // Must be read before m_w is replaced, because the clock lives in it. init then takes this
    // time as the new start, cut to the whole second.
    const QDateTime at = now();
    const int restarts = m_w.restarts + 1;
    // The shifted seed is stored with the scenario, so the shifts add up: the first restart adds
    // 7919, the second 15838 more, which makes 23757 in total. The same scenario restarted equally
    // often thus gets the same seeds again.
    scenario.seed += 7919LL * restarts;
    m_w = WorldState{};
    init(scenario, at);
    // Put back only after init, so the agents logged on and the lines started during set-up run
    // with a null outbox, just as in the constructor. The restart count also has to follow init,
    // since the fresh WorldState begins at 0.
    m_w.out = out;
    m_w.restarts = restarts;
}

// Expects a fresh WorldState: it appends to the lists and never clears them, so a second run on a
// filled one would double the campaigns and agents. The order of the sections matters twice. Later
// ones look up what earlier ones stored, and many draw from w.rng, so moving, adding or removing a
// draw changes the random values that follow for the same seed.
void World::init(const Scenario& scenario, const QDateTime& start)
{
    WorldState& w = m_w;
    w.scn = scenario;
    // Folds both halves of the seed into the 32 bits the generator takes, so seeds that differ
    // only in their upper half still give different runs.
    w.rng = QRandomGenerator(quint32(scenario.seed) ^ quint32(scenario.seed >> 32) ^ 0x9e3779b9u);
    // The caller's time wins, then the scenario's, then the system clock. With the last one, dates
    // differ from run to run even when the seed is the same.
    w.start = start.isValid() ? start : scenario.startTime.isValid() ? scenario.startTime : QDateTime::currentDateTime();
    // Drops the milliseconds, so 10:15:30.420 becomes 10:15:30.000 and the simulation starts on a
    // whole second.
    w.start = w.start.addMSecs(-w.start.time().msec());

    // The map holds pointers into w.scn.crcs, not copies. That list must not be changed or
    // replaced while the map is in use; the loop has to run over w.scn, because the scenario
    // parameter may be gone after init.
    for (const auto& c : w.scn.crcs)
        w.crcs.insert(c.number, &c);

    for (const auto& d : w.scn.campaigns) {
        Campaign c;
        c.id = d.id;
        c.name = d.name;
        c.description = d.description;
        c.type = d.type;
        c.ssid = d.subsystem;
        c.active = d.active;
        // A child campaign starts in state 2 whatever state the scenario gives it; only campaigns
        // without a parent take theirs from the scenario.
        c.state = d.parent != 0 ? 2 : d.state;
        c.parent = d.parent;
        c.children = d.children;
        c.nextChild = d.children.isEmpty() ? 0 : d.children.first();
        for (const auto& g : d.acdGroups) {
            AcdGroup a;
            a.id = g.id;
            a.name = g.name;
            a.serviceTime = g.serviceTime;
            c.groups.append(a);
        }
        c.crcs = d.crcs;
        // A campaign that lists no CRCs of its own gets every CRC of the scenario.
        if (c.crcs.isEmpty())
            for (const auto& crc : w.scn.crcs)
                c.crcs.append(crc.number);
        c.goals = d.goals;
        c.revenuePerSale = d.revenuePerSale;
        c.quota = d.quota;
        c.inboundPerMinute = d.inboundPerMinute;
        c.notCalled = d.records;
        // Whole-number division: 250 records give 25 alternate ones, and fewer than 10 give none.
        c.notCalledAlt = d.records / 10;
        c.eligibleAlt = c.notCalledAlt;
        c.lastImported = QDateTime(w.start.date().addDays(-1), QTime(6, 0));
        initParameters(w, c, d);
        // Inserted before the append, while the size of the list is still the index the campaign
        // is about to get.
        w.campaignIndex.insert(c.id, int(w.campaigns.size()));
        w.campaigns.append(c);
    }
    // Display order of children: the parent names the first, each child the next.
    for (auto& c : w.campaigns)
        for (int i = 0; i < c.children.size(); ++i) {
            // Done in a pass of its own because a child may stand before or after its parent in
            // the scenario, so the index must be complete. Children 11, 12 and 13 get nextChild
            // 12, 13 and 0. A child ID without a campaign is skipped here.
            const auto it = w.campaignIndex.find(c.children.at(i));
            if (it != w.campaignIndex.end())
                w.campaigns[*it].nextChild = i + 1 < c.children.size() ? c.children.at(i + 1) : 0;
        }
    // Comes last so that an override replaces the computed link. Zero counts as an override and
    // ends the chain; a negative value means there is none.
    for (const auto& d : w.scn.campaigns)
        if (d.nextChildOverride >= 0)
            w.campaigns[w.campaignIndex.value(d.id)].nextChild = d.nextChildOverride;

    for (const auto& d : w.scn.lines) {
        Line l;
        l.number = d.number;
        l.type = l.originalType = d.type;
        l.ssid = d.subsystem;
        // emplace keeps the first entry, so a line number that occurs twice in the scenario keeps
        // its first definition.
        w.lines.emplace(l.number, l);
    }

    for (const auto& d : w.scn.agents) {
        Agent a;
        a.id = d.id;
        a.ssid = d.subsystem;
        a.login = d.login;
        a.firstName = d.firstName;
        a.lastName = d.lastName;
        a.team = d.team;
        a.shift = d.shift;
        a.extension = d.extension;
        a.room = d.room;
        a.homeCampaign = d.campaign;
        a.secondary = d.secondary;
        a.groups = d.acdGroups;
        a.statusString = QStringLiteral("Logged Off");
        a.statusStart = w.start;
        // jitter gives at least 1, so an agent's first own change is due at second 2 at the
        // earliest.
        a.nextAt = 1 + jitter(w, w.scn.rates.logOnOff);
        w.agentIndex.insert(a.id, int(w.agents.size()));
        w.agents.append(a);
    }
    // Relies on w.agents and w.scn.agents having the same order, one entry for each, as the loop
    // above builds them. It runs after that loop so that campaigns, lines and all agents are in
    // place when the first one logs on. An agent marked as logged on but without a home campaign
    // stays logged off.
    for (int i = 0; i < w.agents.size(); ++i)
        if (w.scn.agents.at(i).loggedOn && w.agents.at(i).homeCampaign != 0)
            logOnAgent(w, w.agents[i], w.agents.at(i).homeCampaign);

    // Runs after the log-ons, so the agents' share of the state is settled before lines are
    // started.
    for (auto& c : w.campaigns)
        if (c.state == 4 || c.state == 6)
            startLines(w, c);

    for (const auto& d : w.scn.callbacks) {
        Callback cb;
        cb.id = d.id;
        cb.agent = d.agent;
        cb.campaign = d.campaign;
        // Widened before the multiplication, so a large number of minutes does not overflow an
        // int.
        cb.due = w.start.addSecs(qint64(d.dueMinutes) * 60);
        cb.phone = d.phone;
        cb.callData = d.callData;
        cb.notes = d.notes;
        cb.sourceTable = d.sourceTable;
        cb.sourceField = d.sourceField;
        cb.sourceId = d.sourceId;
        cb.dialId = d.dialId;
        cb.broken = d.broken;
        w.callbacks.emplace(cb.id, cb);
        // Keeps the next ID above every one the scenario used: after callbacks 3 and 8 the next is
        // 9.
        w.nextCallbackId = std::max(w.nextCallbackId, cb.id + 1);
        if (auto it = w.campaignIndex.find(cb.campaign); it != w.campaignIndex.end()) {
            // Compares calendar days, not hours. With a start at 23:30, a callback due in 60
            // minutes counts as beyond, while one overdue since yesterday counts as today.
            if (cb.due.date() <= w.start.date())
                ++w.campaigns[*it].cbToday;
            else
                ++w.campaigns[*it].cbBeyond;
        }
    }

    for (const auto& d : w.scn.ivrs) {
        Ivr v;
        v.id = d.id;
        v.name = d.name;
        v.ssid = d.subsystem;
        v.digits = d.digits;
        // A starting count from 0 to 5.
        v.count = int(w.rng.bounded(6));
        w.ivrs.append(v);
    }

    const Rates& r = w.scn.rates;
    // The periodic reports first fall due one full period after the start, not at second 0. The
    // cast cuts fractions, so a period of 2.5 becomes 2.
    w.nextStats = qint64(r.campaignStats);
    w.nextDial = qint64(r.dialStats);
    w.nextHistory = qint64(r.history);
    w.nextCrc = qint64(r.crc);
    w.nextAcd = qint64(r.acd);
    w.nextIvr = qint64(r.ivr);
    w.nextAgentRecord = qint64(r.agentRecords);
    // For these three events, a rate of zero or less leaves -1 and draws nothing from the
    // generator. Switching one of them on in a scenario therefore also shifts the random values
    // drawn after it.
    w.nextBroken = r.brokenCallbacks > 0 ? jitter(w, r.brokenCallbacks) : -1;
    w.nextInstant = r.instantMessages > 0 ? jitter(w, r.instantMessages) : -1;
    w.nextOutage = r.lineOutages > 0 ? jitter(w, r.lineOutages) : -1;
}

// Finds the handler by the code in field 0 and the route, and returns the handler's answer. A
// command that has no readable code or no handler is still answered, with the single value -1, and
// logged.
QVariantList World::command(Session& s, int route, const QStringList& f)
{
    int code = 0;
    if (!num(m_w, f, 0, code)) {
        log(m_w, QStringLiteral("command without a numeric code ('%1')").arg(f.value(0)));
        return {-1};
    }
    if (const HandlerRow* h = handlerOf(code, route, SendKind::Command))
        return h->command(m_w, s, f);
    log(m_w, QStringLiteral("unknown command %1 on route %2: answered -1").arg(code).arg(route));
    return {-1};
}

// The counterpart of command() for lists that expect no answer: bad or unknown ones are logged and
// dropped, and direct is then left as it was. Only a handler that was found gets to fill direct.
void World::message(Session& s, int route, const QStringList& f, QList<QVariantList>& direct)
{
    int code = 0;
    if (!num(m_w, f, 0, code)) {
        log(m_w, QStringLiteral("message without a numeric code ('%1') dropped").arg(f.value(0)));
        return;
    }
    if (const HandlerRow* h = handlerOf(code, route, SendKind::Message))
        return h->message(m_w, s, f, direct);
    log(m_w, QStringLiteral("unknown message %1 on route %2 dropped").arg(code).arg(route));
}

void World::sessionClosed(const Session& s)
{
    // The sim:: is needed: inside the class the plain name finds this member first, not the free
    // function. The same holds for the other one-line forwards below.
    sim::sessionClosed(m_w, s);
}

// Changes the first sub-system only and answers false when the scenario has none. Connections that
// have already validated are not touched, since their proof is the ssid in their Session.
bool World::changePin(const QString& pin)
{
    if (m_w.scn.subsystems.empty())
        return false;
    m_w.scn.subsystems.front().pin = pin;
    return true;
}

void World::step()
{
    sim::step(m_w);
}

// Turns elapsed time into whole simulated seconds and keeps the rest in pendingMs for the next
// call, so frequent short ticks lose nothing. With 800 ms pending, advance(2350) makes 3150: three
// steps run and 150 ms stay. Zero and negative values are ignored.
void World::advance(qint64 ms)
{
    WorldState& w = m_w;
    if (ms <= 0)
        return;
    w.pendingMs += ms;
    while (w.pendingMs >= 1000) {
        w.pendingMs -= 1000;
        step();
    }
}

QList<QVariantList> World::snapshotFor(int ssid) const
{
    return sim::snapshotFor(m_w, ssid);
}

const Campaign* World::campaign(int id) const
{
    return sim::campaign(m_w, id);
}

const Agent* World::agent(int id) const
{
    return sim::agent(m_w, id);
}

const Line* World::line(int number) const
{
    return sim::line(m_w, number);
}

const Callback* World::callback(int id) const
{
    return sim::callback(m_w, id);
}

// In the order of the scenario, which is how init appended them.
QList<int> World::campaignIds() const
{
    QList<int> ids;
    for (const auto& c : m_w.campaigns)
        ids.append(c.id);
    return ids;
}

// Builds one flood message for a sub-system from a roll of 0 to 99: 30 percent agent status, 20
// campaign statistics, 15 calls, 10 lines, 8 ACD, 5 dial, 4 history, 3 CRC counts, 3 agent status
// text and 2 agent records. The picks come from the rng passed in, not from w.rng, so they do not
// use up the simulation's own random values. Only the flood's call list and its ID counter are
// changed here.
QVariantList World::floodMessage(int ssid, QRandomGenerator& rng)
{
    WorldState& w = m_w;
    // A few random picks find a loaded campaign and an agent of the sub-system
    // without walking the whole centre for every message.
    const Campaign* camp = nullptr;
    const Agent* agentPick = nullptr;
    // The picks can miss although a match exists. Where one campaign in 64 fits, all 64 tries fail
    // in roughly 37 percent of cases, and the notice below is sent instead. The same goes for the
    // agents.
    for (int i = 0; i < 64 && !camp && !w.campaigns.isEmpty(); ++i) {
        const Campaign& c = w.campaigns.at(rng.bounded(int(w.campaigns.size())));
        if (c.ssid == ssid && c.state != 0)
            camp = &c;
    }
    for (int i = 0; i < 64 && !agentPick && !w.agents.isEmpty(); ++i) {
        const Agent& a = w.agents.at(rng.bounded(int(w.agents.size())));
        if (a.ssid == ssid)
            agentPick = &a;
    }
    if (!camp || !agentPick)
        return toWire(protocol::NoticeText{.Text = QStringLiteral("Flood notice %1").arg(rng.bounded(100000)),
                                           .SSID = ssid,
                                           .IsError = protocol::boolText(false)});
    const Campaign& c = *camp;
    const Agent& a = *agentPick;
    // The thresholds below are cumulative. A branch that finds nothing to send falls through to
    // the next one, whose larger bound also holds for the same roll.
    const int roll = int(rng.bounded(100));
    if (roll < 30) {
        // The agent's own status, told again with a fresh start: the flood
        // changes nothing of the centre, so it invents no status either.
        protocol::AgentStatusText status = agentStatus(a);
        status.StatusStart = dateText(sim::now(w));
        return toWire(protocol::AgentStatus{.Text = protocol::encode(status)});
    }
    if (roll < 50)
        return campaignStatsMessage(w, c);
    if (roll < 65) {
        // A call event: the flood keeps its own short-lived calls (apart from the
        // simulation's), so that every status change and end names a call it added.
        QList<int>& calls = w.floodCalls[ssid];
        // Between 20 and 40 calls: a long flood does not grow the centre's calls without end.
        const int kind = calls.size() < 20 ? 0 : calls.size() >= 40 ? 2 : int(rng.bounded(3));
        // Kind 0 adds a call, 1 reports one as ringing and 2 ends one. Below 20 calls it is always
        // 0 and from 40 on always 2, so the list is never empty when an existing call is picked
        // further down.
        if (kind == 0) {
            // The counter starts at 900000000, far above the simulation's call IDs, which begin at
            // 1001.
            const int id = w.nextFloodCall++;
            calls.append(id);
            // Ten digits: a prefix from 200 to 899 and seven digits filled up with zeros, so 215
            // and 42 give 2150000042.
            const QString phone =
                QStringLiteral("%1%2").arg(200 + rng.bounded(700)).arg(rng.bounded(10000000), 7, 10, QLatin1Char('0'));
            const QString text = protocol::encode(protocol::CallText{.CampaignID = c.id,
                                                                     .CallType = QStringLiteral("OB"),
                                                                     .CallStart = dateText(sim::now(w)),
                                                                     .PhoneNumber = phone,
                                                                     .Status = QStringLiteral("Dialing")});
            return toWire(protocol::CallAdded{.CallID = id, .Text = text, .Line = 0, .SSID = ssid});
        }
        const int pick = int(rng.bounded(int(calls.size())));
        const int id = calls.at(pick);
        if (kind == 1)
            return toWire(protocol::CallStatus{.CallID = id, .Status = QStringLiteral("Ringing")});
        // Taken off the list as its end is reported, so no later flood message names this call
        // again.
        calls.removeAt(pick);
        return toWire(protocol::CallEnded{.CallID = id, .Line = 0});
    }
    if (roll < 75 && !w.lines.empty()) {
        auto it = w.lines.begin();
        // Draws from the lines of all sub-systems. When the line belongs to another one, nothing
        // is sent for it and the roll moves on to the ACD branch.
        std::advance(it, rng.bounded(int(w.lines.size())));
        const Line& l = it->second;
        if (l.ssid == ssid)
            return lineStateMessage(l);
    }
    if (roll < 83) {
        // May be empty; the roll then ends up at the dial statistics.
        const auto msgs = acdMessages(w, c);
        if (!msgs.isEmpty())
            return msgs.at(rng.bounded(int(msgs.size())));
    }
    if (roll < 88)
        return dialStatsMessage(c);
    if (roll < 92)
        return historyStatsMessage(c);
    if (roll < 95)
        return protocol::toVariants(protocol::campaignCrcCounts(campaignCrc(w, c)));
    if (roll < 98)
        return toWire(protocol::AgentStatus{.Text = agentStatusText(a)});
    return toWire(protocol::AgentRecordMessage{.Text = agentRecordText(w, a)});
}

namespace {

// A campaign reports figures (message 11) once it is loaded.
bool reportsFigures(const Campaign& c)
{
    return c.state != 0;
}

}  // namespace

// Sends the present state again without changing it: campaigns with figures, then agents, then
// lines. With ssid 0 it covers the whole centre, yet each campaign and line message is still
// addressed to the sub-system that owns it, not to 0, which would reach every console.
void World::restate(int ssid)
{
    WorldState& w = m_w;
    for (const Campaign& c : w.campaigns)
        if ((ssid == 0 || c.ssid == ssid) && reportsFigures(c))
            emitOut(w, c.ssid, campaignStatsMessage(w, c));
    for (const Agent& a : w.agents)
        if (ssid == 0 || a.ssid == ssid)
            sendAgentRecord(w, a);
    for (const auto& [number, l] : w.lines)
        if (ssid == 0 || l.ssid == ssid)
            emitOut(w, l.ssid, lineStateMessage(l));
}

// A read-only picture of the centre as JSON, to be compared with what a console shows. Campaigns
// and agents come in scenario order, lines, calls and callbacks by ascending number.
QJsonObject World::dump() const
{
    const WorldState& w = m_w;
    QJsonArray campaigns;
    for (const Campaign& c : w.campaigns) {
        QJsonObject o{{QStringLiteral("id"), c.id},
                      {QStringLiteral("ssid"), c.ssid},
                      {QStringLiteral("state"), c.state},
                      {QStringLiteral("parent"), c.parent}};
        if (reportsFigures(c)) {
            QStringList wire;
            // The figures take the way over the wire form, built as a message, turned into text
            // and decoded again, so the dump holds the texts a console would receive and not the
            // raw counters.
            for (const QVariant& v : campaignStatsMessage(w, c))
                wire.append(v.toString());
            const auto m = protocol::decode<protocol::CampaignStats>(wire);
            // Pairs the name in the dump with a pointer into m, so the table must not outlive m. A
            // further figure needs only a further pair.
            const QPair<const char*, const protocol::Field*> figures[] = {
                {"Connects", &m.Connects},   {"OPM", &m.OPM},         {"InIVR", &m.InIVR},
                {"WithAgent", &m.WithAgent}, {"Drops", &m.Drops},     {"Inbounds", &m.Inbounds},
                {"IPM", &m.IPM},             {"ManHours", &m.ManHours}, {"Contacts", &m.Contacts},
                {"Successes", &m.Successes}, {"Quota", &m.Quota},     {"QuotaAchieved", &m.QuotaAchieved},
                {"QuotaGoalPct", &m.QuotaGoalPct}, {"Revenue", &m.Revenue}, {"Outbounds", &m.Outbounds},
                {"Bridged", &m.Bridged},     {"OnHold", &m.OnHold},   {"Calling", &m.Calling}};
            QJsonObject f;
            for (const auto& [name, field] : figures)
                f.insert(QLatin1String(name), field->text());
            o.insert(QStringLiteral("figures"), f);
        }
        campaigns.append(o);
    }
    QJsonArray agents;
    for (const Agent& a : w.agents)
        agents.append(QJsonObject{{QStringLiteral("id"), a.id},
                                  {QStringLiteral("ssid"), a.ssid},
                                  {QStringLiteral("status"), a.status},
                                  {QStringLiteral("campaign"), a.campaign},
                                  {QStringLiteral("line"), a.line}});
    QJsonArray lines;
    for (const auto& [number, l] : w.lines)
        lines.append(QJsonObject{{QStringLiteral("line"), l.number},
                                 {QStringLiteral("ssid"), l.ssid},
                                 {QStringLiteral("state"), l.state},
                                 {QStringLiteral("campaign"), l.campaign}});
    // The calls as the console lists them under "Call ID": the simulation's,
    // then those the flood keeps apart (line 0, no agent).
    QJsonArray calls;
    for (const auto& [id, call] : w.calls) {
        // A call stores no sub-system, so it is taken from the call's campaign; a call whose
        // campaign is not found is listed under 0.
        const Campaign* owner = sim::campaign(w, call.campaign);
        calls.append(QJsonObject{{QStringLiteral("id"), QString::number(call.id)},
                                 {QStringLiteral("ssid"), owner ? owner->ssid : 0},
                                 {QStringLiteral("line"), call.line},
                                 {QStringLiteral("campaign"), call.campaign},
                                 {QStringLiteral("agent"), call.agent}});
    }
    // The key of floodCalls is the sub-system. The flag added to these entries sets them apart
    // from the simulation's calls, which do not carry it.
    for (auto it = w.floodCalls.cbegin(); it != w.floodCalls.cend(); ++it)
        for (const int id : it.value())
            calls.append(QJsonObject{{QStringLiteral("id"), QString::number(id)},
                                     {QStringLiteral("ssid"), it.key()},
                                     {QStringLiteral("line"), 0},
                                     {QStringLiteral("campaign"), 0},
                                     {QStringLiteral("agent"), 0},
                                     {QStringLiteral("flood"), true}});
    // The broken callbacks, which are the ones the consoles are told about.
    QJsonArray callbacks;
    for (const auto& [id, cb] : w.callbacks) {
        if (!cb.broken)
            continue;
        const Campaign* owner = sim::campaign(w, cb.campaign);
        callbacks.append(QJsonObject{{QStringLiteral("id"), cb.id},
                                     {QStringLiteral("ssid"), owner ? owner->ssid : 0},
                                     {QStringLiteral("agent"), cb.agent},
                                     {QStringLiteral("campaign"), cb.campaign}});
    }
    // The time is the simulated clock, not the wall clock. The restart count lets a reader tell
    // two dumps apart whose call IDs began again at the same number.
    return QJsonObject{{QStringLiteral("time"), dateText(now())},
                       {QStringLiteral("restarts"), w.restarts},
                       {QStringLiteral("campaigns"), campaigns},
                       {QStringLiteral("agents"), agents},
                       {QStringLiteral("lines"), lines},
                       {QStringLiteral("calls"), calls},
                       {QStringLiteral("callbacks"), callbacks}};
}

}  // namespace sim
