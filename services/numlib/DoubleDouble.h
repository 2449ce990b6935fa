// Double-double arithmetic: a value is the unevaluated sum Hi + Lo of two doubles with
// |Lo| <= ulp(Hi) / 2, about 106 significant bits. The products are Dekker's (no fused
// multiply-add is assumed of the target), so the results are the same on every x86-64.
// Like ExtendedSum.h this relies on strict IEEE evaluation: never build NumLib with
// -ffast-math, -fassociative-math or floating-point contraction.
#pragma once

#include <cmath>

namespace kestrin::numlib {

struct TDD {
  double Hi = 0;
  double Lo = 0;
};

// s + e == a + b exactly.
inline void TwoSumD(double a, double b, double& s, double& e) {
  s = a + b;
  const double bb = s - a;
  e = (a - (s - bb)) + (b - bb);
}

// s + e == a + b exactly, provided |a| >= |b| (or a == 0).
inline void FastTwoSumD(double a, double b, double& s, double& e) {
  s = a + b;
  e = b - (s - a);
}

// A double split into two halves of at most 26 significant bits each (Veltkamp), so
// that the product of two halves is exact. |a| must stay below 2^996.
inline void SplitD(double a, double& hi, double& lo) {
  constexpr double kFactor = 134217729.0;  // 2^27 + 1
  const double c = kFactor * a;
  hi = c - (c - a);
  lo = a - hi;
}

// The rounding error of a * b given both factors' halves: a * b == p + result exactly
// when p is the rounded product and no intermediate underflows.
inline double ProductError(double p, double ah, double al, double bh, double bl) {
  return ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

// p + e == a * b exactly (Dekker's TwoProduct).
inline void TwoProductD(double a, double b, double& p, double& e) {
  double ah, al, bh, bl;
  SplitD(a, ah, al);
  SplitD(b, bh, bl);
  p = a * b;
  e = ProductError(p, ah, al, bh, bl);
}

inline TDD Renormalise(double hi, double lo) {
  TDD r;
  FastTwoSumD(hi, lo, r.Hi, r.Lo);
  return r;
}

inline TDD operator+(const TDD& a, const TDD& b) {
  double s, e, t, f;
  TwoSumD(a.Hi, b.Hi, s, e);
  TwoSumD(a.Lo, b.Lo, t, f);
  e += t;
  FastTwoSumD(s, e, s, e);
  e += f;
  return Renormalise(s, e);
}

inline TDD operator-(const TDD& a) {
  return {-a.Hi, -a.Lo};
}

inline TDD operator-(const TDD& a, const TDD& b) {
  return a + -b;
}

inline TDD operator*(const TDD& a, const TDD& b) {
  double p, e;
  TwoProductD(a.Hi, b.Hi, p, e);
  e += a.Hi * b.Lo + a.Lo * b.Hi;
  return Renormalise(p, e);
}

inline TDD operator*(const TDD& a, double b) {
  double p, e;
  TwoProductD(a.Hi, b, p, e);
  e += a.Lo * b;
  return Renormalise(p, e);
}

// Long division: three quotient digits, each correcting the remainder of the last.
inline TDD operator/(const TDD& a, const TDD& b) {
  const double q1 = a.Hi / b.Hi;
  TDD r = a - b * q1;
  const double q2 = r.Hi / b.Hi;
  r = r - b * q2;
  const double q3 = r.Hi / b.Hi;
  return Renormalise(q1, q2) + TDD{q3, 0};
}

// One Newton step from the double square root; a must be positive.
inline TDD Sqrt(const TDD& a) {
  const double s = std::sqrt(a.Hi);
  double p, e;
  TwoProductD(s, s, p, e);
  const double correction = ((a.Hi - p) - e + a.Lo) / (2 * s);
  return Renormalise(s, correction);
}

// The value rounded once to long double (Hi + Lo has at most 106 bits; the sum of two
// doubles in the 64-bit format is one correctly rounded addition).
inline long double ToLongDouble(const TDD& a) {
  return static_cast<long double>(a.Hi) + static_cast<long double>(a.Lo);
}

}  // namespace kestrin::numlib
