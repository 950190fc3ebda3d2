// The calculator window's start-up state, its clearing of results on every user edit, the
// keyboard order, the exchange's notification lock-out and the ways it ends.
#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QClipboard>
#include <QGuiApplication>
#include <iterator>

#include "dialog/banner.h"
#include "framework/data_exchange.h"
#include "res/sheet_coil_template.h"
#include "tests/dialog/window_fixture.h"

namespace palvenor::test {
namespace {

// Nothing is pressed before these checks, so the results shown come from start-up alone. Input()
// writes a value with up to 17 significant digits and no padding, so 1300.0 is expected as "1300".
TEST_F(CWindowTest, StartsWithDefaultsAndTheirResults) {
  constexpr const WorkedCoil& START = WorkedCoilNamed("start");
  EXPECT_EQ(Text(IDC_OUTER_DIAMETER), Input(START.D));
  EXPECT_EQ(Text(IDC_INNER_DIAMETER), Input(START.d));
  EXPECT_EQ(Text(IDC_WIDTH), Input(START.G));
  EXPECT_EQ(Text(IDC_THICKNESS), Input(START.t));
  EXPECT_EQ(Text(IDC_WEIGHT), START.weight);
  EXPECT_EQ(Text(IDC_LENGTH), START.length);
  EXPECT_TRUE(m_app.messages.isEmpty());
  // The banner has replaced the template's caption; a tick may have moved it already.
  EXPECT_TRUE((Banner() + Banner()).contains(m_window->windowTitle()));
  // A doubled text contains each rotation of itself: "ABCABC" holds "BCA". It also holds every
  // shorter piece, even an empty title, so the equal length is what makes the check above prove a
  // full rotation.
  EXPECT_EQ(m_window->windowTitle().size(), Banner().size());
}

// QLineEdit::setText leaves the caret at the end, which scrolls a text wider than its field to its
// tail. A caret at 0 keeps the leading digits on view.
TEST_F(CWindowTest, LongResultShowsItsBeginning) {
  QLineEdit* weight = Field(IDC_WEIGHT);
  EXPECT_EQ(weight->cursorPosition(), 0);
  // The character under the field's left edge is the text's first one.
  EXPECT_EQ(weight->cursorPositionAt(QPoint(weight->contentsRect().left() + 3, 5)), 0);
}

TEST_F(CWindowTest, FirstFocusIsTheFirstTabStop) { EXPECT_EQ(Focused(), Item(kTabStops[0])); }

TEST_F(CWindowTest, TabVisitsTheTabStopsOnly) {
  // The stops form a ring, so indexes are taken modulo N. With N = 5, six Tabs end on stop 1.
  constexpr std::size_t N = std::size(kTabStops);
  // Round once and one step on, then back the same way.
  for (std::size_t press = 1; press <= N + 1; ++press) {
    Press(Qt::Key_Tab);
    EXPECT_EQ(Focused(), Item(kTabStops[press % N])) << "Tab " << press;
  }
  for (std::size_t press = 1; press <= N; ++press) {
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    // The way back starts one stop past the first. With N = 5, the first Shift+Tab expects (6 - 1)
    // % 5 = 0, the next 4, and the fifth is on stop 1 again.
    EXPECT_EQ(Focused(), Item(kTabStops[(N + 1 - press) % N])) << "Shift+Tab " << press;
  }
}

// From any control the user clicked into, Tab and Shift+Tab go to the next and previous tab
// stop in template order: button, D, d, G, weight, length, t, then the captions.
TEST_F(CWindowTest, TabFromAnyControlFollowsTheTemplateOrder) {
  struct Step {
    int from;
    int next;
    int previous;
  };
  // The result fields and captions can be starting points but never destinations: from weight, Tab
  // skips length and reaches thickness. The captions come last in the template, so Tab from them
  // wraps round to the button.
  const Step steps[] = {
      {IDC_WEIGHT, IDC_THICKNESS, IDC_WIDTH},          {IDC_LENGTH, IDC_THICKNESS, IDC_WIDTH},
      {IDC_OUTER_DIAMETER, IDC_INNER_DIAMETER, IDOK},  {IDC_THICKNESS, IDOK, IDC_WIDTH},
      {IDC_LABEL_OUTER_DIAMETER, IDOK, IDC_THICKNESS}, {IDC_MATERIAL_NOTE, IDOK, IDC_THICKNESS},
  };
  for (const Step& step : steps) {
    for (bool forward : {true, false}) {
      QWidget* from = Item(step.from);
      // The click is repeated for both directions because the previous key press has moved the
      // focus away. The point lies near the left edge, at half the control's height.
      QTest::mouseClick(from, Qt::LeftButton, Qt::NoModifier, QPoint(4, from->height() / 2));
      ASSERT_EQ(Focused(), from) << step.from;
      if (forward) {
        Press(Qt::Key_Tab);
      } else {
        Press(Qt::Key_Backtab, Qt::ShiftModifier);
      }
      EXPECT_EQ(Focused(), Item(forward ? step.next : step.previous))
          << "from " << step.from << (forward ? " Tab" : " Shift+Tab");
    }
  }
}

TEST_F(CWindowTest, AnInputNeverHoldsALineBreakOrHiddenControl) {
  QLineEdit* field = Field(IDC_WIDTH);
  // The literal is split because a hex escape takes every hex digit after it: "\x013" would be one
  // character instead of \x01 followed by '3'.
  field->setText(
      "12\x01"
      "3\r4");
  // The control character becomes U+FFFD, and the text is cut at the carriage return, so the 4 is
  // lost.
  EXPECT_EQ(field->text(), QString::fromUtf8("12\uFFFD"
                                             "3"));
  // Pasted into the middle, only the pasted line goes in; the text after the caret stays.
  field->setText("1234");
  field->setCursorPosition(2);
  QGuiApplication::clipboard()->setText("9\r\n8");
  field->setFocus();
  QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(field->text(), "12934");
  EXPECT_EQ(field->cursorPosition(), 3);
  // A tab stays: the number grammar reads it as a blank.
  field->setText("\t1300");
  EXPECT_EQ(field->text(), "\t1300");
}

TEST_F(CWindowTest, APastedSpreadsheetCellCalculates) {
  QGuiApplication::clipboard()->setText("2150\r\n");
  // Empty text makes TypeInto select all and delete. The focus stays in the field, so the paste
  // fills an empty field and Return is pressed there.
  TypeInto(IDC_OUTER_DIAMETER, "");
  QTest::keyClick(Field(IDC_OUTER_DIAMETER), Qt::Key_V, Qt::ControlModifier);
  Press(Qt::Key_Return);
  EXPECT_TRUE(m_app.messages.isEmpty()) << m_app.messages.join('|').toStdString();
  EXPECT_EQ(Text(IDC_OUTER_DIAMETER), "2150");
  // Emptying the field and pasting are both user edits that set the results to "0", so any other
  // weight shows that Return really calculated.
  EXPECT_NE(Text(IDC_WEIGHT), "0");
}

TEST_F(CWindowTest, TabSelectsTheWholeInputText) {
  Press(Qt::Key_Tab);
  EXPECT_EQ(Field(IDC_OUTER_DIAMETER)->selectedText(), "1300");
}

// One user edit of each kind, made in an input field that shows its start-up text with the
// caret at the end.
struct EditCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores, and must
  // differ from the other cases' names.
  const char* name;
  std::function<void(QLineEdit*)> edit;
  // The expected text and caret are functions of the text before the edit, because each case runs
  // on every input field and their start-up texts differ.
  std::function<QString(const QString&)> textAfter;
  std::function<int(const QString&)> caretAfter;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of the struct's raw bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class CEditClearsResultsTest : public CWindowTest,
                               public ::testing::WithParamInterface<std::tuple<int, EditCase>> {};

TEST_P(CEditClearsResultsTest, EveryUserEditClearsBothResultsAndKeepsTheEdit) {
  const auto& [id, c] = GetParam();
  QLineEdit* field = Field(id);
  const QString original = field->text();
  // Without results on view beforehand, the zeros checked below would prove nothing.
  ASSERT_NE(Text(IDC_WEIGHT), "0");
  field->setFocus();
  // Puts the caret at the end without selecting. The cases rely on this: with a selection, a typed
  // digit would replace text instead of being appended.
  field->end(false);

  c.edit(field);

  EXPECT_EQ(Text(IDC_WEIGHT), "0");
  EXPECT_EQ(Text(IDC_LENGTH), "0");
  // The dialog's own values must be cleared along with the texts on view.
  EXPECT_EQ(m_dlg->m_weight, 0.0);
  EXPECT_EQ(m_dlg->m_length, 0.0);
  // Writing the zeros must not disturb the field being edited: its text, caret and focus are as
  // the edit left them.
  EXPECT_EQ(field->text(), c.textAfter(original));
  EXPECT_EQ(field->cursorPosition(), c.caretAfter(original));
  EXPECT_EQ(Focused(), field);
}

int Length(const QString& s) { return static_cast<int>(s.size()); }

// For the text "1300", TypeDigit expects "13005" with the caret at 5, Backspace "130" at 3,
// DeleteAtStart "300" at 0 and Paste "130077" at 6.
const EditCase EDITS[] = {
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
       // The clipboard outlives a single test, so each paste case fills it itself.
       QGuiApplication::clipboard()->setText("77");
       QTest::keyClick(f, Qt::Key_V, Qt::ControlModifier);
     },
     [](const QString& s) { return s + "77"; }, [](const QString& s) { return Length(s) + 2; }},
    {"CutLastCharacter",
     [](QLineEdit* f) {
       // Shift+Left selects the last character, which gives Ctrl+X something to cut.
       QTest::keyClick(f, Qt::Key_Left, Qt::ShiftModifier);
       QTest::keyClick(f, Qt::Key_X, Qt::ControlModifier);
     },
     [](const QString& s) { return s.chopped(1); }, [](const QString& s) { return Length(s) - 1; }},
    // A spreadsheet cell comes with its line end; only the line goes in.
    {"PasteSpreadsheetCell",
     [](QLineEdit* f) {
       QGuiApplication::clipboard()->setText("77\r\n");
       QTest::keyClick(f, Qt::Key_V, Qt::ControlModifier);
     },
     [](const QString& s) { return s + "77"; }, [](const QString& s) { return Length(s) + 2; }},
    {"PasteTwoLines",
     [](QLineEdit* f) {
       QGuiApplication::clipboard()->setText("7\n8\n");
       // Shift+Insert covers the other paste shortcut. From "1300" the result is "13007", as the
       // text after the first line break is dropped.
       QTest::keyClick(f, Qt::Key_Insert, Qt::ShiftModifier);
     },
     [](const QString& s) { return s + "7"; }, [](const QString& s) { return Length(s) + 1; }},
    // A screen reader or another assistive tool editing the text (AT-SPI EditableText).
    {"AssistiveInsert",
     [](QLineEdit* f) {
       // This edit reaches the field without any key event, so clearing the results cannot depend
       // on key handling.
       QAccessible::queryAccessibleInterface(f)->editableTextInterface()->insertText(
           Length(f->text()), "5");
     },
     [](const QString& s) { return s + "5"; }, [](const QString& s) { return Length(s) + 1; }},
    {"AssistiveReplaceWithTwoLines",
     [](QLineEdit* f) {
       QAccessible::queryAccessibleInterface(f)->editableTextInterface()->replaceText(
           0, Length(f->text()), "12\n34");
     },
     [](const QString&) { return QString("12"); }, [](const QString&) { return 2; }},
};

