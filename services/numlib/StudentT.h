// Student's t distribution for the coefficient intervals of TRegComp's regression:
// the quantile function, from the regularised incomplete beta function.
#pragma once

namespace kestrin::numlib {

// The t with P(T <= t) = p for Student's t with df degrees of freedom (df > 0, 0 < p < 1).
// NaN outside those ranges.
long double StudentTQuantile(long double p, long double df);

}  // namespace kestrin::numlib
