/*
 * Writes one placed tag as an SVG string and builds numbered file names. TagSvg measures
 * everything from the tag's corner, so a tag from anywhere on a sheet starts at 0, 0. Both
 * barcodes pass through AppendSymbol, and the lengths are written by Number.
 */
#include "tags/svg_text.h"

#include <cstdio>

namespace palvenor::tags {
namespace {

std::string Number(double value) {
  char text[32];
  // Four decimals are always printed, so the trimming of zeros stops at the point: 12.5000 gives
  // 12.5, and 100.0000 gives 100, not 1.
  std::snprintf(text, sizeof text, "%.4f", value);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

std::string XmlText(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

// The symbol's rectangles as one path, relative to the tag's corner.
void AppendSymbol(std::string& svg, const PlacedSymbol& placed, bool stretchRows, const Box& tag) {
  const double m = placed.module;
  const double rowHeight = stretchRows ? placed.bars.height : m;
  svg += "<path d=\"";
  for (const ModuleRect& rect : placed.symbol->rects) {
    // With the bars at 12, the tag at 10, a module of 0.5 and rect.x 4, the outline starts at 12 -
    // 10 + 4 * 0.5 = 4.
    svg += "M" + Number(placed.bars.x - tag.x + rect.x * m) + " " +
           Number(placed.bars.y - tag.y + rect.y * rowHeight) + "h" + Number(rect.width * m) + "v" +
           Number(rect.height * rowHeight) + "h" + Number(-rect.width * m) + "z";
  }
  svg += "\"/>\n";
}

}  // namespace

std::string NumberedPath(const std::string& path, unsigned long long number) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t dot = path.rfind('.');
  // A dot counts only after the last slash: numbered 2, TAGS.svg becomes TAGS-2.svg and out.d/TAGS
  // becomes out.d/TAGS-2.
  const std::size_t stem =
      dot != std::string::npos && (slash == std::string::npos || dot > slash) ? dot : path.size();
  return path.substr(0, stem) + "-" + std::to_string(number) + path.substr(stem);
}

std::string TagSvg(const Placement& placement) {
  const Box& tag = placement.tag;
  // The viewBox repeats the size in mm, so one user unit is one mm. The white rectangle comes
  // first because later elements paint over it.
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
      Number(tag.width) + "mm\" height=\"" + Number(tag.height) + "mm\" viewBox=\"0 0 " +
      Number(tag.width) + " " + Number(tag.height) + "\">\n<rect width=\"" + Number(tag.width) +
      "\" height=\"" + Number(tag.height) + "\" fill=\"#fff\"/>\n<g fill=\"#000\">\n";
  AppendSymbol(svg, placement.code128, true, tag);
  AppendSymbol(svg, placement.qr, false, tag);
  svg += "</g>\n<g font-family=\"DejaVu Sans\" fill=\"#000\">\n";
  for (const PlacedText& text : placement.texts) {
    svg += "<text x=\"" + Number(text.box.x - tag.x) + "\" y=\"" + Number(text.baseline - tag.y) +
           "\" font-size=\"" + Number(text.size) + "\" xml:space=\"preserve\">" +
           XmlText(text.text) + "</text>\n";
  }
  svg += "</g>\n</svg>\n";
  return svg;
}

}  // namespace palvenor::tags
