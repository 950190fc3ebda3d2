/*
 * Writes coil tags as PDF or SVG files, from a coil list, a computed plan table or a slit book.
 * The three entries differ only in the callback they give WriteTags, which finds the font, opens a
 * writer on a pending name, lets the callback fill a CTagBook, finishes the writer and has
 * CPendingTags rename the files into place. RefuseTableTags and RefuseBookTags check the options
 * beforehand, and TagTable and TagSlitBook count on that, since they read the same options again
 * without looking at the error. Any early return leaves the removal of unfinished files to
 * CPendingTags.
 */
#include "cli/tags_command.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "batch/batch.h"
#include "cli/list_input.h"
#include "cli/messages.h"
#include "cli/output.h"
#include "cli/platform.h"
#include "numtext/ascii_case.h"
#include "tags/coil_tags.h"
#include "tags/pdf_writer.h"
#include "tags/svg_writer.h"

namespace palvenor::cli {
namespace {

using batch::USAGE_OR_IO_ERROR;

struct TagTarget {
  std::string path;
  tags::LabelKind label = tags::LabelKind::LABEL_100X150;
  bool svg = false;
};

// The tags' file and label; an error text when they are not usable.
std::string ReadTagTarget(const CommandLine& line, OptionId pathOption, TagTarget& target) {
  // The option's name is passed in because the target comes from --output in one command and from
  // --tags in the others, and the message must name the one the user typed.
  const std::string name(OptionName(pathOption));
  target.path = line.Value(pathOption);
  target.svg = EndsWithIgnoringCase(target.path, ".svg");
  if (!target.svg && !EndsWithIgnoringCase(target.path, ".pdf")) {
    return name + ": expected a file name ending in .pdf or .svg, not '" + target.path + "'";
  }
  if (line.Has(OptionId::LABEL)) {
    const auto label = tags::FindLabelKind(line.Value(OptionId::LABEL));
    if (!label) {
      return "--label: expected 100x150, 4x6 or a4, not '" + line.Value(OptionId::LABEL) + "'";
    }
    target.label = *label;
  }
  return {};
}

// The tags are written under a name of their own beside the target (TAGS.1a2b3c4d~.pdf, then
// its numbered files) and renamed into place only when every file was written, so that a
// failed run leaves the tags of an earlier one as they were.
class CPendingTags {
 public:
  // For "out/TAGS.pdf" the stem is "out/TAGS", and the random suffix goes between it and ".pdf",
  // so the pending name keeps its extension. Creating the file and closing it at once reserves the
  // name; the writer is later given only the path.
  explicit CPendingTags(const TagTarget& target) : m_target(target) {
    const std::filesystem::path place(target.path);
    const std::string stem = (place.parent_path() / place.stem()).string();
    std::random_device random;
    for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
      char suffix[16];
      std::snprintf(suffix, sizeof suffix, ".%08x~", static_cast<unsigned>(random()));
      const std::string path = stem + suffix + place.extension().string();
      const OpenedFile opened = CreateNewFile(path);
      if (opened.file != nullptr) {
        std::fclose(opened.file);
        m_path = path;
        // Remembered so that Named can take it out of messages again.
        m_suffix = suffix;
      } else if (errno != EEXIST) {
        m_error = "cannot write " + target.path + ": " + opened.error;
        break;
      }
    }
    // Reached without an error when all 100 names were taken; an empty m_path must come with a
    // message, because WriteTags reports Error() on seeing one.
    if (m_path.empty() && m_error.empty()) m_error = "cannot write " + target.path;
  }
  ~CPendingTags() {
    // Files before m_kept have been renamed away, so only the later ones are removed. m_path is
    // removed separately, for the case where no writer was tracked or its files do not include the
    // reserved name; removing a name that is already gone merely fails.
    if (m_files != nullptr) {
      for (std::size_t i = m_kept; i < m_files->size(); ++i) std::remove((*m_files)[i].c_str());
    }
    if (!m_path.empty()) std::remove(m_path.c_str());
  }
  CPendingTags(const CPendingTags&) = delete;
  CPendingTags& operator=(const CPendingTags&) = delete;

