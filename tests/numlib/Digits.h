// Accuracy measure shared by the NumLib tests: the number of correct significant digits
// of a computed value against the exact one (log relative error).
#pragma once

#include <cmath>

namespace kestrin::test {

// 99 for an exact match; NaN (which fails every >= comparison) when got is NaN.
inline double Digits(long double got, long double want) {
  if (got == want) return 99;
  if (want == 0) return static_cast<double>(-std::log10(std::fabs(got)));
  return static_cast<double>(-std::log10(std::fabs((got - want) / want)));
}

}  // namespace kestrin::test
