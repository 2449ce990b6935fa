// NumLib: TRegComp, the numeric component of the statistics windows. The windows
// copy the handed-over columns into its data matrix (and, for a regression, its
// dependent vector) and ask it for the summary of one variable, the Pearson
// correlation matrix, or the multiple linear regression with intercept.
// Formulas, conventions and the meaning of every undefined figure:
// docs/statistics.md.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace kestrin {

// The result records carry the 80-bit extended type, which is long double on x86-64.
static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "NumLib needs long double to be the 80-bit extended type");

// Rows x positions of doubles, row-major: value (r, p) is the (r * Positions() + p)-th.
// Writing outside the current size grows the matrix (every row keeps its values, new
// cells are 0); reading outside it throws std::out_of_range. Never writes past its storage.
class TDataMatrix {
 public:
  // The size the statistics windows know: row 0 and 19 variable rows of 1000 values.
  static constexpr int kStdRows = 20;
  static constexpr int kStdPositions = 1000;

  TDataMatrix() : TDataMatrix(kStdRows, kStdPositions) {}
  TDataMatrix(int rows, int positions);

  int Rows() const { return rows_; }
  int Positions() const { return positions_; }

  // New size; values inside both sizes are kept, new cells are 0.
  void Resize(int rows, int positions);
  // Every value 0, size unchanged.
  void Clear();
  // Stores v at (row, pos), growing the matrix first when that cell lies outside it.
  // Negative indices throw std::out_of_range.
  void Set(int row, int pos, double v);
  double At(int row, int pos) const;
  // One whole row, read-only. The view is valid until the matrix next changes size.
  std::span<const double> Row(int row) const;

 private:
  int rows_ = 0;
  int positions_ = 0;
  std::vector<double> values_;
};

// Result of YSummary. Figures that the values do not define are quiet NaN (see the docs).
struct TSummary {
  int32_t Count = 0;  // values summarised (non-finite ones left out when scanning)
  long double Sum = 0;
  long double Minimum = 0;
  long double Maximum = 0;
  long double Range = 0;
  long double Mean = 0;
  long double StdDev = 0;    // sample standard deviation, divisor n - 1
  long double Variance = 0;  // sample variance, divisor n - 1
  long double Skewness = 0;  // adjusted Fisher-Pearson G1
  long double Kurtosis = 0;  // excess kurtosis G2 (0 for a normal distribution)
  long double CofV = 0;      // coefficient of variation in percent: 100 * StdDev / Mean
  long double Median = 0;    // even count: mean of the middle two
};

// Result of CorrelationMatrix: a square array of long double, at least 21 x 21.
class TCorrelation {
 public:
  static constexpr int kMinSize = 21;

  explicit TCorrelation(int size);
  int Size() const { return size_; }
  // Coefficient of variables i and j (from 0); throws std::out_of_range outside.
  long double operator()(int i, int j) const;
  long double& operator()(int i, int j);

 private:
  int size_;
  std::vector<long double> values_;
};

enum class TRegStatus : int32_t {
  Ok,             // full rank, residual degrees of freedom left
  PerfectFit,     // full rank, residual sum of squares exactly 0: SE 0, t and F infinite
  NoResidualDF,   // full rank, N == K: estimates exact, SE, t, F, R2bar undefined (NaN)
  RankDeficient,  // the design's columns are linearly dependent (or N < K): all figures NaN
  NonFiniteData   // ScanData off and a used value is NaN or infinite: all figures NaN
};

// Result of MVRegression. Coefficient slot i is b_i: b0 the intercept, b1.. the independent
// variables in the order their rows were passed. The arrays hold max(21, K) entries;
// those from K on are 0.
struct TRegResult {
  static constexpr int kMinSlots = 21;

  int32_t N = 0;  // observations used
  int32_t K = 0;  // coefficients including the intercept: independent variables + 1
  long double RSquare = 0;
  long double AdjRSquare = 0;
  long double F = 0;  // regression mean square / residual mean square, df (K - 1, N - K)
  std::vector<long double> B;
  std::vector<long double> SE;
  std::vector<long double> T;

  TRegStatus Status = TRegStatus::Ok;
  int32_t Rank = 0;                // numerical rank of the design (K when full)
  long double ResidualSD = 0;      // sqrt(residual sum of squares / (N - K))
  long double TCritical = 0;       // Student t quantile for the AlphaLevel interval, N - K df
  std::vector<long double> Lower;  // B - TCritical * SE
  std::vector<long double> Upper;  // B + TCritical * SE
  // RankDeficient: the coefficients (0 the intercept, i the i-th listed row) whose
  // design column lies in the span of the columns before it, ascending.
  std::vector<int> Dependent;
};

class TRegComp {
 public:
  TRegComp() = default;

  // Confidence level in percent (1..99) of the coefficient intervals Lower/Upper of a
  // regression. Default 95. Other values throw std::invalid_argument.
  int AlphaLevel() const { return alphaLevel_; }
  void SetAlphaLevel(int percent);

  // When true (default), every operation scans the values it uses and leaves out the
  // non-finite ones (NaN, +-infinity) as missing: YSummary drops the value, the correlation
  // and the regression drop the whole observation, and the counts report what was used.
  // When false, every value is used as stored: summary and correlation figures follow IEEE
  // arithmetic (NaN or infinite), and a regression reports TRegStatus::NonFiniteData.
  bool ScanData() const { return scanData_; }
  void SetScanData(bool scan) { scanData_ = scan; }

  // Readies the data matrix (20 x 1000) and the dependent vector (1000) filled with 0.
  void MVPrepare();
  // Sizes the data matrix and the dependent vector (positions each), keeping the values
  // inside both sizes. Not needed before storing: the setters grow the storage.
  void Resize(int rows, int positions);
  // Stores a value, growing the storage when the cell lies outside it.
  void SetData(int row, int pos, double v) { matrix_.Set(row, pos, v); }
  void SetDependent(int pos, double v);

  const TDataMatrix& Matrix() const { return matrix_; }
  // Row r of the data matrix; see TDataMatrix::Row.
  std::span<const double> DataRow(int row) const { return matrix_.Row(row); }
  // The dependent vector (the windows store observation k at position k, from 1).
  std::span<const double> Dependent() const { return dependent_; }

  // Summary of values[0 .. n-1]. Throws std::out_of_range when n < 0 or n > values.size().
  TSummary YSummary(std::span<const double> values, int n) const;

  // Pearson correlation of matrix rows 1..k over positions 0..n-1; the coefficient of
  // variables i and j (from 0, i.e. rows i+1 and j+1) is at (i, j). Size max(21, k).
  // Throws std::out_of_range when k or n is negative or outside the matrix.
  TCorrelation CorrelationMatrix(const TDataMatrix& matrix, int k, int n) const;

  // Least-squares fit of y on an intercept and the listed matrix rows. Observation k
  // (1..observations) is y[k] and, for each listed row c, matrix.At(c, k - 1) -- the way the
  // regression window stores them; y[0] is not read. The window passes its data sheet's
  // row count minus its 3 header rows as observations. Throws std::out_of_range when a row
  // is outside the matrix, observations < 0, observations > matrix.Positions() or
  // observations >= y.size().
  TRegResult MVRegression(const TDataMatrix& matrix, std::span<const double> y,
                          std::span<const int> xRows, int observations) const;

 private:
  int alphaLevel_ = 95;
  bool scanData_ = true;
  TDataMatrix matrix_;
  std::vector<double> dependent_ = std::vector<double>(TDataMatrix::kStdPositions, 0.0);
};

}  // namespace kestrin
