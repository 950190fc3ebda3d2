/*
 * Turns a coil's facts into the text of its tag: the printed lines and one line of pairs for the
 * QR code. DescribeCoil fills both, using AddLine for the fixed facts and QrLine for the pairs.
 * Both skip a missing parent, but QrLine writes any other empty fact as its key and a bare '='.
 */
#include "tags/tag.h"

namespace palvenor::tags {
namespace {

void AddPair(std::string& line, std::string_view key, std::string_view value) {
  if (!line.empty()) line += ';';
  // Keys are escaped too, because carried columns use their header names as keys.
  line += QrEscape(key);
  line += '=';
  line += QrEscape(value);
}

void AddLine(Tag& tag, std::string_view label, std::string_view value, std::string_view unit) {
  if (value.empty()) return;
  std::string text = std::string(label) + ": " + std::string(value);
  if (!unit.empty()) text += " " + std::string(unit);
  tag.lines.push_back({std::move(text), false});
}

}  // namespace

std::string QrEscape(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    // The backslash is escaped as well, so a real backslash followed by n gives \\n and stays
    // distinct from a line break's \n.
    if (c == '\\' || c == ';' || c == '=') {
      escaped += '\\';
      escaped += c;
    } else if (c == '\n') {
      escaped += "\\n";
    } else if (c == '\r') {
      escaped += "\\r";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::string QrLine(const CoilFacts& facts, std::size_t carriedCount) {
  std::string line;
  AddPair(line, "coil", facts.coil);
  if (!facts.parent.empty()) AddPair(line, "parent", facts.parent);
  AddPair(line, "D", facts.outer);
  AddPair(line, "d", facts.inner);
  AddPair(line, "G", facts.width);
  AddPair(line, "t", facts.thickness);
  AddPair(line, "L", facts.length);
  AddPair(line, "W", facts.weight);
  AddPair(line, "metal", facts.metal);
  for (std::size_t i = 0; i < carriedCount && i < facts.carried.size(); ++i) {
    AddPair(line, facts.carried[i].first, facts.carried[i].second);
  }
  return line;
}

Tag DescribeCoil(const CoilFacts& facts) {
  Tag tag;
  tag.coil = facts.coil;
  AddLine(tag, "Parent coil", facts.parent, "");
  AddLine(tag, "Outer diameter D", facts.outer, "mm");
  AddLine(tag, "Inner diameter d", facts.inner, "mm");
  AddLine(tag, "Width G", facts.width, "mm");
  AddLine(tag, "Thickness t", facts.thickness, "mm");
  AddLine(tag, "Length L", facts.length, "m");
  AddLine(tag, "Weight W", facts.weight, "kg");
  AddLine(tag, "Metal", facts.metal, "");
  // The date is printed only; QrLine does not carry it.
  AddLine(tag, "Date", facts.date, "");
  for (const auto& [name, value] : facts.carried) {
    // Unlike AddLine, this keeps a carried column whose value is empty.
    tag.lines.push_back({name + ": " + value, true});
  }
  tag.qrLine = QrLine(facts, facts.carried.size());
  return tag;
}

std::string WithDecimalPoint(std::string text) {
  // 12,5 becomes 12.5, while text that already has a point, such as 1,234.5, comes back unchanged.
  if (text.find('.') != std::string::npos) return text;
  for (char& c : text) {
    if (c == ',') c = '.';
  }
  return text;
}

}  // namespace palvenor::tags
