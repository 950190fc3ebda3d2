#include "framework/qt/dialog_window.h"
#include "framework/qt/qt_geometry.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimerEvent>

#include "framework/mnemonic.h"
#include "framework/qt/picture_control.h"
#include "framework/qt/single_line_validator.h"
#include "framework/qt/utf8_text.h"
#include "framework/win_app.h"
#include "res/resource.h"

namespace palvenor {
namespace {

bool Has(unsigned style, unsigned flag) { return (style & flag) != 0; }

// The template's window: its keys, close box and timers go to the CDialog's message map.
class CPortDialog : public QDialog {
 public:
  CPortDialog(CDialogWindow& window, QWidget* parent) : QDialog(parent), m_window(window) {}

 protected:
  // Enter on the default button, Escape and the close box arrive here through QDialog.
  void accept() override { m_window.Command(IDOK); }
  void reject() override { m_window.Command(IDCANCEL); }
  void timerEvent(QTimerEvent* event) override { m_window.OnTimerEvent(event->timerId()); }

 private:
  CDialogWindow& m_window;
};

// A QLineEdit lays out its empty text in the application's font before it takes its parent's,
// which loads a face that no control shows: a quarter of a megabyte of font file at start-up.
// While a dialog's controls are built, the application's font is the dialog's.
class CApplicationFontWhileBuilding {
 public:
  explicit CApplicationFontWhileBuilding(const QFont& font) : m_saved(QGuiApplication::font()) {
    QGuiApplication::setFont(font);
  }
  ~CApplicationFontWhileBuilding() { QGuiApplication::setFont(m_saved); }
  CApplicationFontWhileBuilding(const CApplicationFontWhileBuilding&) = delete;
  CApplicationFontWhileBuilding& operator=(const CApplicationFontWhileBuilding&) = delete;

 private:
  QFont m_saved;
};

// Read-only fields show the window's background, as the old read-only edits did.
void UseWindowBackground(QWidget* widget) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Window));
  widget->setPalette(palette);
}

// The parsed text in the button's own markup, which binds Alt with the key; a screen reader
// reads it without the markers.
void SetButtonText(QPushButton* button, std::string_view templateText) {
  const MnemonicText mnemonic = ParseMnemonic(templateText);
  button->setText(FromUtf8(MnemonicMarkup(mnemonic)));
  button->setAccessibleName(FromUtf8(mnemonic.text));
}

QWidget* CreatePushButton(const ControlTemplate& control, QWidget* parent) {
  auto* button = new QPushButton(parent);
  SetButtonText(button, control.text);
  button->setDefault(Has(control.style, STYLE_DEFAULT_BUTTON));
  return button;
}

QWidget* CreateEdit(const ControlTemplate& control, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setFrame(Has(control.style, STYLE_BORDER));
  edit->setReadOnly(Has(control.style, STYLE_READ_ONLY));
  if (edit->isReadOnly()) {
    UseWindowBackground(edit);
  } else {
    edit->setValidator(new CSingleLineValidator(edit));
  }
  edit->setText(FromUtf8(control.text));
  // Qt keeps a fixed 2-pixel gap inside every line edit; a borderless field had none, and
  // the captions were sized to the pixel without it.
  if (!edit->hasFrame()) edit->setTextMargins(-2, 0, -2, 0);
  return edit;
}

QWidget* CreateStaticText(const ControlTemplate& control, QWidget* parent) {
  auto* label = new QLabel(FromUtf8(control.text), parent);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // A left-aligned static text wrapped its words at the control's edge.
  label->setWordWrap(Has(control.style, STYLE_LEFT));
  return label;
}

// A picture control shows the program's image resource of its image id, icon or bitmap alike.
QWidget* CreatePicture(const ControlTemplate& control, QWidget* parent) {
  return new CPictureControl(control.imageId, parent);
}

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

}  // namespace

QString StandInFace(std::string_view templateFace) {
  if (templateFace == "MS Sans Serif") return QStringLiteral("DejaVu Sans");
  return FromUtf8(templateFace);
}

