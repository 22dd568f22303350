// Lines: the trunk and agent lines of the initial load (40, 155), the line
// actions of route 3 (assign, clear, force a reset) and of route 5 (block,
// unblock, clear an agent line), a supervisor's terminate (205), and the
// lines a campaign or an agent takes and gives back.
#include "SimLinesCalls.h"

#include "SimAgents.h"
#include "SimCalls.h"
#include "SimHandlers.h"
#include "SimRecords.h"

#include "protocol/LineCallRecords.h"

namespace sim {

// The filter reads originalType and not type, so a trunk line that is out of service for the
// moment stays in the list and is shown with its present type. Agent lines are left to AgentLines,
// which splits the lines by the same test.
QVariantList handle::TrunkLines(WorldState& w, Session& s, const QStringList& f)
{
    int ssid = 0;
    // A sub-system outside 0 to 255 and a refused sender both get an empty list, the same answer
    // as a sub-system without trunk lines.
    if (!num(w, f, 1, ssid, 0, 255) || denied(w, s, ssid, QStringLiteral("trunk lines (40)")))
        return {};
    QVariantList out;
    for (const auto& [n, l] : w.lines)
        if (l.ssid == ssid && l.originalType != LineAgent)
            out << toWire(protocol::TrunkLineRecord{
                .Line = l.number, .ProjectID = l.campaign, .State = l.state, .LineType = l.type});
    return out;
}

QVariantList handle::AgentLines(WorldState& w, Session& s, const QStringList& f)
{
    int ssid = 0;
    if (!num(w, f, 1, ssid, 0, 255) || denied(w, s, ssid, QStringLiteral("agent lines (155)")))
        return {};
    QVariantList out;
    for (const auto& [n, l] : w.lines) {
        if (l.ssid != ssid || l.originalType != LineAgent)
            continue;
        // l.agent holds an agent's ID when positive, 0 when the line is free and -1 when it is
        // blocked, so only a positive value is looked up.
        const Agent* a = l.agent > 0 ? agent(w, l.agent) : nullptr;
        // State 4 is sent as agent -1, a line without an agent as 0. A line in state 3 still shows
        // its agent, because the block is not complete yet.
        out << toWire(protocol::AgentLineRecord{.Line = l.number,
                                                .AgentID = l.state == 4 ? -1 : a ? a->id : 0,
                                                .AgentName = a ? a->firstName + QLatin1Char(' ') + a->lastName : QString()});
    }
    return out;
}

// Only the campaign and the state are written: agent, call and blockPending are the caller's to
// set first. The message goes out on each call, even when neither value changed.
void setLine(WorldState& w, Line& l, int campaignId, int state)
{
    l.campaign = campaignId;
    l.state = state;
    emitOut(w, l.ssid, lineStateMessage(l));
}

// The second field decides the action: a positive value is the campaign to assign, 0 clears the
// line and -2 forces a reset. Other negative values are logged and dropped.
void handle::LineAction(WorldState& w, Session& s, const QStringList& f, QList<QVariantList>& direct)
{
    int number = 0, value = 0;
    if (!num(w, f, 1, number) || !num(w, f, 2, value)) {
        log(w, QStringLiteral("line action (54) with fields '%1' dropped").arg(f.mid(1).join(QLatin1Char('|'))));
        return;
    }
    // The line is looked up before the permission test because the sub-system to test is the
    // line's own.
    const auto it = w.lines.find(number);
    if (it == w.lines.end()) {
        log(w, QStringLiteral("line action (54): unknown line %1").arg(number));
        return;
    }
    Line& l = it->second;
    if (denied(w, s, l.ssid, QStringLiteral("line action (54) on line %1").arg(number)))
        return;
    if (value > 0) {
        const Campaign* c = campaign(w, value);
        // The campaign must be in the line's sub-system and in state 4 or above, and the line a
        // working trunk line without a call. The line's present campaign is not tested, so an idle
        // line can move straight from one campaign to another.
        if (!c || c->ssid != l.ssid || c->state < 4 || l.type == LineAgent || l.type == LineUnavailable || l.call != 0) {
            log(w, QStringLiteral("line %1 cannot be assigned to campaign %2").arg(number).arg(value));
            return;
        }
        setLine(w, l, c->id, 2);
        return;
    }
    if (value != 0 && value != -2) {
        log(w, QStringLiteral("line action (54) on line %1: unknown value %2").arg(number).arg(value));
        return;
    }
    // The call ends first, so the state written further down is the last one the line gets. This
    // comes before the test for a blocked line, so such a line loses its call too but keeps its
    // state.
    if (l.call != 0)
        endCall(w, l.call, value == -2 ? QStringLiteral("Line reset") : QStringLiteral("Line cleared"));
    if (l.type == LineAgent) {
        if (l.state == 4 || l.state == 3)
            return;  // a blocked line is unblocked on route 5 only
        if (value == -2 && l.agent > 0) {
            // A forced reset hands the agent a line again.
            const int agentId = l.agent;
            // The ID was copied because freeAgentLine zeroes l.agent. The agent then takes the
            // first free agent line in the order of w.lines, which need not be the line just
            // reset.
            freeAgentLine(w, w.agents[w.agentIndex.value(agentId)]);
            assignAgentLine(w, w.agents[w.agentIndex.value(agentId)]);
            return;
        }
        // A plain clear leaves the agent on the line: state 2 with an agent, 0 without.
        setLine(w, l, 0, l.agent > 0 ? 2 : 0);
        return;
    }
    // A reset trunk line sends two state messages in a row, 1 and then 0; a cleared one sends only
    // the 0.
    if (value == -2)
        setLine(w, l, 0, 1);  // pending until the reset completes
    setLine(w, l, 0, 0);
}

void handle::AgentLineAction(WorldState& w, Session& s, const QStringList& f, QList<QVariantList>& direct)
{
    int number = 0;
    // Field 2 is read below without a further test, so fewer than three fields end the action
    // here.
    if (!num(w, f, 1, number) || f.size() < 3) {
        log(w, QStringLiteral("agent line action (54) with fields '%1' dropped").arg(f.mid(1).join(QLatin1Char('|'))));
        return;
    }
    const auto it = w.lines.find(number);
    if (it == w.lines.end() || it->second.originalType != LineAgent) {
        log(w, QStringLiteral("agent line action (54): line %1 is not an agent line").arg(number));
        return;
    }
    Line& l = it->second;
    if (denied(w, s, l.ssid, QStringLiteral("agent line action (54) on line %1").arg(number)))
        return;
    const QString action = f.at(2).trimmed().toLower();
    if (action == QLatin1String("block")) {
        if (l.agent > 0) {
            Agent& a = w.agents[w.agentIndex.value(l.agent)];
            if (a.call != 0) {
                // The agent stays on the line while the call runs. The flag tells freeAgentLine to
                // finish the block when the agent gives the line up.
                l.blockPending = true;
                setLine(w, l, 0, 3);  // blocking: the agent finishes the call first
                return;
            }
            a.line = 0;
        }
        // The -1 keeps assignAgentLine away from the line, since it takes only lines whose agent
        // is 0.
        l.agent = -1;
        setLine(w, l, 0, 4);
    } else if (action == QLatin1String("unblock")) {
        // Unblocking a line that is not blocked does nothing; without this test a line in use
        // would be set free.
        if (l.state != 4 && l.state != 3)
            return;
        l.blockPending = false;
        // The block was still waiting for the call to end, so dropping the flag and going back to
        // state 2 undoes it.
        if (l.agent > 0) {
            setLine(w, l, 0, 2);  // the agent still had it
            return;
        }
        l.agent = 0;
        setLine(w, l, 0, 0);
        // One line became free, so one waiting agent is served: the first of the same sub-system
        // that has a campaign but no line.
        for (auto& a : w.agents)
            if (a.ssid == l.ssid && a.campaign != 0 && a.line == 0) {
                assignAgentLine(w, a);
                break;
            }
    } else if (action == QLatin1String("clear")) {
        if (l.state == 4 || l.state == 3) {
            log(w, QStringLiteral("line %1 is blocked: unblock it first").arg(number));
            return;
        }
        // Copied before freeAgentLine zeroes the line's agent. As with a forced reset, the agent
        // is freed first and then given the first free line.
        const int agentId = l.agent;
        emitOut(w, l.ssid, toWire(protocol::LineTypeMessage{.Kind = QStringLiteral("9"), .SSID = l.ssid, .Line = l.number}));
        if (agentId > 0) {
            Agent& a = w.agents[w.agentIndex.value(agentId)];
            freeAgentLine(w, a);
            assignAgentLine(w, a);
        } else {
            setLine(w, l, 0, 0);
        }
    } else {
        log(w, QStringLiteral("agent line action (54): unknown action '%1'").arg(f.at(2)));
    }
}

void handle::TerminateCall(WorldState& w, Session& s, const QStringList& f, QList<QVariantList>& direct)
{
    // The terminate message has no fixed place for the call: the first field
    // after the code's fixed part that names an active call of the sender's
    // sub-system is taken.
    for (int i = 2; i < f.size(); ++i) {
        int id = 0;
        // Fields that are not positive numbers are passed over without a log line, and so are
        // numbers that match no active call.
        if (!intAt(f, i, id) || id <= 0)
            continue;
        const auto it = w.calls.find(id);
        if (it == w.calls.end())
            continue;
        const Campaign* c = campaign(w, it->second.campaign);
        // The first field that names an active call settles the matter: if the sender may not
        // touch that call, later fields are not tried.
        if (!c || denied(w, s, c->ssid, QStringLiteral("terminate (205) of call %1").arg(id)))
            return;
        endCall(w, id, QStringLiteral("Terminated by supervisor"));
        return;
    }
    log(w, QStringLiteral("terminate (205) names no active call ('%1')").arg(f.join(QLatin1Char('|'))));
}

// An earlier line of the agent is not released here, so freeAgentLine has to come first or that
// line keeps the agent's ID.
void assignAgentLine(WorldState& w, Agent& a)
{
    for (auto& [n, l] : w.lines) {
        if (l.ssid != a.ssid || l.type != LineAgent || l.agent != 0 || l.state != 0)
            continue;
        // The link is kept on both sides, l.agent and a.line. They must change together, because
        // freeAgentLine finds the line by one and checks it by the other.
        l.agent = a.id;
        l.state = 2;
        a.line = l.number;
        emitOut(w, l.ssid, toWire(protocol::AgentOnLine{.Line = l.number,
                                                     .AgentID = a.id,
                                                     .AgentName = a.firstName + QLatin1Char(' ') + a.lastName,
                                                     .Unused5 = QString(),
                                                     .Unused6 = QString(),
                                                     .SSID = l.ssid}));
        return;
    }
    a.line = 0;  // a soft phone: no line of the switch
}

void freeAgentLine(WorldState& w, Agent& a)
{
    const auto it = w.lines.find(a.line);
    a.line = 0;
    // An agent without a line, or one whose line has passed to someone else, changes no line.
    if (it == w.lines.end() || it->second.agent != a.id)
        return;
    Line& l = it->second;
    l.agent = 0;
    // Completes a block that came in during a call: the line goes to agent -1 and state 4 instead
    // of becoming free.
    if (l.blockPending) {
        l.blockPending = false;
        l.agent = -1;
        setLine(w, l, 0, 4);
        return;
    }
    setLine(w, l, 0, 0);
}

void startLines(WorldState& w, Campaign& c)
{
    const bool byCount = c.params.value(47) == QLatin1String("True");
    const int count = c.params.value(48).toInt();
    const int first = c.params.value(18).toInt();
    const int last = c.params.value(19).toInt();
    int taken = 0;
    for (auto& [n, l] : w.lines) {
        if (byCount && taken >= count)
            break;
        if (!byCount && (n < first || n > last))
            continue;
        // Lines in use are passed over, so the campaign may get fewer lines than asked for, with
        // no log line.
        if (l.ssid != c.ssid || l.type == LineAgent || l.type == LineUnavailable || l.campaign != 0 || l.state != 0)
            continue;
        setLine(w, l, c.id, 2);
        ++taken;
    }
}

void releaseLines(WorldState& w, Campaign& c)
{
    for (auto& [n, l] : w.lines)
        if (l.campaign == c.id && l.type != LineAgent) {
            // The call ends while the line still belongs to the campaign; setting it free comes
            // last.
            if (l.call != 0)
                endCall(w, l.call, QStringLiteral("Campaign stopped"));
            setLine(w, l, 0, 0);
        }
}

// Returns the first line that is ready, in state 2 without a call, or null when none is. The
// pointer leads into w.lines, so the caller does not own it.
Line* freeLineOf(WorldState& w, const Campaign& c)
{
    for (auto& [n, l] : w.lines)
        if (l.campaign == c.id && l.call == 0 && l.state == 2 && l.type != LineAgent && l.type != LineUnavailable)
            return &l;
    return nullptr;
}

// Lines out of service come back; now and then an idle line goes out of service.
void stepLineOutages(WorldState& w)
{
    for (auto& [n, l] : w.lines) {
        // An outageUntil of 0 means no outage. Lines come back before a new outage is drawn, so a
        // line restored in this second can be drawn again.
        if (l.outageUntil != 0 && w.sec >= l.outageUntil) {
            l.outageUntil = 0;
            l.type = l.originalType;
            emitOut(w, l.ssid, toWire(protocol::LineTypeMessage{
                                   .Kind = QStringLiteral("7"), .SSID = l.ssid, .Line = l.number, .LineType = l.type}));
        }
    }
    // A negative nextOutage turns outages off.
    if (w.nextOutage >= 0 && w.sec >= w.nextOutage) {
        // The next time is set before an idle line is looked for, so a second without idle lines
        // skips its outage instead of trying again in the next.
        w.nextOutage = w.sec + jitter(w, w.scn.rates.lineOutages);
        QList<Line*> idle;
        for (auto& [n, l] : w.lines)
            if (l.type != LineAgent && l.type != LineUnavailable && l.campaign == 0 && l.call == 0)
                idle.append(&l);
        if (!idle.isEmpty()) {
            Line& l = *idle.at(w.rng.bounded(int(idle.size())));
            l.type = LineUnavailable;
            // The outage lasts 120 to 599 seconds, since bounded(480) gives 0 to 479: one that
            // starts at second 1000 ends between 1120 and 1599.
            l.outageUntil = w.sec + 120 + w.rng.bounded(480);
            emitOut(w, l.ssid, toWire(protocol::LineTypeMessage{.Kind = QStringLiteral("8"), .SSID = l.ssid, .Line = l.number}));
        }
    }
}

}  // namespace sim
