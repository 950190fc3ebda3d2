// <windows.h> for the Win32 port, without the macros that would rename this program's own
// names: IDOK and IDCANCEL are the resource ids in res/resource.h, and CDialog's members
// SetDlgItemText, GetDlgItemText, SetWindowText and GetWindowText are the old framework's
// names. The port calls the wide (...W) functions by their full names.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#undef IDOK
#undef IDCANCEL
#undef SetDlgItemText
#undef GetDlgItemText
#undef SetWindowText
#undef GetWindowText

#include "numtext/wide_text.h"
