// Simulated time: agents change status, dialers place calls on lines, calls
// ring, connect, queue and end, and the figure messages go out at their rates.
#include "SimWorld.h"

#include "protocol/AgentRecords.h"
#include "protocol/CampaignRecords.h"
#include "protocol/LineCallRecords.h"
#include "protocol/MessageCodes.h"
#include "protocol/NoticeRecords.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

// Agent status codes and their texts.
enum Status { LoggedOff = 0, NotReady = 1, Ready = 2, Talking = 3, OnHold = 4, Previewing = 5, Linking = 6,
              Wrapping = 7, OnBreak = 8, AtMeal = 9, AtMeeting = 10, AtOther = 11 };

QString statusText(int status)
{
    switch (status) {
    case LoggedOff: return QStringLiteral("Logged Off");
    case NotReady: return QStringLiteral("Not Ready");
    case Ready: return QStringLiteral("Ready");
    case Talking: return QStringLiteral("Talking");
    case OnHold: return QStringLiteral("On Hold");
    case Previewing: return QStringLiteral("Previewing");
    case Linking: return QStringLiteral("Linking");
    case Wrapping: return QStringLiteral("Wrapping Up");
    case OnBreak: return QStringLiteral("On Break");
    case AtMeal: return QStringLiteral("At Meal");
    case AtMeeting: return QStringLiteral("At Meeting");
    case AtOther: return QStringLiteral("At Other");
    }
    return QStringLiteral("Unknown");
}

const char* callTypeText(int type)
{
    static const char* const names[] = {"IB", "OB", "PV", "AG", "CB"};
    return type >= 0 && type < 5 ? names[type] : "OB";
}

// History column of each outcome (2 total, 3 inbound, then 4 to 15).
int historyColumn(Outcome o)
{
    switch (o) {
    case Outcome::Success:
    case Outcome::Contact:
    case Outcome::NoContact:
    case Outcome::Callback: return 4;  // Person
    case Outcome::NoAnswer: return 5;
    case Outcome::Busy: return 6;
    case Outcome::Operator: return 7;
    case Outcome::Drop: return 8;
    case Outcome::AnsMach: return 9;
    case Outcome::NoTone: return 10;
    case Outcome::Fax: return 11;
    case Outcome::Invalid: return 12;
    case Outcome::Skip: return 13;
    case Outcome::NoCpa: return 14;
    }
    return 4;
}

bool dialing(int type) { return type != 8; }
bool answersMachines(int type) { return type >= 4 && type <= 7; }
bool ivrType(int type) { return type == 2 || type == 6; }

}  // namespace

// ---- agents -------------------------------------------------------------------

void World::setAgentStatus(Agent& a, int status, const QString& text, bool announce)
{
    const double secs = std::max<qint64>(0, a.statusStart.secsTo(now()));
    if (a.status != LoggedOff) {
        Counters& k = a.master;
        Counters* camp = a.campaign ? &a.perCampaign[a.campaign] : nullptr;
        switch (a.status) {
        case NotReady: k.dead += secs; break;
        case Ready:
        case Linking: k.wait += secs; break;
        case Talking:
            k.talk += secs;
            if (camp)
                camp->talk += secs;
            break;
        case OnHold: k.hold += secs; break;
        case Previewing: k.preview += secs; break;
        case Wrapping:
            k.wrap += secs;
            if (camp)
                camp->wrap += secs;
            break;
        case OnBreak: k.brk += secs; break;
        case AtMeal: k.meal += secs; break;
        case AtMeeting: k.meeting += secs; break;
        case AtOther: k.other += secs; break;
        }
    }
    a.status = status;
    a.statusString = text;
    a.statusStart = now();
    if (announce)
        emitOut(a.ssid, toWire(protocol::AgentStatus{.Text = agentStatusText(a)}));
}

void World::sendAgentRecord(const Agent& a)
{
    emitOut(a.ssid, toWire(protocol::AgentRecordMessage{.Text = agentRecordText(a)}));
}

void World::logOnAgent(Agent& a, int campaignId)
{
    a.campaign = campaignId;
    a.pendingCampaign = 0;
    a.pendingLogOff = false;
    a.sessionId = m_nextSessionId++;
    a.sessionStart = now();
    a.sessionEnd = QDateTime();
    a.master = Counters{};
    a.perCampaign.clear();
    a.status = LoggedOff;
    setAgentStatus(a, NotReady, statusText(NotReady), false);
    a.nextAt = m_sec + 3 + jitter(15);
    assignAgentLine(a);
    sendAgentRecord(a);
}

void World::logOffAgent(Agent& a)
{
    freeAgentLine(a);
    setAgentStatus(a, LoggedOff, statusText(LoggedOff), false);
    a.campaign = 0;
    a.call = 0;
    a.pendingCampaign = 0;
    a.pendingLogOff = false;
    a.sessionEnd = now();
    a.nextAt = m_sec + (m_scn.rates.logOnOff > 0 ? jitter(m_scn.rates.logOnOff) : 1000000000);
    sendAgentRecord(a);
}

