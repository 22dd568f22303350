#pragma once

// Calls of the simulated centre, from the dialers and inbound callers to
// their end.

#include "SimState.h"

namespace sim {

// Places a call on a line of campaign c; returns its ID, or 0 when nothing is left to dial.
int placeCall(WorldState& w, Campaign& c, Line& l, int type, int agentId = 0, const QString& phone = QString(),
              int ownerId = 0);
void connectCall(WorldState& w, Call& call);
void endCall(WorldState& w, int callId, const QString& finalStatus);
void endCallsOf(WorldState& w, Campaign& c);
// The ready agent of a campaign (and ACD group) that has waited longest.
Agent* readyAgentFor(WorldState& w, const Campaign& c, int group);

// One simulated second of the calls.
void stepInbound(WorldState& w);
void stepDialers(WorldState& w);
void stepCalls(WorldState& w);

}  // namespace sim
