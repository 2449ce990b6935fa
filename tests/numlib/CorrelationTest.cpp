// CorrelationMatrix: Pearson coefficients against exact integer arithmetic on data with a
// large common part, the layout the window reads, undefined coefficients, more variables
// than the window's 19, listwise scanning and bad arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include "services/numlib/RegComp.h"

namespace kestrin {
namespace {

// Exact Pearson coefficient of two integer series, from exact integer sums.
long double ExactPearson(const std::vector<int64_t>& x, const std::vector<int64_t>& y) {
  // Every sum is kept in 128-bit integers, so n*sxy - sx*sy and the two variance terms are exact
  // differences; only the final division and square root round, in long double.
  __int128 n = static_cast<int64_t>(x.size()), sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    sx += x[i];
    sy += y[i];
    sxx += static_cast<__int128>(x[i]) * x[i];
    syy += static_cast<__int128>(y[i]) * y[i];
    sxy += static_cast<__int128>(x[i]) * y[i];
  }
  return static_cast<long double>(n * sxy - sx * sy) /
         std::sqrt(static_cast<long double>(n * sxx - sx * sx) *
                   static_cast<long double>(n * syy - sy * sy));
}

TEST(CorrelationMatrix, MatchesExactCoefficientsDespiteALargeCommonPart) {
  // Three variables around 1e9 with small, differently shaped variations.
  const int n = 500;
  // 1e9 and offsets below 60 are exact doubles, so each stored value big + offset is exact;
  // Pearson's coefficient ignores a common shift, so the offsets alone give the exact answer for
  // the shifted data.
  const int64_t big = 1000000000;
  std::vector<std::vector<int64_t>> offsets(3, std::vector<int64_t>(n));
  for (int i = 0; i < n; ++i) {
    offsets[0][i] = i % 17;
    // Periods 17, 23 and 5 give the three series different shapes, so no two of them are linear in
    // each other.
    offsets[1][i] = (i * i) % 23 + i % 17;
    offsets[2][i] = 40 - (i % 17) * 2 + (i % 5);
  }
  TRegComp comp;
  comp.MVPrepare();
  // Variables go into matrix rows 1 to 3, and CorrelationMatrix with K = 3 reads rows 1 to K.
  for (int v = 0; v < 3; ++v)
    for (int i = 0; i < n; ++i) comp.SetData(v + 1, i, static_cast<double>(big + offsets[v][i]));
  for (int i = 0; i < n; ++i) comp.SetData(4, i, 1e300);  // a row the call does not cover

  // The result is indexed from 0: r(i, j) belongs to the variables stored in rows i + 1 and j + 1.
  const TCorrelation r = comp.CorrelationMatrix(comp.Matrix(), 3, n);
  // The test expects the 21-wide layout the window reads even though K is 3.
  EXPECT_EQ(r.Size(), 21);
  for (int i = 0; i < 3; ++i) {
    // The diagonal must be exactly 1, not a ratio that rounds to just below it.
    EXPECT_EQ(r(i, i), 1);
    for (int j = 0; j < 3; ++j) {
      if (i == j) continue;
      // Squares of values near 1e9 are near 1e18, where a double's spacing swamps the offsets'
      // variation, so the 1e-15 tolerance requires an algorithm that removes the common part
      // first.
      EXPECT_NEAR(static_cast<double>(r(i, j)),
                  static_cast<double>(ExactPearson(offsets[i], offsets[j])), 1e-15)
          << i << "," << j;
      // Symmetry is checked as exact equality, not within a tolerance.
      EXPECT_EQ(r(i, j), r(j, i));
    }
  }
  EXPECT_EQ(r(3, 3), 0);  // outside the K x K corner nothing is set
}

TEST(CorrelationMatrix, ExactLinesGiveOneWithoutOvershootAndAConstantHasNoCoefficient) {
  TRegComp comp;
  comp.MVPrepare();
  const int n = 300;
  for (int i = 0; i < n; ++i) {
    // 0.1 * i + 12345.678 is not exact in binary, so the two columns are an exact line only up to
    // rounding.
    const double x = 0.1 * i + 12345.678;
    comp.SetData(1, i, x);
    comp.SetData(2, i, -3 * x + 7);
    comp.SetData(3, i, 42);
  }
  const TCorrelation r = comp.CorrelationMatrix(comp.Matrix(), 3, n);
  EXPECT_NEAR(static_cast<double>(r(0, 1)), -1, 1e-15);
  // Rounding must not push the coefficient below -1, outside Pearson's range.
  EXPECT_GE(r(0, 1), -1);
  for (int i = 0; i < 3; ++i) {
    // A constant variable has zero variance, so its whole row and column, its own diagonal
    // included, is expected to be NaN rather than 1 or 0.
    EXPECT_TRUE(std::isnan(r(2, i)));
    EXPECT_TRUE(std::isnan(r(i, 2)));
  }
}

TEST(CorrelationMatrix, MoreVariablesThanTheWindowsNineteenGrowTheResult) {
  const int k = 25, n = 40;
  TRegComp comp;
  comp.MVPrepare();
  for (int v = 1; v <= k; ++v)
    for (int i = 0; i < n; ++i) comp.SetData(v, i, v % 2 ? i * v + 1.0 : -(i * 3.0) + v);
  const TCorrelation r = comp.CorrelationMatrix(comp.Matrix(), k, n);
  // Only a lower bound is checked: the result must hold all k variables.
  ASSERT_GE(r.Size(), k);
  EXPECT_NEAR(static_cast<double>(r(0, k - 1)), 1, 1e-15);   // variables 1 and 25 rise together
  EXPECT_NEAR(static_cast<double>(r(k - 1, 1)), -1, 1e-15);  // 25 against 2
}

TEST(CorrelationMatrix, ScanningDropsAnObservationWithANonFiniteValueForEveryPair) {
  const int n = 30;
  TRegComp comp;
  comp.MVPrepare();
  TRegComp clean;  // the same data without observation 7
  clean.MVPrepare();
  // c counts the kept observations, so in clean every observation after 7 moves down one position.
  for (int i = 0, c = 0; i < n; ++i) {
    const double a = std::sin(i * 0.7), b = std::cos(i * 0.3) + i, d = i * i % 11;
    comp.SetData(1, i, a);
    comp.SetData(2, i, i == 7 ? std::nan("") : b);
    comp.SetData(3, i, d);
    if (i == 7) continue;
    clean.SetData(1, c, a);
    clean.SetData(2, c, b);
    clean.SetData(3, c, d);
    ++c;
  }
  const TCorrelation got = comp.CorrelationMatrix(comp.Matrix(), 3, n);
  // got and want are compared with exact equality, so scanning must compute exactly as if
  // observation 7 were absent.
  const TCorrelation want = clean.CorrelationMatrix(clean.Matrix(), 3, n - 1);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(got(i, j), want(i, j)) << i << "," << j;

  // With scanning off the NaN is no longer dropped: pairs with variable 2 become NaN, while
  // variables 1 and 3 use all 30 observations and so differ from the 29-observation value.
  comp.SetScanData(false);
  const TCorrelation raw = comp.CorrelationMatrix(comp.Matrix(), 3, n);
  EXPECT_TRUE(std::isnan(raw(0, 1)));
  EXPECT_TRUE(std::isfinite(raw(0, 2)));  // a pair without the NaN keeps all 30 observations
  EXPECT_NE(raw(0, 2), want(0, 2));
}

TEST(CorrelationMatrix, VariablesOrObservationsOutsideTheMatrixThrow) {
  TRegComp comp;
  comp.MVPrepare();
  // K = 20 needs rows 1 to 20, one past the standard 20 rows, and 1001 observations pass the 1000
  // positions; CorrelationMatrix throws instead of growing.
  EXPECT_THROW(comp.CorrelationMatrix(comp.Matrix(), 20, 10), std::out_of_range);
  EXPECT_THROW(comp.CorrelationMatrix(comp.Matrix(), 3, 1001), std::out_of_range);
  EXPECT_THROW(comp.CorrelationMatrix(comp.Matrix(), -1, 10), std::out_of_range);
  const TCorrelation r = comp.CorrelationMatrix(comp.Matrix(), 3, 10);
  // Index 21 is one past the 21-wide result.
  EXPECT_THROW(r(21, 0), std::out_of_range);
}

}  // namespace
}  // namespace kestrin