void World::assignAgentLine(Agent& a)
{
    for (auto& [n, l] : m_lines) {
        if (l.ssid != a.ssid || l.type != LineAgent || l.agent != 0 || l.state != 0)
            continue;
        l.agent = a.id;
        l.state = 2;
        a.line = l.number;
        emitOut(l.ssid, toWire(protocol::AgentOnLine{.Line = l.number,
                                                     .AgentID = a.id,
                                                     .AgentName = a.firstName + QLatin1Char(' ') + a.lastName,
                                                     .Unused5 = QString(),
                                                     .Unused6 = QString(),
                                                     .SSID = l.ssid}));
        return;
    }
    a.line = 0;  // a soft phone: no line of the switch
}

void World::freeAgentLine(Agent& a)
{
    const auto it = m_lines.find(a.line);
    a.line = 0;
    if (it == m_lines.end() || it->second.agent != a.id)
        return;
    Line& l = it->second;
    l.agent = 0;
    if (l.blockPending) {
        l.blockPending = false;
        l.agent = -1;
        setLine(l, 0, 4);
        return;
    }
    setLine(l, 0, 0);
}

// ---- lines and calls ------------------------------------------------------------

void World::startLines(Campaign& c)
{
    const bool byCount = c.params.value(47) == QLatin1String("True");
    const int count = c.params.value(48).toInt();
    const int first = c.params.value(18).toInt();
    const int last = c.params.value(19).toInt();
    int taken = 0;
    for (auto& [n, l] : m_lines) {
        if (byCount && taken >= count)
            break;
        if (!byCount && (n < first || n > last))
            continue;
        if (l.ssid != c.ssid || l.type == LineAgent || l.type == LineUnavailable || l.campaign != 0 || l.state != 0)
            continue;
        setLine(l, c.id, 2);
        ++taken;
    }
}

void World::releaseLines(Campaign& c)
{
    for (auto& [n, l] : m_lines)
        if (l.campaign == c.id && l.type != LineAgent) {
            if (l.call != 0)
                endCall(l.call, QStringLiteral("Campaign stopped"));
            setLine(l, 0, 0);
        }
}

void World::endCallsOf(Campaign& c)
{
    QList<int> ids;
    for (const auto& [id, call] : m_calls)
        if (call.campaign == c.id || rootOf(call.campaign) == c.id)
            ids.append(id);
    for (int id : ids) {
        const auto it = m_calls.find(id);
        if (it == m_calls.end())
            continue;
        if (it->second.agent != 0 && m_agentIndex.contains(it->second.agent)) {
            Agent& a = m_agents[m_agentIndex.value(it->second.agent)];
            a.call = 0;
            setAgentStatus(a, Wrapping, statusText(Wrapping));
            a.nextAt = m_sec + 5;
        }
        endCall(id, QStringLiteral("Campaign stopped"));
    }
}

World::Line* World::freeLineOf(const Campaign& c)
{
    for (auto& [n, l] : m_lines)
        if (l.campaign == c.id && l.call == 0 && l.state == 2 && l.type != LineAgent && l.type != LineUnavailable)
            return &l;
    return nullptr;
}

World::Agent* World::readyAgentFor(const Campaign& c, int group)
{
    Agent* best = nullptr;
    for (auto& a : m_agents) {
        if (a.status != Ready || a.call != 0 || a.ssid != c.ssid || a.pendingCampaign != 0)
            continue;
        if (a.campaign != c.id && a.secondary != c.id)
            continue;
        if (group != 0 && !a.groups.contains(group))
            continue;
        if (!best || a.statusStart < best->statusStart)
            best = &a;  // the agent waiting longest
    }
    return best;
}

int World::placeCall(Campaign& c, Line& l, int type, int agentId, const QString& phone, int ownerId)
{
    // Children of a group are dialled mixed with the parent.
    QList<Campaign*> pool;
    if (ownerId != 0 && m_campaignIndex.contains(ownerId)) {
        pool.append(&m_campaigns[m_campaignIndex.value(ownerId)]);
    } else {
        if (c.notCalled > 0)
            pool.append(&c);
        for (int child : std::as_const(c.children)) {
            Campaign& k = m_campaigns[m_campaignIndex.value(child)];
            if (k.notCalled > 0)
                pool.append(&k);
        }
    }
    if (pool.isEmpty() && type == 1)
        return 0;
    Campaign& owner = pool.isEmpty() ? c : *pool.at(m_rng.bounded(int(pool.size())));
    Call call;
    call.id = m_nextCallId++;
    call.type = type;
    call.campaign = owner.id;
    call.line = l.number;
    call.agent = agentId;
    call.phone = !phone.isEmpty() ? phone : owner.tempPhones.isEmpty() ? randomPhone() : owner.tempPhones.takeFirst();
    call.start = now();
    call.stage = Stage::Dialing;
    call.nextAt = m_sec + 1 + m_rng.bounded(3);
    if (type == 1 || type == 2) {
        if (owner.notCalled > 0)
            --owner.notCalled;
        ++owner.calling;
        owner.dialDirty = true;
    }
    if (type == 0) {
        ++owner.inbounds;
        owner.inTimes.push_back(m_sec);
        ++owner.history[3];
        ++owner.history[2];
        owner.historyDirty = true;
    } else {
        ++owner.outbounds;
        owner.outTimes.push_back(m_sec);
    }
    owner.statsDirty = true;
    l.call = call.id;
    setLine(l, l.campaign, 3);
    // The call start is shown as it comes: a time of day, like the server's.
    const QString text =
        protocol::encode(protocol::CallText{.CampaignID = owner.id,
                                            .CallType = QLatin1String(callTypeText(type)),
                                            .CallStart = call.start.toString(QStringLiteral("H:mm:ss")),
                                            .PhoneNumber = call.phone,
                                            .Status = type == 0 ? QStringLiteral("Ringing") : QStringLiteral("Dialing")});
    emitOut(owner.ssid, toWire(protocol::CallAdded{.CallID = call.id, .Text = text, .Line = l.number, .SSID = owner.ssid}));
    m_calls.emplace(call.id, call);
    return call.id;
}

