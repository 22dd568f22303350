// Calls: dialers place calls on the lines of running campaigns, inbound
// callers arrive, calls ring, connect, queue for an agent and end, and their
// results count in the campaign and agent figures.
#include "SimCalls.h"

#include "SimAgents.h"
#include "SimLinesCalls.h"
#include "SimRecords.h"

#include "protocol/CampaignRecords.h"
#include "protocol/Field.h"
#include "protocol/LineCallRecords.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

// The index is the call type number used through this code: 0 inbound, 1 dialled, 2 preview, 3
// "AG", 4 callback. A number outside 0 to 4 gives "OB" instead of reading past the table.
const char* callTypeText(int type)
{
    static const char* const names[] = {"IB", "OB", "PV", "AG", "CB"};
    return type >= 0 && type < 5 ? names[type] : "OB";
}

// History column of each outcome (2 total, 3 inbound, then 4 to 15).
int historyColumn(Outcome o)
{
    // No default branch, so a compiler that checks enum switches can point out an outcome added
    // later. The return after the switch covers a value outside the enumerators.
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

// Takes the campaign type, not the call type. stepDialers passes over type 8, while stepInbound
// does not ask for the type at all.
bool dialing(int type) { return type != 8; }
// Types 4 to 7 mirror 0 to 3 in the targets of stepDialers; the difference is that an answering
// machine is connected like a person.
bool answersMachines(int type) { return type >= 4 && type <= 7; }
bool ivrType(int type) { return type == 2 || type == 6; }

}  // namespace

// Ends the calls of a campaign and, when it is a parent, those of its children, since rootOf leads
// a child's call back to it. Agents on these calls go to wrap-up for 5 seconds.
void endCallsOf(WorldState& w, Campaign& c)
{
    // The ids are gathered first because endCall erases from w.calls, which must not happen while
    // the loop walks it.
    QList<int> ids;
    for (const auto& [id, call] : w.calls)
        if (call.campaign == c.id || rootOf(w, call.campaign) == c.id)
            ids.append(id);
    for (int id : ids) {
        const auto it = w.calls.find(id);
        if (it == w.calls.end())
            continue;
        if (it->second.agent != 0 && w.agentIndex.contains(it->second.agent)) {
            Agent& a = w.agents[w.agentIndex.value(it->second.agent)];
            a.call = 0;
            setAgentStatus(w, a, Wrapping, statusText(Wrapping));
            a.nextAt = w.sec + 5;
        }
        endCall(w, id, QStringLiteral("Campaign stopped"));
    }
}

