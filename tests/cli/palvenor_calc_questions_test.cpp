// The planner's shared questions (tests/common/plan_questions.txt) asked through palvenor-calc's
// options, as a user would type them: the CSV it writes is the table's, byte for byte, and a
// refusal names the option that holds the refused text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process.h"
#include "tests/common/plan_questions.h"

namespace palvenor::test {
namespace {

std::string TextOr(const PlanQuestionCase& c, const char* key, const char* absent) {
  const std::string* text = c.Text(key);
  return text ? *text : absent;
}

// The option that takes a cut's limit, by what it measures.
std::string LimitOption(const PlanQuestionCase& c) {
  if (TextOr(c, "rule", "limit") == "pieces") return "--pieces";
  const std::string quantity = TextOr(c, "quantity", "weight");
  if (quantity == "length") return "--max-length";
  if (quantity == "ppw") return "--max-weight-per-width";
  return "--max-weight";
}

// A metal's name goes to --material, a density to --density.
std::string MetalOption(const std::string& metal) {
  return !metal.empty() && (metal[0] >= '0' && metal[0] <= '9') ? "--density" : "--material";
}

struct Invocation {
  std::vector<std::string> args;
  std::string limitOption;  // what a refused limit or piece count is reported under
};

Invocation Ask(const PlanQuestionCase& c) {
  Invocation call;
  const std::string question = TextOr(c, "q", "od");
  if (question == "cut") call.args.push_back("plan");
  if (question == "slit") call.args.push_back("slit");
  call.limitOption = LimitOption(c);
  for (const auto& [key, value] : c.texts) {
    if (key == "q" || key == "rule" || key == "quantity") continue;
    std::string option = "--" + key;
    if (key == "metal") option = MetalOption(value);
    if (key == "limit" || key == "pieces") option = call.limitOption;
    if (key == "target")
      option = TextOr(c, "quantity", "weight") == "length" ? "--length" : "--weight";
    call.args.push_back(option);
    call.args.push_back(value);
  }
  return call;
}

// A text as a CSV field: quoted where it holds a separator or a quote.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// The lines of plain CSV (no quoted fields), each split at its commas.
std::vector<std::vector<std::string>> SplitCsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    std::vector<std::string>& row = rows.emplace_back();
    std::size_t from = start;
    for (;;) {
      const std::size_t comma = text.find(',', from);
      if (comma == std::string::npos || comma > end) break;
      row.push_back(text.substr(from, comma - from));
      from = comma + 1;
    }
    row.push_back(text.substr(from, end - from));
    start = end + 1;
  }
  return rows;
}

// Every column of the expected table that the output has too holds the same text.
void ExpectSameCells(const std::string& out, const std::string& expected) {
  const auto got = SplitCsv(out), want = SplitCsv(expected);
  ASSERT_EQ(got.size(), 2u) << out;
  ASSERT_EQ(want.size(), 2u);
  std::size_t compared = 0;
  for (std::size_t i = 0; i < want[0].size(); ++i) {
    for (std::size_t j = 0; j < got[0].size(); ++j) {
      if (got[0][j] != want[0][i]) continue;
      EXPECT_EQ(got[1].at(j), want[1][i]) << want[0][i];
      ++compared;
    }
  }
  EXPECT_GE(compared, 3u) << "the outer diameter, the length and the weight at least\n" << out;
}

class CQuestionThroughOptions : public testing::TestWithParam<PlanQuestionCase> {};

TEST_P(CQuestionThroughOptions, AnswersAsTheTableSays) {
  const PlanQuestionCase& c = GetParam();
  const Invocation call = Ask(c);
  const RunResult result = RunCalc(call.args, "/dev/null");
  if (!c.refusal) {
    if (TextOr(c, "q", "od") == "od") {
      // One coil is written as a coil list's row: the table's cells under the same names.
      ExpectSameCells(result.out, c.csv);
    } else {
      EXPECT_EQ(result.out, c.csv);
    }
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitCode, 0);
    return;
  }
  std::string where = "--" + c.refusal->key;
  if (c.refusal->key == "metal") where = MetalOption(TextOr(c, "metal", ""));
  if (c.refusal->key == "limit" || c.refusal->key == "pieces") where = call.limitOption;
  if (c.refusal->key == "target")
    where = TextOr(c, "quantity", "weight") == "length" ? "length_m" : "weight_kg";
  if (c.refusal->slit) where += ", slit " + std::to_string(*c.refusal->slit);
  const std::string said = where + ": " + c.refusal->message;
  if (c.refusal->key == "metal" || c.refusal->key == "units") {
    // Read once for the whole run: a usage error.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("palvenor-calc: " + said + "\n"), std::string::npos) << result.err;
    return;
  }
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.out.find("," + CsvField(said) + "\n"), std::string::npos) << result.out;
}

INSTANTIATE_TEST_SUITE_P(PlanQuestions, CQuestionThroughOptions,
                         testing::ValuesIn(ReadPlanQuestions()),
                         [](const testing::TestParamInfo<PlanQuestionCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace palvenor::test
