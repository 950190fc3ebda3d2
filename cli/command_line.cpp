/*
 * Turns the argument list into a command, option values and leftover operands, or the first usage
 * error. One table drives the work: each argument is looked up there, checked against the command
 * chosen at the start, given its value if it takes one, and stored in the slot its id indexes.
 * Arguments the table does not know are kept as operands, and a separate helper words the
 * complaint about them.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "cli/platform.h"

namespace palvenor::cli {
namespace {

// The commands an option belongs to.
constexpr std::uint8_t CALCULATE = 1, PLAN = 2, SLIT = 4, EVERY = CALCULATE | PLAN | SLIT;
// EVERY does not include this bit or the next, so an option must name them itself: --output does,
// while --density, with EVERY alone, is refused by slit-plan.
constexpr std::uint8_t TAGS = 8;
constexpr std::uint8_t SLIT_PLAN = 16;

struct Option {
  OptionId id;
  std::string_view name;
  // Another spelling of the same id, so both spellings share one slot.
  std::string_view shortName;  // empty: none
  bool takesValue;
  std::uint8_t commands;
};

constexpr Option OPTIONS[] = {
    {OptionId::HELP, "--help", "-h", false, EVERY},
    {OptionId::VERSION, "--version", "", false, EVERY},
    {OptionId::DENSITY, "--density", "", true, EVERY},
    {OptionId::MATERIAL, "--material", "", true, EVERY},
    {OptionId::UNITS, "--units", "", true, EVERY},
    {OptionId::OUTER, "--outer", "", true, EVERY},
    {OptionId::INNER, "--inner", "", true, EVERY},
    {OptionId::WIDTH, "--width", "", true, EVERY},
    {OptionId::THICKNESS, "--thickness", "", true, EVERY},
    {OptionId::LENGTH, "--length", "", true, CALCULATE},
    {OptionId::WEIGHT, "--weight", "", true, CALCULATE},
    {OptionId::MAX_WEIGHT, "--max-weight", "", true, PLAN},
    {OptionId::MAX_LENGTH, "--max-length", "", true, PLAN},
    {OptionId::MAX_WEIGHT_PER_WIDTH, "--max-weight-per-width", "", true, PLAN},
    {OptionId::PIECES, "--pieces", "", true, PLAN},
    {OptionId::CORE, "--core", "", true, PLAN},
    {OptionId::SLITS, "--slits", "", true, SLIT},
    {OptionId::TRIM, "--trim", "", true, SLIT},
    {OptionId::DECIMAL, "--decimal", "", true, CALCULATE},
    {OptionId::OUTPUT, "--output", "-o", true, EVERY | TAGS | SLIT_PLAN},
    {OptionId::SHEET, "--sheet", "", true, CALCULATE},
    {OptionId::FORMAT, "--format", "", true, EVERY | SLIT_PLAN},
    {OptionId::TAGS_FILE, "--tags", "", true, PLAN | SLIT | SLIT_PLAN},
    {OptionId::LABEL, "--label", "", true, PLAN | SLIT | TAGS | SLIT_PLAN},
    {OptionId::COIL, "--coil", "", true, PLAN | SLIT},
    {OptionId::MASTERS, "--masters", "", true, SLIT_PLAN},
    {OptionId::ORDERS, "--orders", "", true, SLIT_PLAN},
    {OptionId::TOLERANCE, "--tolerance", "", true, SLIT_PLAN},
    {OptionId::TRIM_MIN, "--trim-min", "", true, SLIT_PLAN},
    {OptionId::TRIM_MAX, "--trim-max", "", true, SLIT_PLAN},
    {OptionId::KNIVES, "--knives", "", true, SLIT_PLAN},
    {OptionId::TIME_LIMIT, "--time-limit", "", true, SLIT_PLAN},
};
// Options of the calculation that tags takes as well: a list is computed before it is tagged.
constexpr OptionId TAGS_ALSO[] = {OptionId::HELP,     OptionId::VERSION, OptionId::DENSITY,
                                  OptionId::MATERIAL, OptionId::DECIMAL, OptionId::SHEET};
static_assert(std::size(OPTIONS) == OPTION_COUNT);

const Option* FindOption(std::string_view name) {
  for (const Option& option : OPTIONS) {
    // The emptiness check matters: without it an empty argument would equal the missing short name
    // of --version. Names must match in full, so "--out" finds nothing.
    if (name == option.name || (!option.shortName.empty() && name == option.shortName)) {
      return &option;
    }
  }
  return nullptr;
}

std::uint8_t CommandBit(Command command) {
  switch (command) {
    case Command::PLAN:
      return PLAN;
    case Command::SLIT:
      return SLIT;
    case Command::TAGS:
      return TAGS;
    case Command::SLIT_PLAN:
      return SLIT_PLAN;
    case Command::CALCULATE:
      break;
  }
  // Reached by the bare calculation, whose case breaks out of the switch.
  return CALCULATE;
}

// Help and the version answer every command; tags takes the calculation's options as well.
bool Applies(const Option& option, Command command) {
  // An option without a value passes here whatever its bits say, so a new flag meant for one
  // command would be accepted by all of them.
  if ((option.commands & CommandBit(command)) != 0 || !option.takesValue) return true;
  return command == Command::TAGS &&
         std::find(std::begin(TAGS_ALSO), std::end(TAGS_ALSO), option.id) != std::end(TAGS_ALSO);
}

// The command an option that the bare calculation does not take belongs to.
Command OwningCommand(const Option& option) {
  // With several owners the first in this order is named: --coil has PLAN and SLIT, so the message
  // says "plan". The last return is left for options that carry only the SLIT_PLAN bit.
  if ((option.commands & PLAN) != 0) return Command::PLAN;
  if ((option.commands & SLIT) != 0) return Command::SLIT;
  if ((option.commands & TAGS) != 0) return Command::TAGS;
  return Command::SLIT_PLAN;
}

// Serves both to recognise the first argument and to word errors, so changing a name here changes
// what users must type.
std::string_view CommandName(Command command) {
  switch (command) {
    case Command::PLAN:
      return "plan";
    case Command::SLIT:
      return "slit";
    case Command::TAGS:
      return "tags";
    case Command::SLIT_PLAN:
      return "slit-plan";
    case Command::CALCULATE:
      break;
  }
  return "";
}

}  // namespace

// The returned text lives in the static table and stays valid; an id without a row gives an empty
// view.
std::string_view OptionName(OptionId id) {
  for (const Option& option : OPTIONS) {
    if (option.id == id) return option.name;
  }
  return {};
}

CommandLineReading ReadCommandLine(const std::vector<std::string>& args) {
  CommandLineReading reading;
  CommandLine& line = reading.line;
  std::size_t i = 0;
  // Only the first argument can be a command; a later "plan" is an operand. CALCULATE is left out
  // because its name is empty, and an empty first argument would match it and be swallowed.
  for (const Command command : {Command::PLAN, Command::SLIT, Command::TAGS, Command::SLIT_PLAN}) {
    if (!args.empty() && args[0] == CommandName(command)) {
      line.command = command;
      i = 1;
    }
  }
  bool optionsEnded = false;
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded) {
      line.operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    std::string_view name = arg;
    std::optional<std::string> value;
    const std::size_t equals = arg.find('=');
    // Only long options are split, and at the first '=', so "--label=a=b" has the value "a=b" and
    // "--label=" an empty but present one. "-o=x" stays whole and finds no option.
    if (arg.starts_with("--") && equals != std::string::npos) {
      name = std::string_view(arg).substr(0, equals);
      value = arg.substr(equals + 1);
    }
    // Renaming it sends the platform's spelling through the same checks as --help, including the
    // one for repeats.
    if (IsPlatformHelpOption(arg)) name = "--help";
    const Option* option = FindOption(name);
    if (option == nullptr) {
      // Keeps the whole argument, including any "=value" part, since `name` may be only a piece of
      // it.
      line.operands.push_back(arg);
      continue;
    }
    const std::string optionName(option->name);
    // Comes before the value is looked for, so an option of another command is reported as such
    // even when its value is missing too.
    if (!Applies(*option, line.command)) {
      reading.error = line.command == Command::CALCULATE
                          ? "option " + optionName + " belongs to 'palvenor-calc " +
                                std::string(CommandName(OwningCommand(*option))) + "'"
                          : "option " + optionName + " does not apply to 'palvenor-calc " +
                                std::string(CommandName(line.command)) + "'";
      return reading;
    }
    if (option->takesValue && !value) {
      if (i + 1 == args.size()) {
        reading.error = "option " + optionName + " needs a value";
        return reading;
      }
      // Stepping `i` keeps the value from being read again as an argument; even "--" is taken as a
      // value here and does not end the options.
      value = args[++i];
    } else if (!option->takesValue && value) {
      reading.error = "option " + optionName + " takes no value";
      return reading;
    }
    std::optional<std::string>& slot = line.options[static_cast<std::size_t>(option->id)];
    // Slots go by id, so "-o a --output b" counts as a repeat.
    if (slot) {
      reading.error = "option " + optionName + " is given twice";
      return reading;
    }
    // A flag stores an empty string rather than nothing, which is what makes Has() true and a
    // second use detectable.
    slot = value ? std::move(*value) : std::string();
  }
  return reading;
}

// A lone "-" does not count, while "-2" does, so OperandError calls the first an unexpected
// argument and the second an unknown option.
bool LooksLikeOption(const std::string& arg) { return arg.size() > 1 && arg.starts_with('-'); }

std::string OperandError(const std::string& arg) {
  return (LooksLikeOption(arg) ? "unknown option " : "unexpected argument ") + arg;
}

}  // namespace palvenor::cli
