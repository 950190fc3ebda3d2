// Calculate (Enter / "&HESAPLA") on typed inputs: results, refusals, focus and the texts left
// in the fields. Expected numbers come from the worked examples of the coil model.
#include <array>
#include <optional>

#include "numtext/input_limits.h"
#include "tests/dialog/window_fixture.h"

namespace palvenor::test {
namespace {

// Drives a live window with simulated keys and clicks and reads back what its fields show. Three
// parameterized suites share one pattern: type a row's texts, press Enter once, compare the window
// with the row. The first takes its rows from CASES below and also pins the input texts
// afterwards; the other two draw on the shared coil and refusal tables. The CalculateAgainTest
// cases cover repeated runs and other triggers. Typing into a field is expected to turn the
// results to "0", and two of those tests rely on that to prove a later result is new.
constexpr const WorkedCoil& K_START = WorkedCoilNamed("start");
constexpr const WorkedCoil& K_LARGEST = WorkedCoilNamed("largest_thinnest");
constexpr const char* START_WEIGHT = K_START.weight;
constexpr const char* START_LENGTH = K_START.length;
// Keeps only the pointer and drops the length, so the message must end in a NUL: the test below
// hands it to QString::fromUtf8 without a size.
constexpr const char* NOT_A_NUMBER = RefusalNamed("InnerNotANumber").message.data();
constexpr const char* K_OUTER_RANGE = RefusalNamed("OuterAboveRange").message.data();
constexpr const char* K_THICKNESS_RANGE = RefusalNamed("ThicknessZero").message.data();
constexpr const char* K_WIDTH_RANGE = RefusalNamed("WidthRangeBeforeThicknessText").message.data();
constexpr const char* K_INNER_LARGER = RefusalNamed("InnerLargerThanOuter").message.data();
// A marker recognized by its address, not its characters. A row must use this constant itself;
// another literal with the same text need not compare equal to it.
constexpr const char* ANY_NON_ZERO = "<computed>";

// One row of the table. The defaults describe a refusal that leaves both results at "0", so an
// accepted row has to set weight and length, and a refused one has to set message and refusedId.
struct CalculateCase {
  const char* name;
  // Entry i belongs to INPUT_IDS[i], so the order here must match that array. An empty string is
  // not the same as nullptr: it is typed and leaves the field empty.
  std::array<const char*, 4> typed{};  // D, d, G, t; nullptr leaves the field as it is
  const char* message = nullptr;       // nullptr: no message
  int refusedId = 0;                   // the field that gets the focus after the message
  const char* weight = "0";
  const char* length = "0";
  std::array<const char*, 4> shown{};  // texts afterwards; nullptr: exactly as typed or left
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// CalculateCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const CalculateCase& c, std::ostream* os) { *os << c.name; }

// Neighbouring rows mark where one rule ends and the next begins. Thickness ".3" is accepted and
// "0.29" refused for its range. "0", "00" and "0e5" count as numbers out of range, but "-0", "+0"
// and ".0" as no number at all. "1e400" is beyond the largest double, about 1.8e308, and must
// still get the range message.
const CalculateCase CASES[] = {
    {.name = "StartUpInputs", .weight = START_WEIGHT, .length = START_LENGTH},
    {.name = "OuterAsDecimalIsRewritten",
     .typed = {"1300.0"},
     .weight = START_WEIGHT,
     .length = START_LENGTH,
     .shown = {"1300"}},
    {.name = "BlanksAroundNumber",
     .typed = {" 1300 "},
     .weight = START_WEIGHT,
     .length = START_LENGTH,
     .shown = {"1300"}},
    {.name = "ExponentForm",
     .typed = {nullptr, nullptr, "1e3"},
     .weight = START_WEIGHT,
     .length = START_LENGTH,
     .shown = {nullptr, nullptr, "1000"}},
    {.name = "ExponentFormUpperCaseSigned",
     .typed = {nullptr, nullptr, "1E+03"},
     .weight = START_WEIGHT,
     .length = START_LENGTH,
     .shown = {nullptr, nullptr, "1000"}},
    {.name = "ThicknessWithoutLeadingZero",
     .typed = {nullptr, nullptr, nullptr, ".3"},
     .weight = ANY_NON_ZERO,
     .length = ANY_NON_ZERO,
     .shown = {nullptr, nullptr, nullptr, "0.3"}},
    {.name = "ThicknessTrailingZero",
     .typed = {nullptr, nullptr, nullptr, "0.30"},
     .weight = ANY_NON_ZERO,
     .length = ANY_NON_ZERO,
     .shown = {nullptr, nullptr, nullptr, "0.3"}},
    {.name = "InnerNotANumber",
     .typed = {nullptr, "abc"},
     .message = NOT_A_NUMBER,
     .refusedId = IDC_INNER_DIAMETER},
    {.name = "OuterAboveRange",
     .typed = {"5000"},
     .message = K_OUTER_RANGE,
     .refusedId = IDC_OUTER_DIAMETER},
    {.name = "LaterFieldKeepsTypedText",
     .typed = {"5000", "800"},
     .message = K_OUTER_RANGE,
     .refusedId = IDC_OUTER_DIAMETER},
    {.name = "EarlierAndLaterTextsStay",
     .typed = {"1400", "abc", "1200"},
     .message = NOT_A_NUMBER,
     .refusedId = IDC_INNER_DIAMETER},
    {.name = "ThicknessZero",
     .typed = {nullptr, nullptr, nullptr, "0"},
     .message = K_THICKNESS_RANGE,
     .refusedId = IDC_THICKNESS},
    {.name = "ThicknessBelowMinimum",
     .typed = {nullptr, nullptr, nullptr, "0.29"},
     .message = K_THICKNESS_RANGE,
     .refusedId = IDC_THICKNESS},
    {.name = "WidthZero",
     .typed = {nullptr, nullptr, "0"},
     .message = K_WIDTH_RANGE,
     .refusedId = IDC_WIDTH},
    {.name = "WidthZeroWithExponent",
     .typed = {nullptr, nullptr, "0e5"},
     .message = K_WIDTH_RANGE,
     .refusedId = IDC_WIDTH},
    {.name = "WidthDoubleZero",
     .typed = {nullptr, nullptr, "00"},
     .message = K_WIDTH_RANGE,
     .refusedId = IDC_WIDTH},
    {.name = "InnerLargerThanOuter",
     .typed = {"300", "1000"},
     .message = K_INNER_LARGER,
     .refusedId = IDC_INNER_DIAMETER},
    {.name = "OuterTooLargeForDouble",
     .typed = {"1e400"},
     .message = K_OUTER_RANGE,
     .refusedId = IDC_OUTER_DIAMETER},
    {.name = "DecimalComma",
     .typed = {"1,5"},
     .message = NOT_A_NUMBER,
     .refusedId = IDC_OUTER_DIAMETER},
    {.name = "EmptyField",
     .typed = {nullptr, ""},
     .message = NOT_A_NUMBER,
     .refusedId = IDC_INNER_DIAMETER},
    {.name = "MinusZero",
     .typed = {nullptr, nullptr, nullptr, "-0"},
     .message = NOT_A_NUMBER,
     .refusedId = IDC_THICKNESS},
    {.name = "PlusZero",
     .typed = {nullptr, nullptr, nullptr, "+0"},
     .message = NOT_A_NUMBER,
     .refusedId = IDC_THICKNESS},
    {.name = "PointZero",
     .typed = {nullptr, nullptr, nullptr, ".0"},
     .message = NOT_A_NUMBER,
     .refusedId = IDC_THICKNESS},
    {.name = "BlankInsideNumber",
     .typed = {"13 00"},
     .message = NOT_A_NUMBER,
     .refusedId = IDC_OUTER_DIAMETER},
    {.name = "LetterAfterNumber",
     .typed = {"1300x"},
     .message = NOT_A_NUMBER,
     .refusedId = IDC_OUTER_DIAMETER},
    {.name = "ExponentWithoutDigits",
     .typed = {nullptr, nullptr, "1e"},
     .message = NOT_A_NUMBER,
     .refusedId = IDC_WIDTH},
    {.name = "ExponentSignWithoutDigits",
     .typed = {nullptr, nullptr, "1e+"},
     .message = NOT_A_NUMBER,
     .refusedId = IDC_WIDTH},
    {.name = "InfinityWord",
     .typed = {"inf"},
     .message = NOT_A_NUMBER,
     .refusedId = IDC_OUTER_DIAMETER},
    {.name = "SignedInfinityWord",
     .typed = {"-Infinity"},
     .message = NOT_A_NUMBER,
     .refusedId = IDC_OUTER_DIAMETER},
    {.name = "NanWord", .typed = {"NaN"}, .message = NOT_A_NUMBER, .refusedId = IDC_OUTER_DIAMETER},
    // The whole text is read, however long: the x after 27 blanks counts.
    {.name = "LetterAfterLongBlankRun",
     .typed = {"1300                           x"},
     .message = NOT_A_NUMBER,
     .refusedId = IDC_OUTER_DIAMETER},
};

class CCalculateTest : public CWindowTest, public ::testing::WithParamInterface<CalculateCase> {};

TEST_P(CCalculateTest, ShowsResultsOrRefusesAndKeepsTheTypedTexts) {
  const CalculateCase& c = GetParam();
  // Ends up as the last field typed into, where the focus must remain after an accepted
  // calculation. StartUpInputs types nothing, so there it stays the button.
  QWidget* pressedIn = Button();
  Button()->setFocus();
  for (std::size_t i = 0; i < INPUT_IDS.size(); ++i) {
    if (c.typed[i] == nullptr) continue;
    TypeInto(INPUT_IDS[i], QString::fromUtf8(c.typed[i]));
    pressedIn = Field(INPUT_IDS[i]);
  }
  // Taken after typing and before Enter, because calculating may rewrite the fields. Reading the
  // window instead of c.typed also covers the fields a row leaves alone.
  std::array<QString, 4> before;
  for (std::size_t i = 0; i < INPUT_IDS.size(); ++i) before[i] = Text(INPUT_IDS[i]);

  Press(Qt::Key_Return);

  // Stops the test here, since the checks that follow read from the window.
  ASSERT_TRUE(m_window) << "Enter must not close the window";
  if (c.message == nullptr) {
    EXPECT_TRUE(m_app.messages.isEmpty()) << m_app.messages.join('|').toStdString();
    EXPECT_EQ(Focused(), pressedIn);
  } else {
    // Comparing the whole list also demands exactly one message, even when two fields are bad, as
    // with "5000" and "800".
    EXPECT_EQ(m_app.messages, QStringList{QString::fromUtf8(c.message)});
    EXPECT_EQ(Focused(), Field(c.refusedId));
    // The whole text must be selected, so that the next typing replaces it. For EmptyField both
    // sides are empty and the check still holds.
    EXPECT_EQ(Field(c.refusedId)->selectedText(), Text(c.refusedId));
  }
  for (const auto& [id, expected] : {std::pair{IDC_WEIGHT, c.weight}, {IDC_LENGTH, c.length}}) {
    // Compares pointers, which is what makes the marker work; its text is never compared with the
    // window.
    if (expected == ANY_NON_ZERO) {
      EXPECT_NE(Text(id), "0");
    } else {
      EXPECT_EQ(Text(id), expected);
    }
  }
  for (std::size_t i = 0; i < INPUT_IDS.size(); ++i) {
    // For ExponentForm the width must become "1000" while the other three keep their earlier
    // texts. Refused rows set no shown entry, so there every field must be unchanged.
    const QString expected = c.shown[i] != nullptr ? QString::fromUtf8(c.shown[i]) : before[i];
    EXPECT_EQ(Text(INPUT_IDS[i]), expected) << "field " << INPUT_IDS[i];
  }
}

// The row's name becomes part of the test's name, so names must be unique and hold only ASCII
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CCalculateTest, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Every worked coil the window accepts, typed in, shows the worked digits.
class CWorkedCoilWindowTest : public CWindowTest,
                              public ::testing::WithParamInterface<const char*> {};

TEST_P(CWorkedCoilWindowTest, ShowsTheWorkedDigits) {
  // Stays null when the name is not in the table, and the ASSERT_NE below then ends the test
  // before the pointer is used.
  const WorkedCoil* coil = nullptr;
  for (const WorkedCoil& c : WORKED_COILS) {
    // The string_view makes this a comparison of characters; GetParam() is a plain pointer.
    if (std::string_view(c.name) == GetParam()) coil = &c;
  }
  ASSERT_NE(coil, nullptr) << "no worked coil " << GetParam();
  TypeCoil(*coil);
  Press(Qt::Key_Return);
  EXPECT_TRUE(m_app.messages.isEmpty()) << m_app.messages.join('|').toStdString();
  EXPECT_EQ(Text(IDC_LENGTH), coil->length);
  EXPECT_EQ(Text(IDC_WEIGHT), coil->weight);
}

// The names are listed by hand, so a coil added to WORKED_COILS is run here only once its name is
// added too.
INSTANTIATE_TEST_SUITE_P(Table, CWorkedCoilWindowTest,
                         ::testing::Values("start", "medium", "largest_half", "largest_thinnest",
                                           "largest_thickest", "smallest_thickest",
                                           "smallest_thinnest", "equal_diameters"),
                         [](const auto& info) { return std::string(info.param); });

// The window refuses exactly what the rule table refuses, on the field it names, in its words.
class CRefusalTableTest : public CWindowTest,
                          public ::testing::WithParamInterface<test::RefusalCase> {};

// Types all four fields in each row, so the outcome does not depend on the start-up inputs.
TEST_P(CRefusalTableTest, RefusesWhatTheRulesRefuse) {
  const test::RefusalCase& c = GetParam();
  for (std::size_t i = 0; i < INPUT_IDS.size(); ++i) {
    TypeInto(INPUT_IDS[i], QString::fromUtf8(c.texts[i].data(), c.texts[i].size()));
  }
  Press(Qt::Key_Return);
  // The table also holds rows that must be accepted. They carry no worked digits, so a weight
  // other than "0" is enough. Returning here also keeps the empty refusedField from being
  // dereferenced below.
  if (!c.refusedField) {
    EXPECT_TRUE(m_app.messages.isEmpty()) << m_app.messages.join('|').toStdString();
    EXPECT_NE(Text(IDC_WEIGHT), "0");
    return;
  }
  EXPECT_EQ(m_app.messages, QStringList{QString::fromUtf8(c.message.data(), c.message.size())});
  // refusedField is an index into INPUT_IDS, not a control id like refusedId in CalculateCase.
  EXPECT_EQ(Focused(), Field(INPUT_IDS[*c.refusedField]));
  EXPECT_EQ(Text(IDC_WEIGHT), "0");
  EXPECT_EQ(Text(IDC_LENGTH), "0");
}

INSTANTIATE_TEST_SUITE_P(Table, CRefusalTableTest, ::testing::ValuesIn(test::REFUSAL_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

using CalculateAgainTest = CWindowTest;

// The second Enter reads the texts as the first one left them, so any rewriting of the inputs must
// not change their values.
TEST_F(CalculateAgainTest, SecondCalculateOnUnchangedInputsGivesTheSameResultsAndNoMessage) {
  TypeCoil(K_LARGEST);
  Press(Qt::Key_Return);
  Press(Qt::Key_Return);
  EXPECT_TRUE(m_app.messages.isEmpty()) << m_app.messages.join('|').toStdString();
  EXPECT_EQ(Text(IDC_LENGTH), K_LARGEST.length);
  EXPECT_EQ(Text(IDC_WEIGHT), K_LARGEST.weight);
}

TEST_F(CalculateAgainTest, CorrectedFieldCalculatesAfterARefusal) {
  TypeInto(IDC_INNER_DIAMETER, "abc");
  Press(Qt::Key_Return);
  // The next step types into whatever has the focus, which is the inner diameter's field only if
  // the refusal took place.
  ASSERT_EQ(m_app.messages.size(), 1);
  // The refused text is selected, so typing replaces it.
  QTest::keyClicks(Focused(), "760");
  Press(Qt::Key_Return);
  // The count stays at the one message from "abc"; a second refusal would make it 2.
  EXPECT_EQ(m_app.messages.size(), 1);
  EXPECT_EQ(Text(IDC_WEIGHT), START_WEIGHT);
  EXPECT_EQ(Text(IDC_LENGTH), START_LENGTH);
}

TEST_F(CalculateAgainTest, ButtonClickCalculatesLikeEnter) {
  TypeCoil(K_LARGEST);
  QTest::mouseClick(Button(), Qt::LeftButton);
  EXPECT_EQ(Text(IDC_LENGTH), K_LARGEST.length);
  EXPECT_EQ(Text(IDC_WEIGHT), K_LARGEST.weight);
}

TEST_F(CalculateAgainTest, AltHCalculatesFromAnInputField) {
  TypeInto(IDC_THICKNESS, "2");
  // The start-up results equal the ones expected below. Seeing "0" first proves that the weight
  // awaited next comes from Alt+H.
  ASSERT_EQ(Text(IDC_WEIGHT), "0");
  Press(Qt::Key_H, Qt::AltModifier);
  // Qt clicks a button's mnemonic after a short animation, so the result is polled for up to two
  // seconds instead of being read at once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Text(IDC_WEIGHT) == START_WEIGHT; }, 2000));
  EXPECT_EQ(Text(IDC_LENGTH), START_LENGTH);
  EXPECT_TRUE(m_window->isVisible());
}

TEST_F(CalculateAgainTest, EnterInEveryFieldCalculatesAndNeverCloses) {
  for (int id : INPUT_IDS) {
    // Typing a field's own text again clears the results but keeps the inputs, so each pass must
    // bring back the start weight by itself.
    TypeInto(id, Text(id));
    ASSERT_EQ(Text(IDC_WEIGHT), "0");
    Press(Qt::Key_Return);
    ASSERT_TRUE(m_window);
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_EQ(Text(IDC_WEIGHT), START_WEIGHT) << "field " << id;
    // Qt reports the keypad's Enter as a key of its own, separate from Key_Return, so it is
    // pressed as well.
    Press(Qt::Key_Enter);
    EXPECT_TRUE(m_window->isVisible());
  }
  EXPECT_TRUE(m_app.messages.isEmpty());
  EXPECT_FALSE(m_app.IsQuitRequested());
}

}  // namespace
}  // namespace palvenor::test
