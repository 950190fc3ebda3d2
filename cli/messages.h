// How palvenor-calc tells of a failure: a line on standard error, and exit status 2.
#pragma once

#include <string>

namespace palvenor::cli {

// Writes `message` to standard error as palvenor-calc's, such as a row's refusal.
void Report(const std::string& message);

// Reports `message`; returns exit status 2.
int Fail(const std::string& message);

// The same for a wrong command line, with the hint to --help.
int UsageError(const std::string& message);

}  // namespace palvenor::cli
