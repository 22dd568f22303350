#pragma once

// Simulated time.

#include "SimState.h"

namespace sim {

// One simulated second: events, agents, inbound callers, dialers, calls, then
// the figure messages that are due.
void step(WorldState& w);

}  // namespace sim
