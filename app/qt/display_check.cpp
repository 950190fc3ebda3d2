/*
 * Turns a failed display connection at start-up into one readable line and exit code 1. The
 * environment is checked first, before Qt is involved; after that a message handler stands in for
 * Qt's own while the platform plugin loads. It holds back ordinary messages, and a fatal one ends
 * the process with a reason built from the same environment variables. Start and Finish must be
 * called as a pair, because the handler, the held list and the program name are shared globals.
 */
#include "app/qt/display_check.h"

#include "profile/environment.h"

#include <algorithm>

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace palvenor {
namespace {

// A variable set to an empty string counts as not set.
bool IsSet(const std::optional<std::string>& value) { return value && !value->empty(); }

bool StartsWith(const std::string& text, std::string_view prefix) {
  // compare() clamps the count to the text's length, so a text shorter than the prefix, such as
  // "xc" against "xcb", is simply unequal.
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

std::string Quoted(const std::string& text) { return '"' + text + '"'; }

// What the X and the Wayland platform plugins say when their display cannot be reached.
bool SaysDisplayFailed(const QString& message) {
  return message.contains("could not connect to display") ||
         message.contains("Failed to create wayland connection");
}

struct HeldMessage {
  QtMsgType type;
  QString text;
};

const char* g_programName = "palvenor";
QtMessageHandler g_previousHandler = nullptr;
// Exists only between Start and Finish; GuardHandler uses it without a null check.
std::vector<HeldMessage>* g_heldMessages = nullptr;

void GuardHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtFatalMsg) {
    // The platform plugin could not start; its own report is many lines long. Say which
    // display failed when that was the cause, else the first line of what Qt said.
    const bool displayFailed =
        SaysDisplayFailed(message) ||
        std::any_of(g_heldMessages->begin(), g_heldMessages->end(),
                    [](const HeldMessage& held) { return SaysDisplayFailed(held.text); });
    if (displayFailed) {
      std::fprintf(stderr, "%s: cannot show the window: %s\n", g_programName,
                   UnreachableDisplayReason(ReadDisplayEnvironment()).c_str());
    } else {
      std::fprintf(stderr, "%s: cannot show the window: %s\n", g_programName,
                   qPrintable(message.section('\n', 0, 0)));
    }
    // Ends here because Qt aborts once a handler returns from a fatal message; _Exit also skips
    // static destructors and atexit handlers.
    std::_Exit(1);
  }
  g_heldMessages->push_back({type, message});
}

}  // namespace

DisplayEnvironment ReadDisplayEnvironment() {
  return {EnvironmentValue("QT_QPA_PLATFORM"), EnvironmentValue("DISPLAY"),
          EnvironmentValue("WAYLAND_DISPLAY")};
}

std::optional<std::string> MissingDisplayReason(const DisplayEnvironment& environment) {
  const std::string platform = environment.qpaPlatform.value_or("");
  const bool needsDisplay =
      platform.empty() || StartsWith(platform, "xcb") || StartsWith(platform, "wayland");
  if (!needsDisplay) return std::nullopt;
  // With "xcb" first, a Wayland display alone does not help. Otherwise either variable is enough
  // to let Qt try.
  if (StartsWith(platform, "xcb") && !IsSet(environment.display)) {
    return "no X display is set (DISPLAY)";
  }
  if (IsSet(environment.display) || IsSet(environment.waylandDisplay)) return std::nullopt;
  return "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
}

std::string UnreachableDisplayReason(const DisplayEnvironment& environment) {
  const std::string platform = environment.qpaPlatform.value_or("");
  const bool triesX = platform.empty() || Contains(platform, "xcb");
  const bool triesWayland = platform.empty() || Contains(platform, "wayland");
  const bool x = IsSet(environment.display);
  const bool wayland = IsSet(environment.waylandDisplay);
  const std::string xName = x ? "the X display " + Quoted(*environment.display) : "";
  const std::string waylandName =
      wayland ? "the Wayland display " + Quoted(*environment.waylandDisplay) : "";
  if (triesX && triesWayland) {
    if (x && wayland) {
      // With no platform set, DISPLAY ":0" and WAYLAND_DISPLAY "wayland-1" give: neither the X
      // display ":0" nor the Wayland display "wayland-1" can be opened.
      return "neither " + xName + " nor " + waylandName + " can be opened";
    }
    if (x) return xName + " cannot be opened";
    if (wayland) return waylandName + " cannot be opened, and no X display is set";
    return "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  }
  if (triesX) return x ? xName + " cannot be opened" : "no X display is set (DISPLAY)";
  if (triesWayland) {
    // Unset, WAYLAND_DISPLAY means "wayland-0" to the Wayland client library.
    return (wayland ? waylandName : "the Wayland display \"wayland-0\"") + " cannot be opened";
  }
  return "no display can be opened";
}

void StartGuardingPlatformStart(const char* programName) {
  // Only the pointer is kept, so the name must outlive the guarded start.
  g_programName = programName;
  // The list has to exist before the handler is installed, since the first message is appended to
  // it.
  g_heldMessages = new std::vector<HeldMessage>();
  g_previousHandler = qInstallMessageHandler(GuardHandler);
}

void FinishGuardingPlatformStart() {
  // Restored before the replay, so the held messages reach the earlier handler instead of being
  // appended to the list being walked.
  qInstallMessageHandler(g_previousHandler);
  for (const HeldMessage& held : *g_heldMessages) {
    qt_message_output(held.type, QMessageLogContext(), held.text);
  }
  delete g_heldMessages;
  g_heldMessages = nullptr;
}

}  // namespace palvenor
