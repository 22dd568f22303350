#pragma once

#include <QtGlobal>

#include <functional>

// Waits that keep the thread's events flowing (socket notifications, timers,
// user input), the way every pause of the console is made.
namespace Wait {

// Returns once `ms` milliseconds have passed, processing pending events
// meanwhile ("wait seconds" with n = ms / 1000). 0 or less only processes
// what is pending.
void milliseconds(int ms);

// Processes events until `done` returns true or `timeoutMs` has passed.
// Returns whether `done` became true. `done` is checked first, so a
// condition that already holds returns at once.
bool until(const std::function<bool()>& done, int timeoutMs);

}  // namespace Wait
