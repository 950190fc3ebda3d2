#include "dialog/cdialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimerEvent>
#include <new>

#include "dialog/data_exchange.h"
#include "dialog/single_line_validator.h"
#include "dialog/svg_picture.h"
#include "dialog/utf8_text.h"
#include "dialog/win_app.h"
#include "numtext/messages.h"
#include "res/resource.h"
#include "res/resources.h"

namespace palvenor {
namespace {

bool Has(unsigned style, unsigned flag) { return (style & flag) != 0; }

// "&HESAPLA" -> "HESAPLA"; "&&" stands for one '&'.
QString StripMnemonic(const QString& text) {
  QString plain;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    plain += text[i];
  }
  return plain;
}

// Read-only fields show the window's background, as the old read-only edits did.
void UseWindowBackground(QWidget* widget) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Window));
  widget->setPalette(palette);
}

QWidget* CreatePushButton(const ControlTemplate& control, QWidget* parent) {
  auto* button = new QPushButton(FromUtf8(control.text), parent);
  button->setDefault(Has(control.style, kStyleDefaultButton));
  button->setAccessibleName(StripMnemonic(button->text()));
  return button;
}

QWidget* CreateEdit(const ControlTemplate& control, QWidget* parent) {
  auto* edit = new QLineEdit(FromUtf8(control.text), parent);
  edit->setFrame(Has(control.style, kStyleBorder));
  edit->setReadOnly(Has(control.style, kStyleReadOnly));
  if (edit->isReadOnly()) {
    UseWindowBackground(edit);
  } else {
    edit->setValidator(new SingleLineValidator(edit));
  }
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
  label->setWordWrap(Has(control.style, kStyleLeft));
  return label;
}

QWidget* CreatePicture(const ControlTemplate& control, QWidget* parent) {
  InitResources();
  const QString path = Has(control.style, kStyleIcon) ? IconResourcePath(control.imageId)
                                                      : BitmapResourcePath(control.imageId);
  return new SvgPicture(path, parent);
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

CDialog::CDialog(const DialogTemplate& dialogTemplate, QWidget* pParent)
    : QDialog(pParent), m_template(dialogTemplate) {}

CDialog::~CDialog() = default;

void CDialog::Create() {
  BuildFromTemplate();
  if (Has(m_template.frameStyle, kFrameCentered)) CenterOnScreen();
  if (OnInitDialog()) FocusFirstTabStop();
  show();
}

void CDialog::BuildFromTemplate() {
  ApplyFrame();
  CreateControls();
}

void CDialog::ApplyFrame() {
  const Qt::WindowType type = Has(m_template.frameStyle, kFrameModal) ? Qt::Dialog : Qt::Window;
  Qt::WindowFlags flags = type | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (Has(m_template.frameStyle, kFrameMinimizeBox)) flags |= Qt::WindowMinimizeButtonHint;
  if (Has(m_template.frameStyle, kFrameMaximizeBox)) flags |= Qt::WindowMaximizeButtonHint;
  setWindowFlags(flags);
  setWindowTitle(FromUtf8(m_template.caption));
  setFont(DialogFont(m_template.font));
  m_baseUnits = MeasureDialogBaseUnits(font());
  const QRect client = MapDialogRect(m_baseUnits, m_template.rect);
  if (Has(m_template.frameStyle, kFrameSizingBorder)) {
    resize(client.size());
  } else {
    setFixedSize(client.size());
  }
}

void CDialog::CreateControls() {
  for (const ControlTemplate& control : m_template.controls) {
    QWidget* widget = CreateControl(control);
    widget->setGeometry(MapDialogRect(m_baseUnits, control.rect));
    if (control.kind == ControlKind::Picture) widget->resize(widget->sizeHint());
    if (control.id != IDC_STATIC) m_items.emplace(control.id, widget);
  }
  SetTabOrderFromTemplate();
  if (QWidget* ok = GetDlgItem(IDOK)) {
    connect(qobject_cast<QPushButton*>(ok), &QPushButton::clicked, this, [this] { OnOK(); });
  }
}

QWidget* CDialog::CreateControl(const ControlTemplate& control) {
  QWidget* widget = nullptr;
  switch (control.kind) {
    case ControlKind::PushButton:
      widget = CreatePushButton(control, this);
      break;
    case ControlKind::Edit:
      widget = CreateEdit(control, this);
      break;
    case ControlKind::StaticText:
      widget = CreateStaticText(control, this);
      break;
    case ControlKind::Picture:
      widget = CreatePicture(control, this);
      break;
  }
  const bool focusable =
      control.kind == ControlKind::PushButton || control.kind == ControlKind::Edit;
  if (!focusable) {
    widget->setFocusPolicy(Qt::NoFocus);
  } else {
    widget->setFocusPolicy(Has(control.style, kStyleTabStop) ? Qt::StrongFocus : Qt::ClickFocus);
  }
  return widget;
}

// Every control that can hold the focus joins the chain in template order, tab stop or not, so
// Tab from a field the user clicked into goes to the next tab stop after it in the template.
void CDialog::SetTabOrderFromTemplate() {
  QWidget* previous = nullptr;
  for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (child->focusPolicy() == Qt::NoFocus) continue;
    if (previous != nullptr) setTabOrder(previous, child);
    previous = child;
  }
}

