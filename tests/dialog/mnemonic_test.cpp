// A control's text with its mnemonic: the framework reads the markers once, and the Qt port's
// buttons show, name and bind exactly what it read.
#include <QTimer>

#include "framework/mnemonic.h"
#include "tests/dialog/window_fixture.h"

namespace palvenor::test {
namespace {

struct MnemonicCase {
  const char* name;
  std::string_view templateText;
  std::string_view shown;
  std::string_view key;     // empty: none
  std::string_view markup;  // the text again in the toolkits' markup
};

// Written out from the rule: '&' marks the next character, "&&" is one '&', only the first
// mark counts, a '&' at the end marks nothing.
constexpr MnemonicCase CASES[] = {
    {.name = "the calculator's button",
     .templateText = "&HESAPLA",
     .shown = "HESAPLA",
     .key = "H",
     .markup = "&HESAPLA"},
    {.name = "a doubled '&' alone",
     .templateText = "R&&D",
     .shown = "R&D",
     .key = "",
     .markup = "R&&D"},
    {.name = "a doubled '&' before the key",
     .templateText = "R&&D &Plan",
     .shown = "R&D Plan",
     .key = "P",
     .markup = "R&&D &Plan"},
    {.name = "three in a row",
     .templateText = "&&&Save",
     .shown = "&Save",
     .key = "S",
     .markup = "&&&Save"},
    {.name = "a '&' at the end",
     .templateText = "Save&",
     .shown = "Save",
     .key = "",
     .markup = "Save"},
    {.name = "a second mark", .templateText = "&A&B", .shown = "AB", .key = "A", .markup = "&AB"},
    {.name = "a Turkish key",
     .templateText = "&Çelik",
     .shown = "Çelik",
     .key = "Ç",
     .markup = "&Çelik"},
    {.name = "a key after Turkish letters",
     .templateText = "Ağırlı&k",
     .shown = "Ağırlık",
     .key = "k",
     .markup = "Ağırlı&k"},
    {.name = "a byte that is no text",
     .templateText = "&\xFF"
                     "x",
     .shown = "\xFF"
              "x",
     .key = "\xFF",
     .markup = "&\xFF"
               "x"},
    {.name = "a lone mark", .templateText = "&", .shown = "", .key = "", .markup = ""},
    {.name = "no text", .templateText = "", .shown = "", .key = "", .markup = ""},
};

TEST(MnemonicTest, ReadsTheMarkersOnce) {
  for (const MnemonicCase& c : CASES) {
    const MnemonicText parsed = ParseMnemonic(c.templateText);
    EXPECT_EQ(parsed.text, c.shown) << c.name;
    EXPECT_EQ(parsed.HasKey(), !c.key.empty()) << c.name;
    EXPECT_EQ(parsed.Key(), c.key) << c.name;
    EXPECT_EQ(MnemonicMarkup(parsed), c.markup) << c.name;
    // The markup reads back as the same text and key.
    const MnemonicText again = ParseMnemonic(MnemonicMarkup(parsed));
    EXPECT_EQ(again.text, parsed.text) << c.name;
    EXPECT_EQ(again.keyBegin, parsed.keyBegin) << c.name;
  }
}

constexpr int PLAN_BUTTON = 1001;
constexpr ControlTemplate BUTTONS[] = {
    {IDOK,
     ControlKind::PUSH_BUTTON,
     STYLE_DEFAULT_BUTTON | STYLE_TAB_STOP,
     {5, 5, 60, 14},
     "OK",
     0},
    {PLAN_BUTTON, ControlKind::PUSH_BUTTON, STYLE_TAB_STOP, {70, 5, 60, 14}, "R&&D &Plan", 0},
};
constexpr DialogTemplate BUTTON_BOX = {
    900,
    FRAME_CAPTION | FRAME_SYSTEM_MENU | FRAME_MODAL,
    {10, 10, 140, 25},
    "Buttons",
    {"MS Sans Serif", 8, 400, false},
    BUTTONS,
};

class CButtonBox : public CDialog {
 public:
  CButtonBox() : CDialog(BUTTON_BOX) {}
  bool OnCommand(unsigned nID) override {
    commands.push_back(nID);
    return true;
  }
  std::vector<unsigned> commands;
};

// A literal '&' before the key: Qt's button shows "R&D Plan" with P underlined, a screen reader
// hears "R&D Plan", and Alt+P presses it (Alt+D, the letter after the literal '&', does not).
TEST(MnemonicTest, QtButtonsShowAndBindTheParsedKey) {
  CButtonBox box;
  QString text;
  QString accessibleName;
  QTimer::singleShot(0, [&] {
    auto* button = qobject_cast<QPushButton*>(QtItem(&box, PLAN_BUTTON));
    ASSERT_NE(button, nullptr);
    text = button->text();
    accessibleName = button->accessibleName();
    QWidget* window = QtWindow(&box);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // A mnemonic clicks its button after a short animation.
    QTest::keyClick(window->focusWidget(), Qt::Key_D, Qt::AltModifier);
    QTest::qWait(300);
    QTest::keyClick(window->focusWidget(), Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !box.commands.empty(); }, 2000));
    QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
  });
  EXPECT_EQ(box.DoModal(), IDCANCEL);
  EXPECT_EQ(text, "R&&D &Plan");
  EXPECT_EQ(accessibleName, "R&D Plan");
  EXPECT_EQ(box.commands, std::vector<unsigned>{PLAN_BUTTON});
}

}  // namespace
}  // namespace palvenor::test
