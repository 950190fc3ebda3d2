// The page's engine: a WebAssembly module of its own that runs in a Web Worker beside the
// window (script/engine_worker.js takes the page's jobs and calls the entry points here), so a
// long job never holds up the window. A job waits for its file's next piece inside its reads
// (Asyncify); the page ends a job early by ending the worker.
#include <emscripten.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "batch/batch.h"
#include "batch/byte_stream.h"
#include "batch/xlsx_reader.h"
#include "batch/xlsx_writer.h"
#include "calc/fpu.h"
#include "page/engine_file.h"
#include "page/engine_tags.h"

// clang-format off
EM_ASYNC_JS(int, palvenor_engine_read, (char* buffer, int size, double computed, double refused), {
  return await PalvenorEngineWorker.batch.read(buffer, size, computed, refused);
});
EM_JS(void, palvenor_engine_write, (const char* bytes, int size), {
  PalvenorEngineWorker.batch.write(bytes, size);
});
EM_JS(void, palvenor_engine_batch_end, (int ok, double computed, double refused,
                                        const char* diagnostic, int diagnosticSize), {
  PalvenorEngineWorker.batch.end(ok !== 0, computed, refused,
                                 UTF8ToString(diagnostic, diagnosticSize));
});
// The bytes the worker's script holds for the job: a file's first bytes, or a whole workbook.
EM_JS(int, palvenor_engine_held_size, (), {
  return PalvenorEngineWorker.batch.held.length;
});
EM_JS(void, palvenor_engine_held_copy, (char* buffer), {
  HEAPU8.set(PalvenorEngineWorker.batch.held, buffer);
});
EM_JS(void, palvenor_engine_tags_label, (char* buffer, int size), {
  stringToUTF8(PalvenorEngineWorker.batch.label, buffer, size);
});
EM_JS(void, palvenor_engine_tags_answer, (const char* json, int size), {
  PalvenorEngineWorker.batch.tagsEnd(UTF8ToString(json, size));
});
// clang-format on

namespace palvenor::web {
namespace {

// The job's file, as the worker's stream hands it over. Each read also hands over the counts
// so far, which the worker passes on to the page with its progress.
class CWorkerFileSource : public batch::CByteSource {
 public:
  explicit CWorkerFileSource(const batch::BatchCounts& counts) : m_counts(counts) {}

  std::size_t Read(char* buffer, std::size_t size) override {
    if (m_failed) return 0;
    const int read =
        palvenor_engine_read(buffer, static_cast<int>(size), static_cast<double>(m_counts.computed),
                             static_cast<double>(m_counts.refused));
    if (read < 0) {
      m_failed = true;
      return 0;
    }
    return static_cast<std::size_t>(read);
  }

  std::string Error() const override {
    return m_failed ? "The file could not be read (it may have changed or been removed)." : "";
  }

 private:
  const batch::BatchCounts& m_counts;
  bool m_failed = false;
};

// The result's bytes, handed to the worker's script in blocks, which passes each on to the
// page as a part of the result.
class CWorkerResultSink : public batch::CByteSink {
 public:
  bool Write(std::string_view bytes) override {
    m_block.append(bytes);
    if (m_block.size() >= BLOCK_BYTES) Flush();
    return true;
  }
  bool Flush() override {
    if (!m_block.empty()) palvenor_engine_write(m_block.data(), static_cast<int>(m_block.size()));
    m_block.clear();
    return true;
  }
  std::string Error() const override { return {}; }

 private:
  static constexpr std::size_t BLOCK_BYTES = std::size_t{1} << 20;
  std::string m_block;
};

void EndBatch(batch::ExitStatus status, const batch::BatchCounts& counts,
              const std::string& diagnostic) {
  const bool ok = status != batch::USAGE_OR_IO_ERROR;
  palvenor_engine_batch_end(ok ? 1 : 0, static_cast<double>(counts.computed),
                            static_cast<double>(counts.refused), diagnostic.data(),
                            static_cast<int>(diagnostic.size()));
}

// The sheet a workbook of results names, as palvenor-calc names a list's.
constexpr std::string_view LIST_SHEET = "Coils";

// The batch card's decimal sign: 0 as the file shows, 1 comma, 2 point (--decimal).
batch::DecimalChoice DecimalOf(int decimal) {
  return decimal == 1   ? batch::DecimalChoice::COMMA
         : decimal == 2 ? batch::DecimalChoice::POINT
                        : batch::DecimalChoice::FROM_FILE;
}

std::string HeldBytes() {
  std::string bytes(static_cast<std::size_t>(palvenor_engine_held_size()), '\0');
  palvenor_engine_held_copy(bytes.data());
  return bytes;
}

}  // namespace
}  // namespace palvenor::web