void World::connectCall(Call& call)
{
    Campaign& c = m_campaigns[m_campaignIndex.value(call.campaign)];
    Campaign& root = m_campaigns[m_campaignIndex.value(rootOf(call.campaign))];
    if (call.type != 0) {
        ++c.connects;
        c.statsDirty = true;
    }
    if (ivrType(root.type)) {
        call.stage = Stage::InIvr;
        call.nextAt = m_sec + 10 + m_rng.bounded(50);
        ++c.inIvr;
        for (auto& v : m_ivrs)
            if (v.ssid == c.ssid) {
                ++v.count;
                v.dirty = true;
                break;
            }
        emitOut(c.ssid, callStatusMessage(call.id, QStringLiteral("In IVR")));
        return;
    }
    if (call.agent != 0) {  // preview and callback calls come with their agent
        Agent& a = m_agents[m_agentIndex.value(call.agent)];
        call.stage = Stage::Talking;
        call.nextAt = m_sec + 20 + jitter(150);
        ++c.withAgent;
        setAgentStatus(a, Talking, statusText(Talking));
        emitOut(c.ssid, callStatusMessage(call.id, QStringLiteral("Connected to %1").arg(a.login)));
        return;
    }
    call.stage = Stage::Queued;
    call.queuedAt = m_sec;
    call.nextAt = m_sec;
    if (call.type == 0 && !root.groups.isEmpty()) {
        AcdGroup& g = root.groups[m_rng.bounded(int(root.groups.size()))];
        call.group = g.id;
        ++g.offered;
        ++g.inQueue;
        ++root.inQueue;
        root.acdDirty = true;
    } else {
        ++root.linkQueue;
        emitOut(root.ssid, linkQueueMessage(root));
    }
    emitOut(c.ssid, callStatusMessage(call.id, QStringLiteral("Queued")));
}

int World::chooseCrc(const Campaign& c, Outcome outcome)
{
    QList<int> matches;
    for (int n : c.crcs)
        if (m_crcs.value(n) && m_crcs.value(n)->outcome == outcome)
            matches.append(n);
    if (matches.isEmpty())
        return 0;
    return matches.at(m_rng.bounded(int(matches.size())));
}

void World::countOutcome(Campaign& c, Outcome outcome)
{
    ++c.calledBy[size_t(outcome)];
    const int col = historyColumn(outcome);
    ++c.history[size_t(col)];
    ++c.history[2];
    c.historyDirty = true;
    if (outcome == Outcome::Drop)
        ++c.drops;
    if (outcome == Outcome::Success || outcome == Outcome::Contact || outcome == Outcome::Callback)
        ++c.contacts;
    if (outcome == Outcome::Success) {
        ++c.successes;
        c.revenue += c.revenuePerSale;
    }
    const int crc = chooseCrc(c, outcome);
    if (crc != 0) {
        ++c.crcCounts[crc];
        c.crcDirty = true;
    }
    c.statsDirty = true;
}

void World::endCall(int callId, const QString& finalStatus)
{
    const auto it = m_calls.find(callId);
    if (it == m_calls.end())
        return;
    const Call call = it->second;
    m_calls.erase(it);
    const auto cit = m_campaignIndex.find(call.campaign);
    int ssid = 0;
    if (cit != m_campaignIndex.end()) {
        Campaign& c = m_campaigns[*cit];
        Campaign& root = m_campaigns[m_campaignIndex.value(rootOf(c.id))];
        ssid = c.ssid;
        if (call.type == 1 || call.type == 2) {
            c.calling = std::max(0, c.calling - 1);
            ++c.called;
            c.dialDirty = true;
        }
        if (call.stage == Stage::Talking)
            c.withAgent = std::max(0, c.withAgent - 1);
        if (call.onHold)
            c.onHold = std::max(0, c.onHold - 1);
        if (call.stage == Stage::InIvr)
            c.inIvr = std::max(0, c.inIvr - 1);
        if (call.stage == Stage::Queued) {
            if (call.group != 0) {
                for (auto& g : root.groups)
                    if (g.id == call.group)
                        g.inQueue = std::max(0, g.inQueue - 1);
                root.inQueue = std::max(0, root.inQueue - 1);
                root.acdDirty = true;
            } else {
                root.linkQueue = std::max(0, root.linkQueue - 1);
                emitOut(root.ssid, linkQueueMessage(root));
            }
        }
        c.statsDirty = true;
    }
    if (call.agent != 0 && m_agentIndex.contains(call.agent)) {
        Agent& a = m_agents[m_agentIndex.value(call.agent)];
        if (a.call == call.id)
            a.call = 0;
    }
    if (!finalStatus.isEmpty())
        emitOut(ssid, callStatusMessage(call.id, finalStatus));
    emitOut(ssid, toWire(protocol::CallEnded{.CallID = call.id, .Line = call.line}));
    const auto lit = m_lines.find(call.line);
    if (lit != m_lines.end() && lit->second.call == call.id) {
        Line& l = lit->second;
        l.call = 0;
        if (l.type != LineAgent && l.campaign != 0)
            setLine(l, l.campaign, 2);
    }
}

