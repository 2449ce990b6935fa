// Linear least squares for the regression: the solution, its residual and the
// diagonal of (A'A)^-1, or the columns that make the design rank-deficient.
#pragma once

#include <span>
#include <vector>

namespace kestrin::numlib {

struct TLeastSquaresFit {
  int Rank = 0;                        // numerical rank; the fields below are set only when full
  std::vector<long double> X;          // the solution, one entry per column
  std::vector<long double> Residual;   // y - A x, one entry per row
  std::vector<long double> CovFactor;  // diagonal of (A'A)^-1, one entry per column
};

// The n x k design A given column by column: column j is columns[j][0 .. n-1]. Every
// column and y hold at least n values.
using TColumns = std::span<const std::span<const double>>;

// Minimises ||y - A x||. The rank is full when every column stands off the span of the
// others by more than a relative tolerance of 16 * max(n, k) long double epsilons
// (columns scaled to unit length).
TLeastSquaresFit SolveLeastSquares(TColumns columns, int n, std::span<const double> y);

// The columns of the n x k design that lie in the span of the columns before them, by
// the same rank rule, in ascending order: the later of two equal columns, a column
// proportional to an earlier one, a constant column after a constant one, a zero column.
std::vector<int> DependentColumns(TColumns columns, int n);

}  // namespace kestrin::numlib
