#pragma once

// Agents of the simulated centre: their status, log-on and log-off, and the
// records that announce them.

#include "SimState.h"

namespace sim {

// Agent status codes.
enum AgentStatusCode {
    LoggedOff = 0,
    NotReady = 1,
    Ready = 2,
    Talking = 3,
    OnHold = 4,
    Previewing = 5,
    Linking = 6,
    Wrapping = 7,
    OnBreak = 8,
    AtMeal = 9,
    AtMeeting = 10,
    AtOther = 11
};
QString statusText(int status);

Agent* agentByLogin(WorldState& w, int ssid, const QString& login);
// Counts the time of the status that ends into the agent's figures, then
// starts the new one (announced with message 225 unless told otherwise).
void setAgentStatus(WorldState& w, Agent& a, int status, const QString& text, bool announce = true);
void sendAgentRecord(WorldState& w, const Agent& a);
void logOnAgent(WorldState& w, Agent& a, int campaignId);
void logOffAgent(WorldState& w, Agent& a);

// One simulated second of the agents' own changes.
void stepAgents(WorldState& w);
void stepInstantMessages(WorldState& w);

}  // namespace sim
