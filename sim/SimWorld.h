#pragma once

// The simulated call centre behind broadcaster-sim, as the server and the
// tests hold it: it answers the consoles' commands, applies their messages
// and moves simulated time. It knows nothing of sockets: what it has to say
// goes to an Outbox, and the server turns it into frames.
//
// The data is a plain WorldState (SimState.h); the handler units act on it,
// one per domain, and World dispatches every list a console sends to them
// through the code table of protocol/MessageCodes.h.

#include "SimState.h"

#include <QJsonObject>

namespace sim {

class World
{
public:
    using Campaign = sim::Campaign;
    using Agent = sim::Agent;
    using Line = sim::Line;
    using Call = sim::Call;
    using Callback = sim::Callback;

    World(const Scenario& scenario, const QDateTime& start = {});
    // The state points into its own copy of the scenario: a world stays where it is.
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    void setOutbox(Outbox* outbox) { m_w.out = outbox; }

    // Simulated time.
    QDateTime now() const { return sim::now(m_w); }
    qint64 elapsedSeconds() const { return m_w.sec; }
    // Moves simulated time on by ms milliseconds, running a step for every
    // whole simulated second passed.
    void advance(qint64 ms);
    // One simulated second.
    void step();

    // One command (fields[0] is the code; node ID and track id removed).
    // Returns the reply fields without the track id.
    QVariantList command(Session& session, int route, const QStringList& fields);
    // One message; answers meant for the sender alone are appended to direct.
    void message(Session& session, int route, const QStringList& fields, QList<QVariantList>& direct);
    // A console connection ended: its callback claims are released.
    void sessionClosed(const Session& session);

    // The first sub-system takes a new PIN. Connections that validated the old
    // one keep their validation; the next 227 with the old PIN is refused.
    // False when the scenario has no sub-system.
    bool changePin(const QString& pin);

    // Messages that bring a console that has just finished its load up to
    // date (campaign statistics and ACD figures of its sub-system).
    QList<QVariantList> snapshotFor(int ssid) const;
    // One realistic message for sub-system ssid, for the flood mode. It uses
    // the real campaigns, agents and lines but changes none of them.
    QVariantList floodMessage(int ssid, QRandomGenerator& rng);

    // Tells the consoles of sub-system ssid (0: every sub-system) every
    // campaign, agent and line once more through the messages that announce
    // a change: 11 for each campaign that reports figures, 150 for each
    // agent, 54 for each line. Nothing changes.
    void restate(int ssid = 0);
    // What the consoles are told about, as JSON: each campaign's state and
    // the figures of message 11 (for the campaigns that report them), each
    // agent's status, campaign and line, each line's state and campaign.
    QJsonObject dump() const;
    // The centre starts afresh, as a restarted server would: the scenario's
    // campaigns, agents, lines and callbacks as at the start, no call, and
    // the call numbering from its start again under a seed of its own, so
    // that new calls reuse IDs the old centre had given to other calls. The
    // simulated clock goes on.
    void restart();
    int restarts() const { return m_w.restarts; }

    // Read access, for the tests and the benchmarks.
    const Scenario& scenario() const { return m_w.scn; }
    const Campaign* campaign(int id) const;
    const Agent* agent(int id) const;
    const Line* line(int number) const;
    const Callback* callback(int id) const;
    int activeCalls() const { return int(m_w.calls.size()); }
    const std::map<int, Call>& calls() const { return m_w.calls; }
    const QList<Agent>& agents() const { return m_w.agents; }
    const std::map<int, Line>& lines() const { return m_w.lines; }
    QList<int> campaignIds() const;

private:
    void init(const Scenario& scenario, const QDateTime& start);

    WorldState m_w;
};

}  // namespace sim
