// palvenor-calc: the coil calculator for lists of coils, and the planner. See usage text below.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch.h"
#include "batch/byte_stream.h"
#include "batch/coil_row.h"
#include "batch/plan_table.h"
#include "batch/xlsx_reader.h"
#include "calc/fpu.h"
#include "cli/command_line.h"
#include "cli/output.h"
#include "cli/platform.h"
#include "plan/request.h"

namespace {

using palvenor::batch::ALL_COMPUTED;
using palvenor::batch::USAGE_OR_IO_ERROR;
using palvenor::cli::Command;
using palvenor::cli::CommandLine;
using palvenor::cli::OptionId;
using palvenor::cli::Output;
using palvenor::cli::OutputChoice;
using palvenor::cli::WriteFunction;

// The sheet a workbook of results names: a list's, or a plan's.
constexpr std::string_view LIST_SHEET = "Coils";

constexpr std::string_view USAGE =
    "Usage: palvenor-calc [FILE]\n"
    "       palvenor-calc D d G t\n"
    "       palvenor-calc --inner d --width G --thickness t\n"
    "           (--outer D | --length L | --weight W)\n"
    "       palvenor-calc plan --outer D --inner d --width G --thickness t\n"
    "           (--max-weight W | --max-length L | --max-weight-per-width P | --pieces N)\n"
    "           [--core C]\n"
    "       palvenor-calc slit --outer D --inner d --width G --thickness t\n"
    "           --slits COUNTxWIDTH[,COUNTxWIDTH...] [--trim T]\n"
    "\n"
    "Computes the sheet length (m) and the weight (kg) of coils of steel sheet.\n"
    "\n"
    "Reads CSV rows of outer diameter D, inner diameter d, width G and thickness t, in mm,\n"
    "from FILE, or from standard input when FILE is absent or '-'. The separator (',', ';'\n"
    "or tab) is taken from the first line; a first line without any number is a header.\n"
    "Writes each row to standard output with length_m, weight_kg and error added; a refused\n"
    "row has empty results and the reason in error. With four arguments, computes one coil.\n"
    "A ';' or tab list may have decimal commas (0,5); its results then have them too.\n"
    "FILE may be a workbook (.xlsx): its first sheet, or --sheet NAME, is read as the list.\n"
    "\n"
    "A header naming inner_diameter_mm, width_mm, thickness_mm and one or more of\n"
    "outer_diameter_mm, length_m and weight_kg (or _in, _ft, _lb), in any order and case,\n"
    "reads its rows by name: each gives exactly one of outer diameter, length and weight;\n"
    "the others are filled in or added (the least outer diameter that reaches a length or\n"
    "weight), and other columns are carried through.\n"
    "\n"
    "--outer, --length or --weight with --inner, --width and --thickness gives one coil so.\n"
    "plan cuts a coil, unwound from the outside, into pieces within a weight, a length or a\n"
    "weight per width (kg/mm or lb/in), or into N pieces of equal length; with --core each\n"
    "piece is rewound on a core of diameter C. slit cuts it into COUNT coils of each WIDTH\n"
    "(3x300,1x400 or '3×300; 1×400': x, X, × or * between, ',' ';' or new lines between\n"
    "slits; a WIDTH alone is one coil) with an edge trim T on each edge (0 if not\n"
    "given). Both write CSV: plan a row per piece (piece, cut_outer_diameter_mm, length_m,\n"
    "weight_kg, weight_per_width_kg_mm with --max-weight-per-width, piece_outer_diameter_mm\n"
    "with --core, error); slit a row per slit width and one for the scrap (slit, width_mm,\n"
    "count, weight_kg, error). A refused plan is one row whose error names the option.\n"
    "Column names end in the units of --units.\n"
    "\n"
    "Options, before or after the others:\n"
    "  --density N      the metal's density in kg/m3, 1000 to 25000 (steel: 7850)\n"
    "  --material NAME  steel, stainless, aluminium, copper or brass\n"
    "  --decimal S      FILE's decimal sign, comma or point (default: as the file shows;\n"
    "                   a comma-separated file has the point)\n"
    "  -o, --output OUT write to OUT, a workbook when it ends in .xlsx; an existing OUT is\n"
    "                   replaced only when the run does not fail\n"
    "  --format F       csv or xlsx, whatever OUT's name (xlsx on standard output too)\n"
    "  --sheet NAME     the workbook's sheet to read (default: the first)\n"
    "  --units U        for all but FILE: metric (mm, m, kg; the default), imperial\n"
    "                   (in, ft, lb), or units separated by commas: mm or in, m or ft,\n"
    "                   kg or lb, applied from left to right (imperial,kg)\n"
    "  -h, --help       print this text;  --version  print the version\n"
    "\n"
    "Exit status: 0 every row computed, 1 some row refused, 2 usage or input/output error.\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "palvenor-calc: %s\n", message.c_str());
  return USAGE_OR_IO_ERROR;
}

