// The engine's answers to the page as JSON: texts only, every number already written as the
// window writes results (15 digits) or, for a size to be typed back, as the shortest text that
// reads back as the same double.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "batch/plan_table.h"
#include "numtext/number_text.h"
#include "plan/plan_text.h"

namespace palvenor::web {

class CJson {
 public:
  // A number or true/false, written as it stands.
  CJson& Literal(std::string_view text) {
    Separate();
    m_text += text;
    return *this;
  }
  CJson& String(std::string_view text) {
    m_text += '"';
    for (const char c : text) {
      if (c == '"' || c == '\\') {
        m_text += '\\';
        m_text += c;
      } else if (static_cast<unsigned char>(c) < 0x20) {
        static constexpr char HEX[] = "0123456789abcdef";
        m_text += "\\u00";
        m_text += HEX[(c >> 4) & 0xF];
        m_text += HEX[c & 0xF];
      } else {
        m_text += c;
      }
    }
    m_text += '"';
    return *this;
  }
  CJson& Key(std::string_view key) {
    Separate();
    String(key);
    m_text += ':';
    m_first = true;  // the value that follows needs no comma
    return *this;
  }
  CJson& Result(double value) { return Item(FormatFieldNumber(value)); }
  CJson& Size(double value) { return Item(FormatShortestNumber(value)); }
  CJson& Item(std::string_view text) {
    Separate();
    String(text);
    return *this;
  }
  CJson& Open(char bracket) {
    Separate();
    m_text += bracket;
    m_first = true;
    return *this;
  }
  CJson& Close(char bracket) {
    m_text += bracket;
    m_first = false;
    return *this;
  }
  const std::string& Text() const { return m_text; }

 private:
  void Separate() {
    if (!m_first) m_text += ',';
    m_first = false;
  }

  std::string m_text;
  bool m_first = true;
};

// A table as palvenor-calc writes it, cell for cell ("columns" and "rows"): the tests hold the
// page to palvenor-calc's bytes through it.
inline void WriteTableCells(CJson& json, const batch::ResultTable& table) {
  json.Key("columns").Open('[');
  for (const std::string& column : table.columns) json.Item(column);
  json.Close(']');
  json.Key("rows").Open('[');
  for (const std::vector<std::string>& row : table.rows) {
    json.Open('[');
    for (const std::string& text : row) json.Item(text);
    json.Close(']');
  }
  json.Close(']');
}

}  // namespace palvenor::web
