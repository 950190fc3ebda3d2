// The About box: template 100 laid out in its own font's dialog units, placed from the
// calculator's client area, modal over it; every way of closing it closes the box alone; only
// command 11 opens it, and the banner keeps moving behind it.
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <set>

#include "dialog/about_dlg.h"
#include "framework/dialog_units.h"
#include "framework/qt/dialog_window.h"
#include "framework/qt/picture_control.h"
#include "framework/qt/qt_geometry.h"
#include "palvenor_config.h"
#include "res/about_template.h"
#include "tests/dialog/window_fixture.h"

namespace palvenor::test {
namespace {

// The modal box on screen when it is an About box (template 100's caption), else nullptr.
QDialog* AboutBoxOnScreen() {
  auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
  const std::string_view caption = AboutDialogTemplate().caption;
  if (box == nullptr || box->windowTitle() != QString::fromUtf8(caption.data(), caption.size())) {
    return nullptr;
  }
  return box;
}

// Watches for About boxes while it lives. Each box that opens is handed to `inside` from the
// box's own modal loop; a box still open afterwards is closed unless `inside` means to close it
// later itself, so a test cannot hang on a box left open.
class CAboutBoxWatch {
 public:
  enum class Afterwards { CLOSE_THE_BOX, LEAVE_IT_OPEN };

  explicit CAboutBoxWatch(std::function<void(QDialog*)> inside = {},
                          Afterwards afterwards = Afterwards::CLOSE_THE_BOX)
      : m_inside(std::move(inside)), m_afterwards(afterwards) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
    m_timer.start(10);
  }
  int Opened() const { return m_opened; }

 private:
  void Poll() {
    QDialog* box = AboutBoxOnScreen();
    if (box == nullptr || !box->isVisible() || box == m_seen) return;
    m_seen = box;
    ++m_opened;
    if (m_inside) m_inside(box);
    if (!m_seen.isNull() && box->isVisible() && m_afterwards == Afterwards::CLOSE_THE_BOX) {
      box->done(QDialog::Rejected);
    }
  }

  std::function<void(QDialog*)> m_inside;
  Afterwards m_afterwards;
  QPointer<QDialog> m_seen;
  int m_opened = 0;
  QTimer m_timer;
};

QLabel* LabelWithText(QWidget* box, const QString& text) {
  for (QLabel* label : box->findChildren<QLabel*>()) {
    if (label->text() == text) return label;
  }
  return nullptr;
}

TEST_F(CWindowTest, AboutBoxFollowsItsTemplate) {
  CAboutBoxWatch watch([this](QDialog* box) {
    const DialogBaseUnits units = MeasureDialogBaseUnits(box->font());
    EXPECT_EQ(box->windowTitle(), "About PALVENOR ");
    const QFontInfo font(box->font());
    EXPECT_EQ(font.family(), "DejaVu Sans");
    EXPECT_EQ(font.pointSize(), 8);
    EXPECT_FALSE(font.bold());
    EXPECT_EQ(box->size(), ToQRect(MapDialogRect(units, {0, 0, 226, 55})).size());
    // Not centred: 40 and 50 units from the calculator's client area, in the box's own units.
    EXPECT_EQ(box->pos(),
              m_window->mapToGlobal(QPoint(0, 0)) + ToQPoint(MapDialogPoint(units, 40, 50)));

    const auto pictures = box->findChildren<CPictureControl*>();
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_TRUE(pictures.front()->IsLoaded());
    EXPECT_EQ(pictures.front()->geometry(),
              QRect(ToQPoint(MapDialogPoint(units, 11, 17)), QSize(32, 32)));

    QLabel* version = LabelWithText(box, "PALVENOR Version 1.0");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->pos(), ToQPoint(MapDialogPoint(units, 40, 10)));
    QLabel* notice = LabelWithText(box, QString::fromUtf8(PALVENOR_ABOUT_NOTICE));
    ASSERT_NE(notice, nullptr);
    EXPECT_GT(notice->y(), version->geometry().bottom());
    for (QLabel* label : {version, notice}) {
      const QRect needed =
          QFontMetrics(label->font())
              .boundingRect(label->contentsRect(), Qt::TextWordWrap, label->text());
      EXPECT_TRUE(label->contentsRect().contains(needed)) << label->text().toStdString();
    }

    auto* ok = box->findChild<QPushButton*>();
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(ok->geometry(), ToQRect(MapDialogRect(units, {180, 6, 40, 14})));
    EXPECT_EQ(box->focusWidget(), ok);
    EXPECT_LE(ok->sizeHint().height(), ok->height() + 4);
    for (QWidget* child : box->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      EXPECT_TRUE(box->rect().contains(child->geometry())) << child->metaObject()->className();
    }

    // Modal over the calculator, with no minimise or maximise box.
    EXPECT_EQ(box->parentWidget(), m_window.data());
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
    const Qt::WindowFlags flags = box->windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  });
  m_dlg->OnShowAbout();
  EXPECT_EQ(watch.Opened(), 1);
}

