#pragma once

// Lines of the simulated centre: the state a line is shown in, and the lines
// campaigns and agents take and give back.

#include "SimState.h"

namespace sim {

// Sets a line's campaign and state and tells the consoles (message 54).
void setLine(WorldState& w, Line& l, int campaignId, int state);
void assignAgentLine(WorldState& w, Agent& a);
void freeAgentLine(WorldState& w, Agent& a);
void startLines(WorldState& w, Campaign& c);
void releaseLines(WorldState& w, Campaign& c);
Line* freeLineOf(WorldState& w, const Campaign& c);

// One simulated second of line outages.
void stepLineOutages(WorldState& w);

}  // namespace sim
