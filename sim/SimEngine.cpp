// One simulated second: the events of the centre, the agents, the calls, and
// the figure messages at their rates.
#include "SimEngine.h"

#include "SimAgents.h"
#include "SimCallbacks.h"
#include "SimCalls.h"
#include "SimCampaigns.h"
#include "SimDialIvr.h"
#include "SimLinesCalls.h"
#include "SimRecords.h"

#include "protocol/StatisticsRecords.h"

#include <algorithm>

namespace sim {

namespace {

void stepEvents(WorldState& w)
{
    stepDueCallbacks(w);
    stepBrokenCallbacks(w);
    stepInstantMessages(w);
    stepLineOutages(w);
    stepIvrCounts(w);
}

// The figure messages whose period has come.
void stepPeriodic(WorldState& w)
{
    const Rates& r = w.scn.rates;
    // Keeps a sliding window of 60 seconds: at second 100, entries up to 40 go and 41 to 100 stay.
    // Only the front is tested, so the times must be appended in rising order.
    for (auto& c : w.campaigns)
        while (!c.outTimes.empty() && c.outTimes.front() <= w.sec - 60)
            c.outTimes.pop_front();
    for (auto& c : w.campaigns)
        while (!c.inTimes.empty() && c.inTimes.front() <= w.sec - 60)
            c.inTimes.pop_front();

    if (w.sec >= w.nextStats) {
        // The rate is cut to whole seconds and raised to at least 1, so a rate of 0 or 0.5 means
        // once a second. The timers below follow the same rule.
        w.nextStats = w.sec + std::max<qint64>(1, qint64(r.campaignStats));
        for (auto& c : w.campaigns) {
            // A campaign in state 0 is skipped with its dirty flag kept. Otherwise it is sent when
            // it is dirty, is in state 4 or above, or is not its own root.
            if (c.state == 0 || (!c.statsDirty && c.state < 4 && rootOf(w, c.id) == c.id))
                continue;
            c.statsDirty = false;
            emitOut(w, c.ssid, campaignStatsMessage(w, c));
        }
    }
    if (w.sec >= w.nextDial) {
        w.nextDial = w.sec + std::max<qint64>(1, qint64(r.dialStats));
        for (auto& c : w.campaigns)
            if (c.dialDirty && c.active) {
                c.dialDirty = false;
                emitOut(w, c.ssid, dialStatsMessage(c));
            }
    }
    if (w.sec >= w.nextHistory) {
        w.nextHistory = w.sec + std::max<qint64>(1, qint64(r.history));
        for (auto& c : w.campaigns)
            if (c.historyDirty && c.active) {
                c.historyDirty = false;
                emitOut(w, c.ssid, historyStatsMessage(c));
            }
    }
    if (w.sec >= w.nextCrc) {
        w.nextCrc = w.sec + std::max<qint64>(1, qint64(r.crc));
        for (auto& c : w.campaigns) {
            if (!c.crcDirty)
                continue;
            c.crcDirty = false;
            emitOut(w, c.ssid, protocol::toVariants(protocol::campaignCrcCounts(campaignCrc(w, c))));
        }
        for (auto& a : w.agents) {
            if (!a.crcDirty)
                continue;
            a.crcDirty = false;
            // The flag covers the whole agent, so one change resends the counts of all the agent's
            // campaigns.
            for (const auto& [campId, counts] : a.crcCounts) {
                emitOut(w, a.ssid, protocol::toVariants(protocol::agentCrcCounts(a.ssid, agentCrc(w, a, campId, counts))));
            }
        }
    }
    if (w.sec >= w.nextAcd) {
        w.nextAcd = w.sec + std::max<qint64>(1, qint64(r.acd));
        for (auto& c : w.campaigns) {
            // Only campaigns without a parent are reported. One in state 4 or above gets past this
            // test while clean, but the next test still wants a dirty child or a nonzero inQueue.
            if (c.parent != 0 || c.state == 0 || (!c.acdDirty && c.state < 4))
                continue;
            bool childDirty = false;
            for (int child : std::as_const(c.children))
                childDirty = childDirty || w.campaigns[w.campaignIndex.value(child)].acdDirty;
            if (!c.acdDirty && !childDirty && c.inQueue == 0)
                continue;
            c.acdDirty = false;
            for (const QVariantList& m : acdMessages(w, c))
                emitOut(w, c.ssid, m);
        }
        // The children's flags are cleared only after the loop above, because the parents read
        // them there.
        for (auto& c : w.campaigns)
            if (c.parent != 0)
                c.acdDirty = false;
    }
    if (w.sec >= w.nextIvr) {
        w.nextIvr = w.sec + std::max<qint64>(1, qint64(r.ivr));
        for (auto& v : w.ivrs)
            if (v.dirty) {
                v.dirty = false;
                emitOut(w, v.ssid, ivrCountMessage(v));
            }
    }
    // Every logged-on agent's full record once per period, spread over the period.
    const qint64 period = std::max<qint64>(1, qint64(r.agentRecords));
    // Adding the index staggers the agents: with a period of 10, agent 3 is sent at seconds 7, 17
    // and 27.
    for (int i = 0; i < w.agents.size(); ++i) {
        const Agent& a = w.agents.at(i);
        if (a.campaign != 0 && (w.sec + i) % period == 0)
            sendAgentRecord(w, a);
    }
}

}  // namespace

void step(WorldState& w)
{
    // Both clocks advance by the same second before anything else runs, so all steps below see the
    // new time.
    w.ms += 1000;
    ++w.sec;
    stepEvents(w);
    stepAgents(w);
    stepInbound(w);
    stepTimers(w);
    stepDialers(w);
    stepCalls(w);
    for (auto& a : w.agents)
        if (a.campaign != 0) {
            ++a.master.manSeconds;
            // The lookup guards the index into campaigns. Twenty agents on one campaign add 20 to
            // its manSeconds per step.
            const auto it = w.campaignIndex.find(a.campaign);
            if (it != w.campaignIndex.end())
                ++w.campaigns[*it].manSeconds;
        }
    // Runs last, so the figures sent include what the steps above changed in this second.
    stepPeriodic(w);
}

}  // namespace sim
