#pragma once

#include "calc/correctly_rounded_log_portable.h"

namespace palvenor {

// The natural logarithm rounded to the nearest double (ties to even), with IEEE 754's special
// values. The library's log() is only nearly always correctly rounded; the printed digits
// need it always. The same evaluation on every platform, x87 or not: the portable one, in
// doubles and integers, whose quick stage is as fast as the x87's logl.
inline double CorrectlyRoundedLog(double z) { return PortableCorrectlyRoundedLog(z); }

}  // namespace palvenor
