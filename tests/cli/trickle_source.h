// A byte source that hands out its text a few bytes at a time, so that every token of the
// reader meets a buffer boundary somewhere.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "cli/byte_stream.h"

namespace palvenor::test {

class TrickleSource : public cli::ByteSource {
 public:
  TrickleSource(std::string_view text, std::size_t step) : text_(text), step_(step) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t count = std::min({size, step_, text_.size()});
    std::copy_n(text_.data(), count, buffer);
    text_.remove_prefix(count);
    return count;
  }
  std::string Error() const override { return {}; }

 private:
  std::string_view text_;
  std::size_t step_;
};

}  // namespace palvenor::test