void World::finishCall(Call& call)
{
    // A conversation ends: result, agent counters, wrap-up.
    Campaign& c = m_campaigns[m_campaignIndex.value(call.campaign)];
    const double roll = m_rng.generateDouble();
    const double conversion = std::clamp(c.goals.conversionRate / 100.0, 0.02, 0.6);
    Outcome outcome = roll < conversion ? Outcome::Success
        : roll < conversion + 0.08      ? Outcome::Callback
        : roll < conversion + 0.15      ? Outcome::NoContact
                                        : Outcome::Contact;
    countOutcome(c, outcome);
    const int crc = chooseCrc(c, outcome);
    const int callId = call.id;
    const int agentId = call.agent;
    const int type = call.type;
    const QString phone = call.phone;
    const int campaignId = c.id;
    endCall(callId, crc ? QStringLiteral("Completed: %1").arg(m_crcs.value(crc)->code) : QStringLiteral("Completed"));
    if (agentId == 0 || !m_agentIndex.contains(agentId))
        return;
    Agent& a = m_agents[m_agentIndex.value(agentId)];
    for (Counters* k : {&a.master, &a.perCampaign[campaignId]}) {
        ++k->calls;
        switch (type) {
        case 0: ++k->ib; break;
        case 1: ++k->ob; break;
        case 2: ++k->pv; break;
        case 3: ++k->ag; break;
        case 4: ++k->cb; break;
        }
        if (outcome != Outcome::NoContact)
            ++k->contacts;
        if (outcome == Outcome::Success) {
            ++k->successes;
            k->revenue += c.revenuePerSale;
        }
    }
    if (crc != 0) {
        ++a.crcCounts[campaignId][crc];
        a.crcDirty = true;
    }
    if (outcome == Outcome::Callback) {
        Callback cb;
        cb.id = m_nextCallbackId++;
        cb.agent = a.id;
        cb.campaign = campaignId;
        cb.due = now().addSecs(600 + jitter(1800));
        cb.phone = phone;
        cb.callData = QStringLiteral("1%1\tCustomer^Asked for %2").arg(cb.id).arg(a.firstName);
        cb.notes = QStringLiteral("Call back after %1").arg(cb.due.time().toString(QStringLiteral("HH:mm")));
        cb.sourceTable = QStringLiteral("DialList_%1").arg(campaignId);
        cb.sourceField = QStringLiteral("Phone1");
        cb.sourceId = QString::number(100000 + cb.id);
        cb.dialId = 500000 + cb.id;
        m_callbacks.emplace(cb.id, cb);
        ++c.cbToday;
    }
    setAgentStatus(a, Wrapping, statusText(Wrapping));
    a.nextAt = m_sec + 5 + jitter(std::max(5, c.goals.avgWrapTime));
}

// ---- one simulated second ---------------------------------------------------------

void World::step()
{
    m_ms += 1000;
    ++m_sec;
    stepEvents();
    stepAgents();
    stepInbound();
    stepDialers();
    stepCalls();
    for (auto& a : m_agents)
        if (a.campaign != 0) {
            ++a.master.manSeconds;
            const auto it = m_campaignIndex.find(a.campaign);
            if (it != m_campaignIndex.end())
                ++m_campaigns[*it].manSeconds;
        }
    stepPeriodic();
}

