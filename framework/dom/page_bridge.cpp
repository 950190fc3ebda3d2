/*
 * Carries the DOM port's calls between C++ and the page's scripts. Each function of palvenor::dom
 * turns its arguments into plain ints and pointers for a small script stub, which calls the page's
 * object for windows, focus, events or fonts and hands any answer back as an int or through memory
 * the caller owns. Texts going out are decoded into script strings during the call; texts coming
 * back are measured first, then copied into a buffer of that size. Only the event wait suspends
 * the C++ side; the events it returns feed the message loop.
 */
#include "framework/dom/page_bridge.h"

#include <emscripten.h>

#include <vector>

#include "framework/mnemonic.h"

// Texts cross as pointer and byte count; UTF8ToString stops at the count.
// clang-format off
EM_ASYNC_JS(void, palvenor_wait_event, (int* out), {
  const e = await PalvenorEvents.next();
  HEAP32[out >> 2] = e[0];
  HEAP32[(out >> 2) + 1] = e[1];
  HEAP32[(out >> 2) + 2] = e[2];
});
// The script sees memory as an array of 32-bit ints, so the byte address is divided by four:
// address 1024 is element 256, and the second int is element 257.
EM_JS(void, palvenor_measure, (int weight, int pixelSize, int* out), {
  const m = PalvenorFonts.measure(weight, pixelSize);
  HEAP32[out >> 2] = m[0];
  HEAP32[(out >> 2) + 1] = m[1];
});
EM_JS(void, palvenor_create_window, (int handle, int modal, const char* caption, int captionSize,
                                     int weight, int pixelSize, int width, int height,
                                     int ownerHandle, int x, int y), {
  PalvenorWindows.create(handle, modal !== 0, UTF8ToString(caption, captionSize), weight,
                            pixelSize, width, height, ownerHandle, x, y);
});
// keyBegin and keyEnd: the mnemonic's bytes in text, or -1 without one.
EM_JS(void, palvenor_add_control, (int handle, int id, int kind, int style, int x, int y,
                                   int width, int height, const char* text, int textSize,
                                   int keyBegin, int keyEnd, int imageId), {
  const mnemonic = keyBegin < 0 ? null : {
    // Byte offsets cut the text in three: "E&xit" arrives as "Exit" with keyBegin 1 and keyEnd 2,
    // giving "E", "x" and "it". The cuts must fall between UTF-8 characters, or the pieces would
    // not decode on their own; ParseMnemonic ensures it by stepping over whole characters.
    before: UTF8ToString(text, keyBegin),
    key: UTF8ToString(text + keyBegin, keyEnd - keyBegin),
    after: UTF8ToString(text + keyEnd, textSize - keyEnd)
  };
  PalvenorWindows.addControl(handle, id, kind, style, x, y, width, height,
                             UTF8ToString(text, textSize), mnemonic, imageId);
});
EM_JS(void, palvenor_destroy_window, (int handle), { PalvenorWindows.destroy(handle); });
EM_JS(void, palvenor_show_window, (int handle), { PalvenorWindows.show(handle); });
EM_JS(void, palvenor_hide_window, (int handle), { PalvenorWindows.hide(handle); });
EM_JS(int, palvenor_is_shown, (int handle), { return PalvenorWindows.isShown(handle) ? 1 : 0; });
EM_JS(void, palvenor_raise_window, (int handle), { PalvenorWindows.raise(handle); });
EM_JS(void, palvenor_set_caption, (int handle, const char* text, int size), {
  PalvenorWindows.setCaption(handle, UTF8ToString(text, size));
});
EM_JS(int, palvenor_has_control, (int handle, int id), {
  return PalvenorWindows.hasControl(handle, id) ? 1 : 0;
});
EM_JS(int, palvenor_is_edit, (int handle, int id), {
  return PalvenorWindows.isEdit(handle, id) ? 1 : 0;
});
EM_JS(void, palvenor_set_text, (int handle, int id, const char* text, int size), {
  PalvenorWindows.setText(handle, id, UTF8ToString(text, size));
});
// Counts UTF-8 bytes without the terminating zero, so a buffer for the text needs one byte more.
EM_JS(int, palvenor_text_size, (int handle, int id), {
  return lengthBytesUTF8(PalvenorWindows.getText(handle, id));
});
// size is the whole buffer, terminator included: stringToUTF8 cuts the text short when it does not
// fit.
EM_JS(void, palvenor_get_text, (int handle, int id, char* buffer, int size), {
  stringToUTF8(PalvenorWindows.getText(handle, id), buffer, size);
});
EM_JS(void, palvenor_set_accessible_name, (int handle, int id, const char* text, int size), {
  PalvenorAccessibility.setAccessibleName(handle, id, UTF8ToString(text, size));
});
EM_JS(void, palvenor_focus, (int handle, int id), { PalvenorFocus.focus(handle, id); });
EM_JS(void, palvenor_focus_first, (int handle), { PalvenorFocus.focusFirstTabStop(handle); });
EM_JS(void, palvenor_set_timer, (int handle, int id, int ms), {
  PalvenorEvents.setTimer(handle, id, ms);
});
EM_JS(void, palvenor_message_box, (int boxId, const char* title, int titleSize, const char* text,
                                   int textSize), {
  PalvenorMessageBox.show(boxId, UTF8ToString(title, titleSize), UTF8ToString(text, textSize));
});
EM_JS(int, palvenor_page_name_size, (), { return lengthBytesUTF8(PalvenorPageName()); });
EM_JS(void, palvenor_page_name, (char* buffer, int size), {
  stringToUTF8(PalvenorPageName(), buffer, size);
});
// The "| 0" makes the value a 32-bit integer, dropping any fraction.
EM_JS(int, palvenor_viewport_width, (), { return window.innerWidth | 0; });
EM_JS(int, palvenor_viewport_height, (), { return window.innerHeight | 0; });
// clang-format on

