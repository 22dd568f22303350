#pragma once

#include <QString>

// The console's edition and version.
namespace ConsoleVersion {

// Edition 3 is the Morvik edition: its splash, about window, captions and
// settings dialog.
inline constexpr int Edition = 3;
// The build's version (the project's in CMakeLists.txt, "5.7.0") and build
// number (5023).
extern const int Build;
QString version();

// The splash's version label: "Version 5.7.0 Build 5023" in English.
QString splashText();
// The version the log-on sends: "5.7.0 B5023".
QString logOnText();

}  // namespace ConsoleVersion