void World::stepAgents()
{
    for (auto& a : m_agents) {
        if (a.nextAt > m_sec || a.call != 0)
            continue;
        if (a.campaign == 0) {
            // A logged-off agent comes back when the home campaign runs.
            const Campaign* home = campaign(a.homeCampaign);
            if (m_scn.rates.logOnOff > 0 && home && home->state >= 4 && home->parent == 0)
                logOnAgent(a, home->id);
            else
                a.nextAt = m_sec + (m_scn.rates.logOnOff > 0 ? jitter(m_scn.rates.logOnOff) : 1000000000);
            continue;
        }
        if (a.pendingLogOff) {
            logOffAgent(a);
            continue;
        }
        if (a.pendingCampaign != 0) {
            const int target = a.pendingCampaign;
            logOnAgent(a, target);
            continue;
        }
        const Campaign* c = campaign(a.campaign);
        switch (a.status) {
        case Ready: {
            const double roll = m_rng.generateDouble();
            if (c && c->type == 8 && c->state >= 4) {
                setAgentStatus(a, Previewing, statusText(Previewing));
                a.nextAt = m_sec + 5 + jitter(15);
            } else if (roll < 0.03 && m_scn.rates.logOnOff > 0) {
                logOffAgent(a);
            } else if (roll < 0.15) {
                setAgentStatus(a, NotReady, statusText(NotReady));
                a.nextAt = m_sec + 10 + jitter(60);
            } else if (roll < 0.25) {
                static const int breaks[] = {OnBreak, OnBreak, OnBreak, AtMeal, AtMeeting, AtOther};
                static const double means[] = {300, 300, 300, 1200, 900, 300};
                const int pick = int(m_rng.bounded(6));
                setAgentStatus(a, breaks[pick], statusText(breaks[pick]));
                a.nextAt = m_sec + 30 + jitter(means[pick]);
            } else {
                a.nextAt = m_sec + 30 + jitter(120);  // keeps waiting for a call
            }
            break;
        }
        case Previewing: {
            Campaign* camp = a.campaign ? &m_campaigns[m_campaignIndex.value(a.campaign)] : nullptr;
            Line* l = camp && camp->state >= 4 && camp->state != 6 ? freeLineOf(*camp) : nullptr;
            if (l) {
                a.call = placeCall(*camp, *l, 2, a.id);
            } else {
                setAgentStatus(a, Ready, statusText(Ready));
                a.nextAt = m_sec + 20 + jitter(60);
            }
            break;
        }
        case Linking:
        case Talking:
        case OnHold:
            // No call: the status is stale.
            setAgentStatus(a, Wrapping, statusText(Wrapping));
            a.nextAt = m_sec + 5;
            break;
        default:  // not ready, wrapping, breaks
            setAgentStatus(a, Ready, statusText(Ready));
            a.nextAt = m_sec + 30 + jitter(120);
            break;
        }
    }
}

void World::stepDialers()
{
    for (auto& c : m_campaigns) {
        if ((c.state != 4 && c.state != 5) || c.parent != 0 || !dialing(c.type))
            continue;
        int ready = 0;
        for (const auto& a : m_agents)
            if (a.status == Ready && a.call == 0 && (a.campaign == c.id || a.secondary == c.id))
                ++ready;
        int outstanding = 0;
        for (const auto& [id, call] : m_calls)
            if (rootOf(call.campaign) == c.id && call.type == 1
                && (call.stage == Stage::Dialing || call.stage == Stage::Ringing || call.stage == Stage::Queued))
                ++outstanding;
        const int pacing = std::clamp(c.params.value(6).toInt(), 1, 200);
        int target = 0;
        switch (c.type) {
        case 0:
        case 4: target = int(std::ceil(ready * 1.8 * pacing / 100.0)); break;
        case 1:
        case 5: target = ready; break;
        case 2:
        case 6: target = 1000000; break;  // IVR campaigns use every line
        case 3:
        case 7: target = 2 + ready; break;
        }
        for (int placed = 0; outstanding < target && placed < 5; ++placed, ++outstanding) {
            Line* l = freeLineOf(c);
            if (!l)
                break;
            if (placeCall(c, *l, 1) == 0)
                break;  // nothing left to dial
        }
    }
}

void World::stepInbound()
{
    for (auto& c : m_campaigns) {
        if ((c.state != 4 && c.state != 5) || c.inboundPerMinute <= 0)
            continue;
        // Poisson arrivals within one second.
        const double limit = std::exp(-c.inboundPerMinute / 60.0);
        double p = m_rng.generateDouble();
        int arrivals = 0;
        while (p > limit && arrivals < 50) {
            ++arrivals;
            p *= m_rng.generateDouble();
        }
        for (int i = 0; i < arrivals; ++i) {
            Line* l = freeLineOf(c);
            if (!l) {
                ++c.abandons;  // all lines busy: the caller gets no answer
                for (auto& g : c.groups) {
                    ++g.offered;
                    ++g.diverted;
                    break;
                }
                c.statsDirty = c.acdDirty = true;
                continue;
            }
            placeCall(c, *l, 0);
        }
    }
}