INSTANTIATE_TEST_SUITE_P(Edits, CEditClearsResultsTest,
                         ::testing::Combine(::testing::ValuesIn(INPUT_IDS),
                                            ::testing::ValuesIn(EDITS)),
                         [](const auto& info) {
                           // The control's number keeps names unique when the same edit runs on
                           // several fields.
                           return std::string(std::get<1>(info.param).name) + "_" +
                                  std::to_string(std::get<0>(info.param));
                         });

TEST_F(CWindowTest, UndoClearsTheResults) {
  for (int id : INPUT_IDS) {
    const QString original = Text(id);
    // Typing builds the undo history that Ctrl+Z needs; setText would reset it.
    TypeInto(id, original);  // same text: Calculate leaves the field and its undo alone
    Press(Qt::Key_Return);
    ASSERT_EQ(Text(IDC_WEIGHT), WorkedCoilNamed("start").weight);
    ASSERT_TRUE(Field(id)->isUndoAvailable());
    QTest::keyClick(Field(id), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Field(id)->isRedoAvailable()) << "nothing was undone in field " << id;
    EXPECT_EQ(Text(IDC_WEIGHT), "0") << id;
    EXPECT_EQ(Text(IDC_LENGTH), "0") << id;
    // Undo has changed this field and cleared the results. Typing the original text and
    // calculating again restores the state that the next field's first check needs.
    TypeInto(id, original);
    Press(Qt::Key_Return);
  }
}

