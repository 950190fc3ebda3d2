// A byte source that hands out its text a few bytes at a time, so that every token of the
// reader meets a buffer boundary somewhere.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "batch/byte_stream.h"

namespace palvenor::test {

class CTrickleSource : public batch::CByteSource {
 public:
  CTrickleSource(std::string_view text, std::size_t step) : m_text(text), m_step(step) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t count = std::min({size, m_step, m_text.size()});
    std::copy_n(m_text.data(), count, buffer);
    m_text.remove_prefix(count);
    return count;
  }
  std::string Error() const override { return {}; }

 private:
  std::string_view m_text;
  std::size_t m_step;
};

}  // namespace palvenor::test
