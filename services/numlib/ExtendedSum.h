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

// A sum of terms and products accumulated in doubled long double (Ogita, Rump and Oishi's
// Dot2): each product is split exactly with fma, each addition with TwoSum.
class TDoubledSum {
 public:
  void Add(long double x) {
    long double s, e;
    TwoSum(hi_, x, s, e);
    hi_ = s;
    lo_ += e;
  }
  void AddProduct(long double a, long double b) {
    const long double p = a * b;
    const long double pe = std::fma(a, b, -p);
    Add(p);
    lo_ += pe;
  }
  long double Value() const { return hi_ + lo_; }

 private:
  long double hi_ = 0;
  long double lo_ = 0;
};

}  // namespace kestrin::numlib