TEST_F(CWindowTest, AboutBoxShowsTheProgramIcon) {
  std::set<QRgb> colours;
  CAboutBoxWatch watch([&colours](QDialog* box) {
    CPictureControl* icon = box->findChildren<CPictureControl*>().front();
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    icon->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) colours.insert(image.pixel(x, y) & 0xFFFFFF);
    }
  });
  m_dlg->OnShowAbout();
  // The grey roll, its black outlines and the blue dimension lines.
  for (QRgb expected : {0xC0C0C0u, 0x000000u, 0x0000FFu}) {
    EXPECT_TRUE(colours.count(expected)) << std::hex << expected;
  }
}

struct CloseWay {
  const char* name;
  std::function<void(QDialog*)> close;
  int result;
};

TEST_F(CWindowTest, EveryWayOfClosingTheAboutBoxLeavesTheCalculator) {
  const CloseWay ways[] = {
      {"OK clicked",
       [](QDialog* box) { QTest::mouseClick(box->findChild<QPushButton*>(), Qt::LeftButton); },
       IDOK},
      {"Enter", [](QDialog* box) { QTest::keyClick(box->focusWidget(), Qt::Key_Return); }, IDOK},
      {"Escape", [](QDialog* box) { QTest::keyClick(box->focusWidget(), Qt::Key_Escape); },
       IDCANCEL},
      {"close box", [](QDialog* box) { box->close(); }, IDCANCEL},
  };
  for (const CloseWay& way : ways) {
    QPointer<QDialog> seen;
    bool closedByTheWay = false;
    CAboutBoxWatch watch([&](QDialog* box) {
      seen = box;
      way.close(box);
      closedByTheWay = !box->isVisible();
    });
    CAboutDlg box(nullptr);
    EXPECT_EQ(box.DoModal(), way.result) << way.name;
    EXPECT_TRUE(closedByTheWay) << way.name;
    EXPECT_EQ(seen.data(), QtWindow(&box)) << way.name;
    EXPECT_FALSE(m_window.isNull()) << way.name;
    EXPECT_TRUE(m_window->isVisible()) << way.name;
    EXPECT_EQ(m_app.m_pMainWnd, m_dlg) << way.name;
    EXPECT_FALSE(m_app.IsQuitRequested()) << way.name;
  }
}

TEST_F(CWindowTest, CommandElevenOpensAFreshBoxEachTime) {
  QList<QPointer<QDialog>> boxes;
  CAboutBoxWatch watch([&boxes](QDialog* box) {
    boxes.append(box);
    QTest::keyClick(box->focusWidget(), Qt::Key_Escape);
  });
  EXPECT_TRUE(m_dlg->OnCommand(ID_SHOW_ABOUT));
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].isNull()) << "the box lives only as long as its modal loop";
  EXPECT_TRUE(m_dlg->OnCommand(ID_SHOW_ABOUT));
  ASSERT_EQ(boxes.size(), 2);
  EXPECT_TRUE(boxes[1].isNull());
  EXPECT_EQ(Text(IDC_WEIGHT), WorkedCoilNamed("start").weight);
  EXPECT_TRUE(m_app.messages.isEmpty());
}

// Command 11 while a box is open (a flood from outside, a second request) brings that box to
// the front; it never opens a box inside the box's own loop.
TEST_F(CWindowTest, CommandElevenWhileABoxIsOpenKeepsThatOneBox) {
  QPointer<QDialog> first;
  int boxesOpen = 0;
  {
    CAboutBoxWatch watch([&](QDialog* box) {
      first = box;
      for (int i = 0; i < 10000; ++i) EXPECT_TRUE(m_dlg->OnCommand(ID_SHOW_ABOUT));
      boxesOpen = 0;
      for (QDialog* child : m_window->findChildren<QDialog*>()) boxesOpen += child->isVisible();
      EXPECT_EQ(QApplication::activeModalWidget(), box);
    });
    EXPECT_TRUE(m_dlg->OnCommand(ID_SHOW_ABOUT));
    EXPECT_EQ(watch.Opened(), 1);
  }
  EXPECT_EQ(boxesOpen, 1);
  EXPECT_TRUE(first.isNull());
  // Once it is closed, the next command opens a fresh one.
  CAboutBoxWatch again;
  EXPECT_TRUE(m_dlg->OnCommand(ID_SHOW_ABOUT));
  EXPECT_EQ(again.Opened(), 1);
}

// The refusal box's own loop: the real box, which holds the calculator until it is answered.
class CRefusalBoxApp : public CWinApp {
 public:
  int DoMessageBox(const std::string& text) override {
    ++boxes;
    auto* box = new QTimer;
    box->setSingleShot(true);
    QObject::connect(box, &QTimer::timeout, [this, box] {
      box->deleteLater();
      if (auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        if (boxes == 1 && whileTheFirstIsOpen) whileTheFirstIsOpen();
        shown->button(QMessageBox::Ok)->click();
      }
    });
    box->start(50);
    return CWinApp::DoMessageBox(text);
  }
  int boxes = 0;
  std::function<void()> whileTheFirstIsOpen;
};

