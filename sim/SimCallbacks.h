#pragma once

// Callbacks of the simulated centre.

#include "SimState.h"

namespace sim {

// A console connection ended: its callback claims are released.
void sessionClosed(WorldState& w, const Session& s);

// One simulated second of callbacks falling due and breaking.
void stepDueCallbacks(WorldState& w);
void stepBrokenCallbacks(WorldState& w);

}  // namespace sim
