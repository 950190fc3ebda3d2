#include "calc/fpu.h"

#if defined(__i386__) || defined(__x86_64__)
#include <fpu_control.h>
#include <xmmintrin.h>
#endif

namespace palvenor {

void InitFloatingPoint() {
#if defined(__i386__) || defined(__x86_64__)
  // 64-bit significand, round to nearest even, all six exceptions masked.
  fpu_control_t x87 = 0x13FF;
  _FPU_SETCW(x87);
  // SSE: round to nearest, exceptions masked, no flush-to-zero or denormals-are-zero.
  _mm_setcsr(0x1F80);
#endif
}

}  // namespace palvenor
