/*
 * Draws placed tags through libharu, turning millimetres measured from the top into points
 * measured from the bottom. StartPage must come before Draw, which paints on the page it opened. A
 * full document is saved and replaced between pages; Finish saves the last one and reports the
 * first failure.
 */
#include "tags/pdf_writer.h"

#include "tags/svg_writer.h"

namespace palvenor::tags {

CPdfTagWriter::CPdfTagWriter(std::string path, std::string fontPath, unsigned long long tagsPerFile)
    : m_path(std::move(path)),
      m_fontPath(std::move(fontPath)),
      m_tagsPerFile(tagsPerFile),
      m_document(std::make_unique<CTagDocument>(m_fontPath)) {}

double CPdfTagWriter::TextWidth(std::string_view text, double size) {
  return m_document->TextWidth(text, size);
}

bool CPdfTagWriter::Save() {
  // m_files lists only saved files, so the first save uses TAGS.pdf as given and the next, with
  // one file listed, TAGS-2.pdf.
  const std::string path = m_files.empty() ? m_path : NumberedPath(m_path, m_files.size() + 1);
  if (m_document->Error().empty()) HPDF_SaveToFile(m_document->Doc(), path.c_str());
  // Asked again because a failed save is reported through the document's error handler.
  if (!m_document->Error().empty()) {
    if (m_error.empty()) m_error = "cannot write " + path + ": " + m_document->Error();
    return false;
  }
  m_files.push_back(path);
  return true;
}

void CPdfTagWriter::StartPage(const Sheet& sheet) {
  // Checked only here, so one sheet's tags stay in one file. Save must run before the assignment,
  // which frees the old document with its pages.
  if (m_tagsInDocument >= m_tagsPerFile) {
    Save();
    m_document = std::make_unique<CTagDocument>(m_fontPath);
    m_tagsInDocument = 0;
  }
  m_page = HPDF_AddPage(m_document->Doc());
  m_pageHeight = sheet.height;
  HPDF_Page_SetWidth(m_page, static_cast<HPDF_REAL>(X(sheet.width)));
  HPDF_Page_SetHeight(m_page, static_cast<HPDF_REAL>(sheet.height * POINTS_PER_MM));
}

// Drawn in the symbol's own units, a module across and a row down (a Code 128's one row as
// high as its bars): whole numbers, the shortest text for libharu to hold until it saves.
void CPdfTagWriter::Fill(const PlacedSymbol& placed, bool stretchRows) {
  const double across = placed.module * POINTS_PER_MM;
  const double down = (stretchRows ? placed.bars.height : placed.module) * POINTS_PER_MM;
  HPDF_Page_GSave(m_page);
  // The negative row scale turns rows counted downwards into PDF's upward y, from the bars' top
  // left corner. A module of 0.5 mm becomes about 1.417 points.
  HPDF_Page_Concat(m_page, static_cast<HPDF_REAL>(across), 0, 0, static_cast<HPDF_REAL>(-down),
                   static_cast<HPDF_REAL>(X(placed.bars.x)),
                   static_cast<HPDF_REAL>(Y(placed.bars.y)));
  for (const ModuleRect& rect : placed.symbol->rects) {
    HPDF_Page_Rectangle(m_page, static_cast<HPDF_REAL>(rect.x), static_cast<HPDF_REAL>(rect.y),
                        static_cast<HPDF_REAL>(rect.width), static_cast<HPDF_REAL>(rect.height));
  }
  HPDF_Page_Fill(m_page);
  HPDF_Page_GRestore(m_page);
}

void CPdfTagWriter::Draw(const Placement& placement) {
  // Counted even when nothing can be drawn, so that Finish still calls Save, which passes on the
  // document's error.
  ++m_tagsInDocument;
  if (m_page == nullptr || !m_document->Error().empty()) return;
  HPDF_Page_SetRGBFill(m_page, 0, 0, 0);
  Fill(placement.code128, true);
  Fill(placement.qr, false);
  for (const PlacedText& text : placement.texts) {
    HPDF_Page_BeginText(m_page);
    HPDF_Page_SetFontAndSize(m_page, m_document->Font(),
                             static_cast<HPDF_REAL>(text.size * POINTS_PER_MM));
    HPDF_Page_TextOut(m_page, static_cast<HPDF_REAL>(X(text.box.x)),
                      static_cast<HPDF_REAL>(Y(text.baseline)), text.text.c_str());
    HPDF_Page_EndText(m_page);
  }
}

bool CPdfTagWriter::Finish(std::string& error) {
  if (m_tagsInDocument > 0) Save();
  error = m_error;
  return m_error.empty();
}

}  // namespace palvenor::tags
