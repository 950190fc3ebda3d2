// Tags as SVG, one file per tag: TAGS.svg gives TAGS-1.svg, TAGS-2.svg... Sizes in mm; the
// text names DejaVu Sans, measured with the same font as the PDF.
#pragma once

#include <string>
#include <vector>

#include "tags/svg_text.h"
#include "tags/tag_book.h"
#include "tags/tag_font.h"

namespace palvenor::tags {

class CSvgTagWriter : public CTagWriter {
 public:
  CSvgTagWriter(std::string path, const std::string& fontPath);
  const std::string& OpenError() const { return m_metrics.Error(); }
  double TextWidth(std::string_view text, double size) override;
  void StartPage(const Sheet&) override {}
  void Draw(const Placement& placement) override;
  bool Finish(std::string& error) override;
  // The files begun, in order, each with its number.
  const std::vector<std::string>& Files() const { return m_files; }

 private:
  std::string m_path;
  CTagDocument m_metrics;
  std::vector<std::string> m_files;
  std::string m_error;
};

}  // namespace palvenor::tags
