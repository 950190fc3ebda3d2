#pragma once

namespace palvenor {

// The natural logarithm rounded to the nearest double (ties to even), with IEEE 754's special
// values. The library's log() is only nearly always correctly rounded; the printed digits
// need it always. Where long double is x87's, logl decides nearly every argument; the rest,
// and every argument elsewhere, go to PortableCorrectlyRoundedLog.
double CorrectlyRoundedLog(double z);

}  // namespace palvenor
