// MVRegression: certified and exactly known least-squares problems (well-conditioned
// economic data, ill-conditioned and nearly singular polynomial fits), the window's way of
// storing the data, the status of degenerate designs, scanning, growth past the window's
// limits, the AlphaLevel intervals and bad arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "services/numlib/RegComp.h"
#include "tests/numlib/Digits.h"

namespace kestrin {
namespace {

using test::Digits;
using Column = std::vector<double>;

// Stores the data the way the regression window does -- independent variable c in matrix
// row c from position 0, observation k of the dependent variable at position k -- with
// every other cell, position 0 of the dependent vector included, holding a value that
// must not be read, and runs the regression over rows.
TRegResult FitLikeTheWindow(TRegComp& comp, const std::vector<int>& rows,
                            const std::vector<Column>& columns, const Column& y) {
  // MVPrepare resets the storage, so a comp that has already fitted, as in the scanning test,
  // starts from clean storage.
  comp.MVPrepare();
  const int n = static_cast<int>(y.size());
  // Every row, row 0 and unlisted rows included, is filled with 1e200 up to five positions past n;
  // squaring such a value overflows a double, so reading any of them would visibly spoil the fit.
  for (int r = 0; r < comp.Matrix().Rows(); ++r)
    for (int p = 0; p < n + 5; ++p) comp.SetData(r, p, 1e200);
  // Position 0 and positions past n of the dependent vector hold -1e200 for the same reason.
  for (int p = 0; p < n + 5; ++p) comp.SetDependent(p, -1e200);
  for (size_t j = 0; j < rows.size(); ++j)
    for (int i = 0; i < n; ++i) comp.SetData(rows[j], i, columns[j][i]);
  // Observation i of y sits at position i + 1, one ahead of the independent variables.
  for (int i = 0; i < n; ++i) comp.SetDependent(i + 1, y[i]);
  return comp.MVRegression(comp.Matrix(), comp.Dependent(), rows, n);
}

// Longley's employment data (16 years, 6 regressors) with the certified values published
// for it as a reference problem. Columns: total employment (y), GNP deflator, GNP,
// unemployed, armed forces, population, year.
const double kLongley[16][7] = {{60323, 83.0, 234289, 2356, 1590, 107608, 1947},
                                {61122, 88.5, 259426, 2325, 1456, 108632, 1948},
                                {60171, 88.2, 258054, 3682, 1616, 109773, 1949},
                                {61187, 89.5, 284599, 3351, 1650, 110929, 1950},
                                {63221, 96.2, 328975, 2099, 3099, 112075, 1951},
                                {63639, 98.1, 346999, 1932, 3594, 113270, 1952},
                                {64989, 99.0, 365385, 1870, 3547, 115094, 1953},
                                {63761, 100.0, 363112, 3578, 3350, 116219, 1954},
                                {66019, 101.2, 397469, 2904, 3048, 117388, 1955},
                                {67857, 104.6, 419180, 2822, 2857, 118734, 1956},
                                {68169, 108.4, 442769, 2936, 2798, 120445, 1957},
                                {66513, 110.8, 444546, 4681, 2637, 121950, 1958},
                                {68655, 112.6, 482704, 3813, 2552, 123366, 1959},
                                {69564, 114.2, 502601, 3931, 2514, 125368, 1960},
                                {69331, 115.7, 518173, 4806, 2572, 127852, 1961},
                                {70551, 116.9, 554894, 4007, 2827, 130081, 1962}};
// Certified coefficients in the order intercept, then the six regressors in the order of the
// table's columns.
const long double kLongleyB[7] = {-3482258.63459582L, 15.0618722713733L,  -0.358191792925910E-01L,
                                  -2.02022980381683L, -1.03322686717359L, -0.511041056535807E-01L,
                                  1829.15146461355L};
const long double kLongleySE[7] = {890420.383607373L,  84.9149257747669L,  0.334910077722432E-01L,
                                   0.488399681651699L, 0.214274163161675L, 0.226073200069370L,
                                   455.478499142212L};
// With 16 observations and 7 coefficients the certified fit has 9 residual degrees of freedom.
const long double kLongleyR2 = 0.995479004577296L;
const long double kLongleyResidualSD = 304.854073561965L;
const long double kLongleyF = 330.285339234588L;

// Column 0 of the table is y, so regressor j is taken from table column j + 1.
std::vector<Column> LongleyColumns() {
  std::vector<Column> cols(6);
  for (const auto& row : kLongley)
    for (int j = 0; j < 6; ++j) cols[j].push_back(row[j + 1]);
  return cols;
}

Column LongleyY() {
  Column y;
  for (const auto& row : kLongley) y.push_back(row[0]);
  return y;
}

TEST(MVRegression, CertifiedEconomicDataToTwelveDigits) {
  TRegComp comp;
  // The window stores variable c in row c: the chosen variables need not be consecutive.
  const TRegResult r = FitLikeTheWindow(comp, {3, 7, 8, 12, 15, 19}, LongleyColumns(), LongleyY());
  EXPECT_EQ(r.Status, TRegStatus::Ok);
  EXPECT_EQ(r.N, 16);
  EXPECT_EQ(r.K, 7);  // six variables and the intercept
  EXPECT_EQ(r.Rank, 7);
  // B is expected to keep the window's 21 entries even though only 7 are used, and the first
  // unused one is zero.
  ASSERT_EQ(r.B.size(), 21u);
  for (int j = 0; j < 7; ++j) {
    EXPECT_GE(Digits(r.B[j], kLongleyB[j]), 12) << "b" << j;
    EXPECT_GE(Digits(r.SE[j], kLongleySE[j]), 12) << "SE b" << j;
    EXPECT_GE(Digits(r.T[j], kLongleyB[j] / kLongleySE[j]), 12) << "t b" << j;
  }
  EXPECT_EQ(r.B[7], 0);
  EXPECT_GE(Digits(r.RSquare, kLongleyR2), 12);
  // Adjusted R^2 = 1 - (1 - R^2)(n - 1)/(n - K), here (16 - 1)/(16 - 7) = 15/9.
  EXPECT_GE(Digits(r.AdjRSquare, 1 - (1 - kLongleyR2) * 15 / 9), 12);
  EXPECT_GE(Digits(r.ResidualSD, kLongleyResidualSD), 12);
  EXPECT_GE(Digits(r.F, kLongleyF), 12);
}

TEST(MVRegression, CertifiedDigitsHoldForDataFarFromUnitMagnitude) {
  // Every value times 2^e (exact): the slopes, their standard errors and t stay, the
  // intercept and its standard error scale with the data. From 2^-520 and 2^600 on,
  // products of two values overflow or fall among the subnormal doubles, where they
  // lose their low bits.
  for (const int e : {-600, -520, -150, 150, 600}) {
    std::vector<Column> cols = LongleyColumns();
    Column y = LongleyY();
    for (Column* col : {&cols[0], &cols[1], &cols[2], &cols[3], &cols[4], &cols[5], &y})
      for (double& v : *col) v = std::ldexp(v, e);
    TRegComp comp;
    const TRegResult r = FitLikeTheWindow(comp, {1, 2, 3, 4, 5, 6}, cols, y);
    ASSERT_EQ(r.Status, TRegStatus::Ok) << e;
    // The intercept and its standard error carry the units of y and scale by 2^e; slopes divide y
    // units by x units, both scaled by 2^e, so they keep the certified values.
    EXPECT_GE(Digits(r.B[0], std::ldexp(kLongleyB[0], e)), 12) << e;
    EXPECT_GE(Digits(r.SE[0], std::ldexp(kLongleySE[0], e)), 12) << e;
    for (int j = 1; j < 7; ++j) {
      EXPECT_GE(Digits(r.B[j], kLongleyB[j]), 12) << e << " b" << j;
      EXPECT_GE(Digits(r.SE[j], kLongleySE[j]), 12) << e << " SE b" << j;
    }
    EXPECT_GE(Digits(r.ResidualSD, std::ldexp(kLongleyResidualSD, e)), 12) << e;
    // F is a ratio of sums of squares and does not depend on the scale.
    EXPECT_GE(Digits(r.F, kLongleyF), 12) << e;
  }
}

TEST(MVRegression, CoefficientsFollowTheOrderOfTheListedRows) {
  TRegComp comp;
  std::vector<Column> cols = LongleyColumns();
  // The reversed columns go into descending rows 9, 8, 6, 5, 2, 1; the listed order, not the row
  // number, decides B's order, so B[j] for j >= 1 is certified coefficient 7 - j (year first).
  const std::vector<Column> reversed(cols.rbegin(), cols.rend());
  const TRegResult r = FitLikeTheWindow(comp, {9, 8, 6, 5, 2, 1}, reversed, LongleyY());
  EXPECT_GE(Digits(r.B[0], kLongleyB[0]), 12);
  for (int j = 1; j <= 6; ++j) EXPECT_GE(Digits(r.B[j], kLongleyB[7 - j]), 12) << "b" << j;
}

// Polynomial fits y = sum c_j x^j (+ s * d) over equally spaced x, where d holds the
// binomial weights of the (degree+1)-th difference on the first degree+2 points. That
// difference annihilates every polynomial of the degree, so d is orthogonal to the design:
// the least-squares coefficients stay exactly c and the residual sum of squares is exactly
// s^2 * C(2m, m), m = degree + 1. Every x^j and y is an exact double.
struct PolyCase {
  std::string Name;
  int Degree;
  int N;
  // x takes the N values X0, X0 + Step, X0 + 2 Step, and so on.
  long double X0, Step;
  // Coef[j] multiplies x^j, so there are Degree + 1 entries.
  std::vector<long double> Coef;
  // Scale s of the residual vector d; zero makes the fit perfect.
  long double ResidualScale;
  // Minimum correct digits required of every coefficient and, when s is nonzero, of the residual
  // standard deviation.
  double Digits;
};

class MVRegressionPoly : public testing::TestWithParam<PolyCase> {};

TEST_P(MVRegressionPoly, ReproducesTheExactSolution) {
  const PolyCase& c = GetParam();
  const int m = c.Degree + 1;
  std::vector<long double> d(c.N, 0);
  long double binom = 1, sumSq = 0;
  // Builds d[i] = (-1)^(m-i) C(m, i) for i = 0..m and sumSq = C(2m, m); for degree 5, m = 6 gives
  // d = 1, -6, 15, -20, 15, -6, 1 and sumSq = 924.
  for (int i = 0; i <= m; ++i) {
    d[i] = ((m - i) % 2 ? -1 : 1) * binom;
    sumSq += binom * binom;
    // binom steps from C(m, i) to C(m, i + 1) by the ratio (m - i)/(i + 1), which stays exact for
    // these small m.
    binom = binom * (m - i) / (i + 1);
  }
  // Only x^1 to x^Degree become columns; the intercept stands for x^0.
  std::vector<Column> cols(c.Degree, Column(c.N));
  Column y(c.N);
  for (int i = 0; i < c.N; ++i) {
    const long double x = c.X0 + i * c.Step;
    long double power = 1, value = 0;
    for (int j = 0; j <= c.Degree; ++j) {
      value += c.Coef[j] * power;
      if (j > 0) {
        cols[j - 1][i] = static_cast<double>(power);
        // A power that is not an exact double would change the problem, and the exact solution
        // would no longer be Coef.
        ASSERT_EQ(cols[j - 1][i], power) << "x^" << j << " is not an exact double";
      }
      power *= x;
    }
    // d is orthogonal to every column, so adding s * d changes the residuals but not the
    // least-squares coefficients.
    value += c.ResidualScale * d[i];
    y[i] = static_cast<double>(value);
    ASSERT_EQ(y[i], value) << "y is not an exact double";
  }
  std::vector<int> rows;
  // x^j is stored in row j, so b_j lines up with Coef[j].
  for (int j = 1; j <= c.Degree; ++j) rows.push_back(j);

  TRegComp comp;
  const TRegResult r = FitLikeTheWindow(comp, rows, cols, y);
  EXPECT_EQ(r.K, m);
  EXPECT_EQ(r.Rank, m);
  for (int j = 0; j <= c.Degree; ++j) EXPECT_GE(Digits(r.B[j], c.Coef[j]), c.Digits) << "b" << j;
  if (c.ResidualScale == 0) {
    EXPECT_EQ(r.Status, TRegStatus::PerfectFit);
    EXPECT_EQ(r.RSquare, 1);
  } else {
    EXPECT_EQ(r.Status, TRegStatus::Ok);
    // Residual SD = |s| sqrt(C(2m, m)/(N - m)); for the degree-5 case with residual, 0.5 *
    // sqrt(924/15) is about 3.92.
    EXPECT_GE(Digits(r.ResidualSD, std::fabs(c.ResidualScale) * std::sqrt(sumSq / (c.N - m))),
              c.Digits);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MVRegressionPoly,
    testing::Values(
        PolyCase{"Degree5AllOnes", 5, 21, 0, 1, {1, 1, 1, 1, 1, 1}, 0, 10},
        PolyCase{
            "Degree5FarFromZeroWithResidual", 5, 21, 100, 1, {1, -1, 3, -2, 0.5, -0.25}, 0.5, 10},
        // Monomials up to x^10 on [1, 2]: even with unit-length columns the design's
        // condition number exceeds 1e10, so double-precision QR alone keeps about 6 digits.
        PolyCase{"Degree10NearlySingular", 10, 17, 1, 0.0625, std::vector<long double>(11, 1), 0,
                 7},
        PolyCase{"Degree10NearlySingularWithResidual",
                 10,
                 17,
                 1,
                 0.0625,
                 {1, -2, 1, 2, -1, 1, -2, 1, 1, -1, 1},
                 0.0009765625L,
                 7}),
    [](const testing::TestParamInfo<PolyCase>& info) { return info.param.Name; });

// Degenerate designs: each case stores its columns in rows 1.. and lists the rows to use.
struct StatusCase {
  std::string Name;
  int N;
  // Matrix rows to use, repeats allowed; the design has the intercept plus one column per entry.
  std::vector<int> Rows;
  std::function<double(int var, int i)> X;  // var from 1
  std::function<double(int i)> Y;
  TRegStatus Status;
  // Expected rank of the design counted with the intercept.
  int Rank;
};

class MVRegressionStatus : public testing::TestWithParam<StatusCase> {};

TEST_P(MVRegressionStatus, ReportsTheStatusAndLeavesUndefinedFiguresNaN) {
  const StatusCase& c = GetParam();
  std::vector<Column> cols;
  for (int row : c.Rows) {
    Column col(c.N);
    // X receives the row number, so a row listed twice gets identical columns.
    for (int i = 0; i < c.N; ++i) col[i] = c.X(row, i);
    cols.push_back(col);
  }
  Column y(c.N);
  for (int i = 0; i < c.N; ++i) y[i] = c.Y(i);

  TRegComp comp;
  const TRegResult r = FitLikeTheWindow(comp, c.Rows, cols, y);
  // K counts the intercept along with each listed row.
  const int K = static_cast<int>(c.Rows.size()) + 1;
  EXPECT_EQ(r.Status, c.Status);
  EXPECT_EQ(r.Rank, c.Rank);
  EXPECT_EQ(r.K, K);
  for (int j = 0; j < K; ++j) {
    // RankDeficient leaves no coefficient defined; NoResidualDF has coefficients but no error
    // estimate; PerfectFit has zero standard errors, so each nonzero coefficient's t is infinite
    // with the coefficient's sign.
    switch (c.Status) {
      case TRegStatus::RankDeficient:
        EXPECT_TRUE(std::isnan(r.B[j]) && std::isnan(r.SE[j]) && std::isnan(r.T[j])) << j;
        break;
      case TRegStatus::NoResidualDF:
        EXPECT_TRUE(std::isfinite(r.B[j]) && std::isnan(r.SE[j]) && std::isnan(r.T[j])) << j;
        break;
      case TRegStatus::PerfectFit:
        EXPECT_EQ(r.SE[j], 0) << j;
        if (r.B[j] != 0) {
          EXPECT_TRUE(std::isinf(r.T[j]) && std::signbit(r.T[j]) == std::signbit(r.B[j])) << j;
        }
        break;
      default:
        break;
    }
  }
  // Both F and adjusted R^2 divide by the residual degrees of freedom or need a full-rank fit, so
  // they are expected NaN in these two statuses.
  if (c.Status == TRegStatus::RankDeficient || c.Status == TRegStatus::NoResidualDF) {
    EXPECT_TRUE(std::isnan(r.F));
    EXPECT_TRUE(std::isnan(r.AdjRSquare));
  }
}

// A rounded sine plus a trend v*i gives each v a differently shaped integer column.
double Wavy(int var, int i) {
  return std::floor(100 * std::sin(i * 0.9 + var)) + var * i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MVRegressionStatus,
    testing::Values(StatusCase{"SameRowListedTwice",
                               12,
                               {1, 1, 2},
                               Wavy,
                               [](int i) { return i * 1.5 + (i % 3); },
                               TRegStatus::RankDeficient,
                               3},
                    StatusCase{"ConstantColumnDuplicatesTheIntercept",
                               12,
                               {1, 2},
                               [](int v, int i) { return v == 2 ? 4.5 : Wavy(v, i); },
                               [](int i) { return i % 5; },
                               TRegStatus::RankDeficient,
                               2},
                    StatusCase{
                        "ColumnIsTheSumOfTwoOthers",
                        12,
                        {1, 2, 3},
                        [](int v, int i) { return v == 3 ? Wavy(1, i) + Wavy(2, i) : Wavy(v, i); },
                        [](int i) { return i % 4; },
                        TRegStatus::RankDeficient,
                        3},
                    StatusCase{"AllZeroColumn",
                               12,
                               {1, 2},
                               [](int v, int i) { return v == 2 ? 0 : Wavy(v, i); },
                               [](int i) { return i % 4; },
                               TRegStatus::RankDeficient,
                               2},
                    StatusCase{"FewerObservationsThanCoefficients",
                               3,
                               {1, 2, 3},
                               Wavy,
                               [](int i) { return i; },
                               TRegStatus::RankDeficient,
                               3},
                    StatusCase{"AsManyObservationsAsCoefficients",
                               3,
                               {1, 2},
                               Wavy,
                               [](int i) { return i * i; },
                               TRegStatus::NoResidualDF,
                               3},
                    StatusCase{"DependentIsAnExactCombination",
                               12,
                               {1, 2},
                               Wavy,
                               [](int i) { return 2 + 3 * Wavy(1, i) - Wavy(2, i); },
                               TRegStatus::PerfectFit,
                               3}),
    [](const testing::TestParamInfo<StatusCase>& info) { return info.param.Name; });

TEST(MVRegression, PerfectFitHasUnitRSquareAndInfiniteF) {
  TRegComp comp;
  std::vector<Column> cols(2, Column(12));
  Column y(12);
  for (int i = 0; i < 12; ++i) {
    cols[0][i] = Wavy(1, i);
    cols[1][i] = Wavy(2, i);
    // y combines integer data with coefficients 2, 3 and -1, so B is expected to reproduce them
    // exactly and the zero residual makes F infinite.
    y[i] = 2 + 3 * cols[0][i] - cols[1][i];
  }
  const TRegResult r = FitLikeTheWindow(comp, {1, 2}, cols, y);
  ASSERT_EQ(r.Status, TRegStatus::PerfectFit);
  EXPECT_EQ(r.B[0], 2);
  EXPECT_EQ(r.B[1], 3);
  EXPECT_EQ(r.B[2], -1);
  EXPECT_EQ(r.RSquare, 1);
  EXPECT_TRUE(std::isinf(r.F) && r.F > 0);
}

TEST(MVRegression, ConstantDependentVariableIsAPerfectFitOfTheInterceptAlone) {
  TRegComp comp;
  std::vector<Column> cols(2, Column(12));
  for (int i = 0; i < 12; ++i) {
    cols[0][i] = Wavy(1, i) * 0.37;
    cols[1][i] = Wavy(2, i) + 0.1;
  }
  // With y constant at 7.3 the intercept alone fits: slopes must be exactly 0 and the intercept
  // exactly the double 7.3 widened to long double.
  const TRegResult r = FitLikeTheWindow(comp, {1, 2}, cols, Column(12, 7.3));
  EXPECT_EQ(r.Status, TRegStatus::PerfectFit);
  EXPECT_EQ(r.B[0], static_cast<long double>(7.3));
  EXPECT_EQ(r.B[1], 0);
  EXPECT_EQ(r.B[2], 0);
  for (int j = 0; j < 3; ++j) EXPECT_EQ(r.SE[j], 0) << j;
  EXPECT_TRUE(std::isinf(r.T[0]) && r.T[0] > 0);
}

TEST(MVRegression, RankDeficientDesignsNameTheColumnsThatDependOnTheOthers) {
  // Columns of the design: 0 the intercept, then the listed rows in order.
  struct Case {
    const char* name;
    std::vector<std::function<double(int)>> x;
    std::vector<int> dependent;
  };
  auto a = [](int i) { return Wavy(1, i); };
  auto b = [](int i) { return Wavy(2, i); };
  auto c3 = [](int i) { return Wavy(3, i); };
  // dependent lists design columns counted with the intercept as 0, so in {a, a, b} the second a
  // is column 2.
  const Case cases[] = {
      {"identical columns", {a, a, b}, {2}},
      // Each later column is tried against the kept ones, not against the first few.
      {"identical columns before two others", {a, a, b, c3}, {2}},
      {"a column and its double", {a, b, [&](int i) { return 2 * a(i); }}, {3}},
      {"a constant column", {a, [](int) { return 4.5; }, b}, {2}},
      {"a zero column first", {[](int) { return 0.0; }, a}, {1}},
      {"a sum of two others", {a, b, [&](int i) { return a(i) + b(i); }}, {3}},
      {"independent columns", {a, b}, {}},
  };
  for (const Case& c : cases) {
    std::vector<Column> cols(c.x.size(), Column(12));
    std::vector<int> rows;
    for (size_t j = 0; j < c.x.size(); ++j) {
      rows.push_back(static_cast<int>(j) + 1);
      for (int i = 0; i < 12; ++i) cols[j][i] = c.x[j](i);
    }
    Column y(12);
    for (int i = 0; i < 12; ++i) y[i] = i % 5;
    TRegComp comp;
    const TRegResult r = FitLikeTheWindow(comp, rows, cols, y);
    EXPECT_EQ(r.Dependent, c.dependent) << c.name;
    // The status is RankDeficient exactly when some column is named.
    EXPECT_EQ(r.Status == TRegStatus::RankDeficient, !c.dependent.empty()) << c.name;
  }
}

TEST(MVRegression, ScanningDropsObservationsWithNonFiniteValues) {
  std::vector<Column> cols = LongleyColumns();
  Column y = LongleyY();
  std::vector<Column> keptCols(6);
  Column keptY;
  for (int i = 0; i < 16; ++i) {
    // Observations 4 and 9 are left out of the clean copy, matching the NaN put in y and the
    // -infinity put in column 2.
    if (i == 4 || i == 9) continue;
    for (int j = 0; j < 6; ++j) keptCols[j].push_back(cols[j][i]);
    keptY.push_back(y[i]);
  }
  y[4] = std::nan("");
  cols[2][9] = -std::numeric_limits<double>::infinity();
  const std::vector<int> rows = {1, 2, 3, 4, 5, 6};

  TRegComp comp, clean;
  const TRegResult got = FitLikeTheWindow(comp, rows, cols, y);
  const TRegResult want = FitLikeTheWindow(clean, rows, keptCols, keptY);
  EXPECT_EQ(got.N, 14);
  EXPECT_EQ(got.Status, TRegStatus::Ok);
  // Exact equality: the scanned fit must compute exactly as if the two observations were absent.
  for (int j = 0; j < 7; ++j) EXPECT_EQ(got.B[j], want.B[j]) << j;
  EXPECT_EQ(got.RSquare, want.RSquare);

  // FitLikeTheWindow calls MVPrepare again, and the expected NonFiniteData below shows the scan
  // setting must survive it.
  comp.SetScanData(false);
  const TRegResult raw = FitLikeTheWindow(comp, rows, cols, y);
  // Without scanning all 16 observations are kept, and any non-finite value makes the whole fit
  // NonFiniteData with NaN figures.
  EXPECT_EQ(raw.Status, TRegStatus::NonFiniteData);
  EXPECT_EQ(raw.N, 16);
  EXPECT_TRUE(std::isnan(raw.B[1]) && std::isnan(raw.RSquare));
}

TEST(MVRegression, MoreVariablesAndObservationsThanTheWindowsLimitsGrowTheStorage) {
  const int p = 25, n = 1500;
  TRegComp comp;
  comp.MVPrepare();
  std::vector<int> rows;
  for (int v = 1; v <= p; ++v) rows.push_back(v);
  for (int i = 0; i < n; ++i) {
    long double y = 3;
    for (int v = 1; v <= p; ++v) {
      // Each x is an integer in -50..50 built from linear and quadratic terms in i that differ
      // with v.
      const double x = (i * (v + 7) + i * i % (v + 11)) % 101 - 50;
      comp.SetData(v, i, x);
      // y = 3 + sum v * x_v is at most 3 + 50 * 325 in magnitude, so the double stored from the
      // long double sum is exact.
      y += v * static_cast<long double>(x);
    }
    comp.SetDependent(i + 1, static_cast<double>(y));
  }
  // 25 rows pass the standard 20 and 1500 observations the standard 1000, so SetData grew the
  // storage; B is expected to have exactly K = 26 entries here, not 21.
  const TRegResult r = comp.MVRegression(comp.Matrix(), comp.Dependent(), rows, n);
  EXPECT_EQ(r.N, n);
  EXPECT_EQ(r.K, p + 1);
  ASSERT_EQ(r.B.size(), static_cast<size_t>(p + 1));
  EXPECT_GE(Digits(r.B[0], 3), 12);
  for (int v = 1; v <= p; ++v) EXPECT_GE(Digits(r.B[v], v), 12) << "b" << v;
}

// Student t quantiles with closed forms: 1 df tan(pi (p - 1/2)); 2 df u sqrt(2 / (1 - u^2))
// with u = 2p - 1; 4 df 2 sqrt(q - 1) with q = cos(acos(sqrt(a)) / 3) / sqrt(a), a = 4p(1-p).
long double ClosedFormT(int df, long double p) {
  if (df == 1) return std::tan(std::numbers::pi_v<long double> * (p - 0.5L));
  if (df == 2) {
    const long double u = 2 * p - 1;
    return u * std::sqrt(2 / (1 - u * u));
  }
  // For p = 0.975: a = 0.0975, acos(sqrt a)/3 is about 0.4177, q about 2.927, and 2 sqrt(q - 1)
  // about 2.776, the usual 4 df quantile.
  const long double a = 4 * p * (1 - p);
  return 2 * std::sqrt(std::cos(std::acos(std::sqrt(a)) / 3) / std::sqrt(a) - 1);
}

struct AlphaCase {
  int Level;
  // Residual degrees of freedom; ClosedFormT uses the 4 df formula for anything other than 1 and
  // 2, so only 1, 2 and 4 are used.
  int DF;
};

class MVRegressionAlpha : public testing::TestWithParam<AlphaCase> {};

TEST_P(MVRegressionAlpha, IntervalsUseTheStudentQuantileOfTheLevel) {
  const int n = GetParam().DF + 2;  // one variable and the intercept
  std::vector<Column> cols(1);
  Column y;
  for (int i = 0; i < n; ++i) {
    cols[0].push_back(i);
    // Alternating offsets keep the points off an exact line, so the status is Ok and the standard
    // errors are nonzero.
    y.push_back(i * 0.5 + (i % 2 ? 0.25 : -0.5));
  }
  TRegComp comp;
  comp.SetAlphaLevel(GetParam().Level);
  const TRegResult r = FitLikeTheWindow(comp, {1}, cols, y);
  ASSERT_EQ(r.Status, TRegStatus::Ok);
  // A two-sided interval at Level percent uses the quantile at 0.5 + Level/200, e.g. 0.975 for 95.
  const long double t = ClosedFormT(GetParam().DF, 0.5L + GetParam().Level / 200.0L);
  EXPECT_GE(Digits(r.TCritical, t), 15);
  for (int j = 0; j < 2; ++j) {
    // Upper and Lower must sit TCritical standard errors either side of each coefficient.
    EXPECT_GE(Digits((r.Upper[j] - r.B[j]) / r.SE[j], t), 14);
    EXPECT_GE(Digits((r.B[j] - r.Lower[j]) / r.SE[j], t), 14);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MVRegressionAlpha,
                         testing::Values(AlphaCase{95, 1}, AlphaCase{95, 2}, AlphaCase{95, 4},
                                         AlphaCase{99, 2}, AlphaCase{50, 4}, AlphaCase{90, 1}));

TEST(MVRegression, RowsOrObservationsOutsideTheStorageThrow) {
  TRegComp comp;
  comp.MVPrepare();
  const TDataMatrix& m = comp.Matrix();
  const auto y = comp.Dependent();
  // Row 20 is past the standard rows 0 to 19, and MVRegression reads without growing the storage.
  const std::vector<int> ok = {1, 2}, high = {1, 20}, negative = {-1};
  EXPECT_THROW(comp.MVRegression(m, y, high, 10), std::out_of_range);
  EXPECT_THROW(comp.MVRegression(m, y, negative, 10), std::out_of_range);
  EXPECT_THROW(comp.MVRegression(m, y, ok, -1), std::out_of_range);
  EXPECT_THROW(comp.MVRegression(m, y, ok, 1000), std::out_of_range);  // y[1000] does not exist
  // n = 999 reads y up to position 999, the last of the 1000.
  EXPECT_NO_THROW(comp.MVRegression(m, y, ok, 999));
}

}  // namespace
}  // namespace kestrin
