// InitFloatingPoint must leave the x87 and SSE units in the state the arithmetic is defined in,
// whatever state it found them in (a library or the runtime's start-up may have changed them).
#include <gtest/gtest.h>

#include "calc/fpu.h"

#if defined(__i386__) || defined(__x86_64__)
#include <xmmintrin.h>

namespace palvenor {
namespace {

unsigned short X87ControlWord() {
  unsigned short word = 0;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  return word;
}

void SetX87ControlWord(unsigned short word) { __asm__ volatile("fldcw %0" : : "m"(word)); }

TEST(InitFloatingPoint, SetsExtendedPrecisionAndNearestFromAnyState) {
  // 0x027F: 53-bit significand (the Microsoft runtime's usual default); 0x0C7F: 24 bits and
  // round toward zero, overflow unmasked.
  for (unsigned short before : {0x027F, 0x0C7F, 0x137F}) {
    SetX87ControlWord(before);
    _mm_setcsr(0x7F80 | 0x6000);  // round toward zero, flush to zero
    InitFloatingPoint();
    EXPECT_EQ(X87ControlWord() & 0x1F3F, 0x133F) << std::hex << before;
    EXPECT_EQ(_mm_getcsr() & 0xFFC0, 0x1F80) << std::hex << before;
    // 1 + 2^-63 exists only with the 64-bit significand.
    volatile long double one = 1, tiny = 0x1p-63L;
    EXPECT_NE(one + tiny, one);
  }
}

}  // namespace
}  // namespace palvenor
#endif