QFont DialogFont(const DialogFontTemplate& font) {
  return QFont(StandInFace(font.face), font.pointSize, font.weight >= 700 ? QFont::Bold : -1,
               font.italic);
}

DialogBaseUnits MeasureDialogBaseUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int extent = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return BaseUnitsFromMetrics(extent, metrics.ascent() + metrics.descent());
}

CInputLock::CInputLock(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }

bool CInputLock::eventFilter(QObject* watched, QEvent* event) {
  return IsUserInput(event->type()) && watched->isWidgetType() && !m_window.isNull() &&
         static_cast<QWidget*>(watched)->window() == m_window.data();
}

CDialogWindow::CDialogWindow(CDialog& owner) : DialogWindowBase(owner) {}

CDialogWindow::~CDialogWindow() {
  m_inputLock.reset();
  delete m_widget.data();
}

// QDialog::exec shows the box application-modal and returns once the box is hidden.
void CDialogWindow::RunModalLoop() {
  m_widget->setWindowModality(Qt::ApplicationModal);
  m_widget->exec();
}

void CDialogWindow::EndModalLoop() {
  if (m_widget != nullptr) m_widget->done(QDialog::Accepted);
}

void CDialogWindow::Enable(bool enable) {
  if (enable) {
    m_inputLock.reset();
  } else if (m_inputLock == nullptr) {
    m_inputLock = std::make_unique<CInputLock>(m_widget.data());
  }
}

bool CDialogWindow::IsActive() const { return m_widget != nullptr && m_widget->isActiveWindow(); }

QWidget* CDialogWindow::Item(int nID) const {
  const auto it = m_items.find(nID);
  return it == m_items.end() ? nullptr : it->second;
}

void CDialogWindow::Build(QWidget* owner) {
  m_widget = new CPortDialog(*this, owner);
  ApplyFrame();
  CreateControls();
}

void CDialogWindow::ApplyFrame() {
  const DialogTemplate& dialogTemplate = m_owner.Template();
  const Qt::WindowType type = Has(dialogTemplate.frameStyle, FRAME_MODAL) ? Qt::Dialog : Qt::Window;
  Qt::WindowFlags flags = type | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (Has(dialogTemplate.frameStyle, FRAME_MINIMIZE_BOX)) flags |= Qt::WindowMinimizeButtonHint;
  if (Has(dialogTemplate.frameStyle, FRAME_MAXIMIZE_BOX)) flags |= Qt::WindowMaximizeButtonHint;
  m_widget->setWindowFlags(flags);
  m_widget->setWindowTitle(FromUtf8(dialogTemplate.caption));
  m_widget->setFont(DialogFont(dialogTemplate.font));
  m_baseUnits = MeasureDialogBaseUnits(m_widget->font());
  const QRect client = ToQRect(MapDialogRect(m_baseUnits, dialogTemplate.rect));
  if (Has(dialogTemplate.frameStyle, FRAME_SIZING_BORDER)) {
    m_widget->resize(client.size());
  } else {
    m_widget->setFixedSize(client.size());
  }
}

void CDialogWindow::CreateControls() {
  const CApplicationFontWhileBuilding dialogFont(m_widget->font());
  for (const ControlTemplate& control : m_owner.Template().controls) {
    QWidget* widget = CreateControl(control);
    widget->setGeometry(ToQRect(MapDialogRect(m_baseUnits, control.rect)));
    if (control.kind == ControlKind::PICTURE) widget->resize(widget->sizeHint());
    if (control.id == IDC_STATIC) continue;
    m_items.emplace(control.id, widget);
    const int id = control.id;
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
      QObject::connect(edit, &QLineEdit::textChanged, m_widget,
                       [this, id] { m_owner.DispatchEditChange(id); });
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
      QObject::connect(button, &QPushButton::clicked, m_widget,
                       [this, id] { Command(static_cast<unsigned>(id)); });
    }
  }
  SetTabOrderFromTemplate();
}

