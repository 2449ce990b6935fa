// The two-sided p-value of a t statistic, against figures computed once with
// another statistics package (R's pt), and on a fitted regression whose t
// values and p-values that package reports; the t quantile as the tail's inverse.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "services/numlib/RegComp.h"
#include "services/numlib/StudentT.h"
#include "tests/numlib/Digits.h"

namespace kestrin {
namespace {

using test::Digits;

TEST(StudentTTwoSidedP, AgreesWithAnIndependentComputationToNineDigits) {
  // 2 * pt(-|t|, df) from R 4, printed with 17 digits.
  struct Case {
    long double t, df, p;
  } cases[] = {
      {37.7964L, 2, 0.00069926760483198002L},  // a large t on few degrees of freedom
      {0.5L, 1, 0.70483276469913358L},         // the Cauchy case
      {-2.5L, 3, 0.087706647008065505L},       // the sign does not matter
      {1.96L, 1000, 0.050273184955748722L},    // near the normal limit
      {12, 30, 5.5801854151992606e-13L},       // a far tail
      {0.01L, 7, 0.99230031764362181L},        // a t near 0
      {40, 5, 1.8411962171772952e-07L},        // the other branch of the continued fraction
      {3.5L, 2.5L, 0.052345546960320344L},     // degrees of freedom need not be whole
  };
  for (const auto& c : cases)
    EXPECT_GE(Digits(numlib::StudentTTwoSidedP(c.t, c.df), c.p), 9) << c.t << " " << c.df;
}

TEST(StudentTTwoSidedP, EdgesOfItsDomain) {
  EXPECT_EQ(numlib::StudentTTwoSidedP(0, 4), 1);
  EXPECT_EQ(numlib::StudentTTwoSidedP(std::numeric_limits<long double>::infinity(), 4), 0);
  EXPECT_EQ(numlib::StudentTTwoSidedP(-std::numeric_limits<long double>::infinity(), 4), 0);
  EXPECT_TRUE(std::isnan(numlib::StudentTTwoSidedP(1, 0)));
  EXPECT_TRUE(std::isnan(numlib::StudentTTwoSidedP(std::nanl(""), 4)));
}

TEST(StudentTQuantile, InvertsTheTailFromTheCentreToFarTails) {
  // The quantile's two-sided tail gives back 2 (1 - p): near the centre, at the usual
  // levels, and far out, where the tail falls off exponentially (few and many degrees
  // of freedom, whole or not).
  const long double dfs[] = {1, 2.5L, 7, 980, 100000};
  const long double ps[] = {0.5001L, 0.75L, 0.975L, 0.995L, 1 - 1e-12L};
  for (const long double df : dfs) {
    for (const long double p : ps) {
      const long double t = numlib::StudentTQuantile(p, df);
      EXPECT_GE(Digits(numlib::StudentTTwoSidedP(t, df), 2 * (1 - p)), 12) << df << " " << p;
      EXPECT_EQ(numlib::StudentTQuantile(1 - p, df), -t) << df << " " << p;
    }
    for (const long double q : {1e-30L, 1e-300L}) {
      const long double t = numlib::StudentTQuantile(q, df);
      EXPECT_GE(Digits(numlib::StudentTTwoSidedP(t, df), 2 * q), 12) << df << " " << q;
    }
  }
}

TEST(StudentTTwoSidedP, PValuesOfAFittedRegression) {
  // y = 10 + x1 + 0.5 x2 + e; R's summary(lm(y ~ x1 + x2)) reports these t values
  // and p-values on 2 degrees of freedom.
  const std::vector<double> y = {0, 9.1, 8.1, 9.6, 10.1, 13.1};
  const std::vector<double> x1 = {-2, -1, 0, 1, 2}, x2 = {2, -1, -2, -1, 2};
  TRegComp comp;
  comp.MVPrepare();
  for (size_t k = 0; k < x1.size(); ++k) {
    comp.SetData(1, static_cast<int>(k), x1[k]);
    comp.SetData(2, static_cast<int>(k), x2[k]);
    comp.SetDependent(static_cast<int>(k) + 1, y[k + 1]);
  }
  const std::vector<int> rows = {1, 2};
  const TRegResult res = comp.MVRegression(comp.Matrix(), comp.Dependent(), rows, 5);
  ASSERT_EQ(res.Status, TRegStatus::Ok);
  const long double t[] = {37.796447300922736L, 5.3452248382484902L, 3.1622776601683795L};
  const long double p[] = {6.9926585645088387e-04L, 3.3263510954336377e-02L,
                           8.7129070824723112e-02L};
  for (size_t j = 0; j < 3; ++j) {
    EXPECT_GE(Digits(res.T[j], t[j]), 12) << j;
    EXPECT_GE(Digits(numlib::StudentTTwoSidedP(res.T[j], res.N - res.K), p[j]), 9) << j;
  }
  EXPECT_GE(Digits(res.ResidualSD, 0.59160797830996148L), 12);
}

}  // namespace
}  // namespace kestrin