int UsageError(const std::string& message) {
  return Fail(message + "\nTry 'palvenor-calc --help' for more information.");
}

int PrintText(std::string_view text) {
  palvenor::batch::CFileSink out(stdout, "standard output");
  if (!out.Write(text) || !out.Flush()) {
    return Fail(out.Error());
  }
  return ALL_COMPUTED;
}

// Runs `write` into the chosen output; its failure is a message and status 2.
int Emit(const OutputChoice& output, std::string_view sheetName, const WriteFunction& write) {
  std::string diagnostic;
  const palvenor::batch::ExitStatus status =
      palvenor::cli::WriteOutput(output, sheetName, write, diagnostic);
  return status == USAGE_OR_IO_ERROR ? Fail(diagnostic) : status;
}

// Where a list comes from, and how it is to be read.
struct ListInput {
  std::string name;  // for messages
  std::FILE* file;
  std::string sheet;  // --sheet; empty: the first
  palvenor::batch::DecimalChoice decimal;
  bool decimalGiven;
  double density;
};

// A CSV text whose first bytes were already read to tell it from a workbook.
class CPrefixedSource : public palvenor::batch::CByteSource {
 public:
  CPrefixedSource(std::string prefix, std::FILE* file, const std::string& name)
      : m_prefix(std::move(prefix)), m_rest(file, name) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    if (m_used < m_prefix.size()) {
      const std::size_t count = std::min(size, m_prefix.size() - m_used);
      std::memcpy(buffer, m_prefix.data() + m_used, count);
      m_used += count;
      return count;
    }
    return m_rest.Read(buffer, size);
  }
  std::string Error() const override { return m_rest.Error(); }

 private:
  std::string m_prefix;
  std::size_t m_used = 0;
  palvenor::batch::CFileSource m_rest;
};

int RunOnWorkbook(const ListInput& input, palvenor::batch::CRandomAccess& bytes,
                  const OutputChoice& output) {
  if (input.decimalGiven) {
    return UsageError("--decimal applies to a CSV list: a workbook's numbers are numbers");
  }
  palvenor::batch::CXlsxReader reader(bytes, input.sheet);
  return Emit(output, LIST_SHEET, [&](const Output& out, std::string& diagnostic) {
    return palvenor::cli::WriteRows(out, [&](palvenor::batch::CRowSink& rows) {
      return palvenor::batch::RunBatchRows(reader, ',', rows, diagnostic, nullptr, input.density);
    });
  });
}

// Standard input is not seekable, and a zip's directory is at its end: a workbook there is
// first copied to a temporary file.
int RunOnPipedWorkbook(const ListInput& input, const std::string& head,
                       const OutputChoice& output) {
  std::FILE* copy = std::tmpfile();
  if (copy == nullptr)
    return Fail("cannot keep the workbook from " + input.name + ": no temporary file");
  bool good = std::fwrite(head.data(), 1, head.size(), copy) == head.size();
  char buffer[1 << 16];
  for (std::size_t read; good && (read = std::fread(buffer, 1, sizeof buffer, input.file)) > 0;) {
    good = std::fwrite(buffer, 1, read, copy) == read;
  }
  if (!good || std::ferror(input.file) || std::fflush(copy) != 0) {
    std::fclose(copy);
    return Fail("cannot keep the workbook from " + input.name);
  }
  palvenor::batch::CFileBytes bytes(copy);
  const int status = RunOnWorkbook(input, bytes, output);
  std::fclose(copy);
  return status;
}

// A workbook (zip or Compound File) by its first bytes, whatever its name; anything else is
// read as CSV, but for a file named .xlsx.
int RunOnFile(const ListInput& input, const OutputChoice& output) {
  using palvenor::batch::FileKind;
  const bool seekable = std::fseek(input.file, 0, SEEK_CUR) == 0;
  std::string head(8, '\0');
  head.resize(std::fread(head.data(), 1, head.size(), input.file));
  const FileKind kind = palvenor::batch::SniffFileKind(head);
  if (kind != FileKind::OTHER) {
    if (!seekable) return RunOnPipedWorkbook(input, head, output);
    palvenor::batch::CFileBytes bytes(input.file);
    return RunOnWorkbook(input, bytes, output);
  }
  if (!input.sheet.empty())
    return UsageError("--sheet applies to a workbook, and " + input.name + " is none");
  if (input.name.ends_with(".xlsx") || input.name.ends_with(".XLSX")) {
    return Fail(input.name + " is not an .xlsx workbook (it is not a zip file)");
  }
  CPrefixedSource source(head, input.file, input.name);
  return Emit(output, LIST_SHEET, [&](const Output& out, std::string& diagnostic) {
    if (out.bytes != nullptr) {
      return palvenor::batch::RunBatch(source, *out.bytes, diagnostic, nullptr, input.density,
                                       input.decimal);
    }
    return palvenor::batch::RunBatch(source, *out.rows, diagnostic, nullptr, input.density,
                                     input.decimal);
  });
}