// The batch job: the file the worker's script holds, through palvenor-calc's RunBatch.
// decimal: 0 as the file shows, 1 comma, 2 point (the batch card's choice, --decimal).
extern "C" EMSCRIPTEN_KEEPALIVE void palvenor_engine_batch(int decimal) {
  using namespace palvenor;
  InitFloatingPoint();
  batch::BatchCounts counts;
  web::CWorkerFileSource input(counts);
  web::CWorkerResultSink output;
  std::string diagnostic;
  const batch::ExitStatus status =
      batch::RunBatch(input, output, diagnostic, &counts, STEEL_DENSITY, web::DecimalOf(decimal));
  output.Flush();
  web::EndBatch(status, counts, diagnostic);
}

// What the held first bytes of a file (and its name) make of it, as palvenor-calc reads a
// list: 1 a workbook (a zip or a Compound File, whatever its name), 2 a file named .xlsx that is
// neither, 0 a CSV text.
extern "C" EMSCRIPTEN_KEEPALIVE int palvenor_engine_list_kind(int namedXlsx) {
  using namespace palvenor;
  if (batch::SniffFileKind(web::HeldBytes()) != batch::FileKind::OTHER) return 1;
  return namedXlsx != 0 ? 2 : 0;
}

// The batch job on the held workbook: its first sheet through the batch calculator as
// palvenor-calc reads it, the result a workbook handed over as the CSV's parts are. A
// workbook's numbers are numbers: no decimal sign is asked.
extern "C" EMSCRIPTEN_KEEPALIVE void palvenor_engine_batch_workbook() {
  using namespace palvenor;
  InitFloatingPoint();
  batch::BatchCounts counts;
  std::string diagnostic;
  batch::ExitStatus status;
  {
    const std::string bytes = web::HeldBytes();
    batch::CMemoryBytes input(bytes);
    batch::CXlsxReader sheet(input, {});
    batch::CXlsxWriter output(web::BATCH_WORKBOOK_PATH, web::LIST_SHEET);
    status = batch::RunBatchRows(sheet, ',', output, diagnostic, &counts, STEEL_DENSITY);
  }
  std::string result;
  const bool read = web::TakeFile(web::BATCH_WORKBOOK_PATH, result);
  if (status != batch::USAGE_OR_IO_ERROR && !read) {
    status = batch::USAGE_OR_IO_ERROR;
    diagnostic = "cannot read back the workbook written";
  }
  if (status != batch::USAGE_OR_IO_ERROR) {
    web::CWorkerResultSink output;
    output.Write(result);
    output.Flush();
  }
  web::EndBatch(status, counts, diagnostic);
}

namespace palvenor::web {
namespace {

// The tag job's label as the card chose it.
tags::LabelKind JobLabel() {
  char name[16] = {};
  palvenor_engine_tags_label(name, sizeof name);
  return LabelOf(name);
}

void EndTags(const TagJob& job, tags::LabelKind label, batch::ExitStatus status,
             const std::string& diagnostic) {
  const std::string json = TagAnswer(job, label, status, diagnostic);
  palvenor_engine_tags_answer(json.data(), static_cast<int>(json.size()));
}

// A list's tags on the card's label, dated today, made by `tag`; then the answer.
template <class TagList>
void RunListTags(batch::DecimalChoice decimal, const TagList& tag) {
  InitFloatingPoint();
  const tags::LabelKind label = JobLabel();
  TagJob job;
  tags::CTagBook book(label, job.writer);
  tags::ListTagOptions options;
  options.decimal = decimal;
  options.date = tags::TodayText();
  std::string diagnostic;
  const batch::ExitStatus status = tag(book, options, job.Report(), diagnostic);
  EndTags(job, label, status, diagnostic);
}

}  // namespace
}  // namespace palvenor::web

// The tags of the list a batch calculated: the same file again, through palvenor-calc's tags
// command (its rows computed as the batch computed them, each computed row a tag). decimal as
// the batch's.
extern "C" EMSCRIPTEN_KEEPALIVE void palvenor_engine_tags_list(int decimal) {
  using namespace palvenor;
  web::RunListTags(web::DecimalOf(decimal),
                   [](tags::CTagBook& book, const tags::ListTagOptions& options,
                      const tags::TagReport& report, std::string& diagnostic) {
                     batch::BatchCounts counts;
                     web::CWorkerFileSource input(counts);
                     return tags::TagCoilList(input, options, book, report, diagnostic);
                   });
}

// The same for a workbook the worker's script holds, its first sheet as palvenor-calc reads it.
extern "C" EMSCRIPTEN_KEEPALIVE void palvenor_engine_tags_workbook() {
  using namespace palvenor;
  web::RunListTags(batch::DecimalChoice::FROM_FILE,
                   [](tags::CTagBook& book, const tags::ListTagOptions& options,
                      const tags::TagReport& report, std::string& diagnostic) {
                     const std::string bytes = web::HeldBytes();
                     batch::CMemoryBytes input(bytes);
                     batch::CXlsxReader sheet(input, {});
                     return tags::TagSheetRows(sheet, options, book, report, diagnostic);
                   });
}
