#pragma once

// Campaigns of the simulated centre: their state and parameters.

#include "SimState.h"

namespace sim {

// Sets a campaign's state and tells the consoles (message 43).
void setCampaignState(WorldState& w, Campaign& c, int state);
// The parameters a campaign starts with (positions 1 to 81 of command 56).
void initParameters(WorldState& w, Campaign& c, const CampaignDef& def);
// The campaigns' automatic timers, once a simulated second: a campaign
// starts (or resumes) when the clock enters one of its enabled timers and
// pauses when it leaves it. Only the crossings act, so a supervisor's start
// or stop in between stands.
void stepTimers(WorldState& w);

}  // namespace sim