// Returns the agent who has been Ready longest, or null when nobody fits. On equal start times the
// first in w.agents wins. Group 0 means the call asks for no group. The pointer leads into
// w.agents, so it must not be kept across a change of that container.
Agent* readyAgentFor(WorldState& w, const Campaign& c, int group)
{
    Agent* best = nullptr;
    for (auto& a : w.agents) {
        // An agent waiting for a move to another campaign is left alone even while Ready, and so
        // is one who already holds a call.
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

// The next number a campaign dials: its temporary records first, then its
// dial file; a number on the do-not-call list is never dialled.
static QString nextPhone(WorldState& w, Campaign& owner)
{
    while (!owner.tempPhones.isEmpty()) {
        // The record is taken off the list before the check, so a blocked number is used up and
        // not tried again.
        const QString phone = owner.tempPhones.takeFirst();
        if (!onDoNotCall(w, phone))
            return phone;
        log(w, QStringLiteral("temporary record of campaign %1 skipped: the number is on the do-not-call list").arg(owner.id));
    }
    QString phone;
    do
        phone = randomPhone(w);
    while (onDoNotCall(w, phone));
    return phone;
}

// Starts a call on line l and returns its id, or 0 when a type 1 call finds nothing left to dial.
// A known ownerId charges the call to that campaign; otherwise the owner is drawn from c and its
// children. The line must be free, because its call is overwritten. An empty phone means one is
// chosen by nextPhone.
int placeCall(WorldState& w, Campaign& c, Line& l, int type, int agentId, const QString& phone, int ownerId)
{
    // Children of a group are dialled mixed with the parent.
    QList<Campaign*> pool;
    if (ownerId != 0 && w.campaignIndex.contains(ownerId)) {
        pool.append(&w.campaigns[w.campaignIndex.value(ownerId)]);
    } else {
        if (c.notCalled > 0)
            pool.append(&c);
        for (int child : std::as_const(c.children)) {
            Campaign& k = w.campaigns[w.campaignIndex.value(child)];
            if (k.notCalled > 0)
                pool.append(&k);
        }
    }
    // This comes before an id is used or a counter touched, so a refused call leaves no trace. The
    // other types go on with c itself when no campaign has numbers left.
    if (pool.isEmpty() && type == 1)
        return 0;
    // Each campaign in the pool has the same chance, however many numbers it has left. With a
    // parent and two children that still have numbers, each gets about a third of the calls.
    Campaign& owner = pool.isEmpty() ? c : *pool.at(w.rng.bounded(int(pool.size())));
    Call call;
    call.id = w.nextCallId++;
    call.type = type;
    call.campaign = owner.id;
    call.line = l.number;
    call.agent = agentId;
    call.phone = phone.isEmpty() ? nextPhone(w, owner) : phone;
    call.start = now(w);
    call.stage = Stage::Dialing;
    // The call stays in Dialing for 1 to 3 seconds; stepCalls moves it on once w.sec reaches
    // nextAt.
    call.nextAt = w.sec + 1 + w.rng.bounded(3);
    // Types 1 and 2 take a number from "not called" to "calling", and endCall later moves it from
    // "calling" to "called". Both places must test the same types or the dial figures drift.
    if (type == 1 || type == 2) {
        if (owner.notCalled > 0)
            --owner.notCalled;
        ++owner.calling;
        owner.dialDirty = true;
    }
    // An inbound call enters the history on arrival, in column 3 and the total, before its outcome
    // is known.
    if (type == 0) {
        ++owner.inbounds;
        owner.inTimes.push_back(w.sec);
        ++owner.history[3];
        ++owner.history[2];
        owner.historyDirty = true;
    } else {
        ++owner.outbounds;
        owner.outTimes.push_back(w.sec);
    }
    owner.statsDirty = true;
    // The line and the call point at each other by number. endCall frees the line only while this
    // link still names the ending call.
    l.call = call.id;
    setLine(w, l, l.campaign, 3);
    // The call start is shown as it comes: a time of day, like the server's.
    const QString text =
        protocol::encode(protocol::CallText{.CampaignID = owner.id,
                                            .CallType = QLatin1String(callTypeText(type)),
                                            .CallStart = call.start.toString(QStringLiteral("H:mm:ss")),
                                            .PhoneNumber = call.phone,
                                            .Status = type == 0 ? QStringLiteral("Ringing") : QStringLiteral("Dialing")});
    emitOut(w, owner.ssid, toWire(protocol::CallAdded{.CallID = call.id, .Text = text, .Line = l.number, .SSID = owner.ssid}));
    // The map gets a copy, so the call must be complete by now; later changes have to go through
    // the entry in w.calls.
    w.calls.emplace(call.id, call);
    return call.id;
}

// Rebuilds the "call added" message for a call already under way, with its present stage as the
// status, where placeCall writes the status of a new call.
QVariantList callInProgressMessage(const WorldState& w, const Call& call, const Campaign& owner)
{
    Q_UNUSED(w);
    QString status;
    switch (call.stage) {
    case Stage::Dialing: status = QStringLiteral("Dialing"); break;
    case Stage::Ringing: status = QStringLiteral("Ringing"); break;
    case Stage::Queued: status = QStringLiteral("Queued"); break;
    case Stage::Linking: status = QStringLiteral("Linking"); break;
    // Hold is a flag within Talking and not a stage of its own, so the flag decides the text here.
    case Stage::Talking: status = call.onHold ? QStringLiteral("On Hold") : QStringLiteral("Talking"); break;
    case Stage::InIvr: status = QStringLiteral("In IVR"); break;
    }
    const QString text = protocol::encode(protocol::CallText{.CampaignID = owner.id,
                                                             .CallType = QLatin1String(callTypeText(call.type)),
                                                             .CallStart = call.start.toString(QStringLiteral("H:mm:ss")),
                                                             .PhoneNumber = call.phone,
                                                             .Status = status});
    return toWire(protocol::CallAdded{.CallID = call.id, .Text = text, .Line = call.line, .SSID = owner.ssid});
}

// Takes an answered call one of three ways: into the IVR, straight to the agent it came with, or
// into a queue. The parent's type and groups decide, while most figures go to the campaign that
// owns the call. It sets the stage and nextAt, from which stepCalls carries on.
void connectCall(WorldState& w, Call& call)
{
    Campaign& c = w.campaigns[w.campaignIndex.value(call.campaign)];
    Campaign& root = w.campaigns[w.campaignIndex.value(rootOf(w, call.campaign))];
    if (call.type != 0) {
        ++c.connects;
        c.statsDirty = true;
    }
    if (ivrType(root.type)) {
        call.stage = Stage::InIvr;
        call.nextAt = w.sec + 10 + w.rng.bounded(50);
        ++c.inIvr;
        // Only the first IVR of the sub-system counts the caller; stepCalls takes the caller off
        // again when the IVR part ends.
        for (auto& v : w.ivrs)
            if (v.ssid == c.ssid) {
                ++v.count;
                v.dirty = true;
                break;
            }
        emitOut(w, c.ssid, callStatusMessage(call.id, QStringLiteral("In IVR")));
        return;
    }
    if (call.agent != 0) {  // preview and callback calls come with their agent
        Agent& a = w.agents[w.agentIndex.value(call.agent)];
        // Such a call skips Queued and Linking, so withAgent is raised here, as the Linking step
        // does for queued calls. endCall lowers it for a call that is Talking.
        call.stage = Stage::Talking;
        call.nextAt = w.sec + 20 + jitter(w, 150);
        ++c.withAgent;
        setAgentStatus(w, a, Talking, statusText(Talking));
        emitOut(w, c.ssid, callStatusMessage(call.id, QStringLiteral("Connected to %1").arg(a.login)));
        return;
    }
    call.stage = Stage::Queued;
    call.queuedAt = w.sec;
    // Due at once, so the next pass of stepCalls looks for an agent. queuedAt stays fixed and is
    // what the waiting time is measured from.
    call.nextAt = w.sec;
    // An inbound call of a campaign with groups waits in a randomly drawn group; others wait in
    // the link queue. call.group records which, and whoever takes the call out must lower the same
    // counters: group and inQueue when it is not 0, linkQueue when it is.
    if (call.type == 0 && !root.groups.isEmpty()) {
        AcdGroup& g = root.groups[w.rng.bounded(int(root.groups.size()))];
        call.group = g.id;
        ++g.offered;
        ++g.inQueue;
        ++root.inQueue;
        root.acdDirty = true;
    } else {
        ++root.linkQueue;
        emitOut(w, root.ssid, linkQueueMessage(root));
    }
    emitOut(w, c.ssid, callStatusMessage(call.id, QStringLiteral("Queued")));
}

namespace {

// Draws one of the campaign's CRCs that stand for this outcome, each with the same chance. Returns
// 0 when none does, which callers take as "no CRC". Numbers without an entry in w.crcs are passed
// over.
int chooseCrc(WorldState& w, const Campaign& c, Outcome outcome)
{
    QList<int> matches;
    for (int n : c.crcs)
        if (w.crcs.value(n) && w.crcs.value(n)->outcome == outcome)
            matches.append(n);
    if (matches.isEmpty())
        return 0;
    return matches.at(w.rng.bounded(int(matches.size())));
}

}  // namespace

namespace {

// Adds one result to the campaign's figures: the outcome, its history column, the history total
// and, where one matches, a CRC. It leaves the call itself alone, so callers follow it with
// endCall.
void countOutcome(WorldState& w, Campaign& c, Outcome outcome)
{
    ++c.calledBy[size_t(outcome)];
    const int col = historyColumn(outcome);
    ++c.history[size_t(col)];
    ++c.history[2];
    c.historyDirty = true;
    if (outcome == Outcome::Drop)
        ++c.drops;
    // NoContact is left out although historyColumn puts it under Person: somebody answered, but it
    // does not count as a contact.
    if (outcome == Outcome::Success || outcome == Outcome::Contact || outcome == Outcome::Callback)
        ++c.contacts;
    if (outcome == Outcome::Success) {
        ++c.successes;
        c.revenue += c.revenuePerSale;
    }
    const int crc = chooseCrc(w, c, outcome);
    if (crc != 0) {
        ++c.crcCounts[crc];
        c.crcDirty = true;
    }
    c.statsDirty = true;
}

}  // namespace

// The one place a call is removed: it undoes the counters its stage holds, lets go of agent and
// line, and tells the consoles. An unknown id does nothing. The agent's status is not changed, so
// callers set Wrapping themselves. An empty finalStatus sends no status message.
void endCall(WorldState& w, int callId, const QString& finalStatus)
{
    const auto it = w.calls.find(callId);
    if (it == w.calls.end())
        return;
    // Copied before the erase, as the rest needs its fields. A caller's reference to the call is
    // dead after this, so callers must save what they still want.
    const Call call = it->second;
    w.calls.erase(it);
    const auto cit = w.campaignIndex.find(call.campaign);
    int ssid = 0;
    if (cit != w.campaignIndex.end()) {
        Campaign& c = w.campaigns[*cit];
        Campaign& root = w.campaigns[w.campaignIndex.value(rootOf(w, c.id))];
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
        // Only a call still Queued is taken off here. When an agent takes one, stepCalls lowers
        // the counters itself and sets Linking, so nothing is subtracted twice.
        if (call.stage == Stage::Queued) {
            if (call.group != 0) {
                for (auto& g : root.groups)
                    if (g.id == call.group)
                        g.inQueue = std::max(0, g.inQueue - 1);
                root.inQueue = std::max(0, root.inQueue - 1);
                root.acdDirty = true;
            } else {
                root.linkQueue = std::max(0, root.linkQueue - 1);
                emitOut(w, root.ssid, linkQueueMessage(root));
            }
        }
        c.statsDirty = true;
    }
    if (call.agent != 0 && w.agentIndex.contains(call.agent)) {
        Agent& a = w.agents[w.agentIndex.value(call.agent)];
        // Clears the agent only while still tied to this call, so an agent who has moved on to
        // another keeps it.
        if (a.call == call.id)
            a.call = 0;
    }
    if (!finalStatus.isEmpty())
        emitOut(w, ssid, callStatusMessage(call.id, finalStatus));
    emitOut(w, ssid, toWire(protocol::CallEnded{.CallID = call.id, .Line = call.line}));
    const auto lit = w.lines.find(call.line);
    if (lit != w.lines.end() && lit->second.call == call.id) {
        Line& l = lit->second;
        l.call = 0;
        // State 2 is a campaign line without a call, as 3 is one with a call. Agent lines and
        // lines without a campaign keep their state.
        if (l.type != LineAgent && l.campaign != 0)
            setLine(w, l, l.campaign, 2);
    }
}

namespace {

void finishCall(WorldState& w, Call& call)
{
    // A conversation ends: result, agent counters, wrap-up.
    Campaign& c = w.campaigns[w.campaignIndex.value(call.campaign)];
    const double roll = w.rng.generateDouble();
    // The goal is a percentage, held between 2% and 60%. With a goal of 10, a roll below 0.10 is a
    // success, below 0.18 a callback, below 0.25 no contact, and the rest are contacts. Even at
    // 60% a quarter of the rolls stay contacts.
    const double conversion = std::clamp(c.goals.conversionRate / 100.0, 0.02, 0.6);
    Outcome outcome = roll < conversion ? Outcome::Success
        : roll < conversion + 0.08      ? Outcome::Callback
        : roll < conversion + 0.15      ? Outcome::NoContact
                                        : Outcome::Contact;
    countOutcome(w, c, outcome);
    const int crc = chooseCrc(w, c, outcome);
    // endCall erases the entry that call refers to, so what is needed afterwards is copied first.
    // The campaign reference stays good, because calls and campaigns are stored apart.
    const int callId = call.id;
    const int agentId = call.agent;
    const int type = call.type;
    const QString phone = call.phone;
    const int campaignId = c.id;
    endCall(w, callId, crc ? QStringLiteral("Completed: %1").arg(w.crcs.value(crc)->code) : QStringLiteral("Completed"));
    if (agentId == 0 || !w.agentIndex.contains(agentId))
        return;
    Agent& a = w.agents[w.agentIndex.value(agentId)];
    // The same result goes into the agent's overall counters and those for this campaign; the []
    // creates the campaign's entry on the first call.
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
    // The made-up fields all derive from the callback id so that they differ between callbacks. Id
    // 7 gives call data starting with "17", source id 100007 and dial id 500007.
    if (outcome == Outcome::Callback) {
        Callback cb;
        cb.id = w.nextCallbackId++;
        cb.agent = a.id;
        cb.campaign = campaignId;
        cb.due = now(w).addSecs(600 + jitter(w, 1800));
        cb.phone = phone;
        cb.callData = QStringLiteral("1%1\tCustomer^Asked for %2").arg(cb.id).arg(a.firstName);
        cb.notes = QStringLiteral("Call back after %1").arg(cb.due.time().toString(QStringLiteral("HH:mm")));
        cb.sourceTable = QStringLiteral("DialList_%1").arg(campaignId);
        cb.sourceField = QStringLiteral("Phone1");
        cb.sourceId = QString::number(100000 + cb.id);
        cb.dialId = 500000 + cb.id;
        w.callbacks.emplace(cb.id, cb);
        ++c.cbToday;
    }
    setAgentStatus(w, a, Wrapping, statusText(Wrapping));
    a.nextAt = w.sec + 5 + jitter(w, std::max(5, c.goals.avgWrapTime));
}

// Lines per agent a predictive dialer aims at: the campaign's line ratio
// (positions 46 and 47: agents, lines) while its lines adjust
// automatically (position 42), else two lines to an agent.
double lineRatio(const Campaign& c)
{
    // params counts from 0 and the positions from 1, so position 46 is index 45. A missing or
    // non-numeric value reads as 0 and leads to the default of 2. With 4 agents and 10 lines the
    // ratio is 2.5.
    const int agents = c.params.value(45).toInt();
    const int lines = c.params.value(46).toInt();
    if (c.params.value(41) != protocol::boolText(true) || agents <= 0 || lines <= 0)
        return 2.0;
    return double(lines) / agents;
}

}  // namespace

// Each second, every running campaign compares the calls still on their way to an agent with a
// target drawn from its Ready agents, and places the difference. Children are passed over because
// placeCall mixes their numbers into the parent's calls.
void stepDialers(WorldState& w)
{
    for (auto& c : w.campaigns) {
        if ((c.state != 4 && c.state != 5) || c.parent != 0 || !dialing(c.type))
            continue;
        int ready = 0;
        for (const auto& a : w.agents)
            if (a.status == Ready && a.call == 0 && (a.campaign == c.id || a.secondary == c.id))
                ++ready;
        // Counts dialled calls of the whole group that no agent has taken yet. Calls in
        // conversation do not hold back new ones.
        int outstanding = 0;
        for (const auto& [id, call] : w.calls)
            if (rootOf(w, call.campaign) == c.id && call.type == 1
                && (call.stage == Stage::Dialing || call.stage == Stage::Ringing || call.stage == Stage::Queued))
                ++outstanding;
        // A percentage kept within 1 to 200; a missing value reads as 0 and becomes 1.
        const int pacing = std::clamp(c.params.value(6).toInt(), 1, 200);
        int target = 0;
        switch (c.type) {
        case 0:
        // Three Ready agents at ratio 2 and pacing 100 give 3 * 0.9 * 2 = 5.4, rounded up to 6
        // calls. With nobody Ready the target is 0.
        case 4: target = int(std::ceil(ready * 0.9 * lineRatio(c) * pacing / 100.0)); break;
        case 1:
        case 5: target = ready; break;
        case 2:
        case 6: target = 1000000; break;  // IVR campaigns use every line
        case 3:
        case 7: target = 2 + ready; break;
        }
        // At most 5 new calls per campaign and second, so even the huge IVR target fills the lines
        // gradually. outstanding rises with each call to keep the count true within the loop.
        for (int placed = 0; outstanding < target && placed < 5; ++placed, ++outstanding) {
            Line* l = freeLineOf(w, c);
            if (!l)
                break;
            if (placeCall(w, c, *l, 1) == 0)
                break;  // nothing left to dial
        }
    }
}

void stepInbound(WorldState& w)
{
    for (auto& c : w.campaigns) {
        if ((c.state != 4 && c.state != 5) || c.inboundPerMinute <= 0)
            continue;
        // Poisson arrivals within one second.
        const double limit = std::exp(-c.inboundPerMinute / 60.0);
        double p = w.rng.generateDouble();
        int arrivals = 0;
        while (p > limit && arrivals < 50) {
            ++arrivals;
            p *= w.rng.generateDouble();
        }
        for (int i = 0; i < arrivals; ++i) {
            Line* l = freeLineOf(w, c);
            if (!l) {
                ++c.abandons;  // all lines busy: the caller gets no answer
                // The break leaves after the first group, so a turned-away caller is charged to
                // one group only, or to none when the campaign has no groups.
                for (auto& g : c.groups) {
                    ++g.offered;
                    ++g.diverted;
                    break;
                }
                c.statsDirty = c.acdDirty = true;
                continue;
            }
            placeCall(w, c, *l, 0);
        }
    }
}

// Moves each call whose nextAt has come by one step: Dialing, Ringing, then Queued, Linking and
// Talking, or InIvr. Every branch must either set a new nextAt or end the call; otherwise the call
// is due again the next second.
void stepCalls(WorldState& w)
{
    // Ids are collected first because the steps below erase calls from the map. Each is looked up
    // again in case it has gone meanwhile.
    QList<int> due;
    for (const auto& [id, call] : w.calls)
        if (call.nextAt <= w.sec)
            due.append(id);
    for (int id : due) {
        const auto it = w.calls.find(id);
        if (it == w.calls.end())
            continue;
        Call& call = it->second;
        Campaign& c = w.campaigns[w.campaignIndex.value(call.campaign)];
        Campaign& root = w.campaigns[w.campaignIndex.value(rootOf(w, call.campaign))];
        switch (call.stage) {
        case Stage::Dialing:
            call.stage = Stage::Ringing;
            // An inbound call rings for 1 second, others for 2 to 15. placeCall already announced
            // the inbound one as "Ringing", so only the others send it now.
            call.nextAt = w.sec + (call.type == 0 ? 1 : 2 + w.rng.bounded(14));
            if (call.type != 0)
                emitOut(w, c.ssid, callStatusMessage(call.id, QStringLiteral("Ringing")));
            break;
        case Stage::Ringing: {
            if (call.type == 0) {
                connectCall(w, call);
                break;
            }
            const double r = w.rng.generateDouble();
            // The thresholds add up: 38% contact, 24% no answer, 9% busy, 16% answering machine,
            // 2% operator, 2% fax, 4% invalid, 2% no tone and the last 3% no CPA.
            Outcome o = r < 0.38 ? Outcome::Contact
                : r < 0.62       ? Outcome::NoAnswer
                : r < 0.71       ? Outcome::Busy
                : r < 0.87       ? Outcome::AnsMach
                : r < 0.89       ? Outcome::Operator
                : r < 0.91       ? Outcome::Fax
                : r < 0.95       ? Outcome::Invalid
                : r < 0.97       ? Outcome::NoTone
                                 : Outcome::NoCpa;
            // No outcome is counted yet for a connected call; that happens when the conversation
            // or the IVR part ends, or when it is dropped from the queue.
            if (o == Outcome::Contact || (o == Outcome::AnsMach && answersMachines(root.type))) {
                connectCall(w, call);
                break;
            }
            countOutcome(w, c, o);
            // Saved before endCall, which erases the call. A call that came with an agent must
            // still send that agent to wrap-up.
            const int agentId = call.agent;
            static const QMap<Outcome, QString> texts = {
                {Outcome::NoAnswer, QStringLiteral("No Answer")}, {Outcome::Busy, QStringLiteral("Busy")},
                {Outcome::AnsMach, QStringLiteral("Answering Machine")}, {Outcome::Operator, QStringLiteral("Operator Intercept")},
                {Outcome::Fax, QStringLiteral("Fax/Modem")}, {Outcome::Invalid, QStringLiteral("Invalid Number")},
                {Outcome::NoTone, QStringLiteral("No Tone")}, {Outcome::NoCpa, QStringLiteral("No CPA")}};
            endCall(w, call.id, texts.value(o));
            if (agentId != 0 && w.agentIndex.contains(agentId)) {
                Agent& a = w.agents[w.agentIndex.value(agentId)];
                setAgentStatus(w, a, Wrapping, statusText(Wrapping));
                a.nextAt = w.sec + 5;
            }
            break;
        }
        case Stage::Queued: {
            // The search uses the parent, so a child's call goes to agents of the parent campaign.
            // It comes before the time limits, so a free agent still saves a call whose time is
            // up.
            Agent* a = readyAgentFor(w, root, call.group);
            const qint64 waited = w.sec - call.queuedAt;
            if (a) {
                if (call.group != 0) {
                    for (auto& g : root.groups)
                        if (g.id == call.group) {
                            g.inQueue = std::max(0, g.inQueue - 1);
                            ++g.transferred;
                            g.transferredQueueTime += waited;
                            g.allQueueTime += waited;
                            g.maxTimeInQueue = std::max<int>(g.maxTimeInQueue, int(waited));
                            // With a service time of 20, a wait of 25 seconds adds one late call
                            // and 5 seconds of excess.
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
                    emitOut(w, root.ssid, linkQueueMessage(root));
                }
                call.stage = Stage::Linking;
                call.agent = a->id;
                call.nextAt = w.sec + 1;
                // Tied to the agent at once, so another queued call in the same pass cannot pick
                // the same one.
                a->call = call.id;
                emitOut(w, a->ssid, toWire(protocol::AgentLinking{.AgentID = a->id}));
                setAgentStatus(w, *a, Linking, statusText(Linking));
                break;
            }
            const bool predictive = call.type != 0;
            // A call the centre placed is dropped after 2 seconds without an agent, while an
            // inbound caller may wait up to 300.
            if (predictive && waited >= 2) {
                countOutcome(w, c, Outcome::Drop);  // nobody to take it: a dropped call
                endCall(w, call.id, QStringLiteral("Dropped"));
                break;
            }
            if (!predictive) {
                // Drawn anew at each check, about once a second: below 0.002 the caller opts out,
                // from there to 0.012 hangs up. Only hanging up counts in the campaign's abandons.
                const double patience = w.rng.generateDouble();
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
                    endCall(w, call.id, timedOut ? QStringLiteral("Timed Out") : QStringLiteral("Abandoned"));
                    root.acdDirty = true;
                    break;
                }
            }
            call.nextAt = w.sec + 1;
            break;
        }
        case Stage::Linking: {
            call.stage = Stage::Talking;
            call.nextAt = w.sec + 20 + jitter(w, std::max(20, c.goals.avgTalkTime - 20));
            // Raised together with the change to Talking, because endCall lowers it for that
            // stage. This holds even when the agent is no longer known.
            ++c.withAgent;
            if (call.type == 3 || root.type == 3 || root.type == 7)
                ++c.bridged;
            c.statsDirty = true;
            if (w.agentIndex.contains(call.agent)) {
                Agent& a = w.agents[w.agentIndex.value(call.agent)];
                setAgentStatus(w, a, Talking, statusText(Talking));
                emitOut(w, c.ssid, callStatusMessage(call.id, QStringLiteral("Connected to %1").arg(a.login)));
            }
            break;
        }
        case Stage::Talking: {
            Agent* a = w.agentIndex.contains(call.agent) ? &w.agents[w.agentIndex.value(call.agent)] : nullptr;
            if (call.onHold) {
                call.onHold = false;
                c.onHold = std::max(0, c.onHold - 1);
                call.nextAt = w.sec + 10 + jitter(w, 40);
                if (a)
                    setAgentStatus(w, *a, Talking, statusText(Talking));
                emitOut(w, c.ssid, callStatusMessage(call.id, QStringLiteral("Talking")));
                break;
            }
            // Reached when the talk time is up. held stays set, so a call goes on hold once at
            // most: 15% take the detour through hold and a further stretch of talk, then finish.
            if (!call.held && w.rng.generateDouble() < 0.15) {
                call.held = call.onHold = true;
                ++c.onHold;
                call.nextAt = w.sec + 10 + jitter(w, 30);
                if (a)
                    setAgentStatus(w, *a, OnHold, statusText(OnHold));
                emitOut(w, c.ssid, callStatusMessage(call.id, QStringLiteral("On Hold")));
                break;
            }
            // The call is erased in here, so nothing after this may touch it.
            finishCall(w, call);
            break;
        }
        case Stage::InIvr:
            countOutcome(w, c, Outcome::Contact);
            for (auto& v : w.ivrs)
                if (v.ssid == c.ssid && v.count > 0) {
                    --v.count;
                    v.dirty = true;
                    break;
                }
            // The stage is still InIvr, which is what makes endCall lower the campaign's inIvr.
            endCall(w, call.id, QStringLiteral("IVR Complete"));
            break;
        }
    }
}

}  // namespace sim
