// A second Windows program that works palvenor.exe's window from outside, as UI automation on
// Windows does: it finds the window, reads its fields, sends commands, finds and reads message
// boxes, moves and closes the window. The shell test runs it under the same Wine prefix.
//
// Usage: driver.exe STEP...   Steps run in order; each prints UTF-8 lines a shell can split on
// blanks (texts come last on their line). The first step that fails prints "error ..." on
// standard error and ends the program with status 1.
//   wait-main MS          the calculator: a visible dialog (#32770) with the outer-diameter
//                         field, waited for up to MS; later steps work on it and on its process
//   fields                "field ID TEXT" for the six value fields
//   rect                  "rect LEFT TOP RIGHT BOTTOM" of the calculator's outer rectangle
//   item-rect ID          "item-rect LEFT TOP RIGHT BOTTOM" of one of its controls, on screen
//   xid                   "xid N": the X window Wine shows the calculator in (0 when unknown)
//   focus                 "focus ID": the control id with the keyboard focus in its thread
//   title                 "title TEXT": the calculator's caption
//   enabled               "enabled 1" when the calculator takes input, "enabled 0" when not
//   command ID COUNT      WM_COMMAND ID, COUNT times, each a SendMessageTimeout of 200 ms
//   post ID COUNT         WM_COMMAND ID, COUNT times, each a PostMessage
//   count PREFIX          "count N": visible windows of the process whose title starts PREFIX
//   wait-count PREFIX N MS  waits until that count is N
//   box TITLE MS          waits for a dialog box titled TITLE (a message box, the About box):
//                         "box TEXT" (its static texts, " | " between), "icons N" (its icons)
//   selection ID          "selection START END" of the field's selected text
//   box-ok TITLE          presses the OK button of that message box
//   move X Y              SetWindowPos of the calculator to (X, Y)
//   close                 posts WM_CLOSE to the calculator
//   syscommand N          posts WM_SYSCOMMAND N (SC_MINIMIZE 61472, SC_CLOSE 61536, ...)
//   placement             "placement SHOWCMD LEFT TOP" of the normal rectangle
//   list                  "window HWND CLASS VISIBLE TITLE" for each top-level window of it
//   locale                "locale NAME DECIMAL": the user's locale and its decimal separator
//   picture               "picture WIDTH HEIGHT COLOURS": the coil picture's control as the
//                         screen shows it (a screen capture), and how many colours are in it
//   dpi                   "dpi N": the dots per inch the calculator's window is drawn at
//   time-window MS        prints "ready", then waits for a dialog window of any process to
//                         show that was not there before: "window-ms N", the milliseconds
//                         from "ready" (the start-up benchmark starts the program when it
//                         reads "ready")
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// res/resource.h names IDOK and IDCANCEL itself, with Windows' numbers.
#undef IDOK
#undef IDCANCEL

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "res/resource.h"

namespace {

using namespace palvenor;

constexpr int FIELD_IDS[] = {IDC_OUTER_DIAMETER, IDC_INNER_DIAMETER, IDC_WIDTH,
                             IDC_WEIGHT,         IDC_LENGTH,         IDC_THICKNESS};
constexpr UINT SEND_TIMEOUT_MS = 200;

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
  return text;
}

std::wstring Wide(const char* utf8) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  std::wstring text(static_cast<std::size_t>(length > 0 ? length : 1), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8, -1, text.data(), length);
  text.resize(text.size() - 1);
  return text;
}

void Line(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "error %s\n", what.c_str());
  std::exit(1);
}

// Another process's text through WM_GETTEXT, which Windows marshals; the full text, however
// long (an edit field's number can be wider than the field shows).
std::wstring TextOf(HWND hwnd) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length)) {
    return {};
  }
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                      SMTO_ABORTIFHUNG, 2000, &copied);
  text.resize(copied);
  return text;
}

std::wstring ClassOf(HWND hwnd) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return name;
}

std::string Hex(const void* pointer) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%llx",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(pointer)));
  return text;
}