  const std::string& Path() const { return m_path; }
  const std::string& Error() const { return m_error; }
  // A writer's message with the files' own names in it.
  std::string Named(std::string text) const {
    // Turns "TAGS.1a2b3c4d~-2.pdf" into "TAGS-2.pdf", wherever the suffix occurs. The check for an
    // empty suffix is needed because find would match it at 0 every time and the loop would not
    // end.
    for (std::size_t at; !m_suffix.empty() && (at = text.find(m_suffix)) != std::string::npos;) {
      text.erase(at, m_suffix.size());
    }
    return text;
  }
  // The writer's files, in order: removed unless kept.
  void Track(const std::vector<std::string>& files) { m_files = &files; }
  // Puts each file in its place (TAGS.pdf, TAGS-2.pdf...; TAGS-1.svg...); why not, or empty.
  // Those put in place before a failure stay: the earlier tags are gone by then either way.
  std::string Keep() {
    const std::vector<std::string>& files = *m_files;
    // All files are checked before the first is renamed, so an empty one stops the run while the
    // earlier tags are still whole.
    for (const std::string& file : files) {
      if (!HoldsBytes(file)) return "cannot write " + Named(file) + ": the tags did not reach it";
    }
    for (; m_kept < files.size(); ++m_kept) {
      // The first PDF takes the target's own name and the second, at m_kept 1, gets number 2; SVG
      // files are numbered from 1 even when there is just one.
      const std::string place = m_kept == 0 && !m_target.svg
                                    ? m_target.path
                                    : tags::NumberedPath(m_target.path, m_kept + 1);
      const std::string error = ReplaceFile(files[m_kept], place);
      if (!error.empty()) return "cannot write " + place + ": " + error;
    }
    return {};
  }

 private:
  // A reference, so the target must outlive this object.
  const TagTarget& m_target;
  std::string m_path;
  std::string m_suffix;
  std::string m_error;
  // Points at the writer's own list, so files it adds after Track are seen too.
  const std::vector<std::string>* m_files = nullptr;
  // Advances only after a successful rename; the destructor starts from it.
  std::size_t m_kept = 0;  // of m_files, put in place
};

// Makes the tags with `tag` (which returns the status of the coils) and writes the file.
template <class TagCoils>
int WriteTags(const TagTarget& target, const TagCoils& tag) {
  // Looked up before anything is created, so a missing font leaves no file to tidy.
  const std::string font = tags::FindTagFont(ProgramFolder());
  if (font.empty()) {
    return Fail(
        "cannot find the font DejaVuSans.ttf (beside the program, or the package "
        "fonts-dejavu-core)");
  }
  std::unique_ptr<tags::CTagWriter> writer;  // outlives `pending`, which tracks its files
  CPendingTags pending(target);
  if (pending.Path().empty()) return Fail(pending.Error());
  // Borrowed from `writer`, which owns the object; kept because the closing message needs Files()
  // after the type is hidden behind CTagWriter. It stays null for SVG.
  const tags::CPdfTagWriter* pdfWriter = nullptr;
  std::string openError;
  if (target.svg) {
    auto svg = std::make_unique<tags::CSvgTagWriter>(pending.Path(), font);
    openError = svg->OpenError();
    // Tracked before the open error is looked at, so that a failed opening is cleaned up as well.
    pending.Track(svg->Files());
    writer = std::move(svg);
  } else {
    auto pdf = std::make_unique<tags::CPdfTagWriter>(pending.Path(), font);
    openError = pdf->OpenError();
    pdfWriter = pdf.get();
    pending.Track(pdf->Files());
    writer = std::move(pdf);
  }
  if (!openError.empty()) return Fail(pending.Named(openError));
  tags::CTagBook book(target.label, *writer);
  std::string diagnostic;
  const int status = tag(book, diagnostic);
  if (status == USAGE_OR_IO_ERROR) return Fail(diagnostic);
  // Not a failure in itself: the coils' own status is returned, and since Keep is not called an
  // existing file stays as it was.
  if (book.Made() == 0) {
    Report("no coil was tagged; " + target.path + " not written");
    return status;
  }
  std::string error;
  // Must come before Keep, which renames whatever the files hold at that moment.
  if (!writer->Finish(error)) return Fail(pending.Named(error));
  error = pending.Keep();
  if (!error.empty()) return Fail(error);
  // Only a PDF split over several files is announced, as the user named just one; with three files
  // the message runs from the target's name to its number 3.
  if (pdfWriter != nullptr && pdfWriter->Files().size() > 1) {
    Report(std::to_string(book.Made()) + " tags, at most " + std::to_string(tags::TAGS_PER_PDF) +
           " a file: written as " + target.path + " to " +
           tags::NumberedPath(target.path, pdfWriter->Files().size()));
  }
  return status;
}

// Sets `error` only for a bad value and otherwise leaves it alone, so an earlier error survives
// the call. A bad value still returns POINT, which the caller must not use.
batch::DecimalChoice DecimalOption(const CommandLine& line, std::string& error) {
  if (!line.Has(OptionId::DECIMAL)) return batch::DecimalChoice::FROM_FILE;
  const std::string& value = line.Value(OptionId::DECIMAL);
  if (value != "comma" && value != "point") {
    error = "--decimal: expected comma or point, not '" + value + "'";
  }
  return value == "comma" ? batch::DecimalChoice::COMMA : batch::DecimalChoice::POINT;
}

// The list's operand, at most one; a usage error's text, or empty.
std::string OperandsError(const std::vector<std::string>& operands) {
  // A lone "-" passes as an operand. Options in the wrong place are reported before surplus
  // operands, and of the latter the second is the one named.
  for (const std::string& operand : operands) {
    if (operand != "-" && LooksLikeOption(operand)) return OperandError(operand);
  }
  return operands.size() > 1 ? OperandError(operands[1]) : std::string();
}

}  // namespace

