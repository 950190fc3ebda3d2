#include "framework/win32/dialog_template_ex.h"

#include <cstring>
#include <string>

#include "framework/mnemonic.h"
#include "framework/win32/windows_api.h"

namespace palvenor {
namespace {

bool Has(unsigned style, unsigned flag) { return (style & flag) != 0; }

// Appends 16-bit words and pads to 32 bits where the format asks for it.
class TemplateWriter {
 public:
  void Word(WORD value) { m_words.push_back(value); }
  void Dword(DWORD value) {
    Word(static_cast<WORD>(value & 0xFFFF));
    Word(static_cast<WORD>(value >> 16));
  }
  void Text(std::string_view utf8) {
    for (wchar_t c : Widen(utf8)) Word(static_cast<WORD>(c));
    Word(0);
  }
  void AlignToDword() {
    if (m_words.size() % 2 != 0) Word(0);
  }
  std::vector<std::uint32_t> Bytes() const {
    std::vector<std::uint32_t> dwords((m_words.size() + 1) / 2, 0);
    std::memcpy(dwords.data(), m_words.data(), m_words.size() * sizeof(WORD));
    return dwords;
  }

 private:
  std::vector<WORD> m_words;
};

DWORD WindowStyle(unsigned frame) {
  DWORD style = WS_POPUP | DS_SETFONT | WS_CAPTION | WS_SYSMENU;
  if (Has(frame, kFrameModal)) style |= DS_MODALFRAME;
  if (Has(frame, kFrameMinimizeBox)) style |= WS_MINIMIZEBOX;
  if (Has(frame, kFrameMaximizeBox)) style |= WS_MAXIMIZEBOX;
  if (Has(frame, kFrameSizingBorder)) style |= WS_THICKFRAME;
  if (Has(frame, kFrameCentered)) style |= DS_CENTER;
  return style;
}

// The predefined class atoms: button, edit, static.
constexpr WORD kButtonClass = 0x0080;
constexpr WORD kEditClass = 0x0081;
constexpr WORD kStaticClass = 0x0082;

struct ItemClass {
  WORD atom;
  DWORD style;
};

ItemClass ControlClass(const ControlTemplate& control) {
  switch (control.kind) {
    case ControlKind::PushButton:
      return {kButtonClass,
              static_cast<DWORD>(Has(control.style, kStyleDefaultButton) ? BS_DEFPUSHBUTTON
                                                                         : BS_PUSHBUTTON)};
    case ControlKind::Edit: {
      DWORD style = ES_LEFT;
      if (Has(control.style, kStyleAutoHScroll)) style |= ES_AUTOHSCROLL;
      if (Has(control.style, kStyleReadOnly)) style |= ES_READONLY;
      if (Has(control.style, kStyleBorder)) style |= WS_BORDER;
      return {kEditClass, style};
    }
    case ControlKind::StaticText:
      return {kStaticClass, SS_LEFT};
    case ControlKind::Picture:
      return {kStaticClass,
              static_cast<DWORD>(Has(control.style, kStyleIcon) ? SS_ICON : SS_OWNERDRAW)};
  }
  return {kStaticClass, SS_LEFT};
}

void WriteItem(TemplateWriter& out, const ControlTemplate& control) {
  out.AlignToDword();
  const ItemClass itemClass = ControlClass(control);
  DWORD style = WS_CHILD | WS_VISIBLE | itemClass.style;
  if (Has(control.style, kStyleTabStop)) style |= WS_TABSTOP;
  if (Has(control.style, kStyleGroup)) style |= WS_GROUP;
  out.Dword(0);  // helpID
  // Bordered edits in the sunken look of the old 3-D controls.
  out.Dword(control.kind == ControlKind::Edit && Has(control.style, kStyleBorder) ? WS_EX_CLIENTEDGE
                                                                                  : 0);
  out.Dword(style);
  out.Word(static_cast<WORD>(control.rect.x));
  out.Word(static_cast<WORD>(control.rect.y));
  out.Word(static_cast<WORD>(control.rect.cx));
  out.Word(static_cast<WORD>(control.rect.cy));
  out.Dword(static_cast<DWORD>(control.id));
  out.Word(0xFFFF);
  out.Word(itemClass.atom);
  if (control.kind == ControlKind::Picture && Has(control.style, kStyleIcon)) {
    out.Word(0xFFFF);  // the icon resource by its id
    out.Word(static_cast<WORD>(control.imageId));
  } else if (control.kind == ControlKind::PushButton) {
    // The dialog manager reads the key from the markup: exactly the one parsed.
    out.Text(MnemonicMarkup(ParseMnemonic(control.text)));
  } else {
    out.Text(control.text);
  }
  out.Word(0);  // no creation data
}

}  // namespace

std::vector<std::uint32_t> BuildDialogTemplateEx(const DialogTemplate& dialogTemplate) {
  TemplateWriter out;
  out.Word(1);       // dlgVer
  out.Word(0xFFFF);  // signature: the extended template
  out.Dword(0);      // helpID
  out.Dword(0);      // exStyle
  out.Dword(WindowStyle(dialogTemplate.frameStyle));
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
  out.Word(static_cast<WORD>(dialogTemplate.font.italic ? 1 : 0) |
           static_cast<WORD>(DEFAULT_CHARSET << 8));
  out.Text(dialogTemplate.font.face);
  for (const ControlTemplate& control : dialogTemplate.controls) WriteItem(out, control);
  return out.Bytes();
}

}  // namespace palvenor
