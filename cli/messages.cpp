/*
 * Sends messages to standard error under the program's name; Fail and UsageError both go through
 * Report and return batch::USAGE_OR_IO_ERROR as the exit status.
 */
#include "cli/messages.h"

#include <cstdio>

#include "batch/batch.h"

namespace palvenor::cli {

void Report(const std::string& message) {
  std::fprintf(stderr, "palvenor-calc: %s\n", message.c_str());
}

int Fail(const std::string& message) {
  Report(message);
  return batch::USAGE_OR_IO_ERROR;
}

int UsageError(const std::string& message) {
  return Fail(message + "\nTry 'palvenor-calc --help' for more information.");
}

}  // namespace palvenor::cli
