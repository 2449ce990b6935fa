// Student's t distribution for TRegComp's regression and its report: the
// quantile function (coefficient intervals) and the two-sided tail
// probability (p-values), both from the regularised incomplete beta function.
#pragma once

namespace kestrin::numlib {

// The t with P(T <= t) = p for Student's t with df degrees of freedom (df > 0, 0 < p < 1).
// NaN outside those ranges.
long double StudentTQuantile(long double p, long double df);

// P(|T| >= |t|) for Student's t with df degrees of freedom (df > 0): the
// two-sided p-value of a t statistic. 0 for an infinite t; NaN for a NaN t or
// df outside its range.
long double StudentTTwoSidedP(long double t, long double df);

}  // namespace kestrin::numlib
