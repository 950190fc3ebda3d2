// The planner's questions of tests/common/plan_questions.txt, read for the C++ suites. A block
// of the wrong shape fails the reading, not just its case.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plan_questions_text.h"

namespace palvenor::test {

struct PlanQuestionRefusal {
  std::string key;                  // the field the refusal names
  std::optional<std::size_t> slit;  // counted from 1
  std::string message;
};

// A finished case has either a refusal or CSV text; ReadPlanQuestions throws for both or neither.
// The texts keep the order of their lines, and a repeated key stays as a second entry.
struct PlanQuestionCase {
  std::string name;
  std::vector<std::pair<std::string, std::string>> texts;  // key, value as typed
  std::optional<PlanQuestionRefusal> refusal;              // or:
  std::string csv;  // what palvenor-calc writes, lines ending in '\n'

  // The first entry wins when a key is repeated. The pointer leads into this case's own texts, so
  // it must not outlive them; nullptr means the key was not given, unlike a pointer to an empty
  // value.
  const std::string* Text(std::string_view key) const {
    for (const auto& [k, v] : texts) {
      if (k == key) return &v;
    }
    return nullptr;
  }
  // gtest prints a case by its name.
  friend void PrintTo(const PlanQuestionCase& c, std::ostream* out) { *out << c.name; }
};

namespace plan_questions_detail {

// Only spaces and tabs are cut. The result is a view into the caller's text, not a copy.
inline std::string_view Strip(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Only a backslash followed by 'n' is replaced; any other backslash is kept as it stands.
inline std::string Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// "KEY[ SLIT]: MESSAGE"
inline PlanQuestionRefusal ReadRefusal(std::string_view line) {
  // The first colon ends the field, so the message may contain more of them.
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) throw std::runtime_error("refusal without ':'");
  PlanQuestionRefusal refusal;
  const std::string_view field = Strip(line.substr(0, colon));
  // "width 2: too wide" gives key "width" and slit 2. Without a blank, substr takes the whole
  // field as the key and slit stays unset.
  const std::size_t blank = field.find(' ');
  refusal.key = std::string(field.substr(0, blank));
  if (blank != std::string_view::npos) {
    refusal.slit = std::stoul(std::string(field.substr(blank + 1)));
  }
  refusal.message = std::string(Strip(line.substr(colon + 1)));
  return refusal;
}

}  // namespace plan_questions_detail

inline std::vector<PlanQuestionCase> ReadPlanQuestions(
    std::string_view text = PLAN_QUESTIONS_TEXT) {
  using namespace plan_questions_detail;
  std::vector<PlanQuestionCase> cases;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // The last line may lack its '\n'. Adding 1 to npos would wrap to 0, remove nothing and loop
    // forever.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (Strip(line).empty() || line.starts_with('#')) continue;
    if (line.starts_with('[') && line.ends_with(']')) {
      cases.push_back({std::string(line.substr(1, line.size() - 2)), {}, {}, {}});
      continue;
    }
    if (cases.empty()) throw std::runtime_error("a line before the first question");
    PlanQuestionCase& current = cases.back();
    // Tested before '=', so a CSV line containing that sign is still read as output.
    if (line.starts_with("> ")) {
      current.csv += std::string(line.substr(2)) + "\n";
    } else if (line.starts_with("! ")) {
      current.refusal = ReadRefusal(line.substr(2));
    } else if (const std::size_t equals = line.find('='); equals != std::string_view::npos) {
      // Stripping comes before unescaping, so a "\n" typed at either end of a value survives as a
      // line break.
      current.texts.emplace_back(std::string(Strip(line.substr(0, equals))),
                                 Unescape(Strip(line.substr(equals + 1))));
    } else {
      throw std::runtime_error("not a question's line: " + std::string(line));
    }
  }
  for (const PlanQuestionCase& c : cases) {
    // Equal sides mean that both answers were given or neither.
    if (c.refusal.has_value() == !c.csv.empty()) {
      throw std::runtime_error(c.name + ": give either a refusal or the CSV");
    }
  }
  return cases;
}

}  // namespace palvenor::test
