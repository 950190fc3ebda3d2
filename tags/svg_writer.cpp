/*
 * Writes each drawn tag to its own numbered file and stops at the first failure, which Finish
 * reports; the libharu document here only measures text.
 */
#include "tags/svg_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace palvenor::tags {

CSvgTagWriter::CSvgTagWriter(std::string path, const std::string& fontPath)
    : m_path(std::move(path)), m_metrics(fontPath) {}

double CSvgTagWriter::TextWidth(std::string_view text, double size) {
  return m_metrics.TextWidth(text, size);
}

void CSvgTagWriter::Draw(const Placement& placement) {
  if (!m_error.empty()) return;
  const std::string svg = TagSvg(placement);
  // Listed before the file is opened, so the list's length gives each tag its number, from 1.
  const std::string& path = m_files.emplace_back(NumberedPath(m_path, m_files.size() + 1));
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    m_error = "cannot write " + path + ": " + std::strerror(errno);
    return;
  }
  const bool written = std::fwrite(svg.data(), 1, svg.size(), file) == svg.size();
  // fclose comes first in the test so that the file is closed even after a short write; it can
  // fail too, when buffered data is flushed.
  if (std::fclose(file) != 0 || !written) m_error = "cannot write " + path;
}

bool CSvgTagWriter::Finish(std::string& error) {
  error = m_error;
  return m_error.empty();
}

}  // namespace palvenor::tags