void CDialog::CenterOnScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect available = screen->availableGeometry();
  move(available.center() - QPoint(width() / 2, height() / 2));
}

void CDialog::PlaceFromOwner(const QWidget* owner) {
  const QPoint origin = owner != nullptr ? owner->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
  // On a window that has no frame yet, move() places the frame's top-left corner.
  move(origin + MapDialogPoint(m_baseUnits, m_template.rect.x, m_template.rect.y));
}

int CDialog::DoModal() {
  if (parentWidget() == nullptr) {
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd != nullptr) setParent(app->m_pMainWnd);
  }
  BuildFromTemplate();
  PlaceFromOwner(parentWidget());
  if (OnInitDialog()) FocusFirstTabStop();
  setWindowModality(Qt::ApplicationModal);
  return exec();
}

void CDialog::SetTimer(unsigned nIDEvent, int elapseMs) {
  for (auto it = m_timerEvents.begin(); it != m_timerEvents.end(); ++it) {
    if (it->second != nIDEvent) continue;
    killTimer(it->first);
    m_timerEvents.erase(it);
    break;
  }
  m_timerEvents.emplace(startTimer(elapseMs), nIDEvent);
}

// Qt picks its own timer ids; OnTimer sees the id its timer was set with. Timer events that
// no SetTimer started reach it with Qt's id, as foreign timer messages did.
void CDialog::timerEvent(QTimerEvent* event) {
  const auto it = m_timerEvents.find(event->timerId());
  OnTimer(it != m_timerEvents.end() ? it->second : static_cast<unsigned>(event->timerId()));
}

void CDialog::FocusFirstTabStop() {
  for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (child->focusPolicy() == Qt::StrongFocus) {
      child->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
}

bool CDialog::OnInitDialog() {
  UpdateData(false);
  return true;
}

void CDialog::DoDataExchange(CDataExchange*) {}

bool CDialog::UpdateData(bool bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  ++m_exchangeDepth;
  bool completed = false;
  try {
    DoDataExchange(&dx);
    completed = true;
  } catch (const CUserException&) {
    // The refusal has been shown already.
  } catch (const CNotSupportedException&) {
    AfxMessageBox(FromUtf8(kUnsupportedOperationMessage));
  } catch (const std::bad_alloc&) {
    AfxMessageBox(FromUtf8(kOutOfMemoryMessage));
  } catch (...) {
    AfxMessageBox(FromUtf8(kInternalErrorMessage));
  }
  --m_exchangeDepth;
  return completed;
}

QWidget* CDialog::GetDlgItem(int nID) const {
  const auto it = m_items.find(nID);
  return it == m_items.end() ? nullptr : it->second;
}

void CDialog::SetDlgItemText(int nID, const QString& text) {
  QWidget* item = GetDlgItem(nID);
  if (auto* edit = qobject_cast<QLineEdit*>(item)) {
    SetEditText(edit, text);
  } else if (auto* label = qobject_cast<QLabel*>(item)) {
    label->setText(text);
  } else if (auto* button = qobject_cast<QPushButton*>(item)) {
    button->setText(text);
  }
}

void CDialog::OnEnChange(int nID, std::function<void()> handler) {
  auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(nID));
  if (edit == nullptr) return;
  // Any change, whoever made it (keys, paste, an assistive tool), except the exchange's own.
  connect(edit, &QLineEdit::textChanged, this, [this, handler = std::move(handler)] {
    if (!IsExchanging()) handler();
  });
}

void CDialog::OnOK() {
  if (UpdateData(true)) EndDialog(Accepted);
}

void CDialog::OnCancel() { EndDialog(Rejected); }

void CDialog::EndDialog(int nResult) { QDialog::done(nResult); }

// Enter on the default button, Escape and the close box arrive here through QDialog.
void CDialog::accept() { OnOK(); }
void CDialog::reject() { OnCancel(); }

void CDialog::DestroyWindow() {
  if (m_windowDestroyed) return;
  m_windowDestroyed = true;
  // Still visible here, so the handler can read the window's placement.
  OnDestroy();
  hide();
  OnNcDestroy();
}

void CDialog::OnNcDestroy() {
  CWinApp* app = AfxGetApp();
  if (app != nullptr && app->m_pMainWnd == this) {
    app->PostQuitMessage(0);
    app->m_pMainWnd = nullptr;
  }
  PostNcDestroy();
}

}  // namespace palvenor