int RunOnPath(ListInput input, const std::string& path, const OutputChoice& output) {
  const palvenor::cli::OpenedFile opened = palvenor::cli::OpenForReading(path);
  if (opened.file == nullptr) {
    return Fail("cannot open " + path + ": " + opened.error);
  }
  input.file = opened.file;
  int status = RunOnFile(input, output);
  std::fclose(opened.file);
  return status;
}

// An operand that looks like an option names none.
bool LooksLikeOption(const std::string& arg) { return arg.size() > 1 && arg.starts_with('-'); }

std::string OperandError(const std::string& arg) {
  return (LooksLikeOption(arg) ? "unknown option " : "unexpected argument ") + arg;
}

// The density and units options, read once for the whole run: a refusal is a usage error.
struct Settings {
  palvenor::batch::CoilSettings coil;
  std::string error;
};

Settings ReadSettings(const CommandLine& line) {
  Settings settings;
  if (line.Has(OptionId::DENSITY) && line.Has(OptionId::MATERIAL)) {
    settings.error = "give --density or --material, not both";
    return settings;
  }
  for (OptionId id : {OptionId::DENSITY, OptionId::MATERIAL}) {
    if (!line.Has(id)) continue;
    const palvenor::MetalReading reading = palvenor::ReadMetal(
        line.Value(id),
        id == OptionId::DENSITY ? palvenor::MetalSpelling::DENSITY : palvenor::MetalSpelling::NAME);
    if (reading.refusal) {
      settings.error = std::string(palvenor::cli::OptionName(id)) + ": " + *reading.refusal;
      return settings;
    }
    settings.coil.density = reading.density;
  }
  if (line.Has(OptionId::UNITS)) {
    const std::optional<palvenor::PlanUnits> units =
        palvenor::ParseUnits(line.Value(OptionId::UNITS));
    if (!units) {
      settings.error = "--units: " + std::string(palvenor::UNKNOWN_UNITS_MESSAGE);
      return settings;
    }
    settings.coil.units = *units;
  }
  return settings;
}

// Each of `required` given; exactly one of `oneOf` when it is not empty.
std::string MissingOptions(const CommandLine& line, std::initializer_list<OptionId> required,
                           std::initializer_list<OptionId> oneOf) {
  for (OptionId id : required) {
    if (!line.Has(id)) return "missing " + std::string(palvenor::cli::OptionName(id));
  }
  if (oneOf.size() == 0) return {};
  std::string names;
  std::size_t given = 0, k = 0;
  for (OptionId id : oneOf) {
    given += line.Has(id) ? 1 : 0;
    if (k > 0) names += k + 1 == oneOf.size() ? " or " : ", ";
    names += palvenor::cli::OptionName(id);
    ++k;
  }
  if (given == 1) return {};
  return (given == 0 ? "missing " : "give only one of ") + names;
}

std::string Text(const CommandLine& line, OptionId id) {
  return line.Has(id) ? line.Value(id) : std::string();
}

// The question's common texts: the master coil (or, for a diameter, its shape), the metal and
// the units as the options gave them; the settings already checked them.
palvenor::PlanTexts MasterTexts(const CommandLine& line, palvenor::PlanQuestion question) {
  palvenor::PlanTexts texts;
  texts.question = question;
  for (OptionId id : {OptionId::DENSITY, OptionId::MATERIAL}) {
    if (line.Has(id)) texts.metal = line.Value(id);
  }
  texts.units = Text(line, OptionId::UNITS);
  texts.outer = Text(line, OptionId::OUTER);
  texts.inner = Text(line, OptionId::INNER);
  texts.width = Text(line, OptionId::WIDTH);
  texts.thickness = Text(line, OptionId::THICKNESS);
  return texts;
}

