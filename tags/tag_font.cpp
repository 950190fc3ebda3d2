/*
 * Finds the font's file and keeps a libharu document with that font, used both to measure text and
 * to write it. libharu reports failures to OnError, which stores the first one in the object for
 * Error() to show.
 */
#include "tags/tag_font.h"

#include <cstdio>
#include <vector>

namespace palvenor::tags {

std::string FindTagFont(const std::string& programFolder) {
  std::vector<std::string> candidates;
  if (!programFolder.empty()) candidates.push_back(programFolder + "/DejaVuSans.ttf");
  candidates.push_back("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  for (const std::string& path : candidates) {
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
      std::fclose(file);
      return path;
    }
  }
  return {};
}

CTagDocument::CTagDocument(const std::string& fontPath) {
  // libharu keeps this pointer and hands it to OnError, so the object must stay at its address.
  m_doc = HPDF_New(&CTagDocument::OnError, this);
  if (m_doc == nullptr) {
    m_error = "cannot start a PDF document";
    return;
  }
  // Must come before HPDF_GetFont, which finds the "UTF-8" encoding only once it is enabled.
  HPDF_UseUTFEncodings(m_doc);
  HPDF_SetCompressionMode(m_doc, HPDF_COMP_ALL);
  const char* name = HPDF_LoadTTFontFromFile(m_doc, fontPath.c_str(), HPDF_TRUE);
  if (name != nullptr) m_font = HPDF_GetFont(m_doc, name, "UTF-8");
  if (m_font == nullptr && m_error.empty()) m_error = "cannot load the font " + fontPath;
  if (m_font == nullptr) m_error = "cannot load the font " + fontPath + " (" + m_error + ")";
}

CTagDocument::~CTagDocument() {
  // The font and pages belong to the document, so their handles end here too.
  if (m_doc != nullptr) HPDF_Free(m_doc);
}

void CTagDocument::OnError(HPDF_STATUS error, HPDF_STATUS detail, void* self) {
  auto* document = static_cast<CTagDocument*>(self);
  if (!document->m_error.empty()) return;
  char text[64];
  std::snprintf(text, sizeof text, "libharu error 0x%04X, detail %u", static_cast<unsigned>(error),
                static_cast<unsigned>(detail));
  document->m_error = text;
}

double CTagDocument::TextWidth(std::string_view text, double size) const {
  if (m_font == nullptr || text.empty()) return 0;
  const HPDF_TextWidth width = HPDF_Font_TextWidth(
      m_font, reinterpret_cast<const HPDF_BYTE*>(text.data()), static_cast<HPDF_UINT>(text.size()));
  // libharu gives thousandths of the font size: 600 at 3 mm is 600 / 1000 * 3 = 1.8 mm.
  return width.width / 1000.0 * size;
}

}  // namespace palvenor::tags
