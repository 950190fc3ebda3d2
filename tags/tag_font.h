// The tags' one typeface, DejaVu Sans, loaded by libharu from its TrueType file: it measures
// the text for the layout and is embedded whole in every PDF, so the Turkish letters print
// wherever the PDF is opened.
#pragma once

#include <hpdf.h>

#include <string>
#include <string_view>

namespace palvenor::tags {

// The typeface's file: DejaVuSans.ttf in `programFolder` (where the Windows program's installer
// puts it, and where a copy overrides the system's), else the package fonts-dejavu-core's file
// on Linux; empty when neither exists.
std::string FindTagFont(const std::string& programFolder = {});

// A libharu document with the font loaded, UTF-8 encoded. Errors are collected, not thrown.
class CTagDocument {
 public:
  explicit CTagDocument(const std::string& fontPath);
  ~CTagDocument();
  CTagDocument(const CTagDocument&) = delete;
  CTagDocument& operator=(const CTagDocument&) = delete;

  HPDF_Doc Doc() const { return m_doc; }
  HPDF_Font Font() const { return m_font; }
  // Empty while nothing has failed.
  const std::string& Error() const { return m_error; }
  double TextWidth(std::string_view text, double size) const;  // mm, size in mm

 private:
  static void OnError(HPDF_STATUS error, HPDF_STATUS detail, void* self);
  HPDF_Doc m_doc = nullptr;
  HPDF_Font m_font = nullptr;
  std::string m_error;
};

inline constexpr double POINTS_PER_MM = 72 / 25.4;

}  // namespace palvenor::tags
