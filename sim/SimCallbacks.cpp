// Callbacks: broken callbacks for repair (187), taking one over (141),
// removing one (80) and storing a repaired one (81); callbacks falling due as
// simulated time goes by.
#include "SimCallbacks.h"

#include "SimAgents.h"
#include "SimCalls.h"
#include "SimHandlers.h"
#include "SimLinesCalls.h"
#include "SimRecords.h"

#include "protocol/CallbackRecords.h"

namespace sim {

using protocol::boolText;

// Walks the callbacks in ID order from the one asked for and gives one of three answers: the
// record when that very ID is a broken callback of the sub-system, -1 with an ID when the next one
// lies further on, or a single 0 when none is left. With broken callbacks 5 and 9, a request for 6
// gets -1 and 8, and a request for 9 then gets the record.
QVariantList handle::BrokenCallback(WorldState& w, Session& s, const QStringList& f)
{
    int index = 0, ssid = 0;
    if (!num(w, f, 1, index) || !num(w, f, 3, ssid, 0, 255) || denied(w, s, ssid, QStringLiteral("broken callback (187)")))
        return {0};
    // The index is a callback ID; a gap is answered with -1 and the ID just
    // before the next broken callback, so the console skips to it.
    for (auto it = w.callbacks.lower_bound(std::max(index, 1)); it != w.callbacks.end(); ++it) {
        const Callback& cb = it->second;
        const Campaign* c = campaign(w, cb.campaign);
        // A callback whose campaign cannot be found is passed over too, since its sub-system
        // cannot be compared.
        if (!cb.broken || !c || c->ssid != ssid)
            continue;
        if (cb.id != index)
            return {-1, cb.id - 1};
        return toWire(callbackRecord(w, cb));
    }
    return {QStringLiteral("0")};
}

// Claims a broken callback for the asking node, so that two supervisors do not repair it at once.
// The claim is the node number in claimedBy, with 0 for unclaimed; RemoveCallback respects it and
// sessionClosed releases it.
QVariantList handle::TakeCallback(WorldState& w, Session& s, const QStringList& f)
{
    int id = 0;
    if (!num(w, f, 1, id))
        return {boolText(false)};
    const auto it = w.callbacks.find(id);
    if (it == w.callbacks.end() || !it->second.broken) {
        log(w, QStringLiteral("take callback (141): no broken callback %1").arg(id));
        return {boolText(false)};
    }
    Callback& cb = it->second;
    const Campaign* c = campaign(w, cb.campaign);
    // The right to act is checked against the callback's own campaign, so this must follow the
    // lookup.
    if (!c || denied(w, s, c->ssid, QStringLiteral("take callback (141) %1").arg(id)))
        return {boolText(false)};
    // The node that holds the claim may ask again and still gets true; only a different node is
    // turned away.
    if (cb.claimedBy != 0 && cb.claimedBy != s.node) {
        log(w, QStringLiteral("take callback (141): callback %1 is already being fixed by node %2").arg(id).arg(cb.claimedBy));
        return {boolText(false)};
    }
    log(w, QStringLiteral("take callback (141): callback %1 taken over by node %2").arg(id).arg(s.node));
    cb.claimedBy = s.node;
    return {boolText(true)};
}

namespace {

// The callback named by a message 80 and its campaign, when the connection
// may act on it (logged otherwise).
const Campaign* callbackFor(WorldState& w, Session& s, const QStringList& f, std::map<int, Callback>::iterator& it)
{
    // On success the iterator points at the callback. After a null result it may be unset or at
    // the end of the map, so callers must check the returned campaign before they use it.
    int id = 0;
    if (!num(w, f, 1, id)) {
        log(w, QStringLiteral("callback message (80) without a callback ID dropped"));
        return nullptr;
    }
    it = w.callbacks.find(id);
    if (it == w.callbacks.end()) {
        log(w, QStringLiteral("callback message (80): no callback %1").arg(id));
        return nullptr;
    }
    const Campaign* c = campaign(w, it->second.campaign);
    if (!c || denied(w, s, c->ssid, QStringLiteral("callback message (80) for %1").arg(id)))
        return nullptr;
    return c;
}

}  // namespace

// Passes on the notice only: the stored callback stays in the map and its claim is not looked at,
// whereas RemoveCallback also erases the record.
void handle::RelayCallbackRemoved(WorldState& w, Session& s, const QStringList& f, QList<QVariantList>& direct)
{
    std::map<int, Callback>::iterator it;
    if (const Campaign* c = callbackFor(w, s, f, it)) {
        // Told to the other supervisors of the sub-system, as sent.
        emitOut(w, c->ssid, toWire(protocol::CallbackRemoved{.CallBackID = it->first}), s.node);
    }
}

// Removes a callback unless another node has claimed it. A prior claim is not required, and the
// callback need not be broken.
void handle::RemoveCallback(WorldState& w, Session& s, const QStringList& f, QList<QVariantList>& direct)
{
    std::map<int, Callback>::iterator it;
    const Campaign* c = callbackFor(w, s, f, it);
    if (!c)
        return;
    // Copied before the erase, which invalidates the iterator; the notice still needs the ID.
    const int id = it->first;
    if (it->second.claimedBy != 0 && it->second.claimedBy != s.node) {
        log(w, QStringLiteral("remove callback (80): callback %1 is being fixed by node %2").arg(id).arg(it->second.claimedBy));
        return;
    }
    const int ssid = c->ssid;
    w.callbacks.erase(it);
    emitOut(w, ssid, toWire(protocol::CallbackRemoved{.CallBackID = id}));
}

// Checks every field before it changes anything, so a dropped message leaves no trace but a log
// entry. The repaired callback is stored as a new one under a new ID; the broken one stays until a
// remove message takes it out.
void handle::StoreCallback(WorldState& w, Session& s, const QStringList& f, QList<QVariantList>& direct)
{
    // 81, 0, then the ten fields of the callback text.
    int agentId = 0, dialId = 0;
    // The size test comes first because the fields up to index 11 are read below.
    if (f.size() < 12 || !num(w, f, 2, agentId) || !num(w, f, 11, dialId)) {
        log(w, QStringLiteral("store callback (81) with %1 fields dropped").arg(f.size()));
        return;
    }
    Campaign* c = campaignFor(w, s, f, 3, "store callback (81)");
    if (!c)
        return;
    const QDateTime due = parseServerDate(f.at(4));
    if (!due.isValid() || !validPhone(f.at(5).trimmed())) {
        log(w, QStringLiteral("store callback (81): date '%1' or phone '%2' not valid").arg(f.at(4), f.at(5)));
        return;
    }
    // Agent 0 is allowed and means no particular agent: stepDueCallbacks then lets any suitable
    // ready agent of the campaign place it.
    if (agentId != 0) {
        const Agent* a = agent(w, agentId);
        if (!a || a->ssid != c->ssid) {
            log(w, QStringLiteral("store callback (81): agent %1 is not an agent of the sub-system").arg(agentId));
            return;
        }
    }
    Callback cb;
    cb.id = w.nextCallbackId++;
    cb.agent = agentId;
    cb.campaign = c->id;
    cb.due = due;
    cb.phone = f.at(5).trimmed();
    cb.callData = protocol::unescapePipes(f.at(6));
    cb.notes = protocol::unescapePipes(f.at(7));
    cb.sourceTable = protocol::unescapePipes(f.at(8));
    cb.sourceField = protocol::unescapePipes(f.at(9));
    cb.sourceId = protocol::unescapePipes(f.at(10));
    cb.dialId = dialId;
    cb.broken = false;
    w.callbacks.emplace(cb.id, cb);
    // A due date already past counts as today, because stepDueCallbacks will try it at once.
    if (due.date() <= now(w).date())
        ++c->cbToday;
    else
        ++c->cbBeyond;
    c->dialDirty = true;
    log(w, QStringLiteral("callback %1 stored for %2").arg(cb.id).arg(dateText(due)));
}

// Without this, the claim of a closed connection would go on blocking other nodes in TakeCallback
// and RemoveCallback.
void sessionClosed(WorldState& w, const Session& s)
{
    for (auto& [id, cb] : w.callbacks)
        if (cb.claimedBy == s.node)
            cb.claimedBy = 0;
}

// Callbacks that are due are placed by their agent; one that waits too long breaks.
void stepDueCallbacks(WorldState& w)
{
    // The loop header has no increment because erase already yields the next entry; the other
    // paths advance the iterator themselves.
    for (auto it = w.callbacks.begin(); it != w.callbacks.end();) {
        Callback& cb = it->second;
        if (cb.broken || cb.due > now(w)) {
            ++it;
            continue;
        }
        const Campaign* c = campaign(w, cb.campaign);
        Agent* a = nullptr;
        if (c && c->state >= 4 && c->state != 6) {
            // A callback bound to an agent waits for that agent alone, even while colleagues are
            // ready.
            if (cb.agent != 0) {
                const auto ait = w.agentIndex.find(cb.agent);
                if (ait != w.agentIndex.end() && w.agents[*ait].status == Ready && w.agents[*ait].call == 0)
                    a = &w.agents[*ait];
            } else {
                a = readyAgentFor(w, *c, 0);
            }
        }
        // The line comes from the root campaign, while the call is booked on the callback's own
        // campaign, which may be a child.
        Campaign* root = c ? &w.campaigns[w.campaignIndex.value(rootOf(w, c->id))] : nullptr;
        Line* l = a && root ? freeLineOf(w, *root) : nullptr;
        if (a && l) {
            // Call type 4 with the agent already set: when it is answered, connectCall goes
            // straight to this agent instead of the queue.
            a->call = placeCall(w, *root, *l, 4, a->id, cb.phone, cb.campaign);
            setAgentStatus(w, *a, Previewing, statusText(Previewing));
            // The callback is gone once its call is placed, whether or not anybody answers.
            it = w.callbacks.erase(it);
            continue;
        }
        // Until then it is tried again on each step. One due at 10:00:00 still waits at 10:10:00
        // and breaks a second later.
        if (cb.due.secsTo(now(w)) > 600) {
            cb.broken = true;
            log(w, QStringLiteral("callback %1 broke: nobody placed it within ten minutes").arg(it->first));
            emitOut(w, c ? c->ssid : 0, callbackAddedMessage(w, cb));
        }
        ++it;
    }
}

// Now and then a callback whose agent left: broken, and handed to the supervisors.
void stepBrokenCallbacks(WorldState& w)
{
    // A negative nextBroken turns this off. The next time is set before a candidate is sought, so
    // a step that finds none also waits a full interval.
    if (w.nextBroken >= 0 && w.sec >= w.nextBroken) {
        w.nextBroken = w.sec + jitter(w, w.scn.rates.brokenCallbacks);
        QList<const Agent*> candidates;
        for (const auto& a : w.agents)
            if (a.homeCampaign != 0)
                candidates.append(&a);
        if (!candidates.isEmpty()) {
            const Agent& a = *candidates.at(w.rng.bounded(int(candidates.size())));
            Callback cb;
            cb.id = w.nextCallbackId++;
            // About 70 in 100 keep the agent's ID; the others belong to no particular agent.
            cb.agent = w.rng.bounded(100) < 70 ? a.id : 0;
            cb.campaign = a.homeCampaign;
            // Due between 1 and 30 minutes ago, as bounded(30) gives 0 to 29.
            cb.due = now(w).addSecs(-60 * qint64(1 + w.rng.bounded(30)));
            cb.phone = randomPhone(w);
            cb.callData = QStringLiteral("1%1\tCustomer^Account %2^Balance %3.00").arg(cb.id).arg(10000 + w.rng.bounded(90000)).arg(w.rng.bounded(900) + 100);
            cb.notes = QStringLiteral("Agent unavailable at callback time");
            cb.sourceTable = QStringLiteral("DialList_%1").arg(a.homeCampaign);
            cb.sourceField = QStringLiteral("Phone1");
            // Source and dial IDs are derived from the callback ID to keep them distinct: callback
            // 7 gets 100007 and 500007.
            cb.sourceId = QString::number(100000 + cb.id);
            cb.dialId = 500000 + cb.id;
            // Broken from the start, so stepDueCallbacks passes over it and it waits for a
            // supervisor.
            cb.broken = true;
            w.callbacks.emplace(cb.id, cb);
            log(w, QStringLiteral("callback %1 broke: agent %2 unavailable").arg(cb.id).arg(a.id));
            emitOut(w, a.ssid, callbackAddedMessage(w, cb));
        }
    }
}

}  // namespace sim
