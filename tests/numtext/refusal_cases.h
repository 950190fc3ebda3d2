// Texts the Calculate command refuses, with the field it names and its words: one table that
// the window's tests, the batch calculator's tests and the rule tests all run, so "refuses what
// the window refuses, with the same words" is checked, not hoped. Messages written out in full.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string_view>

namespace palvenor::test {

struct RefusalCase {
  const char* name;
  std::array<std::string_view, 4> texts;    // D, d, G, t
  std::optional<std::size_t> refusedField;  // 0..3; nothing when the coil is accepted
  std::string_view message;
};

// The rows of tests/common/scenarios.txt, which the shell and the page's tests read too.
inline constexpr RefusalCase REFUSAL_CASES[] = {
#include "scenario_refusals.inc"
};

// The row of that name; the table holds it, or the program does not build.
consteval const RefusalCase& RefusalNamed(std::string_view name) {
  for (const RefusalCase& c : REFUSAL_CASES) {
    if (name == c.name) return c;
  }
  throw "no refusal of that name";
}

}  // namespace palvenor::test
