// A file the engine wrote into the module's own file system (libxlsxwriter writes to a path),
// taken back as bytes for the page and removed, so memory holds one copy at the end.
#pragma once

#include <cstdio>
#include <string>

namespace palvenor::web {

// The temporary places the engine's jobs write their workbooks to.
inline constexpr const char* BATCH_WORKBOOK_PATH = "/tmp/palvenor-batch.xlsx";
inline constexpr const char* PLAN_WORKBOOK_PATH = "/tmp/palvenor-plan.xlsx";

// The file's bytes; false where it cannot be read. The file is removed either way.
inline bool TakeFile(const char* path, std::string& bytes) {
  bytes.clear();
  std::FILE* file = std::fopen(path, "rb");
  bool good = file != nullptr;
  char buffer[1 << 16];
  for (std::size_t read; good && (read = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
    bytes.append(buffer, read);
  }
  if (file != nullptr) {
    good = good && std::ferror(file) == 0;
    std::fclose(file);
  }
  std::remove(path);
  return good;
}

}  // namespace palvenor::web
