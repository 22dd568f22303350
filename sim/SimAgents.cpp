// Agents: the agent list and records (185), log-on to a campaign (28), log-off
// (29), force down (145) and kill connection (94), and the agents' own status
// changes as simulated time goes by.
#include "SimAgents.h"

#include "SimCalls.h"
#include "SimHandlers.h"
#include "SimLinesCalls.h"
#include "SimRecords.h"

#include "protocol/AgentRecords.h"
#include "protocol/NoticeRecords.h"

#include <algorithm>

namespace sim {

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

// Field 3 selects the form of the reply: "2" gives the IDs of a sub-system's agents joined by
// commas, "1" gives the record of the agent in field 1. A single -1 stands for a refused or
// malformed request, an unknown form, an agent not found and an empty list alike.
QVariantList handle::Agents(WorldState& w, Session& s, const QStringList& f)
{
    int id = 0, ssid = 0;
    // The size test also protects f.at(3) below, which needs at least four fields.
    if (!num(w, f, 1, id) || !num(w, f, 2, ssid, 0, 255) || f.size() < 4 || denied(w, s, ssid, QStringLiteral("agents (185)")))
        return {-1};
    const QString form = f.at(3).trimmed();
    if (form == QLatin1String("2")) {
        QStringList ids;
        for (const auto& a : w.agents)
            if (a.ssid == ssid)
                ids.append(QString::number(a.id));
        if (ids.isEmpty())
            return {-1};
        return {ids.join(QLatin1Char(','))};
    }
    if (form == QLatin1String("1")) {
        const Agent* a = agent(w, id);
        // The permission check covered the sub-system named in the request, not the agent's own,
        // so the two have to match before the record is given out.
        if (!a || a->ssid != ssid)
            return {-1};
        return {agentRecordText(w, *a)};
    }
    log(w, QStringLiteral("agents (185) with the unknown form '%1'").arg(form));
    return {-1};
}

// Logins are compared without regard to case and within one sub-system only. The pointer refers to
// the element inside w.agents, so callers change the world's agent through it; null means no
// match.
Agent* agentByLogin(WorldState& w, int ssid, const QString& login)
{
    for (auto& a : w.agents)
        if (a.ssid == ssid && a.login.compare(login, Qt::CaseInsensitive) == 0)
            return &a;
    return nullptr;
}

// Has two outcomes for an accepted request: a logged-off agent is logged on at once, while an
// agent already on another campaign is only marked and moved later by stepAgents. A request for
// the agent's current campaign does nothing.
void handle::AgentLogOnCampaign(WorldState& w, Session& s, const QStringList& f, QList<QVariantList>& direct)
{
    int agentId = 0;
    if (!num(w, f, 1, agentId) || !w.agentIndex.contains(agentId)) {
        log(w, QStringLiteral("agent log-on (28): unknown agent '%1'").arg(f.value(1)));
        return;
    }
    Agent& a = w.agents[w.agentIndex.value(agentId)];
    // Permission depends on the agent's own sub-system, so the agent has to be looked up first.
    if (denied(w, s, a.ssid, QStringLiteral("agent log-on (28) of agent %1").arg(agentId)))
        return;
    Campaign* c = campaignFor(w, s, f, 2, "agent log-on (28)");
    if (!c)
        return;
    if (c->parent != 0 || c->state < 4 || c->type == 2 || c->type == 6) {
        log(w, QStringLiteral("agent log-on (28): campaign %1 takes no agents now").arg(c->id));
        return;
    }
    if (a.campaign == c->id)
        return;
    if (a.campaign == 0) {
        logOnAgent(w, a, c->id);
        return;
    }
    // Reassignment: announced at once, done when the agent is free.
    a.pendingCampaign = c->id;
    // Brings the agent's next step forward to two seconds from now at the latest, but never delays
    // it: at second 100, a nextAt of 160 becomes 102, and one of 101 stays.
    a.nextAt = std::min(a.nextAt, w.sec + 2);
    emitOut(w, a.ssid, toWire(protocol::AgentNotice{.Code = FromServer::AgentPendingReassignment, .AgentID = a.id}));
}

// The login is searched in the session's sub-system, so a session with sub-system 0 is turned
// away. An agent in a call is only marked here; stepAgents does the log-off once the call is gone
// and nextAt is reached.
void handle::AgentLogOff(WorldState& w, Session& s, const QStringList& f, QList<QVariantList>& direct)
{
    if (f.size() < 2 || s.ssid == 0) {
        denied(w, s, -1, QStringLiteral("agent log-off (29)"));
        return;
    }
    Agent* a = agentByLogin(w, s.ssid, f.at(1));
    if (!a || a->campaign == 0) {
        log(w, QStringLiteral("agent log-off (29): no logged-on agent '%1'").arg(f.at(1)));
        return;
    }
    if (a->call != 0) {
        a->pendingLogOff = true;
        return;
    }
    logOffAgent(w, *a);
}

// Unlike AgentLogOff, this does not wait for a call to finish but ends it and logs the agent off
// in the same request.
void handle::ForceAgentDown(WorldState& w, Session& s, const QStringList& f, QList<QVariantList>& direct)
{
    if (f.size() < 2 || s.ssid == 0) {
        denied(w, s, -1, QStringLiteral("force down (145)"));
        return;
    }
    Agent* a = agentByLogin(w, s.ssid, f.at(1));
    if (!a || a->campaign == 0) {
        log(w, QStringLiteral("force down (145): no logged-on agent '%1'").arg(f.at(1)));
        return;
    }
    // The call must end before logOffAgent, which sets a.call to 0 and so loses the agent's link
    // to it.
    if (a->call != 0)
        endCall(w, a->call, QStringLiteral("Agent forced down"));
    logOffAgent(w, *a);
}

// The login is in field 2 here, not in field 1 as in the log-off and force-down requests. An agent
// who is not logged on is accepted too: the log-off is skipped, but held lines are still freed and
// the notice is still sent.
void handle::KillAgentConnection(WorldState& w, Session& s, const QStringList& f, QList<QVariantList>& direct)
{
    if (f.size() < 3 || s.ssid == 0) {
        denied(w, s, -1, QStringLiteral("kill connection (94)"));
        return;
    }
    Agent* a = agentByLogin(w, s.ssid, f.at(2));
    if (!a) {
        log(w, QStringLiteral("kill connection (94): unknown agent '%1'").arg(f.at(2)));
        return;
    }
    if (a->campaign != 0) {
        if (a->call != 0)
            endCall(w, a->call, QStringLiteral("Connection killed"));
        logOffAgent(w, *a);
    }
    // A line still held by the lost connection is freed.
    for (auto& [n, l] : w.lines)
        if (l.agent == a->id) {
            l.agent = 0;
            setLine(w, l, 0, 0);
        }
    emitOut(w, a->ssid, noticeMessage(a->ssid, QStringLiteral("Connection of %1 closed by a supervisor.").arg(a->login)));
}

// Books the seconds spent in the old status before replacing it, so the counters lag behind until
// the next change. An agent who talked for 40 seconds and now goes to Wrapping gets 40 added to
// talk, both in the master counters and in those of the current campaign.
void setAgentStatus(WorldState& w, Agent& a, int status, const QString& text, bool announce)
{
    // A start time later than the simulated clock counts as zero seconds, so no counter can
    // shrink.
    const double secs = std::max<qint64>(0, a.statusStart.secsTo(now(w)));
    // Time spent logged off is not counted anywhere; logOnAgent relies on this as well.
    if (a.status != LoggedOff) {
        Counters& k = a.master;
        // Only talk and wrap time are also kept per campaign here, and only while the agent has
        // one.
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
    a.statusStart = now(w);
    // Log-on and log-off pass announce as false because they send the whole agent record
    // afterwards.
    if (announce)
        emitOut(w, a.ssid, toWire(protocol::AgentStatus{.Text = agentStatusText(a)}));
}

void sendAgentRecord(WorldState& w, const Agent& a)
{
    emitOut(w, a.ssid, toWire(protocol::AgentRecordMessage{.Text = agentRecordText(w, a)}));
}

// Starts a new session with zeroed counters. It serves a first log-on and also a reassignment,
// where the agent comes straight from another campaign without logOffAgent.
void logOnAgent(WorldState& w, Agent& a, int campaignId)
{
    a.campaign = campaignId;
    a.pendingCampaign = 0;
    a.pendingLogOff = false;
    a.sessionId = w.nextSessionId++;
    a.sessionStart = now(w);
    a.sessionEnd = QDateTime();
    a.master = Counters{};
    a.perCampaign.clear();
    // Makes setAgentStatus skip its time booking; otherwise a reassigned agent's last status in
    // the old session would be added to the new counters.
    a.status = LoggedOff;
    setAgentStatus(w, a, NotReady, statusText(NotReady), false);
    a.nextAt = w.sec + 3 + jitter(w, 15);
    assignAgentLine(w, a);
    sendAgentRecord(w, a);
}

// Clears the call number without ending the call, so callers must end it first or make sure there
// is none.
void logOffAgent(WorldState& w, Agent& a)
{
    freeAgentLine(w, a);
    // Must run while a.campaign is still set, because the last talk or wrap seconds are booked
    // under that campaign.
    setAgentStatus(w, a, LoggedOff, statusText(LoggedOff), false);
    a.campaign = 0;
    a.call = 0;
    a.pendingCampaign = 0;
    a.pendingLogOff = false;
    a.sessionEnd = now(w);
    // A logOnOff rate of 0 puts the next step a billion seconds ahead, so the agent does not come
    // back unless a supervisor sends a log-on.
    a.nextAt = w.sec + (w.scn.rates.logOnOff > 0 ? jitter(w, w.scn.rates.logOnOff) : 1000000000);
    sendAgentRecord(w, a);
}

// Takes each agent that is due and has no call through at most one change. Pending requests go
// before the ordinary status changes, and nextAt decides when the agent is looked at again.
void stepAgents(WorldState& w)
{
    for (auto& a : w.agents) {
        if (a.nextAt > w.sec || a.call != 0)
            continue;
        if (a.campaign == 0) {
            // A logged-off agent comes back when the home campaign runs.
            const Campaign* home = campaign(w, a.homeCampaign);
            if (w.scn.rates.logOnOff > 0 && home && home->state >= 4 && home->parent == 0)
                logOnAgent(w, a, home->id);
            else
                a.nextAt = w.sec + (w.scn.rates.logOnOff > 0 ? jitter(w, w.scn.rates.logOnOff) : 1000000000);
            continue;
        }
        // Tested before the reassignment, so a log-off wins when both are pending; logOffAgent
        // then clears both marks.
        if (a.pendingLogOff) {
            logOffAgent(w, a);
            continue;
        }
        if (a.pendingCampaign != 0) {
            const int target = a.pendingCampaign;
            logOnAgent(w, a, target);
            continue;
        }
        const Campaign* c = campaign(w, a.campaign);
        switch (a.status) {
        case Ready: {
            // One roll is compared with rising limits: below 0.03 logs off, up to 0.15 goes to Not
            // Ready, up to 0.25 takes a break, and the remaining 75 percent keep waiting. With a
            // logOnOff rate of 0, rolls below 0.03 fall into the Not Ready branch instead.
            const double roll = w.rng.generateDouble();
            if (c && c->type == 8 && c->state >= 4) {
                setAgentStatus(w, a, Previewing, statusText(Previewing));
                a.nextAt = w.sec + 5 + jitter(w, 15);
            } else if (roll < 0.03 && w.scn.rates.logOnOff > 0) {
                logOffAgent(w, a);
            } else if (roll < 0.15) {
                setAgentStatus(w, a, NotReady, statusText(NotReady));
                a.nextAt = w.sec + 10 + jitter(w, 60);
            } else if (roll < 0.25) {
                // The two arrays share one index and must keep the six entries that bounded(6)
                // expects. OnBreak fills three of them, so it is picked half of the time.
                static const int breaks[] = {OnBreak, OnBreak, OnBreak, AtMeal, AtMeeting, AtOther};
                static const double means[] = {300, 300, 300, 1200, 900, 300};
                const int pick = int(w.rng.bounded(6));
                setAgentStatus(w, a, breaks[pick], statusText(breaks[pick]));
                a.nextAt = w.sec + 30 + jitter(w, means[pick]);
            } else {
                a.nextAt = w.sec + 30 + jitter(w, 120);  // keeps waiting for a call
            }
            break;
        }
        case Previewing: {
            Campaign* camp = a.campaign ? &w.campaigns[w.campaignIndex.value(a.campaign)] : nullptr;
            // Without a usable campaign or a free line the agent returns to Ready and may preview
            // again later.
            Line* l = camp && camp->state >= 4 && camp->state != 6 ? freeLineOf(w, *camp) : nullptr;
            if (l) {
                // Storing the call number keeps stepAgents away from this agent until a.call is 0
                // again, so nextAt needs no new value here.
                a.call = placeCall(w, *camp, *l, 2, a.id);
            } else {
                setAgentStatus(w, a, Ready, statusText(Ready));
                a.nextAt = w.sec + 20 + jitter(w, 60);
            }
            break;
        }
        case Linking:
        case Talking:
        case OnHold:
            // No call: the status is stale.
            setAgentStatus(w, a, Wrapping, statusText(Wrapping));
            // Five seconds later the default case below returns the agent to Ready.
            a.nextAt = w.sec + 5;
            break;
        default:  // not ready, wrapping, breaks
            setAgentStatus(w, a, Ready, statusText(Ready));
            a.nextAt = w.sec + 30 + jitter(w, 120);
            break;
        }
    }
}

// Now and then an agent writes to the supervisors.
void stepInstantMessages(WorldState& w)
{
    // A negative nextInstant turns these messages off.
    if (w.nextInstant >= 0 && w.sec >= w.nextInstant) {
        // Set before looking for agents, so with nobody logged on this turn is skipped rather than
        // tried again at every step.
        w.nextInstant = w.sec + jitter(w, w.scn.rates.instantMessages);
        QList<const Agent*> on;
        for (const auto& a : w.agents)
            if (a.campaign != 0)
                on.append(&a);
        if (!on.isEmpty()) {
            static const char* const texts[] = {"Customer asks for a supervisor.", "Need help with a refund.",
                                                "My headset is failing, switching phones.", "Taking my break now.",
                                                "Script question on the new offer."};
            // The range of bounded is the list size, hence the test for an empty list above.
            const Agent& a = *on.at(w.rng.bounded(int(on.size())));
            emitOut(w, a.ssid, toWire(protocol::InstantMessage{.SenderID = a.id,
                                                            .Unused3 = 0,
                                                            .Sender = a.login,
                                                            .Text = QLatin1String(texts[w.rng.bounded(int(std::size(texts)))]),
                                                            .Recipient = QStringLiteral("Supervisors"),
                                                            .SSID = a.ssid}));
        }
    }
}

}  // namespace sim
