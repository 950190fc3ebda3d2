/*
 * Turns a failed Qt platform start into one line on stderr. MissingDisplayReason judges the
 * environment in advance. Between StartGuardingPlatformStart and FinishGuardingPlatformStart,
 * GuardHandler holds Qt's messages: a fatal one ends the process, otherwise the finish replays
 * them in order through the earlier handler. The calls must be paired, as the held list exists
 * only between them.
 */
#include "app/display_check.h"

#include <algorithm>

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace palvenor {
namespace {

std::optional<std::string> Env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// A variable set to an empty string counts as unset.
bool IsSet(const std::optional<std::string>& value) { return value && !value->empty(); }

bool StartsWith(const std::string& text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

struct HeldMessage {
  QtMsgType type;
  QString text;
};

const char* g_programName = "palvenor";
QtMessageHandler g_previousHandler = nullptr;
std::vector<HeldMessage>* g_heldMessages = nullptr;

void GuardHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtFatalMsg) {
    // The platform plugin could not start; its own report is many lines long. Say which
    // display failed when that was the cause, else the first line of what Qt said.
    const bool displayFailed = std::any_of(
        g_heldMessages->begin(), g_heldMessages->end(),
        [](const HeldMessage& held) { return held.text.contains("could not connect to display"); });
    if (displayFailed) {
      const char* display = std::getenv("DISPLAY");
      std::fprintf(stderr, "%s: cannot show the window: the display \"%s\" cannot be opened\n",
                   g_programName, display != nullptr ? display : "");
    } else {
      std::fprintf(stderr, "%s: cannot show the window: %s\n", g_programName,
                   qPrintable(message.section('\n', 0, 0)));
    }
    // Returning would let Qt abort the process; this exits with status 1 and runs no destructors
    // or atexit handlers.
    std::_Exit(1);
  }
  g_heldMessages->push_back({type, message});
}

}  // namespace

DisplayEnvironment ReadDisplayEnvironment() {
  return {Env("QT_QPA_PLATFORM"), Env("DISPLAY"), Env("WAYLAND_DISPLAY")};
}

std::optional<std::string> MissingDisplayReason(const DisplayEnvironment& environment) {
  const std::string platform = environment.qpaPlatform.value_or("");
  // Prefixes, so "wayland-egl" needs a display too, while "offscreen" passes with neither variable
  // set.
  const bool needsDisplay =
      platform.empty() || StartsWith(platform, "xcb") || StartsWith(platform, "wayland");
  if (!needsDisplay) return std::nullopt;
  if (IsSet(environment.display) || IsSet(environment.waylandDisplay)) return std::nullopt;
  return "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
}

void StartGuardingPlatformStart(const char* programName) {
  // Only the pointer is kept, so the string must outlive the guard.
  g_programName = programName;
  // Must exist before the handler is installed, which dereferences it on every message.
  g_heldMessages = new std::vector<HeldMessage>();
  g_previousHandler = qInstallMessageHandler(GuardHandler);
}

void FinishGuardingPlatformStart() {
  // Restored before the replay; otherwise GuardHandler would append to the list being iterated.
  qInstallMessageHandler(g_previousHandler);
  for (const HeldMessage& held : *g_heldMessages) {
    qt_message_output(held.type, QMessageLogContext(), held.text);
  }
  delete g_heldMessages;
  g_heldMessages = nullptr;
}

}  // namespace palvenor