// Command 11 while a refusal box is open: the About box opens over it, and closing it leaves
// the calculator to the refusal box: still disabled, HESAPLA clicked opens no second box. Only
// the refusal box's end gives the calculator its input back.
TEST(AboutOverRefusalTest, ClosingTheAboutBoxLeavesTheCalculatorToTheRefusalBox) {
  CRefusalBoxApp app;
  app.m_pszAppName = "palvenor";
  auto* dlg = new CSheetCoilDlg(nullptr);
  QWidget* window = QtWindow(dlg);
  app.m_pMainWnd = dlg;
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  auto* inner = qobject_cast<QLineEdit*>(QtItem(dlg, IDC_INNER_DIAMETER));
  QTest::mouseClick(inner, Qt::LeftButton);
  QTest::keyClick(inner, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(inner, "abc");

  bool enabledUnderTheRefusal = true;
  bool enabledAfterTheAboutBox = true;
  CAboutBoxWatch watch([](QDialog* box) { QTest::keyClick(box->focusWidget(), Qt::Key_Escape); });
  app.whileTheFirstIsOpen = [&] {
    enabledUnderTheRefusal = dlg->IsWindowEnabled();
    EXPECT_TRUE(dlg->OnCommand(ID_SHOW_ABOUT));
    enabledAfterTheAboutBox = dlg->IsWindowEnabled();
    QTest::mouseClick(QtItem(dlg, IDOK), Qt::LeftButton);
    QTest::qWait(100);
  };
  QTest::keyClick(inner, Qt::Key_Return);

  EXPECT_EQ(watch.Opened(), 1);
  EXPECT_FALSE(enabledUnderTheRefusal);
  EXPECT_FALSE(enabledAfterTheAboutBox);
  EXPECT_EQ(app.boxes, 1) << "HESAPLA was pressed under the refusal box";
  EXPECT_TRUE(dlg->IsWindowEnabled());
  // Given back, the calculator takes a click again: the same refusal, a second box.
  QTest::mouseClick(QtItem(dlg, IDOK), Qt::LeftButton);
  EXPECT_EQ(app.boxes, 2);
  EXPECT_TRUE(dlg->IsWindowEnabled());
  delete dlg;
}

TEST_F(CWindowTest, OtherCommandsDoNothing) {
  CAboutBoxWatch watch;
  for (unsigned id : {0u, 1u, 2u, 10u, 12u, 111u, 4294967295u}) {
    EXPECT_FALSE(m_dlg->OnCommand(id)) << id;
  }
  EXPECT_EQ(watch.Opened(), 0);
  EXPECT_TRUE(m_window->isVisible());
  EXPECT_EQ(Text(IDC_WEIGHT), WorkedCoilNamed("start").weight);
}

TEST_F(CWindowTest, NothingInTheWindowOpensTheAboutBox) {
  CAboutBoxWatch watch;
  EXPECT_EQ(Item(ID_SHOW_ABOUT), nullptr);
  EXPECT_TRUE(m_window->actions().isEmpty());
  EXPECT_EQ(m_window->contextMenuPolicy(), Qt::DefaultContextMenu);
  const Qt::Key keys[] = {Qt::Key_F1, Qt::Key_Menu, Qt::Key_A, Qt::Key_Space};
  for (Qt::Key key : keys) {
    Press(key);
    Press(key, Qt::AltModifier);
    Press(key, Qt::ControlModifier);
  }
  QTest::mouseClick(m_window, Qt::LeftButton);
  QTest::qWait(50);
  EXPECT_EQ(watch.Opened(), 0);
}

// The box's modal loop itself must deliver the calculator's timer ticks: the box stays open
// for 1.3 s on a timer of its own.
TEST_F(CWindowTest, BannerKeepsMovingWhileTheAboutBoxIsOpen) {
  QString titleAtOpen;
  QString titleAtClose;
  CAboutBoxWatch watch(
      [&](QDialog* box) {
        titleAtOpen = m_window->windowTitle();
        QTimer::singleShot(1300, box, [&, box] {
          titleAtClose = m_window->windowTitle();
          QTest::keyClick(box->focusWidget(), Qt::Key_Escape);
        });
      },
      CAboutBoxWatch::Afterwards::LEAVE_IT_OPEN);
  m_dlg->OnShowAbout();
  ASSERT_FALSE(titleAtClose.isNull());
  EXPECT_NE(titleAtClose, titleAtOpen);
  const QString twice = titleAtOpen + titleAtOpen;
  EXPECT_TRUE(twice.contains(titleAtClose)) << "the title is still a rotation of the banner";
  EXPECT_TRUE(m_window->isVisible());
}

}  // namespace
}  // namespace palvenor::test
