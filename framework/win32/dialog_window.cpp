#include "framework/win32/dialog_window.h"

#include <algorithm>
#include <map>

#include "framework/mnemonic.h"
#include "framework/win32/dialog_template_ex.h"
#include "framework/win32/win_app_win32.h"
#include "framework/win_app.h"
#include "res/resource.h"

namespace palvenor {
namespace {

// A picture's bitmap at 100 % and at 200 % scaling: the resources of its image id and of the
// next id, rendered from the SVG at build time with their alpha.
constexpr int PICTURE_SCALE_STEP = 2;

bool Has(unsigned style, unsigned flag) { return (style & flag) != 0; }

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

// The dots per inch of the monitor the window is on: GetDpiForWindow where Windows has it
// (10, version 1607 on), else the system's.
UINT WindowDpi(HWND hwnd) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto GET_DPI_FOR_WINDOW = reinterpret_cast<GetDpiForWindowFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (GET_DPI_FOR_WINDOW != nullptr) return GET_DPI_FOR_WINDOW(hwnd);
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return static_cast<UINT>(dpi);
}

// A WM_COMMAND without a control (lParam 0) that another program posted becomes this message on
// its way out of the queue, whichever loop takes it (the program's, a modal box's, a message
// box's), so the message map tells it from the dialog manager's own commands, which are sent.
constexpr UINT OUTSIDE_COMMAND_MESSAGE = WM_APP + 1;

// The application decides which commands from outside count.
void DeliverOutsideCommand(WPARAM wParam) {
  if (CWinApp* app = AfxGetApp()) app->OnOutsideCommand(LOWORD(wParam));
}

// A 32-bit bitmap resource with its alpha premultiplied, as AlphaBlend wants it.
HBITMAP LoadPremultipliedBitmap(int id) {
  auto bitmap = static_cast<HBITMAP>(
      LoadImageW(Instance(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  DIBSECTION section{};
  if (bitmap == nullptr || GetObjectW(bitmap, sizeof section, &section) != sizeof section ||
      section.dsBm.bmBitsPixel != 32 || section.dsBm.bmBits == nullptr) {
    return bitmap;
  }
  auto* pixel = static_cast<BYTE*>(section.dsBm.bmBits);
  const long count = static_cast<long>(section.dsBm.bmWidth) * std::abs(section.dsBm.bmHeight);
  for (long i = 0; i < count; ++i, pixel += 4) {
    for (int channel = 0; channel < 3; ++channel) {
      pixel[channel] = static_cast<BYTE>(pixel[channel] * pixel[3] / 255);
    }
  }
  return bitmap;
}

// Loaded once per id for the program's life; nullptr when the resource is missing.
HBITMAP PictureBitmap(int id) {
  static std::map<int, HBITMAP> bitmaps;
  const auto found = bitmaps.find(id);
  if (found != bitmaps.end()) return found->second;
  return bitmaps.emplace(id, LoadPremultipliedBitmap(id)).first->second;
}

}  // namespace

CDialogWindow::CDialogWindow(CDialog& owner)
    : DialogWindowBase(owner), m_template(BuildDialogTemplateEx(owner.Template())) {}

CDialogWindow::~CDialogWindow() {
  if (m_hwnd != nullptr && IsWindow(m_hwnd)) {
    SetWindowLongPtrW(m_hwnd, DWLP_USER, 0);  // no more messages reach the owner
    ::DestroyWindow(m_hwnd);
  }
}

LRESULT CALLBACK CDialogWindow::MarkPostedOutsideCommand(int code, WPARAM wParam, LPARAM lParam) {
  auto* msg = reinterpret_cast<MSG*>(lParam);
  if (code == HC_ACTION && wParam == PM_REMOVE && msg->message == WM_COMMAND && msg->lParam == 0 &&
      msg->hwnd != nullptr &&
      GetWindowLongPtrW(msg->hwnd, DWLP_DLGPROC) == reinterpret_cast<LONG_PTR>(&DialogProc)) {
    msg->message = OUTSIDE_COMMAND_MESSAGE;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

void CDialogWindow::Create(HWND owner) {
  static const HHOOK OUTSIDE_COMMANDS =
      SetWindowsHookExW(WH_GETMESSAGE, MarkPostedOutsideCommand, nullptr, GetCurrentThreadId());
  static_cast<void>(OUTSIDE_COMMANDS);
  CreateDialogIndirectParamW(Instance(), reinterpret_cast<LPCDLGTEMPLATEW>(m_template.data()),
                             owner, DialogProc, reinterpret_cast<LPARAM>(this));
}

// The loop DialogBox would run: the box's keys through the dialog manager, every other window's
// messages (the calculator's timer, commands from outside) dispatched as usual. A quit request
// ends it and is posted again for the loop outside.
void CDialogWindow::RunModalLoop() {
  if (m_hwnd == nullptr) return;
  ::ShowWindow(m_hwnd, SW_SHOWNORMAL);
  MSG msg{};
  while (!m_modalLoopEnded && m_hwnd != nullptr) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    if (got == -1) return;
    if (IsDialogMessageW(m_hwnd, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Posted, so a loop waiting in GetMessage wakes and sees the end.
void CDialogWindow::EndModalLoop() {
  m_modalLoopEnded = true;
  if (m_hwnd != nullptr) PostMessageW(m_hwnd, WM_NULL, 0, 0);
}

void CDialogWindow::Enable(bool enable) {
  if (m_hwnd != nullptr) ::EnableWindow(m_hwnd, enable ? TRUE : FALSE);
}

INT_PTR CALLBACK CDialogWindow::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* window = reinterpret_cast<CDialogWindow*>(lParam);
    SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    window->m_hwnd = hwnd;
    window->FindPictures();
    // TRUE: the dialog manager focuses the first tab stop.
    return window->m_owner.OnInitDialog() ? TRUE : FALSE;
  }
  auto* window = reinterpret_cast<CDialogWindow*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  if (window == nullptr) return FALSE;
  if (message == WM_NCDESTROY) window->m_hwnd = nullptr;
  return window->OnMessage(message, wParam, lParam);
}

// The message map: commands, notifications and timers go to the owner's handlers.
INT_PTR CDialogWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // Sent by another thread: another program. Answered at once, so the sender does not wait
      // for a box the command opens, and the messages handled meanwhile count as this
      // thread's own again.
      if (lParam == 0 && (InSendMessageEx(nullptr) & (ISMEX_SEND | ISMEX_REPLIED)) == ISMEX_SEND) {
        ReplyMessage(TRUE);
        DeliverOutsideCommand(wParam);
      } else {
        OnCommandMessage(wParam, lParam);
      }
      return TRUE;
    case OUTSIDE_COMMAND_MESSAGE:
      DeliverOutsideCommand(wParam);
      return TRUE;
    case WM_TIMER:
      m_owner.DispatchTimer(static_cast<unsigned>(wParam));
      return TRUE;
    case WM_CLOSE:  // the close box and Alt+F4 are Cancel, as Escape is
      m_owner.DispatchCommand(IDCANCEL);
      return TRUE;
    case WM_DRAWITEM:
      DrawPicture(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    default:
      return FALSE;
  }
}

void CDialogWindow::OnCommandMessage(WPARAM wParam, LPARAM lParam) {
  const auto id = static_cast<unsigned>(LOWORD(wParam));
  const UINT code = HIWORD(wParam);
  if (lParam == 0) {  // the dialog manager's keys (Escape)
    m_owner.DispatchCommand(id);
  } else if (code == EN_CHANGE) {
    m_owner.DispatchEditChange(static_cast<int>(id));
  } else if (code == BN_CLICKED) {
    m_owner.DispatchCommand(id);
  }
}

// The dialog manager made the controls in template order, which is their order among the
// window's children: the owner-drawn pictures among them get their image ids from the template.
void CDialogWindow::FindPictures() {
  HWND child = GetWindow(m_hwnd, GW_CHILD);
  for (const ControlTemplate& control : m_owner.Template().controls) {
    if (child == nullptr) return;
    if (control.kind == ControlKind::PICTURE && !Has(control.style, STYLE_ICON) &&
        GetDlgCtrlID(child) == control.id) {
      m_pictureImages[child] = control.imageId;
    }
    child = GetWindow(child, GW_HWNDNEXT);
  }
}

// Drawn at the picture's own size times the monitor's scaling, from the bitmap rendered for
// the nearer scaling, so it stays sharp at 100 % and 200 %.
void CDialogWindow::DrawPicture(const DRAWITEMSTRUCT& item) const {
  const auto image = m_pictureImages.find(item.hwndItem);
  if (image == m_pictureImages.end()) return;
  const HBITMAP bitmaps[PICTURE_SCALE_STEP] = {PictureBitmap(image->second),
                                               PictureBitmap(image->second + 1)};
  const UINT dpi = WindowDpi(m_hwnd);
  const HBITMAP bitmap = dpi > 144 && bitmaps[1] != nullptr ? bitmaps[1] : bitmaps[0];
  BITMAP info{};
  if (bitmap == nullptr || GetObjectW(bitmap, sizeof info, &info) == 0) return;
  const int scale = bitmap == bitmaps[1] ? PICTURE_SCALE_STEP : 1;
  const int width = MulDiv(info.bmWidth / scale, static_cast<int>(dpi), 96);
  const int height = MulDiv(info.bmHeight / scale, static_cast<int>(dpi), 96);
  HDC source = CreateCompatibleDC(item.hDC);
  const HGDIOBJ previous = SelectObject(source, bitmap);
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  SetStretchBltMode(item.hDC, HALFTONE);
  AlphaBlend(item.hDC, item.rcItem.left, item.rcItem.top, width, height, source, 0, 0, info.bmWidth,
             info.bmHeight, blend);
  SelectObject(source, previous);
  DeleteDC(source);
}

HWND Win32Window(const CDialog* dialog) {
  return dialog != nullptr && dialog->Window() != nullptr ? dialog->Window()->Handle() : nullptr;
}

HWND Win32Item(const CDialog* dialog, int nID) {
  return dialog != nullptr && dialog->Window() != nullptr ? dialog->Window()->Item(nID) : nullptr;
}

bool PreTranslateDialogMessage(MSG& msg) {
  CWinApp* app = AfxGetApp();
  const HWND main = app != nullptr ? Win32Window(app->m_pMainWnd) : nullptr;
  return main != nullptr && IsDialogMessageW(main, &msg);
}

// CDialog's port members.

CDialogWindow* CDialog::Window() const { return static_cast<CDialogWindow*>(m_window.get()); }

void CDialog::Create() {
  auto* window = new CDialogWindow(*this);
  m_window.reset(window);
  window->Create(Win32Window(m_pParent));
}

// Placed by the dialog manager from the owner's client area, as the template says.
void CDialog::CreateModalWindow(CDialog* owner) {
  auto* window = new CDialogWindow(*this);
  m_window.reset(window);
  window->Create(Win32Window(owner));
}

bool CDialog::HasDlgItem(int nID) const { return Win32Item(this, nID) != nullptr; }

bool CDialog::IsEditItem(int nID) const {
  wchar_t className[16] = {};
  const HWND item = Win32Item(this, nID);
  return item != nullptr && GetClassNameW(item, className, 16) > 0 &&
         lstrcmpiW(className, L"Edit") == 0;
}

void CDialog::SetDlgItemText(int nID, std::string_view text) {
  const HWND item = Win32Item(this, nID);
  if (item == nullptr) return;
  wchar_t className[16] = {};
  GetClassNameW(item, className, 16);
  // A button's key as parsed, as in the template.
  const std::string shown = lstrcmpiW(className, L"Button") == 0
                                ? MnemonicMarkup(ParseMnemonic(text))
                                : std::string(text);
  SetWindowTextW(item, Widen(shown).c_str());
  // The start of the text in view, as after the old SetWindowText on an edit.
  if (IsEditItem(nID)) {
    SendMessageW(item, EM_SETSEL, 0, 0);
    SendMessageW(item, EM_SCROLLCARET, 0, 0);
  }
}

std::string CDialog::GetDlgItemText(int nID) const {
  const HWND item = Win32Item(this, nID);
  if (item == nullptr) return {};
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(item)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(item, text.data(), static_cast<int>(text.size()))));
  return Narrow(text);
}

// Screen readers name an edit by the text that stands before it in the template, which is
// each row's caption already.
void CDialog::SetItemAccessibleName(int, std::string_view) {}

void CDialog::GotoDlgCtrl(int nID) {
  const HWND hwnd = Win32Window(this);
  const HWND item = Win32Item(this, nID);
  // WM_NEXTDLGCTL selects an edit's whole text, as the dialog manager does on Tab.
  if (hwnd != nullptr && item != nullptr) {
    SendMessageW(hwnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item), TRUE);
  }
}

void CDialog::SetWindowText(std::string_view text) {
  if (HWND hwnd = Win32Window(this)) SetWindowTextW(hwnd, Widen(text).c_str());
}

std::string CDialog::GetWindowText() const {
  const HWND hwnd = Win32Window(this);
  if (hwnd == nullptr) return {};
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return Narrow(text);
}

// The normal rectangle's corner; GetWindowPlacement keeps it for a minimised or maximised
// window, in workspace coordinates (from the primary work area's corner).
Point CDialog::GetNormalWindowPosition() const {
  const HWND hwnd = Win32Window(this);
  if (hwnd == nullptr) return {};
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (GetWindowPlacement(hwnd, &placement) && (IsIconic(hwnd) || IsZoomed(hwnd))) {
    return Point{placement.rcNormalPosition.left, placement.rcNormalPosition.top} +
           PrimaryWorkArea().TopLeft();
  }
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  return {rect.left, rect.top};
}

void CDialog::MoveWindow(Point frameTopLeft) {
  if (HWND hwnd = Win32Window(this)) {
    SetWindowPos(hwnd, nullptr, frameTopLeft.x, frameTopLeft.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

Size CDialog::GetWindowSize() const {
  RECT rect{};
  if (HWND hwnd = Win32Window(this)) GetWindowRect(hwnd, &rect);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

void CDialog::ShowWindow() {
  if (HWND hwnd = Win32Window(this)) ::ShowWindow(hwnd, StartupShowCommand());
}

bool CDialog::IsWindowVisible() const {
  const HWND hwnd = Win32Window(this);
  return hwnd != nullptr && ::IsWindowVisible(hwnd);
}

void CDialog::BringWindowToTop() {
  const HWND hwnd = Win32Window(this);
  if (hwnd == nullptr || GetForegroundWindow() == hwnd) return;
  SetForegroundWindow(hwnd);
}

void CDialog::SetTimer(unsigned nIDEvent, int elapseMs) {
  if (HWND hwnd = Win32Window(this))
    ::SetTimer(hwnd, nIDEvent, static_cast<UINT>(elapseMs), nullptr);
}

void CDialog::HideWindow() {
  if (HWND hwnd = Win32Window(this)) ::ShowWindow(hwnd, SW_HIDE);
}

// The message loop deletes the object once the handler that destroyed the window has returned
// (CWinApp::Run).
void CDialog::DeleteSelfLater() { PostDeleteDialog(this); }

}  // namespace palvenor