int RunTagsCommand(const CommandLine& line, double density) {
  if (!line.Has(OptionId::OUTPUT)) return UsageError("tags: missing --output");
  std::string error = OperandsError(line.operands);
  if (!error.empty()) return UsageError(error);
  TagTarget target;
  error = ReadTagTarget(line, OptionId::OUTPUT, target);
  tags::ListTagOptions options;
  options.density = density;
  options.decimal = DecimalOption(line, error);
  options.date = tags::TodayText();
  ListInput input;
  // The input is read only if the options were good, so a mistyped option is reported without
  // touching the list.
  if (error.empty()) error = ReadListInput(line, input);
  if (!error.empty()) return UsageError(error);
  // Both callbacks hold references to locals of this function; they are valid only until ReadList
  // returns. WriteTags runs inside them, so no tag file is created until the list has been opened
  // as one kind or the other.
  const auto csv = [&](batch::CByteSource& list) {
    return WriteTags(target, [&](tags::CTagBook& book, std::string& diagnostic) -> int {
      return tags::TagCoilList(list, options, book, Report, diagnostic);
    });
  };
  const auto workbook = [&](batch::CRecordSource& sheet) {
    return WriteTags(target, [&](tags::CTagBook& book, std::string& diagnostic) -> int {
      return tags::TagSheetRows(sheet, options, book, Report, diagnostic);
    });
  };
  return ReadList(input, {csv, workbook});
}

// Returns an exit status to stop with, or nothing when the run may go on, whether or not tags were
// asked for.
std::optional<int> RefuseTableTags(const CommandLine& line) {
  if (!line.Has(OptionId::TAGS_FILE)) {
    if (line.Has(OptionId::COIL) || line.Has(OptionId::LABEL))
      return UsageError("--coil and --label go with --tags");
    return std::nullopt;
  }
  if (!line.Has(OptionId::COIL)) return UsageError("--tags needs --coil, the master coil's number");
  if (line.Has(OptionId::UNITS)) {
    // Units that do not parse are refused with the same message as other units; spelling out mm, m
    // and kg is accepted.
    const auto units = ParseUnits(line.Value(OptionId::UNITS));
    if (!units || units->size != SizeUnit::MILLIMETRE || units->length != LengthUnit::METRE ||
        units->weight != WeightUnit::KILOGRAM) {
      return UsageError("--tags: tags give sizes in mm, m and kg; leave out --units");
    }
  }
  TagTarget target;
  const std::string error = ReadTagTarget(line, OptionId::TAGS_FILE, target);
  if (error.empty()) return std::nullopt;
  return UsageError(error);
}

int TagTable(const CommandLine& line, const PlanTexts& texts, const batch::ResultTable& table,
             double density, int status) {
  // A refused table has no rows to tag, so its own status is passed through.
  if (!line.Has(OptionId::TAGS_FILE) || table.refusal) return status;
  TagTarget target;
  ReadTagTarget(line, OptionId::TAGS_FILE, target);
  const int tagStatus = WriteTags(target, [&](tags::CTagBook& book, std::string&) -> int {
    return tags::TagPlan(texts, table, line.Value(OptionId::COIL), density, tags::TodayText(), book,
                         Report);
  });
  // The higher status wins: a table at 0 whose tags fail with 2 ends in 2, and a good set of tags
  // does not hide a table's own error.
  return std::max(status, tagStatus);
}

// Unlike RefuseTableTags, looks at neither --coil nor --units.
std::optional<int> RefuseBookTags(const CommandLine& line) {
  if (!line.Has(OptionId::TAGS_FILE)) {
    if (line.Has(OptionId::LABEL)) return UsageError("--label goes with --tags");
    return std::nullopt;
  }
  TagTarget target;
  const std::string error = ReadTagTarget(line, OptionId::TAGS_FILE, target);
  if (error.empty()) return std::nullopt;
  return UsageError(error);
}

int TagSlitBook(const CommandLine& line, const SlitBookAnswer& answer,
                const batch::ResultTable& table, int status) {
  // A refused answer makes no tags; otherwise this goes as in TagTable, with the coils taken from
  // the answer instead of --coil.
  if (!line.Has(OptionId::TAGS_FILE) || answer.refusal) return status;
  TagTarget target;
  ReadTagTarget(line, OptionId::TAGS_FILE, target);
  const int tagStatus = WriteTags(target, [&](tags::CTagBook& book, std::string&) -> int {
    return tags::TagSlitBookPlan(answer, table, tags::TodayText(), book, Report);
  });
  return std::max(status, tagStatus);
}

}  // namespace palvenor::cli