QWidget* CDialogWindow::CreateControl(const ControlTemplate& control) {
  QWidget* widget = nullptr;
  switch (control.kind) {
    case ControlKind::PUSH_BUTTON:
      widget = CreatePushButton(control, m_widget);
      break;
    case ControlKind::EDIT:
      widget = CreateEdit(control, m_widget);
      break;
    case ControlKind::STATIC_TEXT:
      widget = CreateStaticText(control, m_widget);
      break;
    case ControlKind::PICTURE:
      widget = CreatePicture(control, m_widget);
      break;
  }
  const bool focusable =
      control.kind == ControlKind::PUSH_BUTTON || control.kind == ControlKind::EDIT;
  if (!focusable) {
    widget->setFocusPolicy(Qt::NoFocus);
  } else {
    widget->setFocusPolicy(Has(control.style, STYLE_TAB_STOP) ? Qt::StrongFocus : Qt::ClickFocus);
  }
  return widget;
}

// Every control that can hold the focus joins the chain in template order, tab stop or not, so
// Tab from a field the user clicked into goes to the next tab stop after it in the template.
void CDialogWindow::SetTabOrderFromTemplate() {
  QWidget* previous = nullptr;
  for (QWidget* child : m_widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (child->focusPolicy() == Qt::NoFocus) continue;
    if (previous != nullptr) QWidget::setTabOrder(previous, child);
    previous = child;
  }
}

void CDialogWindow::CenterOnScreen() {
  const QRect available = ToQRect(PrimaryWorkArea());
  if (available.isEmpty()) return;
  m_widget->move(available.center() - QPoint(m_widget->width() / 2, m_widget->height() / 2));
}

// The template's position counts from the owner's client area.
void CDialogWindow::PlaceFromOwner() {
  const QWidget* owner = m_widget->parentWidget();
  const QPoint origin = owner != nullptr ? owner->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
  const Point offset =
      MapDialogPoint(m_baseUnits, m_owner.Template().rect.x, m_owner.Template().rect.y);
  // On a window that has no frame yet, move() places the frame's top-left corner.
  m_widget->move(origin + QPoint(offset.x, offset.y));
}

