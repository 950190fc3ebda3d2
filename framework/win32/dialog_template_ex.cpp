/*
 * Turns a portable dialog template into the word stream of an extended dialog template, which
 * Windows reads strictly in order. BuildDialogTemplateEx writes the header, caption and font, then
 * hands each control to WriteItem, which picks its window class and styles through ControlClass.
 * Both append to one CTemplateWriter, whose word count doubles as the alignment state, so a field
 * added, dropped or moved shifts everything after it. Bytes copies the finished words into 32-bit
 * storage at the end.
 */
#include "framework/win32/dialog_template_ex.h"

#include <cstring>
#include <string>

#include "framework/mnemonic.h"
#include "framework/win32/windows_api.h"

namespace palvenor {
namespace {

bool Has(unsigned style, unsigned flag) { return (style & flag) != 0; }

// Appends 16-bit words and pads to 32 bits where the format asks for it.
class CTemplateWriter {
 public:
  void Word(WORD value) { m_words.push_back(value); }
  void Dword(DWORD value) {
    Word(static_cast<WORD>(value & 0xFFFF));
    Word(static_cast<WORD>(value >> 16));
  }
  void Text(std::string_view utf8) {
    for (wchar_t c : Widen(utf8)) Word(static_cast<WORD>(c));
    // The terminator is written for empty text too, and that lone zero word is how the format
    // states an absent title.
    Word(0);
  }
  void AlignToDword() {
    // An odd count means the stream ends halfway through a DWORD: 33 words become 34, while 34
    // stay as they are.
    if (m_words.size() % 2 != 0) Word(0);
  }
  std::vector<std::uint32_t> Bytes() const {
    // Rounds up, so 5 words take 3 DWORDs with the last half zero; the 32-bit elements give the
    // buffer its alignment.
    std::vector<std::uint32_t> dwords((m_words.size() + 1) / 2, 0);
    std::memcpy(dwords.data(), m_words.data(), m_words.size() * sizeof(WORD));
    return dwords;
  }

