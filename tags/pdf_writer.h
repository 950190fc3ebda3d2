// Tags as PDF: the barcodes as filled rectangles, the text in the embedded DejaVu Sans.
// libharu holds a whole document in memory until it saves it (about 14 KB a label page, 8 KB a
// tag on A4 sheets), so a long run is written in files of at most `tagsPerFile` tags:
// TAGS.pdf, then TAGS-2.pdf, TAGS-3.pdf...
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tags/tag_book.h"
#include "tags/tag_font.h"

namespace palvenor::tags {

inline constexpr unsigned long long TAGS_PER_PDF = 2000;

class CPdfTagWriter : public CTagWriter {
 public:
  CPdfTagWriter(std::string path, std::string fontPath,
                unsigned long long tagsPerFile = TAGS_PER_PDF);
  // Empty when the document and its font are ready.
  const std::string& OpenError() const { return m_document->Error(); }
  double TextWidth(std::string_view text, double size) override;
  void StartPage(const Sheet& sheet) override;
  void Draw(const Placement& placement) override;
  bool Finish(std::string& error) override;
  // The files written so far, the first being the path given.
  const std::vector<std::string>& Files() const { return m_files; }

 private:
  bool Save();
  void Fill(const PlacedSymbol& symbol, bool stretchRows);
  double X(double mm) const { return mm * POINTS_PER_MM; }
  double Y(double mm) const { return (m_pageHeight - mm) * POINTS_PER_MM; }

  std::string m_path, m_fontPath;
  unsigned long long m_tagsPerFile;
  std::unique_ptr<CTagDocument> m_document;
  unsigned long long m_tagsInDocument = 0;
  std::vector<std::string> m_files;
  std::string m_error;
  HPDF_Page m_page = nullptr;
  double m_pageHeight = 0;
};

}  // namespace palvenor::tags
