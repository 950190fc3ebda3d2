// Dialog templates as data: the window frame and its controls in dialog units, in template
// order, the way the old resource compiler laid them out. Plain C++ so it can be checked
// without a toolkit.
#pragma once

#include <span>
#include <string_view>

namespace palvenor {

enum class ControlKind { PushButton, Picture, Edit, StaticText };

// A control's styles as the resource compiler recorded them; several may be combined. The
// Win32 port hands every one of them to the dialog manager; the Qt port needs all but
// auto-scroll (every Qt line edit scrolls), group and bitmap.
enum ControlStyle : unsigned {
  kStyleDefaultButton = 1u << 0,
  kStyleTabStop = 1u << 1,
  kStyleBorder = 1u << 2,
  kStyleReadOnly = 1u << 3,
  kStyleAutoHScroll = 1u << 4,
  kStyleGroup = 1u << 5,
  kStyleLeft = 1u << 6,
  kStyleBitmap = 1u << 7,
  kStyleIcon = 1u << 8,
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
  kFrameCaption = 1u << 0,
  kFrameSystemMenu = 1u << 1,
  kFrameMinimizeBox = 1u << 2,
  kFrameMaximizeBox = 1u << 3,
  kFrameSizingBorder = 1u << 4,
  kFrameCentered = 1u << 5,
  kFrameModal = 1u << 6,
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
