// Start-up without a display: the window cannot appear, so the program says so and stops,
// instead of letting the toolkit abort.
#pragma once

#include <optional>
#include <string>

namespace palvenor {

struct DisplayEnvironment {
  std::optional<std::string> qpaPlatform;     // QT_QPA_PLATFORM
  std::optional<std::string> display;         // DISPLAY
  std::optional<std::string> waylandDisplay;  // WAYLAND_DISPLAY
};

DisplayEnvironment ReadDisplayEnvironment();

// Why the window cannot be shown, or nothing when a display (or a platform that needs none,
// such as offscreen) is there.
std::optional<std::string> MissingDisplayReason(const DisplayEnvironment& environment);

// What to say when the platform could not connect: the displays the environment names for the
// platforms tried, and what is not set at all. The platform may be a list ("wayland;xcb"); no
// platform tries both.
std::string UnreachableDisplayReason(const DisplayEnvironment& environment);

// While the QApplication starts: an unusable display ends the process with one line on
// standard error and exit code 1 instead of an abort. Start before constructing the
// QApplication; Finish right after (replays what the toolkit said meanwhile).
void StartGuardingPlatformStart(const char* programName);
void FinishGuardingPlatformStart();

}  // namespace palvenor
