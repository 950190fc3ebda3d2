// Runs palvenor-calc as a child process with chosen standard streams, for end-to-end tests.
#pragma once

#include <string>
#include <vector>

namespace palvenor::test {

enum class Stdout { FILE, DEV_FULL, CLOSED, BROKEN_PIPE, DEV_NULL };

struct RunResult {
  int exitCode = -1;      // -1 when the child did not exit normally
  bool timedOut = false;  // killed after RUN_DEADLINE_SECONDS
  std::string out;
  std::string err;
  long maxResidentKb = 0;
};

// A child still running after this long is killed, so that a hang fails the test, not the run.
// An emulated build (aarch64 under qemu) runs many times slower and sets a longer one.
#ifndef PALVENOR_CALC_DEADLINE_SECONDS
#define PALVENOR_CALC_DEADLINE_SECONDS 60
#endif
inline constexpr int RUN_DEADLINE_SECONDS = PALVENOR_CALC_DEADLINE_SECONDS;

struct Streams {
  std::string stdinPath = "/dev/null";  // empty: standard input closed
  Stdout stdoutKind = Stdout::FILE;
  bool stderrClosed = false;
};

// Runs the built palvenor-calc with `args` and the given standard streams.
RunResult RunCalc(const std::vector<std::string>& args, const Streams& streams);

// Runs the built palvenor-calc with `args`; standard input comes from `stdinPath`.
RunResult RunCalc(const std::vector<std::string>& args, const std::string& stdinPath,
                  Stdout stdoutKind = Stdout::FILE);

// A fresh file under the test's temporary directory holding `content`; returns its path.
std::string WriteTempFile(const std::string& name, const std::string& content);

}  // namespace palvenor::test
