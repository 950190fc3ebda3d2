// Start-up probe for X11 programs: starts a command, reports the milliseconds until its
// first top-level window is mapped and its peak resident memory a moment later, then ends
// it. A probe of our own because timing tools see processes, not windows.
//   first_window SETTLE_MS COMMAND [ARGS...]
// Prints: "<ms to first map> <peak RSS in KiB>"
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

long PeakResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

bool WaitForMap(Display* display, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  XEvent event;
  while (std::chrono::steady_clock::now() < deadline) {
    while (XPending(display) > 0) {
      XNextEvent(display, &event);
      if (event.type == MapNotify) return true;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: first_window SETTLE_MS COMMAND [ARGS...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "first_window: no X display\n");
    return 2;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);

  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  const bool mapped = WaitForMap(display, std::chrono::seconds(30));
  const auto elapsed = std::chrono::steady_clock::now() - start;
  std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[1])));
  const long peak = PeakResidentKiB(child);
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  if (!mapped) {
    std::fprintf(stderr, "first_window: no window from %s\n", argv[2]);
    return 1;
  }
  std::printf("%.1f %ld\n", std::chrono::duration<double, std::milli>(elapsed).count(), peak);
  return 0;
}
