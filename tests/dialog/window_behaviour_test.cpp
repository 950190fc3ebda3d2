// The calculator window's start-up state, its clearing of results on every user edit, the
// keyboard order, the exchange's notification lock-out and the ways it ends.
#include <QClipboard>
#include <QGuiApplication>
#include <array>

#include "dialog/banner.h"
#include "dialog/data_exchange.h"
#include "res/sheet_coil_template.h"
#include "tests/dialog/window_fixture.h"

namespace palvenor::testing {
namespace {

constexpr std::array<int, 4> kInputs = {IDC_OUTER_DIAMETER, IDC_INNER_DIAMETER, IDC_WIDTH,
                                        IDC_THICKNESS};

TEST_F(WindowTest, StartsWithDefaultsAndTheirResults) {
  EXPECT_EQ(Text(IDC_OUTER_DIAMETER), "1300");
  EXPECT_EQ(Text(IDC_INNER_DIAMETER), "760");
  EXPECT_EQ(Text(IDC_WIDTH), "1000");
  EXPECT_EQ(Text(IDC_THICKNESS), "2");
  EXPECT_EQ(Text(IDC_WEIGHT), "6857.23602483274");
  EXPECT_EQ(Text(IDC_LENGTH), "436.766625785525");
  EXPECT_TRUE(app.messages.isEmpty());
  // The banner has replaced the template's caption; a tick may have moved it already.
  EXPECT_TRUE((BANNER_TEXT + BANNER_TEXT).contains(dlg->windowTitle()));
  EXPECT_EQ(dlg->windowTitle().size(), BANNER_TEXT.size());
}

TEST_F(WindowTest, LongResultShowsItsBeginning) {
  QLineEdit* weight = Field(IDC_WEIGHT);
  EXPECT_EQ(weight->cursorPosition(), 0);
  // The character under the field's left edge is the text's first one.
  EXPECT_EQ(weight->cursorPositionAt(QPoint(weight->contentsRect().left() + 3, 5)), 0);
}

TEST_F(WindowTest, FirstFocusIsTheCalculateButton) { EXPECT_EQ(Focused(), Button()); }

TEST_F(WindowTest, TabVisitsButtonAndTheFourInputsOnly) {
  const std::array<QWidget*, 6> forward = {Field(IDC_OUTER_DIAMETER),
                                           Field(IDC_INNER_DIAMETER),
                                           Field(IDC_WIDTH),
                                           Field(IDC_THICKNESS),
                                           Button(),
                                           Field(IDC_OUTER_DIAMETER)};
  for (QWidget* expected : forward) {
    Press(Qt::Key_Tab);
    EXPECT_EQ(Focused(), expected) << Focused()->metaObject()->className();
  }
  const std::array<QWidget*, 5> backward = {Button(), Field(IDC_THICKNESS), Field(IDC_WIDTH),
                                            Field(IDC_INNER_DIAMETER), Field(IDC_OUTER_DIAMETER)};
  for (QWidget* expected : backward) {
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Focused(), expected);
  }
}

TEST_F(WindowTest, TabSelectsTheWholeInputText) {
  Press(Qt::Key_Tab);
  EXPECT_EQ(Field(IDC_OUTER_DIAMETER)->selectedText(), "1300");
}

// One user edit of each kind, made in an input field that shows its start-up text with the
// caret at the end.
struct EditCase {
  const char* name;
  std::function<void(QLineEdit*)> edit;
  std::function<QString(const QString&)> textAfter;
  std::function<int(const QString&)> caretAfter;
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class EditClearsResultsTest : public WindowTest,
                              public ::testing::WithParamInterface<std::tuple<int, EditCase>> {};

TEST_P(EditClearsResultsTest, EveryUserEditClearsBothResultsAndKeepsTheEdit) {
  const auto& [id, c] = GetParam();
  QLineEdit* field = Field(id);
  const QString original = field->text();
  ASSERT_NE(Text(IDC_WEIGHT), "0");
  field->setFocus();
  field->end(false);

  c.edit(field);

  EXPECT_EQ(Text(IDC_WEIGHT), "0");
  EXPECT_EQ(Text(IDC_LENGTH), "0");
  EXPECT_EQ(dlg->m_weight, 0.0);
  EXPECT_EQ(dlg->m_length, 0.0);
  EXPECT_EQ(field->text(), c.textAfter(original));
  EXPECT_EQ(field->cursorPosition(), c.caretAfter(original));
  EXPECT_EQ(Focused(), field);
}

int Length(const QString& s) { return static_cast<int>(s.size()); }

const EditCase kEdits[] = {
    {"TypeDigit", [](QLineEdit* f) { QTest::keyClick(f, Qt::Key_5); },
     [](const QString& s) { return s + "5"; }, [](const QString& s) { return Length(s) + 1; }},
    {"Backspace", [](QLineEdit* f) { QTest::keyClick(f, Qt::Key_Backspace); },
     [](const QString& s) { return s.chopped(1); }, [](const QString& s) { return Length(s) - 1; }},
    {"DeleteAtStart",
     [](QLineEdit* f) {
       QTest::keyClick(f, Qt::Key_Home);
       QTest::keyClick(f, Qt::Key_Delete);
     },
     [](const QString& s) { return s.mid(1); }, [](const QString&) { return 0; }},
    {"Paste",
     [](QLineEdit* f) {
       QGuiApplication::clipboard()->setText("77");
       QTest::keyClick(f, Qt::Key_V, Qt::ControlModifier);
     },
     [](const QString& s) { return s + "77"; }, [](const QString& s) { return Length(s) + 2; }},
    {"CutLastCharacter",
     [](QLineEdit* f) {
       QTest::keyClick(f, Qt::Key_Left, Qt::ShiftModifier);
       QTest::keyClick(f, Qt::Key_X, Qt::ControlModifier);
     },
     [](const QString& s) { return s.chopped(1); }, [](const QString& s) { return Length(s) - 1; }},
};

INSTANTIATE_TEST_SUITE_P(Edits, EditClearsResultsTest,
                         ::testing::Combine(::testing::ValuesIn(kInputs),
                                            ::testing::ValuesIn(kEdits)),
                         [](const auto& info) {
                           return std::string(std::get<1>(info.param).name) + "_" +
                                  std::to_string(std::get<0>(info.param));
                         });

TEST_F(WindowTest, UndoClearsTheResults) {
  for (int id : kInputs) {
    const QString original = Text(id);
    TypeInto(id, original);  // same text: Calculate leaves the field and its undo alone
    Press(Qt::Key_Return);
    ASSERT_EQ(Text(IDC_WEIGHT), "6857.23602483274");
    ASSERT_TRUE(Field(id)->isUndoAvailable());
    QTest::keyClick(Field(id), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Field(id)->isRedoAvailable()) << "nothing was undone in field " << id;
    EXPECT_EQ(Text(IDC_WEIGHT), "0") << id;
    EXPECT_EQ(Text(IDC_LENGTH), "0") << id;
    TypeInto(id, original);
    Press(Qt::Key_Return);
  }
}

TEST_F(WindowTest, SelectionInEditedFieldStaysWhenResultsClear) {
  QLineEdit* field = Field(IDC_WIDTH);
  TypeInto(IDC_WIDTH, "12345");
  field->setSelection(1, 2);
  QTest::keyClick(field, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(field->selectedText(), "234");
  EXPECT_EQ(Text(IDC_WEIGHT), "0");
}

TEST_F(WindowTest, LoadLeavesAFieldWithTheSameTextAlone) {
  QLineEdit* field = Field(IDC_OUTER_DIAMETER);
  field->setFocus();
  field->setSelection(1, 2);
  ASSERT_TRUE(dlg->UpdateData(false));
  EXPECT_EQ(field->selectedText(), "30");
  EXPECT_EQ(field->cursorPosition(), 3);
}

TEST_F(WindowTest, RewritingAnInputInsideAnExchangeKeepsTheResults) {
  TypeInto(IDC_OUTER_DIAMETER, "1300.0");
  Press(Qt::Key_Return);
  EXPECT_EQ(Text(IDC_OUTER_DIAMETER), "1300");
  EXPECT_EQ(Text(IDC_WEIGHT), "6857.23602483274");
}

TEST_F(WindowTest, TypingWhileARefusalIsOnScreenDoesNotReachTheChangeHandler) {
  double weightWhileOpen = -1;
  app.onMessage = [&] {
    QTest::keyClicks(Field(IDC_WIDTH), "9");
    weightWhileOpen = dlg->m_weight;
  };
  TypeInto(IDC_OUTER_DIAMETER, "abc");
  Press(Qt::Key_Return);
  ASSERT_EQ(app.messages.size(), 1);
  EXPECT_EQ(weightWhileOpen, 1.0) << "the edit during the exchange cleared the results";
}

TEST_F(WindowTest, ResultFieldsAreReadOnlyAndOutOfTheTabOrder) {
  for (int id : {IDC_WEIGHT, IDC_LENGTH}) {
    QLineEdit* field = Field(id);
    EXPECT_TRUE(field->isReadOnly());
    EXPECT_TRUE(field->hasFrame());
    EXPECT_EQ(field->focusPolicy(), Qt::ClickFocus);
    const QString before = field->text();
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClicks(field, "12");
    EXPECT_EQ(field->text(), before);
  }
}

TEST_F(WindowTest, CaptionsAreSelectableButNeverEditable) {
  for (const CaptionText& caption : kSheetCoilCaptionTexts) {
    auto* field = qobject_cast<QLineEdit*>(dlg->GetDlgItem(caption.controlId));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QString::fromUtf8(caption.text.data(), caption.text.size()));
    EXPECT_FALSE(field->hasFrame());
    EXPECT_EQ(field->focusPolicy(), Qt::ClickFocus);
    QTest::mouseClick(field, Qt::LeftButton);
    EXPECT_EQ(Focused(), field);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field->selectedText(), field->text());
    QTest::keyClicks(field, "x");
    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_EQ(field->text(), QString::fromUtf8(caption.text.data(), caption.text.size()));
  }
  EXPECT_EQ(Text(IDC_WEIGHT), "6857.23602483274") << "a caption edit cleared the results";
}

TEST_F(WindowTest, MaterialNoteShowsThePercentSignLiterally) {
  auto* note = qobject_cast<QLineEdit*>(dlg->GetDlgItem(IDC_MATERIAL_NOTE));
  EXPECT_TRUE(note->text().endsWith(QStringLiteral("± %2")));
}

TEST_F(WindowTest, ValueFieldsAreNamedByTheirRowCaption) {
  const std::pair<int, const char*> names[] = {
      {IDC_OUTER_DIAMETER, "Sac rulo dış çapı:"},
      {IDC_INNER_DIAMETER, "Sac rulo iç çapı:"},
      {IDC_WIDTH, "Rulo genişliği:"},
      {IDC_WEIGHT, "Rulo ağırlığı:"},
      {IDC_LENGTH, "Sac uzunluğu:"},
      {IDC_THICKNESS, "Sac kalınlığı:"},
  };
  for (const auto& [id, name] : names) {
    EXPECT_EQ(Field(id)->accessibleName(), QString::fromUtf8(name)) << id;
  }
  EXPECT_EQ(Button()->accessibleName(), "HESAPLA");
}

TEST_F(WindowTest, EscapeWithAnInvalidFieldClosesAtOnceWithoutAMessage) {
  TypeInto(IDC_INNER_DIAMETER, "abc");
  Press(Qt::Key_Escape);
  EXPECT_TRUE(app.messages.isEmpty());
  EXPECT_TRUE(app.IsQuitRequested());
  EXPECT_EQ(app.QuitCode(), 0);
  EXPECT_TRUE(app.m_pMainWnd.isNull());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dlg.isNull()) << "the window object must delete itself";
}

TEST_F(WindowTest, CloseRequestEndsLikeEscape) {
  dlg->close();
  EXPECT_TRUE(app.IsQuitRequested());
  EXPECT_EQ(app.QuitCode(), 0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dlg.isNull());
}

}  // namespace
}  // namespace palvenor::testing
