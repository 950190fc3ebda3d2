// palvenor-calc: the coil calculator for lists of coils, and the planner. See usage text below.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch.h"
#include "batch/byte_stream.h"
#include "batch/coil_row.h"
#include "batch/plan_table.h"
#include "batch/slit_book_table.h"
#include "calc/fpu.h"
#include "cli/command_line.h"
#include "cli/list_input.h"
#include "cli/messages.h"
#include "cli/output.h"
#include "cli/platform.h"
#include "cli/tags_command.h"
#include "plan/request.h"

namespace {

using palvenor::batch::ALL_COMPUTED;
using palvenor::batch::USAGE_OR_IO_ERROR;
using palvenor::cli::Command;
using palvenor::cli::CommandLine;
using palvenor::cli::Fail;
using palvenor::cli::LooksLikeOption;
using palvenor::cli::OperandError;
using palvenor::cli::OptionId;
using palvenor::cli::Output;
using palvenor::cli::OutputChoice;
using palvenor::cli::UsageError;
using palvenor::cli::WriteFunction;

// The sheet a workbook of results names: a list's, or a plan's.
constexpr std::string_view LIST_SHEET = "Coils";

// The defaults and limits in this text, such as 16 knives or 10 s, are plain words. Nothing ties
// them to the values the program works with, so a change to either has to be made in both places.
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
    "       palvenor-calc tags [FILE] -o TAGS.pdf|TAGS.svg [--label 100x150|4x6|a4]\n"
    "       palvenor-calc slit-plan --masters FILE --orders FILE [--tolerance P]\n"
    "           [--trim-min MM] [--trim-max MM] [--knives N] [--time-limit S]\n"
    "           [--tags TAGS.pdf|TAGS.svg [--label L]]\n"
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
    "slit-plan chooses which masters to slit into which order widths for the least edge\n"
    "trim by weight, then the fewest masters, then the least weight above the orders'\n"
    "minimums. --masters is a CSV or workbook of master, count, width_mm, thickness_mm,\n"
    "inner_diameter_mm, one of outer_diameter_mm, length_m and weight_kg, and metal;\n"
    "--orders one of order, width_mm, thickness_mm, weight_min_kg and weight_max_kg, or\n"
    "weight_kg with --tolerance P per cent above it (10). Each used master has one pattern\n"
    "of at most --knives slits (16) whose trim, both edges together, lies within --trim-min\n"
    "(0) and --trim-max (none); --time-limit (10 s) bounds the search. Writes master, order,\n"
    "width_mm, count, weight_kg (of one slit coil; the trim's as order trim) and error;\n"
    "the scrap, masters used, the linear bound and the gap on standard error.\n"
    "\n"
    "tags computes the list as above and prints a tag for each computed coil: its number\n"
    "(column coil, else the row's number) as a Code 128, its facts as a QR code and as\n"
    "text; -o TAGS.svg writes TAGS-1.svg, TAGS-2.svg... instead of one PDF. --label: a\n"
    "100x150 mm label (the default), a 4x6 in label, or A4 sheets of eight. plan and slit\n"
    "with --tags TAGS.pdf --coil N also tag the pieces N-1, N-2... or slit coils N-S1...;\n"
    "slit-plan with --tags TAGS.pdf each used master's slit coils M-S1, M-S2...\n"
    "\n"
    "Options, before or after the others:\n"
    "  --density N      the metal's density in kg/m3, 1000 to 25000 (steel: 7850)\n"
    "  --material NAME  steel, stainless, aluminium, copper or brass\n"
    "  --decimal S      FILE's decimal sign, comma or point (default: as the file shows;\n"
    "                   a comma-separated file has the point)\n"
    "  -o, --output OUT write to OUT, a workbook when it ends in .xlsx; an existing OUT is\n"
    "                   replaced only when the run does not fail (tags: the PDF or SVG)\n"
    "  --format F       csv or xlsx, whatever OUT's name (xlsx on standard output too)\n"
    "  --sheet NAME     the workbook's sheet to read (default: the first)\n"
    "  --units U        for all but FILE: metric (mm, m, kg; the default), imperial\n"
    "                   (in, ft, lb), or units separated by commas: mm or in, m or ft,\n"
    "                   kg or lb, applied from left to right (imperial,kg)\n"
    "  -h, --help       print this text;  --version  print the version\n"
    "\n"
    "Exit status: 0 every row computed, 1 some row refused, 2 usage or input/output error.\n";

int PrintText(std::string_view text) {
  palvenor::batch::CFileSink out(stdout, "standard output");
  // The flush is part of the test, so success is reported only once the text has been handed on in
  // full; otherwise the sink's own error becomes the message.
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
  // The diagnostic is printed only for a usage or input/output error. A run with refused rows
  // keeps its own status and prints nothing here, since the reasons stand in the rows' error
  // column.
  return status == USAGE_OR_IO_ERROR ? Fail(diagnostic) : status;
}

// The density and units options, read once for the whole run: a refusal is a usage error.
struct Settings {
  // Holds its own defaults for whichever of density and units was not given.
  palvenor::batch::CoilSettings coil;
  // Empty when the options were accepted. Run tests it before it uses the coil settings, which may
  // be only partly filled after a refusal.
  std::string error;
};

Settings ReadSettings(const CommandLine& line) {
  Settings settings;
  // Both options set the same density. Without this test the loop below would let the material win
  // without a word, as it comes second.
  if (line.Has(OptionId::DENSITY) && line.Has(OptionId::MATERIAL)) {
    settings.error = "give --density or --material, not both";
    return settings;
  }
  for (OptionId id : {OptionId::DENSITY, OptionId::MATERIAL}) {
    if (!line.Has(id)) continue;
    const palvenor::MetalReading reading = palvenor::ReadMetal(
        line.Value(id),
        id == OptionId::DENSITY ? palvenor::MetalSpelling::DENSITY : palvenor::MetalSpelling::NAME);
    // The first refusal ends the reading, so the error holds a single message, led by the name of
    // the option at fault.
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
  // Only the first missing option is named; a user who left out two learns of the second on the
  // next run.
  for (OptionId id : required) {
    if (!line.Has(id)) return "missing " + std::string(palvenor::cli::OptionName(id));
  }
  // With no either-or group the required options are all there is to check, and an empty result
  // means that nothing is missing.
  if (oneOf.size() == 0) return {};
  std::string names;
  std::size_t given = 0, k = 0;
  // Counts the options given and joins all the names on the way, for use in either message. With
  // three names the second is preceded by a comma and the third by "or", giving "a, b or c"; with
  // two names there is only the "or".
  for (OptionId id : oneOf) {
    given += line.Has(id) ? 1 : 0;
    if (k > 0) names += k + 1 == oneOf.size() ? " or " : ", ";
    names += palvenor::cli::OptionName(id);
    ++k;
  }
  // Exactly one is right. None given yields "missing a, b or c", and two or more yield "give only
  // one of a, b or c".
  if (given == 1) return {};
  return (given == 0 ? "missing " : "give only one of ") + names;
}

std::string Text(const CommandLine& line, OptionId id) {
  // An option left out and one given an empty value both come back as empty text. Where the
  // difference matters, the caller has to ask Has itself, as MissingOptions does for the required
  // ones.
  return line.Has(id) ? line.Value(id) : std::string();
}

// The question's common texts: the master coil (or, for a diameter, its shape), the metal and
// the units as the options gave them; the settings already checked them.
palvenor::PlanTexts MasterTexts(const CommandLine& line, palvenor::PlanQuestion question) {
  palvenor::PlanTexts texts;
  texts.question = question;
  // At most one of the two is present here, since ReadSettings has refused the pair, so the order
  // of the loop does not decide anything.
  for (OptionId id : {OptionId::DENSITY, OptionId::MATERIAL}) {
    if (line.Has(id)) texts.metal = line.Value(id);
  }
  // From here on the values are passed as the user typed them, not as numbers. An option that was
  // not given leaves its text empty.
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
  // Starts from the field's key as the option's name, then replaces it for the fields where that
  // would not name the option to look at. A limit or piece count can come from one of several
  // options, so the caller passes the one that was used.
  std::string error = "--" + std::string(palvenor::PlanFieldKey(refusal.field));
  if (refusal.field == palvenor::PlanField::LIMIT ||
      refusal.field == palvenor::PlanField::PIECE_COUNT) {
    error = palvenor::cli::OptionName(limit);
  } else if (refusal.field == palvenor::PlanField::DENSITY) {
    error = "--density";
  }
  if (const auto slit = palvenor::RefusedSlit(refusal)) {
    // Slits are counted from 0 inside and from 1 for the user: index 0 is reported as "slit 1".
    error += ", slit " + std::to_string(*slit + 1);
  }
  return error + ": " + refusal.message;
}

int RunTable(const CommandLine& line, const palvenor::PlanTexts& texts, OptionId limit,
             double density, const OutputChoice& output) {
  // Comes before the planning and the output, so a refusal over the tag options leaves no result
  // written.
  if (const std::optional<int> refused = palvenor::cli::RefuseTableTags(line)) return *refused;
  // The plan is worked out once, and both the written rows and the tags are taken from this table,
  // so the two cannot disagree.
  const palvenor::batch::ResultTable table =
      palvenor::batch::TabulatePlan(palvenor::AskPlanner(texts));
  // A refused plan is not a usage error: its text is handed to the table's writer and ends up in
  // the output, and the status that comes back from the writing is the one passed on.
  const std::string error = table.refusal ? RefusalError(*table.refusal, limit) : std::string();
  const std::string_view sheet = texts.question == palvenor::PlanQuestion::SLIT ? "Slits" : "Plan";
  // The inner function captures the table and the error by reference and runs within this call,
  // while both are still alive. It is given the output only once WriteOutput calls it.
  const int status = Emit(output, sheet, [&](const Output& out, std::string& diagnostic) {
    return palvenor::cli::WriteRows(out, [&](palvenor::batch::CRowSink& rows) {
      return palvenor::batch::WriteResultTable(table, error, rows, diagnostic);
    });
  });
  // Without a written table no tags are made. Any other status goes on to TagTable, whose return
  // value becomes the exit status.
  if (status == USAGE_OR_IO_ERROR) return status;
  return palvenor::cli::TagTable(line, texts, table, density, status);
}

int RunPlan(const CommandLine& line, double density, const OutputChoice& output) {
  // The order is tied to the array of quantities below: the first three entries match it index for
  // index. PIECES has no quantity and must stay last, so a new limit by quantity belongs before
  // it, in both arrays.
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
  // Only a starting value. MissingOptions has made sure that exactly one of the limits is given,
  // so the loop replaces it with that one.
  OptionId limit = limits[0];
  for (std::size_t i = 0; i < std::size(limits); ++i) {
    if (!line.Has(limits[i])) continue;
    limit = limits[i];
    // Tested before quantities is indexed, because PIECES stands at index 3 and that array ends at
    // 2. With --max-length 500 the loop stops at index 1 instead, so the quantity becomes LENGTH
    // and the limit the text "500".
    if (limit == OptionId::PIECES) {
      texts.rule = palvenor::CutRule::EQUAL_PIECES;
      texts.pieces = line.Value(limit);
    } else {
      texts.quantity = quantities[i];
      texts.limit = line.Value(limit);
    }
  }
  // Empty when --core is absent; the core is optional and so is not among the options checked
  // above.
  texts.core = Text(line, OptionId::CORE);
  return RunTable(line, texts, limit, density, output);
}

int RunSlit(const CommandLine& line, double density, const OutputChoice& output) {
  // The empty last list says that slit has no either-or group, unlike plan with its limits.
  std::string missing = MissingOptions(
      line,
      {OptionId::OUTER, OptionId::INNER, OptionId::WIDTH, OptionId::THICKNESS, OptionId::SLITS},
      {});
  if (!missing.empty()) return UsageError("slit: " + missing);
  palvenor::PlanTexts texts = MasterTexts(line, palvenor::PlanQuestion::SLIT);
  texts.slits = line.Value(OptionId::SLITS);
  texts.trim = Text(line, OptionId::TRIM);
  // RunTable wants an option to name when a limit is refused. Slitting has no limit option, so
  // --slits takes that place.
  return RunTable(line, texts, OptionId::SLITS, density, output);
}

// A book's cells from a CSV file or a workbook's first sheet (told apart by their first bytes,
// as a coil list is); 0, or the status of a file that cannot be read, reported.
int ReadBookFile(const std::string& path, palvenor::BookTable& table) {
  // The sheet stays empty and decimalGiven false, so a workbook's first sheet is read, and
  // ReadList's refusals of --sheet and --decimal cannot arise for a book.
  palvenor::cli::ListInput input;
  input.path = path;
  std::string diagnostic;
  // The read is an argument of this function, so it has finished and filled the diagnostic before
  // the message is put together. The 0 for success is what lets RunSlitPlan go on to the next
  // file.
  const auto status = [&](bool read) {
    return read ? 0 : palvenor::cli::Fail(path + ": " + diagnostic);
  };
  return palvenor::cli::ReadList(
      input, {[&](palvenor::batch::CByteSource& csv) {
                return status(palvenor::batch::ReadBookTable(csv, table, diagnostic));
              },
              [&](palvenor::batch::CRecordSource& sheet) {
                return status(palvenor::batch::ReadBookSheet(sheet, table, diagnostic));
              }});
}

int RunSlitPlan(const CommandLine& line, const OutputChoice& output) {
  // The files come only through --masters and --orders, so a bare operand is a mistake and is
  // reported before any file is opened.
  if (!line.operands.empty()) return UsageError(OperandError(line.operands[0]));
  std::string missing = MissingOptions(line, {OptionId::MASTERS, OptionId::ORDERS}, {});
  if (!missing.empty()) return UsageError("slit-plan: " + missing);
  // Checked before the files are read and the search is run, which may take up to the time limit,
  // so a wrong tag option is reported at once.
  if (const std::optional<int> refused = palvenor::cli::RefuseBookTags(line)) return *refused;
  palvenor::SlitBookTexts texts;
  // Pairs each option with the table it fills, masters first. A masters file that cannot be read
  // ends the run before the orders are opened, so only one message appears.
  for (const auto& [id, table] :
       {std::pair{OptionId::MASTERS, &texts.masters}, std::pair{OptionId::ORDERS, &texts.orders}}) {
    const int status = ReadBookFile(line.Value(id), *table);
    if (status != 0) return status;
  }
  // These go to the planner as text, empty where not given; a bad value therefore comes back as a
  // refusal in the answer and not as a usage error.
  texts.tolerance = Text(line, OptionId::TOLERANCE);
  texts.trimMin = Text(line, OptionId::TRIM_MIN);
  texts.trimMax = Text(line, OptionId::TRIM_MAX);
  texts.knives = Text(line, OptionId::KNIVES);
  texts.timeLimit = Text(line, OptionId::TIME_LIMIT);
  const palvenor::SlitBookAnswer answer = palvenor::AskSlitBookPlanner(texts);
  const std::string error =
      answer.refusal ? palvenor::batch::BookRefusalPlace(answer) + ": " + answer.refusal->message
                     : std::string();
  // The error is put into the table here, so the writer below is given an empty one. RunTable does
  // it the other way and passes its error when the rows are written.
  const palvenor::batch::ResultTable table = palvenor::batch::TabulateSlitBook(answer, error);
  const int status = Emit(output, "Slitting plan", [&](const Output& out, std::string& diagnostic) {
    return palvenor::cli::WriteRows(out, [&](palvenor::batch::CRowSink& rows) {
      return palvenor::batch::WriteResultTable(table, {}, rows, diagnostic);
    });
  });
  // A refused answer has been written as a result, but there is no plan to sum up or to tag. After
  // a failed write the summary is left out too.
  if (answer.refusal || status == USAGE_OR_IO_ERROR) return status;
  // Goes to standard error, so that standard output holds nothing but the table and can be piped
  // on.
  std::fprintf(stderr, "palvenor-calc: slit-plan: %s\n",
               palvenor::batch::SlitBookSummary(answer).c_str());
  return palvenor::cli::TagSlitBook(line, answer, table, status);
}

// The texts stand in a fixed order that both callers keep: outer diameter, inner diameter, width,
// thickness, length, weight. The quantity given says which of outer diameter, length and weight
// the coil is described by; the callers leave the other two empty.
int RunNamedCoil(const std::array<std::string, palvenor::batch::COIL_QUANTITY_COUNT>& texts,
                 palvenor::batch::CoilQuantity given, const Settings& settings,
                 const OutputChoice& output) {
  std::array<std::string_view, palvenor::batch::COIL_QUANTITY_COUNT> views;
  // The views point into the texts and own nothing. The callers pass a temporary array, which
  // lives until this call has returned, and the views are not kept beyond that.
  for (std::size_t i = 0; i < texts.size(); ++i) views[i] = texts[i];
  return Emit(output, LIST_SHEET, [&](const Output& out, std::string& diagnostic) {
    return palvenor::cli::WriteRows(out, [&](palvenor::batch::CRowSink& rows) {
      return palvenor::batch::RunNamedCoil(views, given, settings.coil, rows, diagnostic);
    });
  });
}

int RunCoilOptions(const CommandLine& line, const Settings& settings, const OutputChoice& output) {
  if (!line.operands.empty()) return UsageError(OperandError(line.operands[0]));
  // RunCalculate comes here as soon as it sees any one of the six options, so a lone --width still
  // has to be caught: it is reported as missing --inner, the first on the list.
  std::string missing =
      MissingOptions(line, {OptionId::INNER, OptionId::WIDTH, OptionId::THICKNESS},
                     {OptionId::OUTER, OptionId::LENGTH, OptionId::WEIGHT});
  if (!missing.empty()) return UsageError(missing);
  using palvenor::batch::CoilQuantity;
  // The check above leaves exactly one of the three, so when neither the outer diameter nor the
  // length is there, it must be the weight.
  const CoilQuantity given = line.Has(OptionId::OUTER)    ? CoilQuantity::OUTER_DIAMETER
                             : line.Has(OptionId::LENGTH) ? CoilQuantity::LENGTH
                                                          : CoilQuantity::WEIGHT;
  return RunNamedCoil(
      {Text(line, OptionId::OUTER), Text(line, OptionId::INNER), Text(line, OptionId::WIDTH),
       Text(line, OptionId::THICKNESS), Text(line, OptionId::LENGTH), Text(line, OptionId::WEIGHT)},
      given, settings, output);
}

// The list through the batch calculator, a CSV text or a workbook's sheet alike.
int RunList(const CommandLine& line, palvenor::batch::DecimalChoice decimal, double density,
            const OutputChoice& output) {
  palvenor::cli::ListInput input;
  const std::string error = palvenor::cli::ReadListInput(line, input);
  if (!error.empty()) return UsageError(error);
  const auto csv = [&](palvenor::batch::CByteSource& list) {
    return Emit(output, LIST_SHEET, [&](const Output& out, std::string& diagnostic) {
      // The output offers either a byte sink or a row sink. The bytes are tried first, and the
      // rows are used only when there are none.
      if (out.bytes != nullptr) {
        return palvenor::batch::RunBatch(list, *out.bytes, diagnostic, nullptr, density, decimal);
      }
      return palvenor::batch::RunBatch(list, *out.rows, diagnostic, nullptr, density, decimal);
    });
  };
  // Takes no decimal choice, because ReadList has already refused --decimal for a workbook by the
  // time this runs.
  const auto workbook = [&](palvenor::batch::CRecordSource& sheet) {
    return Emit(output, LIST_SHEET, [&](const Output& out, std::string& diagnostic) {
      return palvenor::cli::WriteRows(out, [&](palvenor::batch::CRowSink& rows) {
        return palvenor::batch::RunBatchRows(sheet, ',', rows, diagnostic, nullptr, density);
      });
    });
  };
  // The output is opened from inside the two readers, so a list that cannot be opened, or whose
  // options do not fit its kind, is reported before the output is touched.
  return palvenor::cli::ReadList(input, {csv, workbook});
}

// Chooses between three forms in a fixed order: one coil by options, one coil by four operands,
// and otherwise a list. The checks after each form rely on the earlier ones having returned.
int RunCalculate(const CommandLine& line, const Settings& settings, const OutputChoice& output) {
  if (line.Has(OptionId::DECIMAL) && line.operands.size() == 4) {
    return UsageError("--decimal applies to a list, not to one coil");
  }
  // One of these options is enough to choose the form by name. The loop returns at the first it
  // finds and leaves it to RunCoilOptions to judge whether the set is complete.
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
    // The route by names carries the whole coil settings, units included, while RunSingleCoil
    // below is given the density alone. The two empty texts are the length and the weight, which
    // are not given.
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
  // Follows the case of four operands, so those are not tested for looking like options. A single
  // "-" is let through because it stands for standard input.
  for (const std::string& operand : operands) {
    if (operand != "-" && LooksLikeOption(operand)) return UsageError(OperandError(operand));
  }
  // No operand at all passes this test as well: ReadListInput turns it into "-", so the list is
  // read from standard input.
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
    // The match is exact, so "Comma" or "," is refused, and the message shows what was typed.
    if (value != "comma" && value != "point") {
      return UsageError("--decimal: expected comma or point, not '" + value + "'");
    }
    decimal = value == "comma" ? palvenor::batch::DecimalChoice::COMMA
                               : palvenor::batch::DecimalChoice::POINT;
  }
  return RunList(line, decimal, settings.coil.density, output);
}

int Run(const std::vector<std::string>& args) {
  const palvenor::cli::CommandLineReading reading = palvenor::cli::ReadCommandLine(args);
  if (!reading.error.empty()) return UsageError(reading.error);
  const CommandLine& line = reading.line;
  // Help and version come before the settings are read, so --help still prints its text when, say,
  // --density holds a bad value. An error in the command line itself comes first, though.
  if (line.Has(OptionId::HELP)) return PrintText(USAGE);
  if (line.Has(OptionId::VERSION)) return PrintText("palvenor-calc " PALVENOR_VERSION "\n");
  const Settings settings = ReadSettings(line);
  if (!settings.error.empty()) return UsageError(settings.error);
  OutputChoice output;
  // The output choice is settled for every command before the switch, so a wrong one is a usage
  // error before any list is read or plan is made.
  const std::string outputError = palvenor::cli::ReadOutputChoice(line, output);
  if (!outputError.empty()) return UsageError(outputError);
  switch (line.command) {
    case Command::PLAN:
      // Plan and slit take their coil from options alone, so any operand is refused. The other
      // commands are handed the whole line and deal with operands themselves.
      if (!line.operands.empty()) return UsageError(OperandError(line.operands[0]));
      return RunPlan(line, settings.coil.density, output);
    case Command::SLIT:
      if (!line.operands.empty()) return UsageError(OperandError(line.operands[0]));
      return RunSlit(line, settings.coil.density, output);
    case Command::TAGS:
      // Gets the command line and not the output choice, since for tags -o names the PDF or SVG
      // and not a table.
      return palvenor::cli::RunTagsCommand(line, settings.coil.density);
    case Command::SLIT_PLAN:
      return RunSlitPlan(line, output);
    case Command::CALCULATE:
      // Leaves the switch for the call below it, which also serves a command line without a
      // command word.
      break;
  }
  return RunCalculate(line, settings, output);
}

}  // namespace

int main(int argc, char** argv) {
  // Both preparations come before Run, which reads numbers and may print straight away. What Run
  // returns becomes the exit status of the process: 0, 1 or 2, as the usage text lists them.
  palvenor::InitFloatingPoint();
  palvenor::cli::PrepareStandardStreams();
  return Run(palvenor::cli::Utf8Arguments(argc, argv));
}
