// Dialog templates as data: the window frame and its controls in dialog units, in template
// order, the way the old resource compiler laid them out. Plain C++ so it can be checked
// without a toolkit.
#pragma once

#include <span>
#include <string_view>

namespace palvenor {

enum class ControlKind { PUSH_BUTTON, PICTURE, EDIT, STATIC_TEXT };

// A control's styles as the resource compiler recorded them; several may be combined. The
// Win32 port hands every one of them to the dialog manager; the Qt port needs all but
// auto-scroll (every Qt line edit scrolls), group and bitmap.
enum ControlStyle : unsigned {
  STYLE_DEFAULT_BUTTON = 1u << 0,
  STYLE_TAB_STOP = 1u << 1,
  STYLE_BORDER = 1u << 2,
  STYLE_READ_ONLY = 1u << 3,
  STYLE_AUTO_H_SCROLL = 1u << 4,
  STYLE_GROUP = 1u << 5,
  STYLE_LEFT = 1u << 6,
  STYLE_BITMAP = 1u << 7,
  STYLE_ICON = 1u << 8,
};

struct DialogUnitRect {
  int x;
  int y;
  int cx;
  int cy;
};

struct ControlTemplate {
  int id;
  ControlKind kind;
  unsigned style;
  DialogUnitRect rect;
  std::string_view text;  // the text in the template, ASCII
  int imageId;            // the bitmap a picture shows; 0 for other kinds
};

// The frame's styles as recorded. Every template here has a caption and a system menu; the
// ports read the other bits.
enum FrameStyle : unsigned {
  FRAME_CAPTION = 1u << 0,
  FRAME_SYSTEM_MENU = 1u << 1,
  FRAME_MINIMIZE_BOX = 1u << 2,
  FRAME_MAXIMIZE_BOX = 1u << 3,
  FRAME_SIZING_BORDER = 1u << 4,
  FRAME_CENTERED = 1u << 5,
  FRAME_MODAL = 1u << 6,
};

struct DialogFontTemplate {
  std::string_view face;
  int pointSize;
  int weight;  // 400 normal, 700 bold
  bool italic;
};

struct DialogTemplate {
  int id;
  unsigned frameStyle;
  DialogUnitRect rect;  // position and client-area size
  std::string_view caption;
  DialogFontTemplate font;
  std::span<const ControlTemplate> controls;
};

}  // namespace palvenor
