// Linear least squares for the regression of TRegComp: Householder QR with column
// pivoting on a column-scaled design in long double, rank detection, and iterative
// refinement of solution and residual with residuals accumulated in doubled long double.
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

// Minimises ||y - A x|| for the n x k design a, stored column by column (a[i + j * n]).
// The rank is full when every column stands off the span of the others by more than a
// relative tolerance of 16 * max(n, k) long double epsilons (columns scaled to unit length).
TLeastSquaresFit SolveLeastSquares(std::span<const double> a, int n, int k,
                                   std::span<const double> y);

// The columns of the n x k design a (stored as above) that lie in the span of the
// columns before them, by the same rank rule, in ascending order: the later of two
// equal columns, a column proportional to an earlier one, a constant column after a
// constant one, a zero column.
std::vector<int> DependentColumns(std::span<const double> a, int n, int k);

}  // namespace kestrin::numlib