DWORD ProcessOf(HWND hwnd) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  return pid;
}

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> windows;
  EnumWindows(
      [](HWND hwnd, LPARAM list) {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&windows));
  return windows;
}

bool IsCalculator(HWND hwnd) {
  return IsWindowVisible(hwnd) && ClassOf(hwnd) == L"#32770" &&
         GetDlgItem(hwnd, IDC_OUTER_DIAMETER) != nullptr;
}

class CDriver {
 public:
  void WaitMain(int ms) {
    const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
    do {
      for (HWND hwnd : TopLevelWindows()) {
        if (IsCalculator(hwnd)) {
          m_main = hwnd;
          m_pid = ProcessOf(hwnd);
          Line("main " + Hex(hwnd) + " " + std::to_string(m_pid));
          return;
        }
      }
      Sleep(50);
    } while (static_cast<LONG>(end - GetTickCount()) > 0);
    Fail("no calculator window within " + std::to_string(ms) + " ms");
  }

  void Fields() const {
    for (int id : FIELD_IDS) {
      const HWND field = GetDlgItem(Main(), id);
      if (field == nullptr) Fail("no field " + std::to_string(id));
      Line("field " + std::to_string(id) + " " + Utf8(TextOf(field)));
    }
  }

  void Rect() const {
    RECT r{};
    if (!GetWindowRect(Main(), &r)) Fail("GetWindowRect");
    Line("rect " + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
         std::to_string(r.right) + " " + std::to_string(r.bottom));
  }

  void ItemRect(int id) const {
    const HWND item = GetDlgItem(Main(), id);
    RECT r{};
    if (item == nullptr || !GetWindowRect(item, &r)) Fail("no control " + std::to_string(id));
    Line("item-rect " + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
         std::to_string(r.right) + " " + std::to_string(r.bottom));
  }

  // winex11 keeps the X window of a top-level window in this property.
  void Xid() const {
    const HANDLE xid = GetPropW(Main(), L"__wine_x11_whole_window");
    Line("xid " + std::to_string(reinterpret_cast<std::uintptr_t>(xid)));
  }

