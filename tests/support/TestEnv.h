#pragma once

#include <QString>

// Per-process test environment: a private folder that holds the settings
// file, the runtime folder and temporary files, so tests never touch the
// user's own configuration and can run side by side.
namespace testenv {

// Root of this process's private folder (created by the test main).
QString root();

// Path of the broadcaster-sim program, or an empty string when it is not built.
QString simulatorPath();

}  // namespace testenv