void CDialogWindow::FocusFirstTabStop() {
  for (QWidget* child : m_widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (child->focusPolicy() == Qt::StrongFocus) {
      child->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
}

void CDialogWindow::SetTimer(unsigned nIDEvent, int elapseMs) {
  for (auto it = m_timerEvents.begin(); it != m_timerEvents.end(); ++it) {
    if (it->second != nIDEvent) continue;
    m_widget->killTimer(it->first);
    m_timerEvents.erase(it);
    break;
  }
  m_timerEvents.emplace(m_widget->startTimer(elapseMs), nIDEvent);
}

// Qt picks its own timer ids; OnTimer sees the id its timer was set with. Timer events that
// no SetTimer started reach it with Qt's id, as foreign timer messages did.
void CDialogWindow::OnTimerEvent(int qtTimerId) {
  const auto it = m_timerEvents.find(qtTimerId);
  m_owner.DispatchTimer(it != m_timerEvents.end() ? it->second : static_cast<unsigned>(qtTimerId));
}

QWidget* QtWindow(const CDialog* dialog) {
  return dialog != nullptr && dialog->Window() != nullptr ? dialog->Window()->Widget() : nullptr;
}

QWidget* QtItem(const CDialog* dialog, int nID) {
  return dialog != nullptr && dialog->Window() != nullptr ? dialog->Window()->Item(nID) : nullptr;
}

// CDialog's port members.

CDialogWindow* CDialog::Window() const { return static_cast<CDialogWindow*>(m_window.get()); }

void CDialog::Create() {
  auto* window = new CDialogWindow(*this);
  m_window.reset(window);
  window->Build(QtWindow(m_pParent));
  if (Has(m_template.frameStyle, FRAME_CENTERED)) window->CenterOnScreen();
  if (OnInitDialog()) window->FocusFirstTabStop();
  window->Widget()->show();
}

void CDialog::CreateModalWindow(CDialog* owner) {
  auto* window = new CDialogWindow(*this);
  m_window.reset(window);
  window->Build(QtWindow(owner));
  window->PlaceFromOwner();
  if (OnInitDialog()) window->FocusFirstTabStop();
}

bool CDialog::HasDlgItem(int nID) const { return QtItem(this, nID) != nullptr; }

bool CDialog::IsEditItem(int nID) const {
  return qobject_cast<QLineEdit*>(QtItem(this, nID)) != nullptr;
}

void CDialog::SetDlgItemText(int nID, std::string_view text) {
  QWidget* item = QtItem(this, nID);
  const QString qtext = FromUtf8(text);
  if (auto* edit = qobject_cast<QLineEdit*>(item)) {
    edit->setText(qtext);
    edit->setCursorPosition(0);
  } else if (auto* label = qobject_cast<QLabel*>(item)) {
    label->setText(qtext);
  } else if (auto* button = qobject_cast<QPushButton*>(item)) {
    SetButtonText(button, text);
  }
}

std::string CDialog::GetDlgItemText(int nID) const {
  QWidget* item = QtItem(this, nID);
  if (auto* edit = qobject_cast<QLineEdit*>(item)) return edit->text().toStdString();
  if (auto* label = qobject_cast<QLabel*>(item)) return label->text().toStdString();
  if (auto* button = qobject_cast<QPushButton*>(item)) return button->text().toStdString();
  return {};
}

void CDialog::SetItemAccessibleName(int nID, std::string_view name) {
  if (QWidget* item = QtItem(this, nID)) item->setAccessibleName(FromUtf8(name));
}

void CDialog::GotoDlgCtrl(int nID) {
  QWidget* item = QtItem(this, nID);
  if (item == nullptr) return;
  item->setFocus(Qt::OtherFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(item)) edit->selectAll();
}

void CDialog::SetWindowText(std::string_view text) {
  if (QWidget* widget = QtWindow(this)) widget->setWindowTitle(FromUtf8(text));
}

std::string CDialog::GetWindowText() const {
  const QWidget* widget = QtWindow(this);
  return widget != nullptr ? widget->windowTitle().toStdString() : std::string();
}

// Where the frame's top-left corner is, or will be when the window is restored. A minimised
// window keeps its restored geometry; a maximised or full-screen one keeps it aside as
// normalGeometry(), the client area, from which the frame's margins are subtracted.
Point CDialog::GetNormalWindowPosition() const {
  const QWidget* widget = QtWindow(this);
  if (widget == nullptr) return {};
  QPoint position = widget->pos();
  if (widget->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
    const QPoint frameMargin = widget->geometry().topLeft() - widget->frameGeometry().topLeft();
    position = widget->normalGeometry().topLeft() - frameMargin;
  }
  return {position.x(), position.y()};
}

// Not yet shown, a window has no frame: move() places where the frame's top-left corner will
// be, and the size is the client's.
void CDialog::MoveWindow(Point frameTopLeft) {
  if (QWidget* widget = QtWindow(this)) widget->move(frameTopLeft.x, frameTopLeft.y);
}

Size CDialog::GetWindowSize() const {
  const QWidget* widget = QtWindow(this);
  if (widget == nullptr) return {};
  const QSize size = widget->frameGeometry().size();
  return {size.width(), size.height()};
}

void CDialog::ShowWindow() {
  if (QWidget* widget = QtWindow(this)) widget->show();
}

bool CDialog::IsWindowVisible() const {
  const QWidget* widget = QtWindow(this);
  return widget != nullptr && widget->isVisible();
}

void CDialog::BringWindowToTop() {
  QWidget* widget = QtWindow(this);
  if (widget == nullptr || widget->isActiveWindow()) return;
  widget->raise();
  widget->activateWindow();
}

void CDialog::SetTimer(unsigned nIDEvent, int elapseMs) {
  if (CDialogWindow* window = Window()) window->SetTimer(nIDEvent, elapseMs);
}

void CDialog::HideWindow() {
  if (QWidget* widget = QtWindow(this)) widget->hide();
}

// The object goes with a deferred delete: the event loop runs it after the handler that
// destroyed the window has returned, and the loop's end flushes it (CWinApp::Run).
void CDialog::DeleteSelfLater() {
  auto* reaper = new QObject;
  QObject::connect(reaper, &QObject::destroyed, [this] { delete this; });
  reaper->deleteLater();
}

}  // namespace palvenor
