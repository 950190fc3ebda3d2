// The program keeps its texts as UTF-8 in plain C++ (templates, messages, number text); the
// window shows them as QString.
#pragma once

#include <QString>
#include <string_view>

namespace palvenor {

inline QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace palvenor