TEST_F(CWindowTest, SelectionInEditedFieldStaysWhenResultsClear) {
  QLineEdit* field = Field(IDC_WIDTH);
  TypeInto(IDC_WIDTH, "12345");
  // Selects "23" with the caret at 3, so Shift+Right extends the selection to "234". Rewriting the
  // field would have dropped it.
  field->setSelection(1, 2);
  QTest::keyClick(field, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(field->selectedText(), "234");
  EXPECT_EQ(Text(IDC_WEIGHT), "0");
}

TEST_F(CWindowTest, LoadLeavesAFieldWithTheSameTextAlone) {
  QLineEdit* field = Field(IDC_OUTER_DIAMETER);
  field->setFocus();
  field->setSelection(1, 2);
  // UpdateData(false) writes the dialog's values to the fields. Setting even an identical text
  // would drop the selection and move the caret to the end, so "30" with the caret at 3 shows that
  // "1300" was not rewritten.
  ASSERT_TRUE(m_dlg->UpdateData(false));
  EXPECT_EQ(field->selectedText(), "30");
  EXPECT_EQ(field->cursorPosition(), 3);
}

TEST_F(CWindowTest, RewritingAnInputInsideAnExchangeKeepsTheResults) {
  // Calculate reads 1300 and writes it back as "1300". That changes the text during the exchange,
  // and if it counted as a user edit it would clear the results just computed.
  TypeInto(IDC_OUTER_DIAMETER, "1300.0");
  Press(Qt::Key_Return);
  EXPECT_EQ(Text(IDC_OUTER_DIAMETER), "1300");
  EXPECT_EQ(Text(IDC_WEIGHT), WorkedCoilNamed("start").weight);
}

TEST_F(CWindowTest, TypingWhileARefusalIsOnScreenDoesNotReachTheChangeHandler) {
  using Scope = CSheetCoilDlg::ExchangeScope;
  // Starts with a value other than the expected one, so the check below passes only if the
  // callback ran and saw ALL_FIELDS.
  Scope scopeWhileOpen = Scope::RESULTS_ONLY;
  // DoMessageBox calls this before it returns, so the digit arrives while the refused exchange is
  // still in progress.
  m_app.onMessage = [&] {
    QTest::keyClicks(Field(IDC_WIDTH), "9");
    scopeWhileOpen = m_dlg->m_exchangeScope;
  };
  TypeInto(IDC_OUTER_DIAMETER, "abc");
  Press(Qt::Key_Return);
  ASSERT_EQ(m_app.messages.size(), 1);
  EXPECT_EQ(scopeWhileOpen, Scope::ALL_FIELDS)
      << "the edit during the exchange cleared the results";
  // The digit was accepted as text. It lands in front of "1000" because that field's caret is at
  // 0.
  EXPECT_EQ(Text(IDC_WIDTH), "91000");
}

TEST_F(CWindowTest, ResultFieldsAreReadOnlyAndOutOfTheTabOrder) {
  for (int id : {IDC_WEIGHT, IDC_LENGTH}) {
    QLineEdit* field = Field(id);
    EXPECT_TRUE(field->isReadOnly());
    EXPECT_TRUE(field->hasFrame());
    // Click focus lets the user select a result with the mouse while Tab passes it by.
    EXPECT_EQ(field->focusPolicy(), Qt::ClickFocus);
    const QString before = field->text();
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClicks(field, "12");
    EXPECT_EQ(field->text(), before);
  }
}

TEST_F(CWindowTest, CaptionsAreSelectableButNeverEditable) {
  for (const CaptionText& caption : SHEET_COIL_CAPTION_TEXTS) {
    auto* field = qobject_cast<QLineEdit*>(Item(caption.controlId));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QString::fromUtf8(caption.text.data(), caption.text.size()));
    EXPECT_FALSE(field->hasFrame());
    EXPECT_EQ(field->focusPolicy(), Qt::ClickFocus);
    QTest::mouseClick(field, Qt::LeftButton);
    EXPECT_EQ(Focused(), field);
    // With everything selected, one accepted key would replace or delete the whole caption, so the
    // two keys below test read-only at its most exposed.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field->selectedText(), field->text());
    QTest::keyClicks(field, "x");
    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_EQ(field->text(), QString::fromUtf8(caption.text.data(), caption.text.size()));
  }
  EXPECT_EQ(Text(IDC_WEIGHT), WorkedCoilNamed("start").weight)
      << "a caption edit cleared the results";
}

