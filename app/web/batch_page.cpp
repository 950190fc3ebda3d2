#include "app/web/batch_page.h"

#include <emscripten.h>

#include <string>
#include <string_view>

#include "cli/batch.h"
#include "cli/byte_stream.h"
#include "framework/dom/page_events.h"

// clang-format off
EM_JS(void, palvenor_batch_start, (int eventType), { PalvenorBatch.start(eventType); });
EM_JS(void, palvenor_batch_begin, (int index), { PalvenorBatch.begin(index); });
EM_ASYNC_JS(int, palvenor_batch_read, (int index, double offset, char* buffer, int size), {
  return await PalvenorBatch.read(index, offset, buffer, size);
});
EM_JS(void, palvenor_batch_write, (const char* bytes, int size), {
  PalvenorBatch.write(bytes, size);
});
EM_JS(void, palvenor_batch_end, (int index, int ok, double computed, double refused,
                                 const char* diagnostic, int diagnosticSize), {
  PalvenorBatch.end(index, ok !== 0, computed, refused, UTF8ToString(diagnostic, diagnosticSize));
});
// clang-format on

namespace palvenor::web {
namespace {

// The file's bytes, a slice per read: the reader asks for a buffer's worth at a time.
class PageFileSource : public cli::ByteSource {
 public:
  explicit PageFileSource(int index) : m_index(index) {}

  std::size_t Read(char* buffer, std::size_t size) override {
    if (m_failed) return 0;
    const int read = palvenor_batch_read(m_index, m_offset, buffer, static_cast<int>(size));
    if (read < 0) {
      m_failed = true;
      return 0;
    }
    m_offset += read;
    return static_cast<std::size_t>(read);
  }

  std::string Error() const override {
    return m_failed ? "The file could not be read (it may have changed or been removed)." : "";
  }

 private:
  int m_index;
  double m_offset = 0;  // files may be larger than 4 GiB
  bool m_failed = false;
};

// The result's bytes, handed to the page in blocks; the page keeps them as the download.
class PageResultSink : public cli::ByteSink {
 public:
  bool Write(std::string_view bytes) override {
    m_block.append(bytes);
    if (m_block.size() >= kBlockBytes) Flush();
    return true;
  }
  bool Flush() override {
    if (!m_block.empty()) palvenor_batch_write(m_block.data(), static_cast<int>(m_block.size()));
    m_block.clear();
    return true;
  }
  std::string Error() const override { return {}; }

 private:
  static constexpr std::size_t kBlockBytes = 1 << 20;
  std::string m_block;
};

void RunBatchFile(int index) {
  palvenor_batch_begin(index);
  PageFileSource input(index);
  PageResultSink output;
  std::string diagnostic;
  cli::BatchCounts counts;
  const cli::ExitStatus status = cli::RunBatch(input, output, diagnostic, &counts);
  output.Flush();
  const bool ok = status != cli::kUsageOrIoError;
  palvenor_batch_end(index, ok ? 1 : 0, static_cast<double>(counts.computed),
                     static_cast<double>(counts.refused), diagnostic.data(),
                     static_cast<int>(diagnostic.size()));
}

}  // namespace

void StartBatchPage() {
  palvenor_batch_start(dom::AddProgramEventType([](int, int index) { RunBatchFile(index); }));
}

}  // namespace palvenor::web
