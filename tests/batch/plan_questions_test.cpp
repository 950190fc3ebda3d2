// The planner's shared questions (tests/common/plan_questions.txt) through the request layer
// and the table palvenor-calc writes, on every platform the core runs on: the same bytes as
// palvenor-calc and the page must give.
#include <gtest/gtest.h>

#include <string>

#include "batch/batch.h"
#include "batch/byte_stream.h"
#include "batch/plan_table.h"
#include "calc/fpu.h"
#include "plan/request.h"
#include "tests/common/plan_questions.h"

namespace palvenor::test {
namespace {

// Each instance holds one question from the shared table, which expects either a refusal or the
// exact CSV text of an answer.
class CPlanQuestion : public testing::TestWithParam<PlanQuestionCase> {
 protected:
  // Runs before each question's body, so the floating-point setup is in place before any digits
  // are computed and compared byte for byte.
  void SetUp() override { InitFloatingPoint(); }
};

// Feeds the question's key and value texts through SetPlanText, as unparsed strings. A key or
// value that is not taken fails the test here, but the remaining ones are still set; EXPECT is
// needed because ASSERT cannot be used in a function that returns a value.
PlanTexts TextsOf(const PlanQuestionCase& c) {
  PlanTexts texts;
  for (const auto& [key, value] : c.texts) {
    EXPECT_TRUE(SetPlanText(texts, key, value)) << key << " = " << value;
  }
  return texts;
}

TEST_P(CPlanQuestion, AnswersAsTheTableSays) {
  const PlanQuestionCase& c = GetParam();
  const PlanAnswer answer = AskPlanner(TextsOf(c));
  if (c.refusal) {
    // ASSERT leaves the test body on failure, so the refusal is never dereferenced when it is
    // empty.
    ASSERT_TRUE(answer.refusal) << "answered instead of refusing";
    EXPECT_EQ(PlanFieldKey(answer.refusal->field), c.refusal->key);
    const std::optional<std::size_t> slit = RefusedSlit(*answer.refusal);
    // RefusedSlit counts from 0 and the table from 1, so index 0 must match slit 1. A refusal that
    // concerns no slit stays empty and must match an empty entry.
    EXPECT_EQ(slit ? std::optional<std::size_t>(*slit + 1) : std::nullopt, c.refusal->slit);
    EXPECT_EQ(answer.refusal->message, c.refusal->message);
    return;
  }
  ASSERT_FALSE(answer.refusal) << answer.refusal->message;
  batch::CStringSink sink;
  std::string diagnostic;
  batch::WriteResultTable(batch::TabulatePlan(answer), "", sink, diagnostic);
  EXPECT_EQ(sink.Text(), c.csv);
}

INSTANTIATE_TEST_SUITE_P(PlanQuestions, CPlanQuestion, testing::ValuesIn(ReadPlanQuestions()),
                         [](const testing::TestParamInfo<PlanQuestionCase>& info) {
                           // The question's name becomes part of the test name, so it must be
                           // unique and hold only letters, digits and underscores.
                           return info.param.name;
                         });

TEST(PlanRequest, KeysAndChoicesOutsideTheCardAreNotTaken) {
  PlanTexts texts;
  // The first three pairs have a known key with an unknown value; the last two have an unknown
  // key. "Q" with the valid value "od" shows that keys are case-sensitive.
  for (const auto& [key, value] : {std::pair{"q", "diameter"},
                                   {"quantity", "mass"},
                                   {"rule", "equal"},
                                   {"colour", "red"},
                                   {"Q", "od"}}) {
    EXPECT_FALSE(SetPlanText(texts, key, value)) << key;
  }
  // The refused calls must leave the question as it was; the same object then takes the accepted
  // values below.
  EXPECT_EQ(texts.question, PlanQuestion::OUTER_DIAMETER);
  // Every key the page sends is taken: the choices with one of their values.
  for (const std::string_view key : PLAN_TEXT_KEYS) {
    const std::string_view value = key == "q"          ? "slit"
                                   : key == "quantity" ? "ppw"
                                   : key == "rule"     ? "pieces"
                                                       : " 12 ";
    EXPECT_TRUE(SetPlanText(texts, key, value)) << key;
  }
  EXPECT_EQ(texts.question, PlanQuestion::SLIT);
  EXPECT_EQ(texts.quantity, PlanQuantity::WEIGHT_PER_WIDTH);
  EXPECT_EQ(texts.rule, CutRule::EQUAL_PIECES);
  // Number texts are kept as typed, blanks included.
  EXPECT_EQ(texts.trim, " 12 ");
}

// The slit grammar beyond what the questions show: where a list stops being read.
TEST(PlanRequest, SlitListStopsAfterTheMostSlitsRead) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "1x30,";
  EXPECT_EQ(ReadSlitList(text).size(), MOST_SLITS_READ);
  // Separators and blanks alone give an empty list, not slits of zero width.
  EXPECT_EQ(ReadSlitList("\r\n;,  ,\n").size(), 0u);
  // Blanks around the multiplication sign do not split an entry, a width without a count means one
  // slit, and 1e1 reads as 10.
  const std::vector<Slit> slits = ReadSlitList(" 2 × 300 \r\n400\t;7*1e1");
  ASSERT_EQ(slits.size(), 3u);
  EXPECT_EQ(slits[0].count, 2);
  EXPECT_EQ(slits[0].width, 300);
  EXPECT_EQ(slits[1].count, 1);
  EXPECT_EQ(slits[1].width, 400);
  EXPECT_EQ(slits[2].count, 7);
  EXPECT_EQ(slits[2].width, 10);
}

TEST(PlanRequest, MetalSpellings) {
  const struct {
    const char* text;
    MetalSpelling spelling;
    // The same text can pass or fail by spelling: "2700" is a density but not a name, and an empty
    // text gives 7850 only where either is accepted.
    double density;  // 0: refused
  } rows[] = {
      {"", MetalSpelling::NAME_OR_DENSITY, 7850},
      {" BRASS ", MetalSpelling::NAME, 8500},
      {"aluminum", MetalSpelling::NAME_OR_DENSITY, 2700},
      {"2700", MetalSpelling::DENSITY, 2700},
      {"2700", MetalSpelling::NAME, 0},
      {"copper", MetalSpelling::DENSITY, 0},
      {"999", MetalSpelling::NAME_OR_DENSITY, 0},
      {"", MetalSpelling::NAME, 0},
  };
  for (const auto& row : rows) {
    const MetalReading reading = ReadMetal(row.text, row.spelling);
    EXPECT_EQ(reading.refusal.has_value(), row.density == 0) << row.text;
    if (row.density != 0) {
      EXPECT_EQ(reading.density, row.density) << row.text;
    }
  }
}

}  // namespace
}  // namespace palvenor::test
