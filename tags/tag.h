// What a coil tag says: the coil's number (its Code 128), labelled lines to print, and the QR
// line. Knows neither CSV nor the page it is printed on.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace palvenor::tags {

// A computed coil as its list or plan gives it: numbers as palvenor-calc's CSV writes them
// (with the decimal point), in mm, m and kg.
struct CoilFacts {
  std::string coil, parent;
  std::string outer, inner, width, thickness, length, weight;
  std::string metal;  // a metal's name, or a density in kg/m³
  std::string date;
  std::vector<std::pair<std::string, std::string>> carried;  // header name, value
};

struct TagLine {
  std::string text;
  bool carried = false;  // a carried column's line: it may be left out of the QR code
};

struct Tag {
  std::string coil;
  std::vector<TagLine> lines;
  std::string qrLine;
};

// The QR line: key=value pairs joined by ';', in the order coil, parent (when there is one),
// D, d, G, t, L, W, metal, then the carried columns by their names. A '\', ';' or '=' in a key
// or value is written with a '\' before it, a line break as \n, so that the pairs split back.
std::string QrLine(const CoilFacts& facts, std::size_t carriedCount);
std::string QrEscape(std::string_view text);

// The tag's printed lines (parent, the sizes with their units, metal, date, then each carried
// column as "name: value") and its QR line with every carried column.
Tag DescribeCoil(const CoilFacts& facts);

// A number as palvenor-calc's CSV writes it in a comma-decimal list, with the point instead.
std::string WithDecimalPoint(std::string text);

}  // namespace palvenor::tags
