// palvenor-calc's arguments: a command (none, "plan" or "slit"), options from one table, and
// the remaining operands.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace palvenor::cli {

enum class Command { CALCULATE, PLAN, SLIT };

enum class OptionId {
  HELP,
  VERSION,
  DENSITY,
  MATERIAL,
  UNITS,
  OUTER,
  INNER,
  WIDTH,
  THICKNESS,
  LENGTH,
  WEIGHT,
  MAX_WEIGHT,
  MAX_LENGTH,
  MAX_WEIGHT_PER_WIDTH,
  PIECES,
  CORE,
  SLITS,
  TRIM,
  DECIMAL,
  OUTPUT,
  SHEET,
  FORMAT,
};
inline constexpr std::size_t OPTION_COUNT = 22;

struct CommandLine {
  Command command = Command::CALCULATE;
  std::array<std::optional<std::string>, OPTION_COUNT> options;  // a flag's value is empty
  // Arguments that are not options, in order. A text starting with '-' that names no option is
  // one too: four of them may be a coil ("-2" is a thickness the window refuses).
  std::vector<std::string> operands;

  bool Has(OptionId id) const { return options[static_cast<std::size_t>(id)].has_value(); }
  const std::string& Value(OptionId id) const { return *options[static_cast<std::size_t>(id)]; }
};

struct CommandLineReading {
  CommandLine line;
  std::string error;  // set: a usage error
};

// The first argument "plan" or "slit" is the command (a file of that name: ./plan). Options
// take their value as the next argument or after '=' (--outer=1300), whatever it looks like
// (--trim -1); "--" ends the options. Refused: an option the command does not take, one given
// twice, a value missing or given to a flag.
CommandLineReading ReadCommandLine(const std::vector<std::string>& args);

// The option as typed in full: "--max-weight".
std::string_view OptionName(OptionId id);

}  // namespace palvenor::cli