 private:
  std::vector<WORD> m_words;
};

DWORD WindowStyle(unsigned frame) {
  // DS_SETFONT promises the size, weight, italic, charset and face fields that
  // BuildDialogTemplateEx writes after the caption; without the flag they would be read as
  // controls.
  DWORD style = WS_POPUP | DS_SETFONT | WS_CAPTION | WS_SYSMENU;
  if (Has(frame, FRAME_MODAL)) style |= DS_MODALFRAME;
  if (Has(frame, FRAME_MINIMIZE_BOX)) style |= WS_MINIMIZEBOX;
  if (Has(frame, FRAME_MAXIMIZE_BOX)) style |= WS_MAXIMIZEBOX;
  if (Has(frame, FRAME_SIZING_BORDER)) style |= WS_THICKFRAME;
  if (Has(frame, FRAME_CENTERED)) style |= DS_CENTER;
  return style;
}

// The predefined class atoms: button, edit, static.
constexpr WORD BUTTON_CLASS = 0x0080;
constexpr WORD EDIT_CLASS = 0x0081;
constexpr WORD STATIC_CLASS = 0x0082;

struct ItemClass {
  WORD atom;
  DWORD style;
};

ItemClass ControlClass(const ControlTemplate& control) {
  switch (control.kind) {
    case ControlKind::PUSH_BUTTON:
      return {BUTTON_CLASS,
              static_cast<DWORD>(Has(control.style, STYLE_DEFAULT_BUTTON) ? BS_DEFPUSHBUTTON
                                                                          : BS_PUSHBUTTON)};
    case ControlKind::EDIT: {
      DWORD style = ES_LEFT;
      if (Has(control.style, STYLE_AUTO_H_SCROLL)) style |= ES_AUTOHSCROLL;
      if (Has(control.style, STYLE_READ_ONLY)) style |= ES_READONLY;
      if (Has(control.style, STYLE_BORDER)) style |= WS_BORDER;
      return {EDIT_CLASS, style};
    }
    case ControlKind::STATIC_TEXT:
      return {STATIC_CLASS, SS_LEFT};
    case ControlKind::PICTURE:
      return {STATIC_CLASS,
              static_cast<DWORD>(Has(control.style, STYLE_ICON) ? SS_ICON : SS_OWNERDRAW)};
  }
  return {STATIC_CLASS, SS_LEFT};
}

void WriteItem(CTemplateWriter& out, const ControlTemplate& control) {
  // Windows expects every item to start on a DWORD boundary, and the texts before it can have any
  // length.
  out.AlignToDword();
  const ItemClass itemClass = ControlClass(control);
  DWORD style = WS_CHILD | WS_VISIBLE | itemClass.style;
  if (Has(control.style, STYLE_TAB_STOP)) style |= WS_TABSTOP;
  if (Has(control.style, STYLE_GROUP)) style |= WS_GROUP;
  out.Dword(0);  // helpID
  // Bordered edits in the sunken look of the old 3-D controls.
  out.Dword(control.kind == ControlKind::EDIT && Has(control.style, STYLE_BORDER) ? WS_EX_CLIENTEDGE
                                                                                  : 0);
  out.Dword(style);
  out.Word(static_cast<WORD>(control.rect.x));
  out.Word(static_cast<WORD>(control.rect.y));
  out.Word(static_cast<WORD>(control.rect.cx));
  out.Word(static_cast<WORD>(control.rect.cy));
  out.Dword(static_cast<DWORD>(control.id));
  // 0xFFFF marks the next word as a class atom instead of the first character of a class name.
  out.Word(0xFFFF);
  out.Word(itemClass.atom);
  if (control.kind == ControlKind::PICTURE && Has(control.style, STYLE_ICON)) {
    out.Word(0xFFFF);  // the icon resource by its id
    out.Word(static_cast<WORD>(control.imageId));
  } else if (control.kind == ControlKind::PUSH_BUTTON) {
    // The dialog manager reads the key from the markup: exactly the one parsed.
    out.Text(MnemonicMarkup(ParseMnemonic(control.text)));
  } else {
    out.Text(control.text);
  }
  out.Word(0);  // no creation data
}

}  // namespace

std::vector<std::uint32_t> BuildDialogTemplateEx(const DialogTemplate& dialogTemplate) {
  CTemplateWriter out;
  out.Word(1);       // dlgVer
  out.Word(0xFFFF);  // signature: the extended template
  out.Dword(0);      // helpID
  out.Dword(0);      // exStyle
  out.Dword(WindowStyle(dialogTemplate.frameStyle));
  // Has to match the number of items written below, since Windows reads exactly this many.
  out.Word(static_cast<WORD>(dialogTemplate.controls.size()));
  out.Word(static_cast<WORD>(dialogTemplate.rect.x));
  out.Word(static_cast<WORD>(dialogTemplate.rect.y));
  out.Word(static_cast<WORD>(dialogTemplate.rect.cx));
  out.Word(static_cast<WORD>(dialogTemplate.rect.cy));
  out.Word(0);  // no menu
  out.Word(0);  // the dialog class
  out.Text(dialogTemplate.caption);
  out.Word(static_cast<WORD>(dialogTemplate.font.pointSize));
  out.Word(static_cast<WORD>(dialogTemplate.font.weight));
  // One word holds two byte fields, italic low and charset high: italic with DEFAULT_CHARSET (1)
  // gives 0x0101.
  out.Word(static_cast<WORD>(dialogTemplate.font.italic ? 1 : 0) |
           static_cast<WORD>(DEFAULT_CHARSET << 8));
  out.Text(dialogTemplate.font.face);
  for (const ControlTemplate& control : dialogTemplate.controls) WriteItem(out, control);
  return out.Bytes();
}

}  // namespace palvenor
