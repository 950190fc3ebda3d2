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
#include "calc/fpu.h"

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
  const batch::DecimalChoice choice = decimal == 1   ? batch::DecimalChoice::COMMA
                                      : decimal == 2 ? batch::DecimalChoice::POINT
                                                     : batch::DecimalChoice::FROM_FILE;
  const batch::ExitStatus status =
      batch::RunBatch(input, output, diagnostic, &counts, STEEL_DENSITY, choice);
  output.Flush();
  const bool ok = status != batch::USAGE_OR_IO_ERROR;
  palvenor_engine_batch_end(ok ? 1 : 0, static_cast<double>(counts.computed),
                            static_cast<double>(counts.refused), diagnostic.data(),
                            static_cast<int>(diagnostic.size()));
}