TEST_F(CWindowTest, MaterialNoteShowsThePercentSignLiterally) {
  auto* note = qobject_cast<QLineEdit*>(Item(IDC_MATERIAL_NOTE));
  // QString::arg would take "%2" for a place marker, so the note has to reach the field without
  // such formatting.
  EXPECT_TRUE(note->text().endsWith(QStringLiteral("± %2")));
}

TEST_F(CWindowTest, ValueFieldsAreNamedByTheirRowCaption) {
  // A line edit has no label text of its own, so a screen reader depends on this name to tell the
  // fields apart.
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

TEST_F(CWindowTest, EscapeWithAnInvalidFieldClosesAtOnceWithoutAMessage) {
  // Calculate would refuse this text with a message, so an empty message list shows that closing
  // does not validate the fields.
  TypeInto(IDC_INNER_DIAMETER, "abc");
  Press(Qt::Key_Escape);
  EXPECT_TRUE(m_app.messages.isEmpty());
  EXPECT_TRUE(m_app.IsQuitRequested());
  EXPECT_EQ(m_app.QuitCode(), 0);
  EXPECT_TRUE(m_app.m_pMainWnd == nullptr);
  // deleteLater only posts an event, and no event loop runs here to handle it. Sending it by hand
  // lets the deletion happen before the check; the QPointer then becomes null, and TearDown does
  // not delete the dialog a second time.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(m_window.isNull()) << "the window object must delete itself";
}

TEST_F(CWindowTest, CloseRequestEndsLikeEscape) {
  m_window->close();
  EXPECT_TRUE(m_app.IsQuitRequested());
  EXPECT_EQ(m_app.QuitCode(), 0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(m_window.isNull());
}

}  // namespace
}  // namespace palvenor::test
