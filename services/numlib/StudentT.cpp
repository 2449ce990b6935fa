// Student's t quantile by bisection on the tail probability, and the
// two-sided tail probability itself.
#include "services/numlib/StudentT.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace kestrin::numlib {

namespace {

// Continued fraction of the incomplete beta function (modified Lentz).
long double BetaContinuedFraction(long double a, long double b, long double x) {
  const long double tiny = 1e-4000L;
  long double c = 1;
  long double d = 1 - (a + b) * x / (a + 1);
  if (std::fabs(d) < tiny) d = tiny;
  d = 1 / d;
  long double h = d;
  for (int m = 1; m <= 10000; ++m) {
    const long double m2 = 2.0L * m;
    long double num = m * (b - m) * x / ((a + m2 - 1) * (a + m2));
    d = 1 + num * d;
    if (std::fabs(d) < tiny) d = tiny;
    c = 1 + num / c;
    if (std::fabs(c) < tiny) c = tiny;
    d = 1 / d;
    h *= d * c;
    num = -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1));
    d = 1 + num * d;
    if (std::fabs(d) < tiny) d = tiny;
    c = 1 + num / c;
    if (std::fabs(c) < tiny) c = tiny;
    d = 1 / d;
    const long double delta = d * c;
    h *= delta;
    if (std::fabs(delta - 1) <= LDBL_EPSILON) break;
  }
  return h;
}

// I_x(a, b), with y = 1 - x passed separately so that neither loses digits.
long double RegularisedBeta(long double a, long double b, long double x, long double y) {
  if (x <= 0) return 0;
  if (y <= 0) return 1;
  const long double front = std::exp(a * std::log(x) + b * std::log(y) -
                                     (std::lgamma(a) + std::lgamma(b) - std::lgamma(a + b)));
  if (x < (a + 1) / (a + b + 2)) return front * BetaContinuedFraction(a, b, x) / a;
  return 1 - front * BetaContinuedFraction(b, a, y) / b;
}

// P(T > t) for t >= 0.
long double UpperTail(long double t, long double df) {
  const long double t2 = t * t;
  return 0.5L * RegularisedBeta(df / 2, 0.5L, df / (df + t2), t2 / (df + t2));
}

}  // namespace

long double StudentTQuantile(long double p, long double df) {
  if (!(df > 0) || !(p > 0) || !(p < 1)) return std::numeric_limits<long double>::quiet_NaN();
  if (p == 0.5L) return 0;
  const bool lower = p < 0.5L;
  const long double q = lower ? p : 1 - p;  // the upper tail to reach, below 1/2
  long double lo = 0;
  long double hi = 1;
  while (UpperTail(hi, df) > q && hi < 1e300L) hi *= 2;
  // Newton's method on the tail, whose slope is minus the density, kept inside the
  // bracket [lo, hi] (the tail above q at lo, not above it at hi): a step that would
  // leave the bracket bisects it instead. Far from q the step is taken on the
  // logarithm of the tail, which is nearly straight where the tail falls off
  // exponentially. Newton's error squares with each step, so once a step is below
  // 1e-10 of t the next iterate is as close as the tail's own rounding lets any method
  // come: a few steps replace some sixty-five halvings.
  const long double logScale = std::lgamma((df + 1) / 2) - std::lgamma(df / 2) -
                               std::log(df * 3.14159265358979323846264338327950288L) / 2;
  auto density = [&](long double t) {
    return std::exp(logScale - (df + 1) / 2 * std::log1p(t * t / df));
  };
  long double t = lo + (hi - lo) / 2;
  for (int i = 0; i < 200 && hi - lo > LDBL_EPSILON * hi; ++i) {
    const long double tail = UpperTail(t, df);
    if (tail > q)
      lo = t;
    else
      hi = t;
    if (tail == q) break;
    const long double slope = density(t);
    const bool far = tail > 2 * q || tail < q / 2;
    const long double step = far ? std::log(tail / q) * tail / slope : (tail - q) / slope;
    long double next = t + step;
    if (next == t) break;  // converged to the last bit
    const bool newton = next > lo && next < hi;
    if (!newton) next = lo + (hi - lo) / 2;
    const bool settled = newton && !far && std::fabs(next - t) <= 1e-10L * t;
    t = next;
    if (settled) break;
  }
  return lower ? -t : t;
}

long double StudentTTwoSidedP(long double t, long double df) {
  if (!(df > 0) || std::isnan(t)) return std::numeric_limits<long double>::quiet_NaN();
  if (std::isinf(t)) return 0;
  return 2 * UpperTail(std::fabs(t), df);
}

}  // namespace kestrin::numlib