  void Focus() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(Main(), nullptr), &info)) {
      Fail("GetGUIThreadInfo");
    }
    Line("focus " + std::to_string(info.hwndFocus != nullptr ? GetDlgCtrlID(info.hwndFocus) : 0));
  }

  // The owner-drawn static the coil picture is drawn in.
  HWND PictureControl() const {
    for (HWND child = GetWindow(Main(), GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      if (lstrcmpiW(ClassOf(child).c_str(), L"Static") == 0 &&
          (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_OWNERDRAW) {
        return child;
      }
    }
    Fail("no picture control");
  }

  void Picture() const {
    RECT r{};
    GetWindowRect(PictureControl(), &r);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    if (width <= 0 || height <= 0) Fail("empty picture control");
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    GdiFlush();
    const auto* pixels = static_cast<const DWORD*>(bits);
    std::vector<DWORD> colours(pixels, pixels + static_cast<std::size_t>(width) * height);
    for (DWORD& colour : colours) colour &= 0xFFFFFF;
    std::sort(colours.begin(), colours.end());
    const auto distinct = std::unique(colours.begin(), colours.end()) - colours.begin();
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    Line("picture " + std::to_string(width) + " " + std::to_string(height) + " " +
         std::to_string(distinct));
  }

  void Dpi() const {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpiForWindow == nullptr) Fail("no GetDpiForWindow");
    Line("dpi " + std::to_string(getDpiForWindow(Main())));
  }

  void Title() const { Line("title " + Utf8(TextOf(Main()))); }

  void Enabled() const { Line(IsWindowEnabled(Main()) ? "enabled 1" : "enabled 0"); }

  void Command(int id, int count) const {
    int timedOut = 0;
    for (int i = 0; i < count; ++i) {
      DWORD_PTR result = 0;
      if (!SendMessageTimeoutW(Main(), WM_COMMAND, static_cast<WPARAM>(id), 0, SMTO_NORMAL,
                               SEND_TIMEOUT_MS, &result)) {
        ++timedOut;  // the About box's modal loop holds the first one
      }
    }
    Line("sent " + std::to_string(count) + " " + std::to_string(timedOut));
  }

  void Post(int id, int count) const {
    for (int i = 0; i < count; ++i) {
      if (!PostMessageW(Main(), WM_COMMAND, static_cast<WPARAM>(id), 0)) Fail("PostMessage");
    }
    Line("posted " + std::to_string(count));
  }

  std::vector<HWND> Titled(const std::wstring& prefix, bool exact) const {
    std::vector<HWND> found;
    for (HWND hwnd : TopLevelWindows()) {
      if (ProcessOf(hwnd) != m_pid || !IsWindowVisible(hwnd)) continue;
      const std::wstring title = TextOf(hwnd);
      if (exact ? title == prefix : title.rfind(prefix, 0) == 0) found.push_back(hwnd);
    }
    return found;
  }

  void Count(const std::wstring& prefix) const {
    Line("count " + std::to_string(Titled(prefix, false).size()));
  }

  void WaitCount(const std::wstring& prefix, std::size_t count, int ms) const {
    const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
    std::size_t now = 0;
    while ((now = Titled(prefix, false).size()) != count &&
           static_cast<LONG>(end - GetTickCount()) > 0) {
      Sleep(50);
    }
    Line("count " + std::to_string(now));
  }

  HWND WaitBox(const std::wstring& title, int ms) const {
    const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
    do {
      for (HWND hwnd : Titled(title, true)) {
        if (ClassOf(hwnd) == L"#32770" && hwnd != m_main) return hwnd;
      }
      Sleep(50);
    } while (static_cast<LONG>(end - GetTickCount()) > 0);
    Fail("no message box titled " + Utf8(title));
  }

  // The message's text is in the box's static controls that have text; an icon's static has
  // the resource's ordinal (U+FFFF and the number) for its text.
  void Box(const std::wstring& title, int ms) const {
    const HWND box = WaitBox(title, ms);
    std::wstring text;
    int icons = 0;
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      if (lstrcmpiW(ClassOf(child).c_str(), L"Static") != 0) continue;
      DWORD_PTR icon = 0;
      if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        SendMessageTimeoutW(child, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, 2000, &icon);
        if (icon != 0) ++icons;
        continue;
      }
      const std::wstring childText = TextOf(child);
      if (childText.empty() || childText[0] == L'\xFFFF') continue;
      if (!text.empty()) text += L" | ";
      text += childText;
    }
    Line("box " + Utf8(text));
    Line("icons " + std::to_string(icons));
  }

  void Selection(int id) const {
    const HWND field = GetDlgItem(Main(), id);
    if (field == nullptr) Fail("no field " + std::to_string(id));
    DWORD_PTR selection = 0;
    SendMessageTimeoutW(field, EM_GETSEL, 0, 0, SMTO_ABORTIFHUNG, 2000, &selection);
    Line("selection " + std::to_string(LOWORD(selection)) + " " +
         std::to_string(HIWORD(selection)));
  }

  void BoxOk(const std::wstring& title) const {
    const HWND box = WaitBox(title, 0);
    const HWND ok = GetDlgItem(box, IDOK);
    if (ok == nullptr) Fail("the message box has no OK button");
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
  }

  void Move(int x, int y) const {
    if (!SetWindowPos(Main(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE)) {
      Fail("SetWindowPos");
    }
  }

  void Close() const { PostMessageW(Main(), WM_CLOSE, 0, 0); }

  void SysCommand(int command) const {
    PostMessageW(Main(), WM_SYSCOMMAND, static_cast<WPARAM>(command), 0);
  }

  void Placement() const {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (!GetWindowPlacement(Main(), &placement)) Fail("GetWindowPlacement");
    Line("placement " + std::to_string(placement.showCmd) + " " +
         std::to_string(placement.rcNormalPosition.left) + " " +
         std::to_string(placement.rcNormalPosition.top));
  }

  static void Locale() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    wchar_t decimal[8] = {};
    GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
    GetLocaleInfoEx(name, LOCALE_SDECIMAL, decimal, 8);
    Line("locale " + Utf8(name) + " " + Utf8(decimal));
  }

  static void TimeWindow(int ms) {
    LARGE_INTEGER frequency{}, start{}, now{};
    QueryPerformanceFrequency(&frequency);
    // A window of a program that is still going away is not the new one.
    const std::vector<HWND> before = TopLevelWindows();
    Line("ready");
    QueryPerformanceCounter(&start);
    const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
    do {
      for (HWND hwnd : TopLevelWindows()) {
        if (IsWindowVisible(hwnd) && ClassOf(hwnd) == L"#32770" &&
            std::find(before.begin(), before.end(), hwnd) == before.end()) {
          QueryPerformanceCounter(&now);
          Line("window-ms " +
               std::to_string((now.QuadPart - start.QuadPart) * 1000 / frequency.QuadPart));
          return;
        }
      }
      Sleep(1);
    } while (static_cast<LONG>(end - GetTickCount()) > 0);
    Fail("no window within " + std::to_string(ms) + " ms");
  }

  void List() const {
    for (HWND hwnd : TopLevelWindows()) {
      if (ProcessOf(hwnd) != m_pid) continue;
      Line("window " + Hex(hwnd) + " " + Utf8(ClassOf(hwnd)) + " " +
           (IsWindowVisible(hwnd) ? "1 " : "0 ") + Utf8(TextOf(hwnd)));
    }
  }

 private:
  HWND Main() const {
    if (m_main == nullptr) Fail("no calculator: wait-main first");
    return m_main;
  }

  HWND m_main = nullptr;
  DWORD m_pid = 0;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(Utf8(argv[i]));
  CDriver driver;
  std::size_t i = 0;
  const auto next = [&]() -> const std::string& {
    if (i >= args.size()) Fail("a step lacks its argument");
    return args[i++];
  };
  const auto number = [&]() { return std::atoi(next().c_str()); };
  const auto text = [&]() { return Wide(next().c_str()); };
  while (i < args.size()) {
    const std::string step = args[i++];
    if (step == "wait-main") {
      driver.WaitMain(number());
    } else if (step == "fields") {
      driver.Fields();
    } else if (step == "rect") {
      driver.Rect();
    } else if (step == "item-rect") {
      driver.ItemRect(number());
    } else if (step == "xid") {
      driver.Xid();
    } else if (step == "focus") {
      driver.Focus();
    } else if (step == "title") {
      driver.Title();
    } else if (step == "enabled") {
      driver.Enabled();
    } else if (step == "command") {
      const int id = number();
      driver.Command(id, number());
    } else if (step == "post") {
      const int id = number();
      driver.Post(id, number());
    } else if (step == "count") {
      driver.Count(text());
    } else if (step == "wait-count") {
      const std::wstring prefix = text();
      const int count = number();
      driver.WaitCount(prefix, static_cast<std::size_t>(count), number());
    } else if (step == "box") {
      const std::wstring title = text();
      driver.Box(title, number());
    } else if (step == "selection") {
      driver.Selection(number());
    } else if (step == "box-ok") {
      driver.BoxOk(text());
    } else if (step == "move") {
      const int x = number();
      driver.Move(x, number());
    } else if (step == "close") {
      driver.Close();
    } else if (step == "syscommand") {
      driver.SysCommand(number());
    } else if (step == "placement") {
      driver.Placement();
    } else if (step == "picture") {
      driver.Picture();
    } else if (step == "dpi") {
      driver.Dpi();
    } else if (step == "locale") {
      CDriver::Locale();
    } else if (step == "time-window") {
      CDriver::TimeWindow(number());
    } else if (step == "list") {
      driver.List();
    } else {
      Fail("unknown step " + step);
    }
  }
  return 0;
}