void World::stepCalls()
{
    QList<int> due;
    for (const auto& [id, call] : m_calls)
        if (call.nextAt <= m_sec)
            due.append(id);
    for (int id : due) {
        const auto it = m_calls.find(id);
        if (it == m_calls.end())
            continue;
        Call& call = it->second;
        Campaign& c = m_campaigns[m_campaignIndex.value(call.campaign)];
        Campaign& root = m_campaigns[m_campaignIndex.value(rootOf(call.campaign))];
        switch (call.stage) {
        case Stage::Dialing:
            call.stage = Stage::Ringing;
            call.nextAt = m_sec + (call.type == 0 ? 1 : 2 + m_rng.bounded(14));
            if (call.type != 0)
                emitOut(c.ssid, callStatusMessage(call.id, QStringLiteral("Ringing")));
            break;
        case Stage::Ringing: {
            if (call.type == 0) {
                connectCall(call);
                break;
            }
            const double r = m_rng.generateDouble();
            Outcome o = r < 0.38 ? Outcome::Contact
                : r < 0.62       ? Outcome::NoAnswer
                : r < 0.71       ? Outcome::Busy
                : r < 0.87       ? Outcome::AnsMach
                : r < 0.89       ? Outcome::Operator
                : r < 0.91       ? Outcome::Fax
                : r < 0.95       ? Outcome::Invalid
                : r < 0.97       ? Outcome::NoTone
                                 : Outcome::NoCpa;
            if (o == Outcome::Contact || (o == Outcome::AnsMach && answersMachines(root.type))) {
                connectCall(call);
                break;
            }
            countOutcome(c, o);
            const int agentId = call.agent;
            static const QMap<Outcome, QString> texts = {
                {Outcome::NoAnswer, QStringLiteral("No Answer")}, {Outcome::Busy, QStringLiteral("Busy")},
                {Outcome::AnsMach, QStringLiteral("Answering Machine")}, {Outcome::Operator, QStringLiteral("Operator Intercept")},
                {Outcome::Fax, QStringLiteral("Fax/Modem")}, {Outcome::Invalid, QStringLiteral("Invalid Number")},
                {Outcome::NoTone, QStringLiteral("No Tone")}, {Outcome::NoCpa, QStringLiteral("No CPA")}};
            endCall(call.id, texts.value(o));
            if (agentId != 0 && m_agentIndex.contains(agentId)) {
                Agent& a = m_agents[m_agentIndex.value(agentId)];
                setAgentStatus(a, Wrapping, statusText(Wrapping));
                a.nextAt = m_sec + 5;
            }
            break;
        }
        case Stage::Queued: {
            Agent* a = readyAgentFor(root, call.group);
            const qint64 waited = m_sec - call.queuedAt;
            if (a) {
                if (call.group != 0) {
                    for (auto& g : root.groups)
                        if (g.id == call.group) {
                            g.inQueue = std::max(0, g.inQueue - 1);
                            ++g.transferred;
                            g.transferredQueueTime += waited;
                            g.allQueueTime += waited;
                            g.maxTimeInQueue = std::max<int>(g.maxTimeInQueue, int(waited));
                            if (waited > g.serviceTime) {
                                ++g.overService;
                                g.excessQueueTime += waited - g.serviceTime;
                            }
                        }
                    root.inQueue = std::max(0, root.inQueue - 1);
                    root.queueTimeTotal += waited;
                    ++root.queueCount;
                    root.maxQueue = std::max<int>(root.maxQueue, int(waited));
                    root.acdDirty = true;
                } else {
                    root.linkQueue = std::max(0, root.linkQueue - 1);
                    emitOut(root.ssid, linkQueueMessage(root));
                }
                call.stage = Stage::Linking;
                call.agent = a->id;
                call.nextAt = m_sec + 1;
                a->call = call.id;
                emitOut(a->ssid, toWire(protocol::AgentLinking{.AgentID = a->id}));
                setAgentStatus(*a, Linking, statusText(Linking));
                break;
            }
            const bool predictive = call.type != 0;
            if (predictive && waited >= 2) {
                countOutcome(c, Outcome::Drop);  // nobody to take it: a dropped call
                endCall(call.id, QStringLiteral("Dropped"));
                break;
            }
            if (!predictive) {
                const double patience = m_rng.generateDouble();
                const bool timedOut = waited >= 300;
                if (timedOut || patience < 0.012) {
                    for (auto& g : root.groups)
                        if (g.id == call.group) {
                            g.allQueueTime += waited;
                            if (timedOut)
                                ++g.timedOut;
                            else if (patience < 0.002)
                                ++g.optedOut;
                            else
                                ++g.abandoned;
                        }
                    if (!timedOut && patience >= 0.002)
                        ++root.abandons;
                    call.stage = Stage::Queued;
                    endCall(call.id, timedOut ? QStringLiteral("Timed Out") : QStringLiteral("Abandoned"));
                    root.acdDirty = true;
                    break;
                }
            }
            call.nextAt = m_sec + 1;
            break;
        }
        case Stage::Linking: {
            call.stage = Stage::Talking;
            call.nextAt = m_sec + 20 + jitter(std::max(20, c.goals.avgTalkTime - 20));
            ++c.withAgent;
            if (call.type == 3 || root.type == 3 || root.type == 7)
                ++c.bridged;
            c.statsDirty = true;
            if (m_agentIndex.contains(call.agent)) {
                Agent& a = m_agents[m_agentIndex.value(call.agent)];
                setAgentStatus(a, Talking, statusText(Talking));
                emitOut(c.ssid, callStatusMessage(call.id, QStringLiteral("Connected to %1").arg(a.login)));
            }
            break;
        }
        case Stage::Talking: {
            Agent* a = m_agentIndex.contains(call.agent) ? &m_agents[m_agentIndex.value(call.agent)] : nullptr;
            if (call.onHold) {
                call.onHold = false;
                c.onHold = std::max(0, c.onHold - 1);
                call.nextAt = m_sec + 10 + jitter(40);
                if (a)
                    setAgentStatus(*a, Talking, statusText(Talking));
                emitOut(c.ssid, callStatusMessage(call.id, QStringLiteral("Talking")));
                break;
            }
            if (!call.held && m_rng.generateDouble() < 0.15) {
                call.held = call.onHold = true;
                ++c.onHold;
                call.nextAt = m_sec + 10 + jitter(30);
                if (a)
                    setAgentStatus(*a, OnHold, statusText(OnHold));
                emitOut(c.ssid, callStatusMessage(call.id, QStringLiteral("On Hold")));
                break;
            }
            finishCall(call);
            break;
        }
        case Stage::InIvr:
            countOutcome(c, Outcome::Contact);
            for (auto& v : m_ivrs)
                if (v.ssid == c.ssid && v.count > 0) {
                    --v.count;
                    v.dirty = true;
                    break;
                }
            endCall(call.id, QStringLiteral("IVR Complete"));
            break;
        }
    }
}

