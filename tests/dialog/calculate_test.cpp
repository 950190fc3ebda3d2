// Calculate (Enter / "&HESAPLA") on typed inputs: results, refusals, focus and the texts left
// in the fields. Expected numbers come from the worked examples of the coil model.
#include <array>
#include <optional>

#include "numtext/input_limits.h"
#include "tests/dialog/window_fixture.h"

namespace palvenor::testing {
namespace {

constexpr std::array<int, 4> kInputs = {IDC_OUTER_DIAMETER, IDC_INNER_DIAMETER, IDC_WIDTH,
                                        IDC_THICKNESS};
constexpr const char* kStartWeight = "6857.23602483274";
constexpr const char* kStartLength = "436.766625785525";
constexpr const char* kNotANumber = "Please enter a number.";
constexpr const char* kAnyNonZero = "<computed>";

struct CalculateCase {
  const char* name;
  std::array<const char*, 4> typed;  // D, d, G, t; nullptr leaves the field as it is
  const char* message;               // nullptr: no message
  int refusedId;                     // the field that gets the focus after the message
  const char* weight;
  const char* length;
  std::array<const char*, 4> shown;  // texts afterwards; nullptr: exactly as typed or left
};

void PrintTo(const CalculateCase& c, std::ostream* os) { *os << c.name; }

const CalculateCase kCases[] = {
    {"StartUpInputs", {}, nullptr, 0, kStartWeight, kStartLength, {}},
    {"LargestCoilThinnestSheet",
     {"2150", "130", "3000", "0.3"},
     nullptr,
     0,
     "85141.6665286997",
     "12051.191299179",
     {}},
    {"OuterAsDecimalIsRewritten", {"1300.0"}, nullptr, 0, kStartWeight, kStartLength, {"1300"}},
    {"BlanksAroundNumber", {" 1300 "}, nullptr, 0, kStartWeight, kStartLength, {"1300"}},
    {"ExponentForm",
     {nullptr, nullptr, "1e3"},
     nullptr,
     0,
     kStartWeight,
     kStartLength,
     {nullptr, nullptr, "1000"}},
    {"ExponentFormUpperCaseSigned",
     {nullptr, nullptr, "1E+03"},
     nullptr,
     0,
     kStartWeight,
     kStartLength,
     {nullptr, nullptr, "1000"}},
    {"ThicknessWithoutLeadingZero",
     {nullptr, nullptr, nullptr, ".3"},
     nullptr,
     0,
     kAnyNonZero,
     kAnyNonZero,
     {nullptr, nullptr, nullptr, "0.3"}},
    {"ThicknessTrailingZero",
     {nullptr, nullptr, nullptr, "0.30"},
     nullptr,
     0,
     kAnyNonZero,
     kAnyNonZero,
     {nullptr, nullptr, nullptr, "0.3"}},
    {"InnerNotANumber", {nullptr, "abc"}, kNotANumber, IDC_INNER_DIAMETER, "0", "0", {}},
    {"OuterAboveRange",
     {"5000"},
     "Please enter a number between 300 and 2150.",
     IDC_OUTER_DIAMETER,
     "0",
     "0",
     {}},
    {"LaterFieldKeepsTypedText",
     {"5000", "800"},
     "Please enter a number between 300 and 2150.",
     IDC_OUTER_DIAMETER,
     "0",
     "0",
     {}},
    {"EarlierAndLaterTextsStay",
     {"1400", "abc", "1200"},
     kNotANumber,
     IDC_INNER_DIAMETER,
     "0",
     "0",
     {}},
    {"ThicknessZero",
     {nullptr, nullptr, nullptr, "0"},
     "Please enter a number between 0.3 and 30.",
     IDC_THICKNESS,
     "0",
     "0",
     {}},
    {"ThicknessBelowMinimum",
     {nullptr, nullptr, nullptr, "0.29"},
     "Please enter a number between 0.3 and 30.",
     IDC_THICKNESS,
     "0",
     "0",
     {}},
    {"WidthZero",
     {nullptr, nullptr, "0"},
     "Please enter a number between 30 and 3000.",
     IDC_WIDTH,
     "0",
     "0",
     {}},
    {"WidthZeroWithExponent",
     {nullptr, nullptr, "0e5"},
     "Please enter a number between 30 and 3000.",
     IDC_WIDTH,
     "0",
     "0",
     {}},
    {"WidthDoubleZero",
     {nullptr, nullptr, "00"},
     "Please enter a number between 30 and 3000.",
     IDC_WIDTH,
     "0",
     "0",
     {}},
    {"InnerLargerThanOuter",
     {"300", "1000"},
     "Please enter an inner diameter no larger than the "
     "outer diameter.",
     IDC_INNER_DIAMETER,
     "0",
     "0",
     {}},
    {"OuterTooLargeForDouble",
     {"1e400"},
     "Please enter a number between 300 and 2150.",
     IDC_OUTER_DIAMETER,
     "0",
     "0",
     {}},
    {"DecimalComma", {"1,5"}, kNotANumber, IDC_OUTER_DIAMETER, "0", "0", {}},
    {"EmptyField", {nullptr, ""}, kNotANumber, IDC_INNER_DIAMETER, "0", "0", {}},
    {"MinusZero", {nullptr, nullptr, nullptr, "-0"}, kNotANumber, IDC_THICKNESS, "0", "0", {}},
    {"PlusZero", {nullptr, nullptr, nullptr, "+0"}, kNotANumber, IDC_THICKNESS, "0", "0", {}},
    {"PointZero", {nullptr, nullptr, nullptr, ".0"}, kNotANumber, IDC_THICKNESS, "0", "0", {}},
    {"BlankInsideNumber", {"13 00"}, kNotANumber, IDC_OUTER_DIAMETER, "0", "0", {}},
    {"LetterAfterNumber", {"1300x"}, kNotANumber, IDC_OUTER_DIAMETER, "0", "0", {}},
    {"ExponentWithoutDigits", {nullptr, nullptr, "1e"}, kNotANumber, IDC_WIDTH, "0", "0", {}},
    {"ExponentSignWithoutDigits", {nullptr, nullptr, "1e+"}, kNotANumber, IDC_WIDTH, "0", "0", {}},
    {"InfinityWord", {"inf"}, kNotANumber, IDC_OUTER_DIAMETER, "0", "0", {}},
    {"SignedInfinityWord", {"-Infinity"}, kNotANumber, IDC_OUTER_DIAMETER, "0", "0", {}},
    {"NanWord", {"NaN"}, kNotANumber, IDC_OUTER_DIAMETER, "0", "0", {}},
    // The whole text is read, however long: the x after 27 blanks counts.
    {"LetterAfterLongBlankRun",
     {"1300                           x"},
     kNotANumber,
     IDC_OUTER_DIAMETER,
     "0",
     "0",
     {}},
};

class CalculateTest : public WindowTest, public ::testing::WithParamInterface<CalculateCase> {};

TEST_P(CalculateTest, ShowsResultsOrRefusesAndKeepsTheTypedTexts) {
  const CalculateCase& c = GetParam();
  QWidget* pressedIn = Button();
  Button()->setFocus();
  for (std::size_t i = 0; i < kInputs.size(); ++i) {
    if (c.typed[i] == nullptr) continue;
    TypeInto(kInputs[i], QString::fromUtf8(c.typed[i]));
    pressedIn = Field(kInputs[i]);
  }
  std::array<QString, 4> before;
  for (std::size_t i = 0; i < kInputs.size(); ++i) before[i] = Text(kInputs[i]);

  Press(Qt::Key_Return);

  ASSERT_TRUE(dlg) << "Enter must not close the window";
  if (c.message == nullptr) {
    EXPECT_TRUE(app.messages.isEmpty()) << app.messages.join('|').toStdString();
    EXPECT_EQ(Focused(), pressedIn);
  } else {
    EXPECT_EQ(app.messages, QStringList{QString::fromUtf8(c.message)});
    EXPECT_EQ(Focused(), Field(c.refusedId));
    EXPECT_EQ(Field(c.refusedId)->selectedText(), Text(c.refusedId));
  }
  for (const auto& [id, expected] : {std::pair{IDC_WEIGHT, c.weight}, {IDC_LENGTH, c.length}}) {
    if (expected == kAnyNonZero) {
      EXPECT_NE(Text(id), "0");
    } else {
      EXPECT_EQ(Text(id), expected);
    }
  }
  for (std::size_t i = 0; i < kInputs.size(); ++i) {
    const QString expected = c.shown[i] != nullptr ? QString::fromUtf8(c.shown[i]) : before[i];
    EXPECT_EQ(Text(kInputs[i]), expected) << "field " << kInputs[i];
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CalculateTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

using CalculateAgainTest = WindowTest;

TEST_F(CalculateAgainTest, SecondCalculateOnUnchangedInputsGivesTheSameResultsAndNoMessage) {
  const char* typed[] = {"2150", "130", "3000", "0.3"};
  for (std::size_t i = 0; i < kInputs.size(); ++i) TypeInto(kInputs[i], typed[i]);
  Press(Qt::Key_Return);
  Press(Qt::Key_Return);
  EXPECT_TRUE(app.messages.isEmpty()) << app.messages.join('|').toStdString();
  EXPECT_EQ(Text(IDC_LENGTH), "12051.191299179");
  EXPECT_EQ(Text(IDC_WEIGHT), "85141.6665286997");
}

TEST_F(CalculateAgainTest, CorrectedFieldCalculatesAfterARefusal) {
  TypeInto(IDC_INNER_DIAMETER, "abc");
  Press(Qt::Key_Return);
  ASSERT_EQ(app.messages.size(), 1);
  // The refused text is selected, so typing replaces it.
  QTest::keyClicks(Focused(), "760");
  Press(Qt::Key_Return);
  EXPECT_EQ(app.messages.size(), 1);
  EXPECT_EQ(Text(IDC_WEIGHT), kStartWeight);
  EXPECT_EQ(Text(IDC_LENGTH), kStartLength);
}

TEST_F(CalculateAgainTest, ButtonClickCalculatesLikeEnter) {
  TypeInto(IDC_OUTER_DIAMETER, "2150");
  TypeInto(IDC_INNER_DIAMETER, "130");
  TypeInto(IDC_WIDTH, "3000");
  TypeInto(IDC_THICKNESS, "0.3");
  QTest::mouseClick(Button(), Qt::LeftButton);
  EXPECT_EQ(Text(IDC_LENGTH), "12051.191299179");
  EXPECT_EQ(Text(IDC_WEIGHT), "85141.6665286997");
}

TEST_F(CalculateAgainTest, AltHCalculatesFromAnInputField) {
  TypeInto(IDC_THICKNESS, "2");
  ASSERT_EQ(Text(IDC_WEIGHT), "0");
  Press(Qt::Key_H, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Text(IDC_WEIGHT) == kStartWeight; }, 2000));
  EXPECT_EQ(Text(IDC_LENGTH), kStartLength);
  EXPECT_TRUE(dlg->isVisible());
}

TEST_F(CalculateAgainTest, EnterInEveryFieldCalculatesAndNeverCloses) {
  for (int id : kInputs) {
    TypeInto(id, Text(id));
    ASSERT_EQ(Text(IDC_WEIGHT), "0");
    Press(Qt::Key_Return);
    ASSERT_TRUE(dlg);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(Text(IDC_WEIGHT), kStartWeight) << "field " << id;
    Press(Qt::Key_Enter);
    EXPECT_TRUE(dlg->isVisible());
  }
  EXPECT_TRUE(app.messages.isEmpty());
  EXPECT_FALSE(app.IsQuitRequested());
}

}  // namespace
}  // namespace palvenor::testing
