#include "tags/pdf_writer.h"

namespace palvenor::tags {

CPdfTagWriter::CPdfTagWriter(std::string path, const std::string& fontPath)
    : m_path(std::move(path)), m_document(fontPath) {}

double CPdfTagWriter::TextWidth(std::string_view text, double size) {
  return m_document.TextWidth(text, size);
}

void CPdfTagWriter::StartPage(const Sheet& sheet) {
  m_page = HPDF_AddPage(m_document.Doc());
  m_pageHeight = sheet.height;
  HPDF_Page_SetWidth(m_page, static_cast<HPDF_REAL>(X(sheet.width)));
  HPDF_Page_SetHeight(m_page, static_cast<HPDF_REAL>(sheet.height * POINTS_PER_MM));
}

// A Code 128's bars are one module high in the symbol: stretched to the placed height.
void CPdfTagWriter::Fill(const PlacedSymbol& placed, bool stretchRows) {
  const double m = placed.module;
  const double rowHeight = stretchRows ? placed.bars.height : m;
  for (const ModuleRect& rect : placed.symbol->rects) {
    const double top = placed.bars.y + rect.y * rowHeight;
    const double height = rect.height * rowHeight;
    HPDF_Page_Rectangle(m_page, static_cast<HPDF_REAL>(X(placed.bars.x + rect.x * m)),
                        static_cast<HPDF_REAL>(Y(top + height)),
                        static_cast<HPDF_REAL>(rect.width * m * POINTS_PER_MM),
                        static_cast<HPDF_REAL>(height * POINTS_PER_MM));
  }
  HPDF_Page_Fill(m_page);
}

void CPdfTagWriter::Draw(const Placement& placement) {
  if (m_page == nullptr || !m_document.Error().empty()) return;
  HPDF_Page_SetRGBFill(m_page, 0, 0, 0);
  Fill(placement.code128, true);
  Fill(placement.qr, false);
  for (const PlacedText& text : placement.texts) {
    HPDF_Page_BeginText(m_page);
    HPDF_Page_SetFontAndSize(m_page, m_document.Font(),
                             static_cast<HPDF_REAL>(text.size * POINTS_PER_MM));
    HPDF_Page_TextOut(m_page, static_cast<HPDF_REAL>(X(text.box.x)),
                      static_cast<HPDF_REAL>(Y(text.baseline)), text.text.c_str());
    HPDF_Page_EndText(m_page);
  }
}

bool CPdfTagWriter::Finish(std::string& error) {
  if (m_document.Error().empty()) HPDF_SaveToFile(m_document.Doc(), m_path.c_str());
  if (!m_document.Error().empty()) {
    error = "cannot write " + m_path + ": " + m_document.Error();
    return false;
  }
  return true;
}

}  // namespace palvenor::tags
