#include "calc/fpu.h"

#if defined(__i386__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace palvenor {

void InitFloatingPoint() {
#if defined(__i386__) || defined(__x86_64__)
  // 64-bit significand, round to nearest even, all six exceptions masked. fldcw itself rather
  // than glibc's _FPU_SETCW or the Microsoft runtime's _control87, which on x86-64 leaves the
  // precision alone: one instruction, the same on Linux and mingw-w64.
  const unsigned short x87 = 0x13FF;
  __asm__ volatile("fldcw %0" : : "m"(x87));
  // SSE: round to nearest, exceptions masked, no flush-to-zero or denormals-are-zero.
  _mm_setcsr(0x1F80);
#endif
}

}  // namespace palvenor