namespace palvenor::dom {
namespace {

// Bytes, not characters: "é" counts 2.
int Size(std::string_view text) { return static_cast<int>(text.size()); }

// size is the text's byte count without the terminator; read gets the buffer and its full length.
std::string ReadText(int size, void (*read)(char*, int)) {
  std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
  read(buffer.data(), size + 1);
  // The explicit length leaves out the terminator and keeps a zero byte inside the text from
  // ending it early.
  return std::string(buffer.data(), static_cast<std::size_t>(size));
}

}  // namespace

// Nested loops come through here too: a handler that opens a message box waits in this call again
// before the outer Dispatch has returned.
PageEvent WaitPageEvent() {
  // The script fills this array after its await, while this call is suspended, so it has to
  // outlive the wait; as a local of the waiting function it does.
  int fields[3] = {};
  palvenor_wait_event(fields);
  // The cast checks nothing: a program's own types, numbered from 16, pass through as values
  // without an enumerator, and Dispatch looks those up among the program's handlers first.
  return {static_cast<PageEventType>(fields[0]), fields[1], fields[2]};
}

FontMetrics MeasureFont(int weight, int pixelSize) {
  int fields[2] = {};
  palvenor_measure(weight, pixelSize, fields);
  return {fields[0], fields[1]};
}

void CreatePageWindow(const WindowSpec& s) {
  // Nearly all arguments are ints, so the compiler would not notice two of them swapped; the order
  // must match the stub's parameters.
  palvenor_create_window(s.handle, s.modal ? 1 : 0, s.caption.data(), Size(s.caption), s.weight,
                         s.pixelSize, s.width, s.height, s.ownerHandle, s.x, s.y);
}

void AddPageControl(int handle, const ControlTemplate& control, int x, int y, int width,
                    int height) {
  // A button's text is read as the other ports read it: shown without its markers.
  MnemonicText text{std::string(control.text)};
  // Other kinds keep the template's text as it is, '&' included, and have no key.
  if (control.kind == ControlKind::PUSH_BUTTON) text = ParseMnemonic(control.text);
  // NO_KEY is the largest size_t; the script tests for a negative number instead, and then passes
  // null as the mnemonic.
  const int keyBegin = text.HasKey() ? static_cast<int>(text.keyBegin) : -1;
  const int keyEnd = text.HasKey() ? static_cast<int>(text.keyEnd) : -1;
  palvenor_add_control(handle, control.id, static_cast<int>(control.kind),
                       static_cast<int>(control.style), x, y, width, height, text.text.data(),
                       Size(text.text), keyBegin, keyEnd, control.imageId);
}

void DestroyPageWindow(int handle) { palvenor_destroy_window(handle); }
void ShowPageWindow(int handle) { palvenor_show_window(handle); }
void HidePageWindow(int handle) { palvenor_hide_window(handle); }
bool IsPageWindowShown(int handle) { return palvenor_is_shown(handle) != 0; }
void RaisePageWindow(int handle) { palvenor_raise_window(handle); }
void SetPageCaption(int handle, std::string_view text) {
  palvenor_set_caption(handle, text.data(), Size(text));
}

bool HasPageControl(int handle, int id) { return palvenor_has_control(handle, id) != 0; }
bool IsPageEdit(int handle, int id) { return palvenor_is_edit(handle, id) != 0; }
void SetPageText(int handle, int id, std::string_view text) {
  palvenor_set_text(handle, id, text.data(), Size(text));
}

std::string GetPageText(int handle, int id) {
  // Nothing waits between the two calls, so the page cannot change the text after it was measured.
  // An empty text gives size 0 and a buffer of one byte for the terminator.
  const int size = palvenor_text_size(handle, id);
  std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
  palvenor_get_text(handle, id, buffer.data(), size + 1);
  return std::string(buffer.data(), static_cast<std::size_t>(size));
}

void SetPageAccessibleName(int handle, int id, std::string_view name) {
  palvenor_set_accessible_name(handle, id, name.data(), Size(name));
}
void FocusPageControl(int handle, int id) { palvenor_focus(handle, id); }
void FocusFirstTabStop(int handle) { palvenor_focus_first(handle); }
// The timer's ticks come back through the queue as TIMER events with this handle and id, so they
// reach the dialog only while a message loop runs.
void SetPageTimer(int handle, int id, int elapseMs) { palvenor_set_timer(handle, id, elapseMs); }

// Only opens the box. Its end arrives as a BOX_CLOSED event whose handle is boxId, which
// WaitForMessageBox waits for.
void ShowPageMessageBox(int boxId, std::string_view title, std::string_view text) {
  palvenor_message_box(boxId, title.data(), Size(title), text.data(), Size(text));
}

std::string PageName() { return ReadText(palvenor_page_name_size(), palvenor_page_name); }

// Asked of the page at each call, so a resized viewport shows in the next answer.
int ViewportWidth() { return palvenor_viewport_width(); }
int ViewportHeight() { return palvenor_viewport_height(); }

}  // namespace palvenor::dom
