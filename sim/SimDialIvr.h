#pragma once

// Dial table, history, CRC counts and IVR routines of the simulated centre.

#include "SimState.h"

namespace sim {

// One simulated second of the IVR routines' callers.
void stepIvrCounts(WorldState& w);

}  // namespace sim
