// YSummary: the figures and their conventions on small data, every undefined figure for
// tiny or constant samples, accuracy on values with a large common part, and scanning.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "services/numlib/RegComp.h"
#include "tests/numlib/Digits.h"

namespace kestrin {
namespace {

using test::Digits;
constexpr long double NaN = std::numeric_limits<long double>::quiet_NaN();

void ExpectFigure(const char* name, long double got, long double want) {
  if (std::isnan(want))
    EXPECT_TRUE(std::isnan(got)) << name << " = " << static_cast<double>(got) << ", want NaN";
  else
    EXPECT_GE(Digits(got, want), 17)
        << name << " = " << static_cast<double>(got) << ", want " << static_cast<double>(want);
}

void ExpectSummary(const TSummary& got, const TSummary& want) {
  EXPECT_EQ(got.Count, want.Count);
  ExpectFigure("Sum", got.Sum, want.Sum);
  ExpectFigure("Minimum", got.Minimum, want.Minimum);
  ExpectFigure("Maximum", got.Maximum, want.Maximum);
  ExpectFigure("Range", got.Range, want.Range);
  ExpectFigure("Mean", got.Mean, want.Mean);
  ExpectFigure("StdDev", got.StdDev, want.StdDev);
  ExpectFigure("Variance", got.Variance, want.Variance);
  ExpectFigure("Skewness", got.Skewness, want.Skewness);
  ExpectFigure("Kurtosis", got.Kurtosis, want.Kurtosis);
  ExpectFigure("CofV", got.CofV, want.CofV);
  ExpectFigure("Median", got.Median, want.Median);
}

// The window's way: the values in one matrix row, the rest of the row left at 0.
TSummary SummaryOfRow(TRegComp& comp, const std::vector<double>& values) {
  comp.MVPrepare();
  for (size_t i = 0; i < values.size(); ++i) comp.SetData(1, static_cast<int>(i), values[i]);
  return comp.YSummary(comp.DataRow(1), static_cast<int>(values.size()));
}

TEST(YSummary, SampleFiguresAdjustedMomentsPercentCofVAndMiddlePairMedian) {
  // Deviations from the mean 5: -3 -1 -1 -1 0 0 2 4; sums of powers 32, 42 and 356.
  TRegComp comp;
  const long double var = 32.0L / 7;  // divisor n - 1
  const long double sd = std::sqrt(var);
  TSummary want;
  want.Count = 8;
  want.Sum = 40;
  want.Minimum = 2;
  want.Maximum = 9;
  want.Range = 7;
  want.Mean = 5;
  want.StdDev = sd;
  want.Variance = var;
  want.Skewness = 8.0L / (7 * 6) * 42 / (var * sd);
  want.Kurtosis = 8.0L * 9 / (7 * 6 * 5) * 356 / (var * var) - 3.0L * 7 * 7 / (6 * 5);
  want.CofV = 100 * sd / 5;
  want.Median = 4.5L;  // the middle pair 4 and 5
  ExpectSummary(SummaryOfRow(comp, {9, 4, 2, 5, 4, 7, 4, 5}), want);
}

struct SmallCase {
  std::string Name;
  std::vector<double> Values;
  TSummary Want;
};

class YSummarySmall : public testing::TestWithParam<SmallCase> {};

TEST_P(YSummarySmall, UndefinedFiguresAreNaNAndTheRestExact) {
  TRegComp comp;
  ExpectSummary(SummaryOfRow(comp, GetParam().Values), GetParam().Want);
}

const long double kSqrt2 = std::sqrt(2.0L);
const long double kSqrt10by3 = std::sqrt(10.0L / 3);

INSTANTIATE_TEST_SUITE_P(
    Cases, YSummarySmall,
    testing::Values(
        // count, sum, min, max, range, mean, sd, variance, skewness, kurtosis, CofV, median
        SmallCase{"NoValues", {}, {0, 0, NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN}},
        SmallCase{"OneValue", {7}, {1, 7, 7, 7, 0, 7, NaN, NaN, NaN, NaN, NaN, 7}},
        SmallCase{"TwoValues", {3, 1}, {2, 4, 1, 3, 2, 2, kSqrt2, 2, NaN, NaN, 50 * kSqrt2, 2}},
        SmallCase{"ThreeValuesOddMedian", {9, 1, 5}, {3, 15, 1, 9, 8, 5, 4, 16, 0, NaN, 80, 5}},
        SmallCase{"ConstantValues", {5, 5, 5, 5}, {4, 20, 5, 5, 0, 5, 0, 0, NaN, NaN, 0, 5}},
        // Kurtosis: 4*5/(3*2*1) * 34/(10/3)^2 - 3*3*3/(2*1) = 10.2 - 13.5.
        SmallCase{"MeanZeroHasNoCofV",
                  {-1, 1, -2, 2},
                  {4, 0, -2, 2, 4, 0, kSqrt10by3, 10.0L / 3, 0, 10.2L - 13.5L, NaN, 0}}),
    [](const testing::TestParamInfo<SmallCase>& info) { return info.param.Name; });

// Values like 1000000.2, 1000000.1, 1000000.3, 1000000.1, 1000000.3, ...: 1001 of them,
// written in tenths as base + 2, then pairs base + 1, base + 3.
struct OffsetCase {
  int64_t BaseTenths;
  double DecimalSDDigits;  // how closely the doubles themselves carry the decimal SD
};

class YSummaryOffset : public testing::TestWithParam<OffsetCase> {};

TEST_P(YSummaryOffset, MeanToFourteenDigitsAndSDAsCloseAsTheDoublesAllow) {
  const int n = 1001;
  std::vector<int64_t> tenths;
  tenths.push_back(GetParam().BaseTenths + 2);
  for (int i = 0; i < (n - 1) / 2; ++i) {
    tenths.push_back(GetParam().BaseTenths + 1);
    tenths.push_back(GetParam().BaseTenths + 3);
  }
  std::vector<double> values;
  for (int64_t t : tenths) values.push_back(static_cast<double>(t) / 10);  // nearest double

  // Exact figures of the decimal values, from the tenths.
  __int128 sumT = 0, sumD = 0, sumD2 = 0;
  for (int64_t t : tenths) {
    sumT += t;
    sumD += t - GetParam().BaseTenths;
    sumD2 += (t - GetParam().BaseTenths) * (t - GetParam().BaseTenths);
  }
  const long double decimalMean = static_cast<long double>(sumT) / (10.0L * n);
  const long double decimalSD = std::sqrt(static_cast<long double>(n * sumD2 - sumD * sumD) /
                                          (static_cast<long double>(n) * (n - 1)) / 100);

  // Exact SD of the doubles actually stored: all are integer multiples of one power of two.
  int e = 0;
  std::frexp(values[0], &e);
  const int shift = 53 - e;
  __int128 m0 = static_cast<int64_t>(std::ldexp(values[0], shift)), s1 = 0, s2 = 0;
  for (double v : values) {
    const __int128 d = static_cast<int64_t>(std::ldexp(v, shift)) - m0;
    ASSERT_EQ(std::ldexp(static_cast<double>(d + m0), -shift), v);
    s1 += d;
    s2 += d * d;
  }
  const long double doublesSD = std::ldexp(std::sqrt(static_cast<long double>(n * s2 - s1 * s1) /
                                                     (static_cast<long double>(n) * (n - 1))),
                                           -shift);

  TRegComp comp;
  const TSummary s = SummaryOfRow(comp, values);  // 1001 values: the row grows past 1000
  EXPECT_EQ(s.Count, n);
  EXPECT_GE(Digits(s.Mean, decimalMean), 14);
  EXPECT_GE(Digits(s.Sum, decimalMean * n), 14);
  EXPECT_EQ(s.Median, values[0]);
  EXPECT_GE(Digits(s.StdDev, doublesSD), 15);
  EXPECT_GE(Digits(s.StdDev, decimalSD), GetParam().DecimalSDDigits);
  EXPECT_GE(Digits(s.Variance, decimalSD * decimalSD), GetParam().DecimalSDDigits - 0.3);
  // Symmetric about the mean; every deviation is one SD: excess kurtosis from 1000 * 1.
  const long double nn = n;
  const long double kurt = nn * (nn + 1) / ((nn - 1) * (nn - 2) * (nn - 3)) * 1000 -
                           3 * (nn - 1) * (nn - 1) / ((nn - 2) * (nn - 3));
  EXPECT_NEAR(static_cast<double>(s.Skewness), 0, 1e-6);
  EXPECT_NEAR(static_cast<double>(s.Kurtosis), static_cast<double>(kurt), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Cases, YSummaryOffset,
                         testing::Values(OffsetCase{10000000, 9}, OffsetCase{100000000, 8}));

TEST(YSummary, ScanningLeavesOutNonFiniteValuesAndOtherwiseTheyPropagate) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> values = {1, std::nan(""), 3, inf, 5};
  TRegComp comp;
  TSummary s = SummaryOfRow(comp, values);
  EXPECT_EQ(s.Count, 3);
  EXPECT_EQ(s.Mean, 3);
  EXPECT_EQ(s.Median, 3);
  EXPECT_EQ(s.Maximum, 5);

  comp.SetScanData(false);
  s = comp.YSummary(values, 5);
  EXPECT_EQ(s.Count, 5);
  for (long double v : {s.Sum, s.Minimum, s.Maximum, s.Mean, s.Median, s.StdDev})
    EXPECT_TRUE(std::isnan(v));
}

TEST(YSummary, CountOutsideTheValuesThrows) {
  TRegComp comp;
  const std::vector<double> values = {1, 2, 3};
  EXPECT_THROW(comp.YSummary(values, 4), std::out_of_range);
  EXPECT_THROW(comp.YSummary(values, -1), std::out_of_range);
}

}  // namespace
}  // namespace kestrin