// A refused plan names the option holding what was refused: the one named as the field's key,
// or the limit's.
std::string RefusalError(const palvenor::PlanRefusal& refusal, OptionId limit) {
  std::string error = "--" + std::string(palvenor::PlanFieldKey(refusal.field));
  if (refusal.field == palvenor::PlanField::LIMIT ||
      refusal.field == palvenor::PlanField::PIECE_COUNT) {
    error = palvenor::cli::OptionName(limit);
  } else if (refusal.field == palvenor::PlanField::DENSITY) {
    error = "--density";
  }
  if (const auto slit = palvenor::RefusedSlit(refusal)) {
    error += ", slit " + std::to_string(*slit + 1);
  }
  return error + ": " + refusal.message;
}

int RunTable(const palvenor::PlanTexts& texts, OptionId limit, const OutputChoice& output) {
  const palvenor::batch::ResultTable table =
      palvenor::batch::TabulatePlan(palvenor::AskPlanner(texts));
  const std::string error = table.refusal ? RefusalError(*table.refusal, limit) : std::string();
  const std::string_view sheet = texts.question == palvenor::PlanQuestion::SLIT ? "Slits" : "Plan";
  return Emit(output, sheet, [&](const Output& out, std::string& diagnostic) {
    return palvenor::cli::WriteRows(out, [&](palvenor::batch::CRowSink& rows) {
      return palvenor::batch::WriteResultTable(table, error, rows, diagnostic);
    });
  });
}

int RunPlan(const CommandLine& line, const OutputChoice& output) {
  const OptionId limits[] = {OptionId::MAX_WEIGHT, OptionId::MAX_LENGTH,
                             OptionId::MAX_WEIGHT_PER_WIDTH, OptionId::PIECES};
  std::string missing =
      MissingOptions(line, {OptionId::OUTER, OptionId::INNER, OptionId::WIDTH, OptionId::THICKNESS},
                     {limits[0], limits[1], limits[2], limits[3]});
  if (!missing.empty()) return UsageError("plan: " + missing);
  palvenor::PlanTexts texts = MasterTexts(line, palvenor::PlanQuestion::CUT);
  const palvenor::PlanQuantity quantities[] = {palvenor::PlanQuantity::WEIGHT,
                                               palvenor::PlanQuantity::LENGTH,
                                               palvenor::PlanQuantity::WEIGHT_PER_WIDTH};
  OptionId limit = limits[0];
  for (std::size_t i = 0; i < std::size(limits); ++i) {
    if (!line.Has(limits[i])) continue;
    limit = limits[i];
    if (limit == OptionId::PIECES) {
      texts.rule = palvenor::CutRule::EQUAL_PIECES;
      texts.pieces = line.Value(limit);
    } else {
      texts.quantity = quantities[i];
      texts.limit = line.Value(limit);
    }
  }
  texts.core = Text(line, OptionId::CORE);
  return RunTable(texts, limit, output);
}

int RunSlit(const CommandLine& line, const OutputChoice& output) {
  std::string missing = MissingOptions(
      line,
      {OptionId::OUTER, OptionId::INNER, OptionId::WIDTH, OptionId::THICKNESS, OptionId::SLITS},
      {});
  if (!missing.empty()) return UsageError("slit: " + missing);
  palvenor::PlanTexts texts = MasterTexts(line, palvenor::PlanQuestion::SLIT);
  texts.slits = line.Value(OptionId::SLITS);
  texts.trim = Text(line, OptionId::TRIM);
  return RunTable(texts, OptionId::SLITS, output);
}

int RunNamedCoil(const std::array<std::string, palvenor::batch::COIL_QUANTITY_COUNT>& texts,
                 palvenor::batch::CoilQuantity given, const Settings& settings,
                 const OutputChoice& output) {
  std::array<std::string_view, palvenor::batch::COIL_QUANTITY_COUNT> views;
  for (std::size_t i = 0; i < texts.size(); ++i) views[i] = texts[i];
  return Emit(output, LIST_SHEET, [&](const Output& out, std::string& diagnostic) {
    return palvenor::cli::WriteRows(out, [&](palvenor::batch::CRowSink& rows) {
      return palvenor::batch::RunNamedCoil(views, given, settings.coil, rows, diagnostic);
    });
  });
}

int RunCoilOptions(const CommandLine& line, const Settings& settings, const OutputChoice& output) {
  if (!line.operands.empty()) return UsageError(OperandError(line.operands[0]));
  std::string missing =
      MissingOptions(line, {OptionId::INNER, OptionId::WIDTH, OptionId::THICKNESS},
                     {OptionId::OUTER, OptionId::LENGTH, OptionId::WEIGHT});
  if (!missing.empty()) return UsageError(missing);
  using palvenor::batch::CoilQuantity;
  const CoilQuantity given = line.Has(OptionId::OUTER)    ? CoilQuantity::OUTER_DIAMETER
                             : line.Has(OptionId::LENGTH) ? CoilQuantity::LENGTH
                                                          : CoilQuantity::WEIGHT;
  return RunNamedCoil(
      {Text(line, OptionId::OUTER), Text(line, OptionId::INNER), Text(line, OptionId::WIDTH),
       Text(line, OptionId::THICKNESS), Text(line, OptionId::LENGTH), Text(line, OptionId::WEIGHT)},
      given, settings, output);
}