void World::stepEvents()
{
    // Callbacks that are due are placed by their agent; one that waits too long breaks.
    for (auto it = m_callbacks.begin(); it != m_callbacks.end();) {
        Callback& cb = it->second;
        if (cb.broken || cb.due > now()) {
            ++it;
            continue;
        }
        const Campaign* c = campaign(cb.campaign);
        Agent* a = nullptr;
        if (c && c->state >= 4 && c->state != 6) {
            if (cb.agent != 0) {
                const auto ait = m_agentIndex.find(cb.agent);
                if (ait != m_agentIndex.end() && m_agents[*ait].status == Ready && m_agents[*ait].call == 0)
                    a = &m_agents[*ait];
            } else {
                a = readyAgentFor(*c, 0);
            }
        }
        Campaign* root = c ? &m_campaigns[m_campaignIndex.value(rootOf(c->id))] : nullptr;
        Line* l = a && root ? freeLineOf(*root) : nullptr;
        if (a && l) {
            a->call = placeCall(*root, *l, 4, a->id, cb.phone, cb.campaign);
            setAgentStatus(*a, Previewing, statusText(Previewing));
            it = m_callbacks.erase(it);
            continue;
        }
        if (cb.due.secsTo(now()) > 600) {
            cb.broken = true;
            emitOut(c ? c->ssid : 0, callbackAddedMessage(cb));
        }
        ++it;
    }

    if (m_nextBroken >= 0 && m_sec >= m_nextBroken) {
        m_nextBroken = m_sec + jitter(m_scn.rates.brokenCallbacks);
        // A callback whose agent left: broken, and handed to the supervisors.
        QList<const Agent*> candidates;
        for (const auto& a : m_agents)
            if (a.homeCampaign != 0)
                candidates.append(&a);
        if (!candidates.isEmpty()) {
            const Agent& a = *candidates.at(m_rng.bounded(int(candidates.size())));
            Callback cb;
            cb.id = m_nextCallbackId++;
            cb.agent = m_rng.bounded(100) < 70 ? a.id : 0;
            cb.campaign = a.homeCampaign;
            cb.due = now().addSecs(-60 * qint64(1 + m_rng.bounded(30)));
            cb.phone = randomPhone();
            cb.callData = QStringLiteral("1%1\tCustomer^Account %2^Balance %3.00").arg(cb.id).arg(10000 + m_rng.bounded(90000)).arg(m_rng.bounded(900) + 100);
            cb.notes = QStringLiteral("Agent unavailable at callback time");
            cb.sourceTable = QStringLiteral("DialList_%1").arg(a.homeCampaign);
            cb.sourceField = QStringLiteral("Phone1");
            cb.sourceId = QString::number(100000 + cb.id);
            cb.dialId = 500000 + cb.id;
            cb.broken = true;
            m_callbacks.emplace(cb.id, cb);
            emitOut(a.ssid, callbackAddedMessage(cb));
        }
    }

    if (m_nextInstant >= 0 && m_sec >= m_nextInstant) {
        m_nextInstant = m_sec + jitter(m_scn.rates.instantMessages);
        QList<const Agent*> on;
        for (const auto& a : m_agents)
            if (a.campaign != 0)
                on.append(&a);
        if (!on.isEmpty()) {
            static const char* const texts[] = {"Customer asks for a supervisor.", "Need help with a refund.",
                                                "My headset is failing, switching phones.", "Taking my break now.",
                                                "Script question on the new offer."};
            const Agent& a = *on.at(m_rng.bounded(int(on.size())));
            emitOut(a.ssid, toWire(protocol::InstantMessage{.SenderID = a.id,
                                                            .Unused3 = 0,
                                                            .Sender = a.login,
                                                            .Text = QLatin1String(texts[m_rng.bounded(int(std::size(texts)))]),
                                                            .Recipient = QStringLiteral("Supervisors"),
                                                            .SSID = a.ssid}));
        }
    }

    for (auto& [n, l] : m_lines) {
        if (l.outageUntil != 0 && m_sec >= l.outageUntil) {
            l.outageUntil = 0;
            l.type = l.originalType;
            emitOut(l.ssid, toWire(protocol::LineTypeMessage{
                                   .Kind = QStringLiteral("7"), .SSID = l.ssid, .Line = l.number, .LineType = l.type}));
        }
    }
    if (m_nextOutage >= 0 && m_sec >= m_nextOutage) {
        m_nextOutage = m_sec + jitter(m_scn.rates.lineOutages);
        QList<Line*> idle;
        for (auto& [n, l] : m_lines)
            if (l.type != LineAgent && l.type != LineUnavailable && l.campaign == 0 && l.call == 0)
                idle.append(&l);
        if (!idle.isEmpty()) {
            Line& l = *idle.at(m_rng.bounded(int(idle.size())));
            l.type = LineUnavailable;
            l.outageUntil = m_sec + 120 + m_rng.bounded(480);
            emitOut(l.ssid, toWire(protocol::LineTypeMessage{.Kind = QStringLiteral("8"), .SSID = l.ssid, .Line = l.number}));
        }
    }

    for (auto& v : m_ivrs) {
        if (m_rng.generateDouble() < 0.05) {
            v.count = std::max(0, v.count + int(m_rng.bounded(3)) - 1);
            v.dirty = true;
        }
    }
}

