#pragma once

// What the process does to keep the secrets it holds in memory (the PIN,
// the supervisors' passwords) out of reach of other programs.
namespace ProcessGuard {

// No core dump of this process, and no other program of the same user
// attaching to it: the core-file limit set to 0 and, on Linux, the process
// made non-dumpable (prctl PR_SET_DUMPABLE). True when that took.
bool forbidCoreDumps();

// Whether this process may be dumped.
bool coreDumpsAllowed();

}  // namespace ProcessGuard