int RunCalculate(const CommandLine& line, const Settings& settings, const OutputChoice& output) {
  if (line.Has(OptionId::DECIMAL) && line.operands.size() == 4) {
    return UsageError("--decimal applies to a list, not to one coil");
  }
  for (OptionId id : {OptionId::OUTER, OptionId::INNER, OptionId::WIDTH, OptionId::THICKNESS,
                      OptionId::LENGTH, OptionId::WEIGHT}) {
    if (!line.Has(id)) continue;
    if (line.Has(OptionId::DECIMAL)) {
      return UsageError("--decimal applies to a list, not to one coil");
    }
    return RunCoilOptions(line, settings, output);
  }
  const std::vector<std::string>& operands = line.operands;
  if (operands.size() == 4) {
    if (line.Has(OptionId::UNITS)) {
      return RunNamedCoil({operands[0], operands[1], operands[2], operands[3], "", ""},
                          palvenor::batch::CoilQuantity::OUTER_DIAMETER, settings, output);
    }
    return Emit(output, LIST_SHEET, [&](const Output& out, std::string& diagnostic) {
      return palvenor::cli::WriteRows(out, [&](palvenor::batch::CRowSink& rows) {
        return palvenor::batch::RunSingleCoil({operands[0], operands[1], operands[2], operands[3]},
                                              rows, diagnostic, settings.coil.density);
      });
    });
  }
  for (const std::string& operand : operands) {
    if (operand != "-" && LooksLikeOption(operand)) return UsageError(OperandError(operand));
  }
  if (operands.size() > 1) {
    return UsageError("expected a file name or four numbers (D d G t), got " +
                      std::to_string(operands.size()) + " arguments");
  }
  if (line.Has(OptionId::UNITS)) {
    return UsageError("--units does not apply to a list: its column names give the units");
  }
  palvenor::batch::DecimalChoice decimal = palvenor::batch::DecimalChoice::FROM_FILE;
  if (line.Has(OptionId::DECIMAL)) {
    const std::string& value = line.Value(OptionId::DECIMAL);
    if (value != "comma" && value != "point") {
      return UsageError("--decimal: expected comma or point, not '" + value + "'");
    }
    decimal = value == "comma" ? palvenor::batch::DecimalChoice::COMMA
                               : palvenor::batch::DecimalChoice::POINT;
  }
  ListInput input{"standard input",
                  stdin,
                  Text(line, OptionId::SHEET),
                  decimal,
                  line.Has(OptionId::DECIMAL),
                  settings.coil.density};
  if (line.Has(OptionId::SHEET) && input.sheet.empty()) {
    return UsageError("--sheet: expected a sheet's name");
  }
  if (operands.empty() || operands[0] == "-") return RunOnFile(input, output);
  input.name = operands[0];
  return RunOnPath(input, operands[0], output);
}

int Run(const std::vector<std::string>& args) {
  const palvenor::cli::CommandLineReading reading = palvenor::cli::ReadCommandLine(args);
  if (!reading.error.empty()) return UsageError(reading.error);
  const CommandLine& line = reading.line;
  if (line.Has(OptionId::HELP)) return PrintText(USAGE);
  if (line.Has(OptionId::VERSION)) return PrintText("palvenor-calc " PALVENOR_VERSION "\n");
  const Settings settings = ReadSettings(line);
  if (!settings.error.empty()) return UsageError(settings.error);
  OutputChoice output;
  const std::string outputError = palvenor::cli::ReadOutputChoice(line, output);
  if (!outputError.empty()) return UsageError(outputError);
  switch (line.command) {
    case Command::PLAN:
      if (!line.operands.empty()) return UsageError(OperandError(line.operands[0]));
      return RunPlan(line, output);
    case Command::SLIT:
      if (!line.operands.empty()) return UsageError(OperandError(line.operands[0]));
      return RunSlit(line, output);
    case Command::CALCULATE:
      break;
  }
  return RunCalculate(line, settings, output);
}

}  // namespace

int main(int argc, char** argv) {
  palvenor::InitFloatingPoint();
  palvenor::cli::PrepareStandardStreams();
  return Run(palvenor::cli::Utf8Arguments(argc, argv));
}