void World::stepPeriodic()
{
    const Rates& r = m_scn.rates;
    for (auto& c : m_campaigns)
        while (!c.outTimes.empty() && c.outTimes.front() <= m_sec - 60)
            c.outTimes.pop_front();
    for (auto& c : m_campaigns)
        while (!c.inTimes.empty() && c.inTimes.front() <= m_sec - 60)
            c.inTimes.pop_front();

    if (m_sec >= m_nextStats) {
        m_nextStats = m_sec + std::max<qint64>(1, qint64(r.campaignStats));
        for (auto& c : m_campaigns) {
            if (c.state == 0 || (!c.statsDirty && c.state < 4 && rootOf(c.id) == c.id))
                continue;
            c.statsDirty = false;
            emitOut(c.ssid, campaignStatsMessage(c));
        }
    }
    if (m_sec >= m_nextDial) {
        m_nextDial = m_sec + std::max<qint64>(1, qint64(r.dialStats));
        for (auto& c : m_campaigns)
            if (c.dialDirty && c.active) {
                c.dialDirty = false;
                emitOut(c.ssid, dialStatsMessage(c));
            }
    }
    if (m_sec >= m_nextHistory) {
        m_nextHistory = m_sec + std::max<qint64>(1, qint64(r.history));
        for (auto& c : m_campaigns)
            if (c.historyDirty && c.active) {
                c.historyDirty = false;
                emitOut(c.ssid, historyStatsMessage(c));
            }
    }
    if (m_sec >= m_nextCrc) {
        m_nextCrc = m_sec + std::max<qint64>(1, qint64(r.crc));
        for (auto& c : m_campaigns) {
            if (!c.crcDirty)
                continue;
            c.crcDirty = false;
            emitOut(c.ssid, protocol::toVariants(protocol::campaignCrcCounts(campaignCrc(c))));
        }
        for (auto& a : m_agents) {
            if (!a.crcDirty)
                continue;
            a.crcDirty = false;
            for (const auto& [campId, counts] : a.crcCounts) {
                emitOut(a.ssid, protocol::toVariants(protocol::agentCrcCounts(a.ssid, agentCrc(a, campId, counts))));
            }
        }
    }
    if (m_sec >= m_nextAcd) {
        m_nextAcd = m_sec + std::max<qint64>(1, qint64(r.acd));
        for (auto& c : m_campaigns) {
            if (c.parent != 0 || c.state == 0 || (!c.acdDirty && c.state < 4))
                continue;
            bool childDirty = false;
            for (int child : std::as_const(c.children))
                childDirty = childDirty || m_campaigns[m_campaignIndex.value(child)].acdDirty;
            if (!c.acdDirty && !childDirty && c.inQueue == 0)
                continue;
            c.acdDirty = false;
            for (const QVariantList& m : acdMessages(c))
                emitOut(c.ssid, m);
        }
        for (auto& c : m_campaigns)
            if (c.parent != 0)
                c.acdDirty = false;
    }
    if (m_sec >= m_nextIvr) {
        m_nextIvr = m_sec + std::max<qint64>(1, qint64(r.ivr));
        for (auto& v : m_ivrs)
            if (v.dirty) {
                v.dirty = false;
                emitOut(v.ssid, ivrCountMessage(v));
            }
    }
    // Every logged-on agent's full record once per period, spread over the period.
    const qint64 period = std::max<qint64>(1, qint64(r.agentRecords));
    for (int i = 0; i < m_agents.size(); ++i) {
        const Agent& a = m_agents.at(i);
        if (a.campaign != 0 && (m_sec + i) % period == 0)
            sendAgentRecord(a);
    }
}

}  // namespace sim
