// TRegComp: storage, summary, correlation and regression.
#include "services/numlib/RegComp.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "services/numlib/ExtendedSum.h"
#include "services/numlib/LeastSquares.h"
#include "services/numlib/StudentT.h"

namespace kestrin {

namespace {

// Quiet NaN marks every statistic that the data leave undefined, such as an empty sample, zero
// spread or a rank-deficient design; callers test for it rather than for an error.
constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();
constexpr long double kInf = std::numeric_limits<long double>::infinity();

// Every index and size check reports through this function, which adds the library prefix and
// never returns.
[[noreturn]] void OutOfRange(const std::string& what) {
  throw std::out_of_range("NumLib: " + what);
}

// Mean by a compensated sum, corrected by the compensated sum of the deviations from it
// (the second pass removes what rounding the first left behind).
template <typename Get>
long double Mean(int n, Get get) {
  // The first pass gives a compensated mean, and the second adds back the average deviation that
  // rounding left. For example, 1, 2, 3 gives mean 2 and deviations -1, 0, 1, so the correction is
  // 0; n must be positive, or the division has no meaning.
  numlib::TCompensatedSum s;
  for (int i = 0; i < n; ++i) s.Add(get(i));
  long double mean = s.Value() / n;
  numlib::TCompensatedSum dev;
  for (int i = 0; i < n; ++i) dev.Add(get(i) - mean);
  return mean + dev.Value() / n;
}

}  // namespace

// ---- TDataMatrix ----

TDataMatrix::TDataMatrix(int rows, int positions) {
  Resize(rows, positions);
}

// Storage is row-major with a stride of positions_. Only the top-left block shared by the old and
// new shapes is kept, and every new cell is zero. For example, 2 x 3 to 3 x 2 keeps cells (0,0),
// (0,1), (1,0) and (1,1), and row 2 starts zeroed. Any span from Row() is left dangling, because
// values_ is replaced.
void TDataMatrix::Resize(int rows, int positions) {
  if (rows < 0 || positions < 0) OutOfRange("negative matrix size");
  if (rows == rows_ && positions == positions_) return;
  std::vector<double> grown(static_cast<size_t>(rows) * positions, 0.0);
  const int keepRows = std::min(rows, rows_);
  const int keepPositions = std::min(positions, positions_);
  for (int r = 0; r < keepRows; ++r)
    std::copy_n(values_.begin() + static_cast<size_t>(r) * positions_, keepPositions,
                grown.begin() + static_cast<size_t>(r) * positions);
  values_ = std::move(grown);
  rows_ = rows;
  positions_ = positions;
}

// Zeroes every cell but keeps the shape.
void TDataMatrix::Clear() {
  std::fill(values_.begin(), values_.end(), 0.0);
}

void TDataMatrix::Set(int row, int pos, double v) {
  constexpr int kMax = std::numeric_limits<int>::max();
  // Rejecting INT_MAX keeps row + 1 and pos + 1 below from overflowing.
  if (row < 0 || pos < 0 || row == kMax || pos == kMax) OutOfRange("matrix index out of range");
  // Rows grow to exactly row + 1. Positions grow to the larger of pos + 1 and 1.5 times the
  // current count, capped at INT_MAX. For example, with 10 positions, writing pos 10 gives max(11,
  // 15) = 15. When pos already fits, only the rows grow.
  if (row >= rows_ || pos >= positions_) {
    // Positions grow geometrically so that filling a long row one value at a time stays linear.
    const int64_t grown = std::max<int64_t>(pos + 1, positions_ + int64_t{positions_} / 2);
    const int positions =
        pos < positions_ ? positions_ : static_cast<int>(std::min<int64_t>(grown, kMax));
    Resize(std::max(rows_, row + 1), positions);
  }
  // positions_ has to be read after the Resize, because the stride may have changed.
  values_[static_cast<size_t>(row) * positions_ + pos] = v;
}

// Unlike Set, reading outside the shape never grows the matrix; it throws.
double TDataMatrix::At(int row, int pos) const {
  if (row < 0 || row >= rows_ || pos < 0 || pos >= positions_)
    OutOfRange("matrix cell (" + std::to_string(row) + ", " + std::to_string(pos) + ") outside " +
               std::to_string(rows_) + " x " + std::to_string(positions_));
  return values_[static_cast<size_t>(row) * positions_ + pos];
}

// The view points into values_ and holds positions_ values. Any later Resize or growing Set
// invalidates it.
std::span<const double> TDataMatrix::Row(int row) const {
  if (row < 0 || row >= rows_)
    OutOfRange("matrix row " + std::to_string(row) + " outside " + std::to_string(rows_) + " rows");
  return std::span<const double>(values_).subspan(static_cast<size_t>(row) * positions_,
                                                  positions_);
}

// ---- TCorrelation ----

TCorrelation::TCorrelation(int size)
    : size_(std::max(size, kMinSize)), values_(static_cast<size_t>(size_) * size_, 0.0L) {}

// The bound is size_, which the constructor raises to at least kMinSize, so indices past the
// requested size can still be valid and read zero. Nothing here keeps the matrix symmetric.
long double TCorrelation::operator()(int i, int j) const {
  if (i < 0 || j < 0 || i >= size_ || j >= size_) OutOfRange("correlation index");
  return values_[static_cast<size_t>(i) * size_ + j];
}

long double& TCorrelation::operator()(int i, int j) {
  if (i < 0 || j < 0 || i >= size_ || j >= size_) OutOfRange("correlation index");
  return values_[static_cast<size_t>(i) * size_ + j];
}

// ---- TRegComp: storage and settings ----

void TRegComp::SetAlphaLevel(int percent) {
  // The percentage is the two-sided confidence level that MVRegression turns into its t quantile.
  if (percent < 1 || percent > 99)
    throw std::invalid_argument("NumLib: AlphaLevel must be a percentage from 1 to 99");
  alphaLevel_ = percent;
}

// Resets the matrix to the standard shape with every cell zero, and the dependent vector to one
// zero per standard position.
void TRegComp::MVPrepare() {
  matrix_.Resize(TDataMatrix::kStdRows, TDataMatrix::kStdPositions);
  matrix_.Clear();
  dependent_.assign(TDataMatrix::kStdPositions, 0.0);
}

void TRegComp::Resize(int rows, int positions) {
  matrix_.Resize(rows, positions);
  // Existing dependent values are kept, and new slots are zero.
  dependent_.resize(static_cast<size_t>(positions), 0.0);
}

void TRegComp::SetDependent(int pos, double v) {
  if (pos < 0) OutOfRange("negative dependent position");
  // Grows by the same rule as TDataMatrix::Set, to the larger of pos + 1 and 1.5 times the current
  // size.
  if (static_cast<size_t>(pos) >= dependent_.size())
    dependent_.resize(
        std::max(static_cast<size_t>(pos) + 1, dependent_.size() + dependent_.size() / 2), 0.0);
  dependent_[pos] = v;
}

// ---- Summary ----

TSummary TRegComp::YSummary(std::span<const double> values, int n) const {
  // n may be smaller than the span, and only the first n values are summarised.
  if (n < 0 || static_cast<size_t>(n) > values.size())
    OutOfRange("summary of " + std::to_string(n) + " values from " + std::to_string(values.size()));
  std::vector<long double> x;
  x.reserve(n);
  bool hasNaN = false;
  for (int i = 0; i < n; ++i) {
    // When scanning, NaN and infinities are dropped. Otherwise they are kept, so hasNaN can become
    // true only when scanning is off.
    if (scanData_ && !std::isfinite(values[i])) continue;
    hasNaN = hasNaN || std::isnan(values[i]);
    x.push_back(values[i]);
  }
  const int m = static_cast<int>(x.size());

  TSummary s;
  s.Count = m;
  // Empty input gives Sum 0 and every other statistic NaN.
  if (m == 0) {
    s.Sum = 0;
    s.Minimum = s.Maximum = s.Range = s.Mean = s.StdDev = s.Variance = s.Skewness = s.Kurtosis =
        s.CofV = s.Median = kNaN;
    return s;
  }

  numlib::TCompensatedSum sum;
  for (long double v : x) sum.Add(v);
  s.Sum = sum.Value();
  s.Mean = Mean(m, [&](int i) { return x[i]; });
  // NaN breaks the ordering that minmax_element and nth_element depend on, so the order statistics
  // are set undefined instead.
  if (hasNaN) {
    s.Minimum = s.Maximum = s.Range = s.Median = kNaN;
  } else {
    const auto [mn, mx] = std::minmax_element(x.begin(), x.end());
    s.Minimum = *mn;
    s.Maximum = *mx;
    s.Range = *mx - *mn;
    std::vector<long double> sorted = x;
    const auto mid = sorted.begin() + m / 2;
    std::nth_element(sorted.begin(), mid, sorted.end());
    // nth_element leaves only values not above *mid before mid, so for even m the lower middle is
    // the largest of them. For example, {4, 1, 3, 2} has mid value 3 and lower middle 2, giving
    // median 2.5. Adding half the gap avoids overflow from summing the two values.
    if (m % 2 == 1) {
      s.Median = *mid;
    } else {
      const long double below = *std::max_element(sorted.begin(), mid);
      s.Median = below + (*mid - below) / 2;
    }
  }

  // These are central moment sums taken about the compensated mean.
  numlib::TCompensatedSum m2, m3, m4;
  for (long double v : x) {
    const long double d = v - s.Mean;
    m2.Add(d * d);
    m3.Add(d * d * d);
    m4.Add(d * d * d * d);
  }
  const long double nn = m;
  if (m < 2) {
    s.Variance = s.StdDev = s.CofV = kNaN;
  } else {
    // The sample variance divides by n - 1.
    s.Variance = m2.Value() / (nn - 1);
    s.StdDev = std::sqrt(s.Variance);
    // The coefficient of variation is given in percent, and it is undefined for a zero mean.
    s.CofV = s.Mean != 0 ? 100 * s.StdDev / s.Mean : kNaN;
  }
  // Skewness needs at least three values and kurtosis at least four, or the (nn - 2) and (nn - 3)
  // factors would be zero. Both need nonzero variance. The kurtosis is excess kurtosis, after the
  // bias-adjusting subtraction.
  const bool spread = m >= 2 && s.Variance > 0;
  s.Skewness =
      m >= 3 && spread ? nn / ((nn - 1) * (nn - 2)) * m3.Value() / (s.Variance * s.StdDev) : kNaN;
  s.Kurtosis = m >= 4 && spread ? nn * (nn + 1) / ((nn - 1) * (nn - 2) * (nn - 3)) * m4.Value() /
                                          (s.Variance * s.Variance) -
                                      3 * (nn - 1) * (nn - 1) / ((nn - 2) * (nn - 3))
                                : kNaN;
  return s;
}

// ---- Correlation ----

TCorrelation TRegComp::CorrelationMatrix(const TDataMatrix& matrix, int k, int n) const {
  // The variables are rows 1 to k, and row 0 is never correlated, so row k must exist. k = 0 gives
  // a matrix with no defined entries.
  if (k < 0 || k >= matrix.Rows())
    OutOfRange("correlation of rows 1.." + std::to_string(k) + " of " +
               std::to_string(matrix.Rows()));
  if (n < 0 || n > matrix.Positions())
    OutOfRange("correlation over " + std::to_string(n) + " of " +
               std::to_string(matrix.Positions()) + " positions");

  // The observations used: all, or (scanning) those where every variable is finite.
  std::vector<int> used;
  for (int p = 0; p < n; ++p) {
    bool ok = true;
    // When scanning is off, the loop condition is false at once, so every observation is kept.
    // When it is on, an observation stays only if all k variables are finite there.
    for (int r = 1; r <= k && scanData_; ++r) ok = ok && std::isfinite(matrix.At(r, p));
    if (ok) used.push_back(p);
  }
  const int m = static_cast<int>(used.size());

  // Centred values: x[v][i] = value of variable v at observation i minus the variable's mean.
  std::vector<std::vector<long double>> centred(k, std::vector<long double>(m));
  for (int v = 0; v < k; ++v) {
    const std::span<const double> row = matrix.Row(v + 1);
    // With no usable observations, the mean is NaN, and every centred value and correlation
    // becomes undefined.
    const long double mean = m > 0 ? Mean(m, [&](int i) { return row[used[i]]; }) : kNaN;
    for (int i = 0; i < m; ++i) centred[v][i] = row[used[i]] - mean;
  }
  std::vector<long double> ss(k);
  for (int v = 0; v < k; ++v) {
    numlib::TCompensatedSum s;
    for (long double d : centred[v]) s.Add(d * d);
    ss[v] = s.Value();
  }

  TCorrelation result(k);
  for (int i = 0; i < k; ++i) {
    for (int j = 0; j <= i; ++j) {
      long double r = kNaN;
      // A variable with zero or NaN spread leaves its whole row and column NaN, including its own
      // diagonal entry.
      if (ss[i] > 0 && ss[j] > 0) {
        if (i == j) {
          r = 1;
        } else {
          numlib::TCompensatedSum s;
          for (int o = 0; o < m; ++o) s.Add(centred[i][o] * centred[j][o]);
          // Clamping stops rounding from pushing a perfect linear relation just past plus or minus
          // 1.
          r = std::clamp(s.Value() / (std::sqrt(ss[i]) * std::sqrt(ss[j])), -1.0L, 1.0L);
        }
      }
      // Only the lower triangle is computed, and each value is mirrored.
      result(i, j) = r;
      result(j, i) = r;
    }
  }
  return result;
}

// ---- Regression ----

TRegResult TRegComp::MVRegression(const TDataMatrix& matrix, std::span<const double> y,
                                  std::span<const int> xRows, int observations) const {
  // Any row may be a regressor, including row 0. A repeated row makes the design rank-deficient.
  for (int c : xRows)
    if (c < 0 || c >= matrix.Rows())
      OutOfRange("regression row " + std::to_string(c) + " outside " +
                 std::to_string(matrix.Rows()) + " rows");
  if (observations < 0 || observations > matrix.Positions())
    OutOfRange("regression over " + std::to_string(observations) + " observations of " +
               std::to_string(matrix.Positions()) + " positions");
  // y is indexed from 1 and y[0] is unused, so observations = 5 needs at least 6 slots.
  if (static_cast<size_t>(observations) >= y.size())
    OutOfRange("dependent vector of " + std::to_string(y.size()) + " slots holds fewer than " +
               std::to_string(observations) + " observations from position 1");

  const int p = static_cast<int>(xRows.size());
  // K counts the intercept as well as the regressors.
  const int K = p + 1;

  // Observation k is y[k] with matrix positions k - 1.
  std::vector<std::span<const double>> rows;
  for (int c : xRows) rows.push_back(matrix.Row(c).first(static_cast<size_t>(observations)));
  const std::span<const double> ys = y.subspan(1, static_cast<size_t>(observations));
  std::vector<int> used;
  bool nonFinite = false;
  for (int i = 0; i < observations; ++i) {
    bool finite = std::isfinite(ys[i]);
    for (const auto& row : rows) finite = finite && std::isfinite(row[i]);
    // Without scanning, every observation is used, but one non-finite value makes the early return
    // below fire. With scanning, any observation with a non-finite y or x is dropped.
    if (finite || !scanData_) used.push_back(i);
    nonFinite = nonFinite || !finite;
  }
  const int n = static_cast<int>(used.size());

  TRegResult res;
  res.N = n;
  res.K = K;
  // Each result vector holds at least kMinSlots entries. Entries past K stay 0 even when the first
  // K become NaN.
  const size_t slots = std::max(TRegResult::kMinSlots, K);
  for (auto* v : {&res.B, &res.SE, &res.T, &res.Lower, &res.Upper}) v->assign(slots, 0.0L);

  auto allUndefined = [&](TRegStatus status) {
    res.Status = status;
    res.RSquare = res.AdjRSquare = res.F = res.ResidualSD = res.TCritical = kNaN;
    for (auto* v : {&res.B, &res.SE, &res.T, &res.Lower, &res.Upper})
      std::fill_n(v->begin(), K, kNaN);
    return res;
  };
  if (nonFinite && !scanData_) return allUndefined(TRegStatus::NonFiniteData);

  // The design's columns: the intercept, then the listed rows. When every observation is
  // used they are read where they are stored; otherwise the used ones are gathered.
  const std::vector<double> ones(static_cast<size_t>(n), 1.0);
  std::vector<std::span<const double>> columns = {ones};
  std::vector<std::vector<double>> gathered;
  std::span<const double> yv = ys;
  std::vector<double> yGathered;
  // When no observation was dropped, the columns are views straight into the matrix and y, so
  // nothing is copied.
  if (n == observations) {
    columns.insert(columns.end(), rows.begin(), rows.end());
  } else {
    auto gather = [&](std::span<const double> from) {
      std::vector<double> out(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i) out[i] = from[used[i]];
      return out;
    };
    gathered.reserve(rows.size());
    for (const auto& row : rows) columns.push_back(gathered.emplace_back(gather(row)));
    yGathered = gather(ys);
    yv = yGathered;
  }

  // Column 0 of the design is the intercept, so column j of the fit is xRows[j - 1].
  numlib::TLeastSquaresFit fit = numlib::SolveLeastSquares(columns, n, yv);
  res.Rank = fit.Rank;
  if (fit.Rank < K) {
    // Dependent uses the same column numbering. For example, a constant regressor after the
    // intercept is reported as column 1.
    res.Dependent = numlib::DependentColumns(columns, n);
    return allUndefined(TRegStatus::RankDeficient);
  }
  if (n > 0 && std::all_of(yv.begin(), yv.end(), [&](double v) { return v == yv[0]; })) {
    // A constant dependent variable is the intercept alone, exactly: rounding in the
    // factorisation must not leave a tiny residual that reads as an ordinary fit.
    std::fill(fit.X.begin(), fit.X.end(), 0.0L);
    fit.X[0] = yv[0];
    std::fill(fit.Residual.begin(), fit.Residual.end(), 0.0L);
  }
  std::copy(fit.X.begin(), fit.X.end(), res.B.begin());

  // In the loop, the fitted value is y minus the residual. TSS, RSS and ESS are the total,
  // residual and explained sums of squares.
  const long double ybar = Mean(n, [&](int i) { return static_cast<long double>(yv[i]); });
  numlib::TCompensatedSum tss, rss, ess;
  for (int i = 0; i < n; ++i) {
    const long double d = yv[i] - ybar;
    tss.Add(d * d);
    rss.Add(fit.Residual[i] * fit.Residual[i]);
    const long double e = (yv[i] - fit.Residual[i]) - ybar;
    ess.Add(e * e);
  }
  const long double TSS = tss.Value();
  const long double RSS = rss.Value();
  const long double ESS = ess.Value();
  const int df = n - K;

  // R squared is NaN when y has no spread.
  res.RSquare = TSS > 0 ? 1 - RSS / TSS : kNaN;
  // Full rank means n >= K, so df is never negative here. With df = 0 the fit passes through every
  // point: B is kept, and everything that needs residual variance is NaN.
  if (df == 0) {
    res.Status = TRegStatus::NoResidualDF;
    res.AdjRSquare = res.F = res.ResidualSD = res.TCritical = kNaN;
    for (auto* v : {&res.SE, &res.T, &res.Lower, &res.Upper}) std::fill_n(v->begin(), K, kNaN);
    return res;
  }

  // PerfectFit is reported only when the residual sum is exactly zero.
  res.Status = RSS > 0 ? TRegStatus::Ok : TRegStatus::PerfectFit;
  res.AdjRSquare = TSS > 0 ? 1 - (RSS / TSS) * (n - 1) / df : kNaN;
  res.ResidualSD = std::sqrt(RSS / df);
  if (K == 1)
    res.F = kNaN;  // no independent variable: nothing to test
  else if (RSS > 0)
    res.F = (ESS / (K - 1)) / (RSS / df);
  else
    res.F = ESS > 0 ? kInf : kNaN;
  // The quantile is two-sided. For example, alphaLevel_ = 95 gives 0.5 + 0.475 = 0.975.
  res.TCritical = numlib::StudentTQuantile(0.5L + alphaLevel_ / 200.0L, df);
  for (int j = 0; j < K; ++j) {
    // Each standard error is the diagonal factor of (A'A)^-1 times the residual variance RSS / df.
    res.SE[j] = std::sqrt(fit.CovFactor[j] * RSS / df);
    // A zero standard error arises when the residuals vanish. Then t is plus or minus infinity, or
    // NaN for a zero coefficient.
    if (res.SE[j] > 0)
      res.T[j] = res.B[j] / res.SE[j];
    else
      res.T[j] = res.B[j] > 0 ? kInf : res.B[j] < 0 ? -kInf : kNaN;
    // The confidence interval is the coefficient plus or minus the critical t times its standard
    // error.
    res.Lower[j] = res.B[j] - res.TCritical * res.SE[j];
    res.Upper[j] = res.B[j] + res.TCritical * res.SE[j];
  }
  return res;
}

}  // namespace kestrin
