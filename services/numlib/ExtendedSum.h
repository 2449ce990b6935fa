// Error-free transformations and compensated sums in long double, shared by the
// summary, the correlation and the least-squares code of NumLib. They rely on strict IEEE
// evaluation: never build NumLib with -ffast-math or -fassociative-math.
#pragma once

#include <cmath>

namespace kestrin::numlib {

// s + e == a + b exactly (Knuth's TwoSum).
inline void TwoSum(long double a, long double b, long double& s, long double& e) {
  s = a + b;
  const long double bb = s - a;
  e = (a - (s - bb)) + (b - bb);
}

// Neumaier's compensated sum: the error of every addition is carried separately, so the
// result is as if summed in about twice the precision and then rounded.
class TCompensatedSum {
 public:
  void Add(long double x) {
    const long double t = sum_ + x;
    if (std::fabs(sum_) >= std::fabs(x))
      comp_ += (sum_ - t) + x;
    else
      comp_ += (x - t) + sum_;
    sum_ = t;
  }
  long double Value() const { return sum_ + comp_; }

 private:
  long double sum_ = 0;
  long double comp_ = 0;
};

// A long double split into two halves of at most 32 significant bits each
// (Veltkamp), so that the product of two halves is exact in long double.
struct TSplit {
  long double Hi = 0;
  long double Lo = 0;
};

inline TSplit Split(long double a) {
  // 2^32 + 1 for the 64-bit significand of the x87 format.
  constexpr long double kFactor = 4294967297.0L;
  const long double c = kFactor * a;
  const long double hi = c - (c - a);
  return {hi, a - hi};
}

// p + e == a * b exactly (Dekker's TwoProduct on pre-split factors): x86-64 has no fused
// multiply-add for long double, and std::fma on it runs in software, many times slower
// than these four multiplications.
inline void TwoProduct(long double a, const TSplit& as, long double b, const TSplit& bs,
                       long double& p, long double& e) {
  p = a * b;
  e = ((as.Hi * bs.Hi - p) + as.Hi * bs.Lo + as.Lo * bs.Hi) + as.Lo * bs.Lo;
}

// A sum of terms and products accumulated in doubled long double (Ogita, Rump and Oishi's
// Dot2): each product is split exactly, each addition with TwoSum.
class TDoubledSum {
 public:
  void Add(long double x) {
    long double s, e;
    TwoSum(hi_, x, s, e);
    hi_ = s;
    lo_ += e;
  }
  void AddProduct(long double a, long double b) { AddProduct(a, Split(a), b, Split(b)); }
  // The same with the factors' splits made beforehand (a factor used many times is
  // split once).
  void AddProduct(long double a, const TSplit& as, long double b, const TSplit& bs) {
    long double p, pe;
    TwoProduct(a, as, b, bs, p, pe);
    Add(p);
    lo_ += pe;
  }
  long double Value() const { return hi_ + lo_; }

 private:
  long double hi_ = 0;
  long double lo_ = 0;
};

}  // namespace kestrin::numlib
