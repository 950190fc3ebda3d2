// The smallest Windows dialog program: one in-memory template with one button, run by
// DialogBoxIndirectParamW. The start-up benchmark measures palvenor.exe against it. Built a
// second time with MINIMAL_THEMED and a manifest asking for common controls 6, as palvenor.exe
// does: the themed controls' own cost.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#ifdef MINIMAL_THEMED
#include <commctrl.h>
#endif

#include <cstring>
#include <vector>

namespace {

INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(hwnd, 0);
    return TRUE;
  }
  if (message == WM_CLOSE) {
    EndDialog(hwnd, 0);
    return TRUE;
  }
  return FALSE;
}

// Appends a UTF-16 string with its terminator.
void Append(std::vector<WORD>& words, const wchar_t* text) {
  do {
    words.push_back(static_cast<WORD>(*text));
  } while (*text++ != L'\0');
}

void Align(std::vector<WORD>& words) {
  if (words.size() % 2 != 0) words.push_back(0);  // DLGITEMTEMPLATE on a DWORD boundary
}

std::vector<WORD> Template() {
  std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD));
  DLGTEMPLATE dialog{};
  dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
  dialog.cdit = 1;
  dialog.cx = 120;
  dialog.cy = 50;
  std::memcpy(words.data(), &dialog, sizeof dialog);
  words.push_back(0);  // no menu
  words.push_back(0);  // the dialog class
  Append(words, L"Minimal");
  words.push_back(8);  // point size
  Append(words, L"MS Shell Dlg");
  Align(words);
  const std::size_t at = words.size();
  words.resize(at + sizeof(DLGITEMTEMPLATE) / sizeof(WORD));
  DLGITEMTEMPLATE item{};
  item.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON;
  item.x = 35;
  item.y = 18;
  item.cx = 50;
  item.cy = 14;
  item.id = IDOK;
  std::memcpy(words.data() + at, &item, sizeof item);
  words.push_back(0xFFFF);
  words.push_back(0x0080);  // the button class
  Append(words, L"OK");
  words.push_back(0);  // no creation data
  return words;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
#ifdef MINIMAL_THEMED
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
#endif
  const std::vector<WORD> words = Template();
  return static_cast<int>(DialogBoxIndirectParamW(
      instance, reinterpret_cast<LPCDLGTEMPLATEW>(words.data()), nullptr, DialogProc, 0));
}
