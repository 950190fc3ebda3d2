// The DOM port's calls into the page (page/*.js): every one returns at once except
// WaitPageEvent, which waits (Asyncify) until the page has an event. Texts are UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "res/dialog_template.h"

namespace palvenor::dom {

// The windows' events, in the page script's numbers; a program's own types come after them
// (page_events.h).
enum class PageEventType { COMMAND = 1, EDIT_CHANGE = 2, TIMER = 3, BOX_CLOSED = 4 };

struct PageEvent {
  PageEventType type;
  int handle;  // the window (or the message box) it belongs to
  int id;      // command, control or timer id
};

// The next event of the page's queue; waits while there is none.
PageEvent WaitPageEvent();

struct FontMetrics {
  int alphabetExtent;
  int height;
};
// CSS pixels of the stand-in face at the template font's weight and size.
FontMetrics MeasureFont(int weight, int pixelSize);

struct WindowSpec {
  int handle;
  bool modal;
  std::string_view caption;
  int weight;
  int pixelSize;
  int width;  // client area, CSS pixels
  int height;
  int ownerHandle;  // 0: none
  int x;            // from the owner's client area
  int y;
};
void CreatePageWindow(const WindowSpec& spec);
void AddPageControl(int handle, const ControlTemplate& control, int x, int y, int width,
                    int height);
void DestroyPageWindow(int handle);
void ShowPageWindow(int handle);
void HidePageWindow(int handle);
bool IsPageWindowShown(int handle);
void RaisePageWindow(int handle);
void SetPageCaption(int handle, std::string_view text);

bool HasPageControl(int handle, int id);
bool IsPageEdit(int handle, int id);
void SetPageText(int handle, int id, std::string_view text);
std::string GetPageText(int handle, int id);
void SetPageAccessibleName(int handle, int id, std::string_view name);
void FocusPageControl(int handle, int id);
void FocusFirstTabStop(int handle);

void SetPageTimer(int handle, int id, int elapseMs);
void ShowPageMessageBox(int boxId, std::string_view title, std::string_view text);
std::string PageName();
// The viewport in CSS pixels.
int ViewportWidth();
int ViewportHeight();

}  // namespace palvenor::dom
