// Tags as one PDF: the barcodes as filled rectangles, the text in the embedded DejaVu Sans.
#pragma once

#include <string>

#include "tags/tag_book.h"
#include "tags/tag_font.h"

namespace palvenor::tags {

class CPdfTagWriter : public CTagWriter {
 public:
  CPdfTagWriter(std::string path, const std::string& fontPath);
  // Empty when the document and its font are ready.
  const std::string& OpenError() const { return m_document.Error(); }
  double TextWidth(std::string_view text, double size) override;
  void StartPage(const Sheet& sheet) override;
  void Draw(const Placement& placement) override;
  bool Finish(std::string& error) override;

 private:
  void Fill(const PlacedSymbol& symbol, bool stretchRows);
  double X(double mm) const { return mm * POINTS_PER_MM; }
  double Y(double mm) const { return (m_pageHeight - mm) * POINTS_PER_MM; }

  std::string m_path;
  CTagDocument m_document;
  HPDF_Page m_page = nullptr;
  double m_pageHeight = 0;
};

}  // namespace palvenor::tags
