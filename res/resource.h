// Resource and control identifiers of the calculator window. The six value-field ids live with
// the exchange table (numtext/input_limits.h), which the batch calculator shares.
#pragma once

#include "numtext/input_limits.h"

namespace palvenor {

inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_SHEETCOIL_DIALOG = 101;
inline constexpr int IDI_MAINFRAME = 102;
// The Windows resources keep a bitmap's rendering for 200 % at the next id: 131 is taken.
inline constexpr int IDB_COIL_PICTURE = 130;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDC_STATIC = -1;

// The command that opens the About box; only a request from outside the program sends it.
inline constexpr int ID_SHOW_ABOUT = 11;

inline constexpr int IDC_LABEL_OUTER_DIAMETER = 3006;
inline constexpr int IDC_LABEL_INNER_DIAMETER = 3007;
inline constexpr int IDC_LABEL_WIDTH = 3008;
inline constexpr int IDC_LABEL_WEIGHT = 3009;
inline constexpr int IDC_LABEL_LENGTH = 3010;
inline constexpr int IDC_LABEL_THICKNESS = 3011;
inline constexpr int IDC_MATERIAL_NOTE = 3012;

}  // namespace palvenor
