#pragma once

namespace palvenor {

// Puts the floating-point unit into the state the coil arithmetic is defined in: x87 with a
// 64-bit significand, round to nearest even, every exception masked (control word 0x13FF);
// SSE likewise round to nearest with exceptions masked. Call first thing in main().
void InitFloatingPoint();

}  // namespace palvenor
