// Least squares by one of two methods. Well-conditioned designs: the Gram matrix A'A
// formed exactly in double-double and factorised by Cholesky in double-double (fast,
// vectorised, accurate to the long double results). Every other design: pivoted
// Householder QR in long double with Bjorck's iterative refinement, which also decides
// the rank.
#include "services/numlib/LeastSquares.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include "services/numlib/DoubleDouble.h"
#include "services/numlib/ExtendedSum.h"

namespace kestrin::numlib {

namespace {

// The factorisation of the scaled, permuted design Ahat = A * S * P = Q * R.
// Column j of Ahat is column Perm[j] of A multiplied by the power of two Scale[j], so
// Ahat holds the design's doubles exactly and residuals can be formed from it exactly.
// Ahat is not stored: its entries are read from A (which must outlive the
// factorisation) and the scale applied to the other factor, which is exact.
struct TQR {
  int N = 0;
  int K = 0;
  std::span<const double> A;   // the design (column-major)
  std::vector<long double> V;  // Householder vectors below and on the diagonal, R above
  std::vector<long double> RDiag;
  std::vector<long double> Tau;
  std::vector<int> Perm;
  std::vector<long double> Scale;

  long double R(int i, int j) const { return i == j ? RDiag[i] : V[i + j * N]; }

  // w := Q' w
  void ApplyQt(std::vector<long double>& w) const {
    const int m = std::min(N, K);
    for (int c = 0; c < m; ++c) Reflect(c, w);
  }
  // w := Q w
  void ApplyQ(std::vector<long double>& w) const {
    for (int c = std::min(N, K) - 1; c >= 0; --c) Reflect(c, w);
  }
  // Solves R x = b (b has K entries).
  std::vector<long double> SolveR(std::vector<long double> b) const {
    for (int i = K - 1; i >= 0; --i) {
      long double s = b[i];
      for (int j = i + 1; j < K; ++j) s -= R(i, j) * b[j];
      b[i] = s / RDiag[i];
    }
    return b;
  }
  // Solves R' x = b.
  std::vector<long double> SolveRt(std::vector<long double> b) const {
    for (int i = 0; i < K; ++i) {
      long double s = b[i];
      for (int j = 0; j < i; ++j) s -= R(j, i) * b[j];
      b[i] = s / RDiag[i];
    }
    return b;
  }

 private:
  void Reflect(int c, std::vector<long double>& w) const {
    if (Tau[c] == 0) return;
    const long double* v = &V[c * N];
    long double s = 0;
    for (int i = c; i < N; ++i) s += v[i] * w[i];
    s *= Tau[c];
    for (int i = c; i < N; ++i) w[i] -= s * v[i];
  }
};

// Sums over i in [from, n) of x[t][i] * y[t][i] for four pairs of columns. Each sum
// is added up in order, exactly as one pair at a time would be; the four are
// interleaved only so that their additions overlap in the pipeline.
void FourDots(const long double* const x[4], const long double* const y[4], int from, int n,
              long double out[4]) {
  long double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
  for (int i = from; i < n; ++i) {
    s0 += x[0][i] * y[0][i];
    s1 += x[1][i] * y[1][i];
    s2 += x[2][i] * y[2][i];
    s3 += x[3][i] * y[3][i];
  }
  out[0] = s0, out[1] = s1, out[2] = s2, out[3] = s3;
}

// The same sums for columns j in [first, last) of V against u(j) (both column-major).
template <class U>
void Dots(const std::vector<long double>& V, int n, int first, int last, int from, U u,
          long double* out) {
  int j = first;
  for (; j + 4 <= last; j += 4) {
    const long double* x[4];
    const long double* y[4];
    for (int t = 0; t < 4; ++t) {
      x[t] = &V[static_cast<size_t>(j + t) * n];
      y[t] = u(j + t);
    }
    FourDots(x, y, from, n, out + (j - first));
  }
  for (; j < last; ++j) {
    const long double* x = &V[static_cast<size_t>(j) * n];
    const long double* y = u(j);
    long double s = 0;
    for (int i = from; i < n; ++i) s += x[i] * y[i];
    out[j - first] = s;
  }
}

TQR Factorise(std::span<const double> a, int n, int k) {
  TQR qr;
  qr.N = n;
  qr.K = k;
  qr.A = a;
  qr.V.assign(a.begin(), a.begin() + static_cast<size_t>(n) * k);
  qr.Perm.resize(k);
  qr.Scale.assign(k, 1.0L);
  for (int j = 0; j < k; ++j) {
    qr.Perm[j] = j;
    long double ss = 0;
    for (int i = 0; i < n; ++i) ss += qr.V[i + j * n] * qr.V[i + j * n];
    if (ss > 0 && std::isfinite(ss)) {
      int e = 0;
      std::frexp(std::sqrt(ss), &e);
      qr.Scale[j] = std::ldexp(1.0L, -e);  // exact: the scaled column has length in [0.5, 1)
      for (int i = 0; i < n; ++i) qr.V[i + j * n] *= qr.Scale[j];
    }
  }

  qr.RDiag.assign(k, 0.0L);
  qr.Tau.assign(k, 0.0L);
  const int m = std::min(n, k);
  std::vector<long double> sums(k);
  for (int c = 0; c < m; ++c) {
    // Pivot: the remaining column with the largest remaining length. Recomputed every step,
    // which costs O(n k^2) in all and avoids the cancellation of downdated norms.
    auto column = [&](int j) { return &qr.V[static_cast<size_t>(j) * n]; };
    Dots(qr.V, n, c, k, c, column, sums.data());
    int best = c;
    long double bestSS = -1;
    for (int j = c; j < k; ++j)
      if (sums[j - c] > bestSS) {
        bestSS = sums[j - c];
        best = j;
      }
    const long double ss = sums[best - c];
    if (best != c) {
      for (int i = 0; i < n; ++i) std::swap(qr.V[i + c * n], qr.V[i + best * n]);
      std::swap(qr.Perm[c], qr.Perm[best]);
      std::swap(qr.Scale[c], qr.Scale[best]);
    }

    long double* v = &qr.V[c * n];
    const long double norm = std::sqrt(ss);
    if (!(norm > 0)) {  // nothing left of this column (or NaN data): H = I
      qr.RDiag[c] = std::isnan(norm) ? norm : 0.0L;
      continue;
    }
    const long double alpha = v[c] >= 0 ? -norm : norm;
    v[c] -= alpha;
    qr.Tau[c] = 1.0L / (norm * std::fabs(v[c]));
    qr.RDiag[c] = alpha;
    Dots(
        qr.V, n, c + 1, k, c, [&](int) { return static_cast<const long double*>(v); }, sums.data());
    for (int j = c + 1; j < k; ++j) {
      long double* w = &qr.V[j * n];
      const long double s = sums[j - c - 1] * qr.Tau[c];
      for (int i = c; i < n; ++i) w[i] -= s * v[i];
    }
  }
  return qr;
}

int NumericalRank(const TQR& qr) {
  const int m = std::min(qr.N, qr.K);
  if (m == 0) return 0;
  const long double tol = 16.0L * std::max(qr.N, qr.K) * LDBL_EPSILON * std::fabs(qr.RDiag[0]);
  int rank = 0;
  while (rank < m && std::fabs(qr.RDiag[rank]) > tol) ++rank;
  return rank;
}

// y - r - Ahat x, accumulated in doubled precision.
std::vector<long double> ResidualOfSystem(const TQR& qr, std::span<const double> y,
                                          const std::vector<long double>* r,
                                          const std::vector<long double>& x) {
  // Ahat x = A (S x): the scaled solution is exact, split once per entry.
  std::vector<long double> sx(qr.K);
  std::vector<TSplit> sxs(qr.K);
  std::vector<const double*> cols(qr.K);
  for (int j = 0; j < qr.K; ++j) {
    sx[j] = -(x[j] * qr.Scale[j]);
    sxs[j] = Split(sx[j]);
    cols[j] = qr.A.data() + static_cast<size_t>(qr.Perm[j]) * qr.N;
  }
  std::vector<long double> f(qr.N);
  for (int i = 0; i < qr.N; ++i) {
    TDoubledSum s;
    s.Add(y[i]);
    if (r) s.Add(-(*r)[i]);
    for (int j = 0; j < qr.K; ++j) {
      const long double a = cols[j][i];
      s.AddProduct(a, Split(a), sx[j], sxs[j]);
    }
    f[i] = s.Value();
  }
  return f;
}

// Ahat' r, accumulated in doubled precision: column j of A times r, then scaled.
std::vector<long double> TransposedProduct(const TQR& qr, const std::vector<long double>& r) {
  std::vector<TSplit> rs(qr.N);
  for (int i = 0; i < qr.N; ++i) rs[i] = Split(-r[i]);
  std::vector<long double> g(qr.K);
  for (int j = 0; j < qr.K; ++j) {
    const double* col = qr.A.data() + static_cast<size_t>(qr.Perm[j]) * qr.N;
    TDoubledSum s;
    for (int i = 0; i < qr.N; ++i) {
      const long double a = col[i];
      s.AddProduct(a, Split(a), -r[i], rs[i]);
    }
    g[j] = s.Value() * qr.Scale[j];
  }
  return g;
}

long double MaxAbs(const std::vector<long double>& v, int count) {
  long double m = 0;
  for (int i = 0; i < count; ++i) m = std::max(m, std::fabs(v[i]));
  return m;
}

TLeastSquaresFit SolveByQR(std::span<const double> a, int n, int k, std::span<const double> y) {
  TLeastSquaresFit fit;
  const TQR qr = Factorise(a, n, k);
  fit.Rank = NumericalRank(qr);
  if (fit.Rank < k) return fit;

  // First solution: x = R^-1 (Q'y)_1..k.
  std::vector<long double> w(y.begin(), y.begin() + n);
  qr.ApplyQt(w);
  std::vector<long double> x = qr.SolveR(std::vector<long double>(w.begin(), w.begin() + k));
  std::vector<long double> r = ResidualOfSystem(qr, y, nullptr, x);

  // Refinement of the augmented system r + A x = y, A'r = 0 (Bjorck 1967): the residuals
  // f and g of both equations are accumulated in doubled precision, the corrections come
  // from the factorisation. Stops when the correction no longer changes x, or stops
  // shrinking (the design is then too ill-conditioned for refinement to help further).
  long double lastStep = HUGE_VALL;
  for (int iter = 0; iter < 30; ++iter) {
    const std::vector<long double> f = ResidualOfSystem(qr, y, &r, x);
    const std::vector<long double> g = TransposedProduct(qr, r);
    const std::vector<long double> u = qr.SolveRt(g);
    std::vector<long double> d = f;
    qr.ApplyQt(d);
    std::vector<long double> rhs(k);
    for (int j = 0; j < k; ++j) rhs[j] = d[j] - u[j];
    const std::vector<long double> dx = qr.SolveR(rhs);
    std::vector<long double> dr = d;
    for (int j = 0; j < k; ++j) dr[j] = u[j];
    qr.ApplyQ(dr);

    const long double step = MaxAbs(dx, k);
    if (!(step < lastStep)) break;  // no longer converging: keep the previous iterate
    for (int j = 0; j < k; ++j) x[j] += dx[j];
    for (int i = 0; i < n; ++i) r[i] += dr[i];
    lastStep = step;
    if (step <= LDBL_EPSILON * MaxAbs(x, k)) break;
  }

  // The residual that goes with the final x, in doubled precision.
  r = ResidualOfSystem(qr, y, nullptr, x);

  // diag((Ahat'Ahat)^-1) = row sums of squares of R^-1.
  std::vector<long double> covHat(k, 0.0L);
  for (int c = 0; c < k; ++c) {
    std::vector<long double> e(k, 0.0L);
    e[c] = 1;
    const std::vector<long double> col = qr.SolveR(e);  // column c of R^-1
    for (int i = 0; i <= c; ++i) covHat[i] += col[i] * col[i];
  }

  fit.X.assign(k, 0.0L);
  fit.CovFactor.assign(k, 0.0L);
  for (int j = 0; j < k; ++j) {
    fit.X[qr.Perm[j]] = x[j] * qr.Scale[j];
    fit.CovFactor[qr.Perm[j]] = covHat[j] * qr.Scale[j] * qr.Scale[j];
  }
  fit.Residual = std::move(r);
  return fit;
}

// The design as one column-major block, as the QR method reads it.
std::vector<double> Contiguous(TColumns columns, int n) {
  std::vector<double> a(static_cast<size_t>(n) * columns.size());
  for (size_t j = 0; j < columns.size(); ++j)
    std::copy_n(columns[j].begin(), n, a.begin() + static_cast<ptrdiff_t>(j * n));
  return a;
}

// ---- The Gram method ----

// Values the Gram method takes: every product of two of them and its rounding error are
// normal doubles, and the scaled factors below stay far from overflow.
bool InGramRange(std::span<const double> v) {
  constexpr double kLargest = 0x1p200, kSmallest = 0x1p-200;
  for (const double x : v) {
    const double m = std::fabs(x);
    if (!(m <= kLargest) || (m != 0 && m < kSmallest)) return false;
  }
  return true;
}

// Two lanes of doubles; every operation on them is the IEEE operation on each lane.
using TLane2 = double __attribute__((vector_size(16)));

// Four interleaved double-double sums: lane l of a dot product takes the rows l, l + 4,
// l + 8, ... in order, so the result does not depend on how the compiler schedules them.
struct TLaneSums {
  TLane2 Hi[2] = {{0, 0}, {0, 0}};
  TLane2 Lo[2] = {{0, 0}, {0, 0}};
};

// A block of four rows of one column with the halves of each value (SplitD, lane-wise).
struct TQuad {
  TLane2 V[2], H[2], L[2];
};

inline void SplitLanes(TLane2 v, TLane2& hi, TLane2& lo) {
  const TLane2 factor = {134217729.0, 134217729.0};
  const TLane2 c = factor * v;
  hi = c - (c - v);
  lo = v - hi;
}

// sums += a * b lane-wise: the product exactly (Dekker), added by TwoSum into Hi with
// both rounding errors gathered in Lo.
inline void AddProducts(TLaneSums& sums, const TQuad& a, const TQuad& b) {
  for (int h = 0; h < 2; ++h) {
    const TLane2 p = a.V[h] * b.V[h];
    const TLane2 e = ((a.H[h] * b.H[h] - p) + a.H[h] * b.L[h] + a.L[h] * b.H[h]) + a.L[h] * b.L[h];
    const TLane2 s = sums.Hi[h] + p;
    const TLane2 bb = s - sums.Hi[h];
    const TLane2 err = (sums.Hi[h] - (s - bb)) + (p - bb);
    sums.Hi[h] = s;
    sums.Lo[h] += err + e;
  }
}

TDD Total(const TLaneSums& sums) {
  TDD t;
  for (int l = 0; l < 4; ++l) t = t + TDD{sums.Hi[l / 2][l % 2], sums.Lo[l / 2][l % 2]};
  return t;
}

// The lower triangle of C'C for the columns C = [A y], row after row ((i, j) at
// i (i + 1) / 2 + j), each entry accumulated exactly in pairs and summed in double-double.
std::vector<TDD> GramMatrix(const std::vector<std::span<const double>>& c, int n) {
  const int m = static_cast<int>(c.size());
  std::vector<TLaneSums> sums(static_cast<size_t>(m) * (m + 1) / 2);
  std::vector<TQuad> quads(m);
  double padded[4];
  for (int q = 0; q < n; q += 4) {
    const int rows = std::min(4, n - q);
    for (int j = 0; j < m; ++j) {
      const double* v = c[j].data() + q;
      if (rows < 4) {  // the last rows: missing lanes add products of 0
        std::fill_n(padded, 4, 0.0);
        std::copy_n(v, rows, padded);
        v = padded;
      }
      for (int h = 0; h < 2; ++h) {
        quads[j].V[h] = TLane2{v[2 * h], v[2 * h + 1]};
        SplitLanes(quads[j].V[h], quads[j].H[h], quads[j].L[h]);
      }
    }
    TLaneSums* s = sums.data();
    for (int i = 0; i < m; ++i)
      for (int j = 0; j <= i; ++j) AddProducts(*s++, quads[i], quads[j]);
  }
  std::vector<TDD> gram(sums.size());
  for (size_t p = 0; p < sums.size(); ++p) gram[p] = Total(sums[p]);
  return gram;
}

// A k x k matrix of double-doubles, row-major.
struct TDDMatrix {
  int K = 0;
  std::vector<TDD> V;
  explicit TDDMatrix(int k) : K(k), V(static_cast<size_t>(k) * k) {}
  TDD& operator()(int i, int j) { return V[static_cast<size_t>(i) * K + j]; }
  const TDD& operator()(int i, int j) const { return V[static_cast<size_t>(i) * K + j]; }
};

// G = R'R with R upper triangular; false when a pivot is not positive.
bool Cholesky(const TDDMatrix& g, TDDMatrix& r) {
  const int k = g.K;
  for (int j = 0; j < k; ++j) {
    TDD d = g(j, j);
    for (int i = 0; i < j; ++i) d = d - r(i, j) * r(i, j);
    if (!(d.Hi > 0)) return false;
    r(j, j) = Sqrt(d);
    for (int l = j + 1; l < k; ++l) {
      TDD s = g(j, l);
      for (int i = 0; i < j; ++i) s = s - r(i, j) * r(i, l);
      r(j, l) = s / r(j, j);
    }
  }
  return true;
}

// The inverse of the upper triangular r, column by column.
TDDMatrix InverseUpper(const TDDMatrix& r) {
  const int k = r.K;
  TDDMatrix inv(k);
  for (int c = 0; c < k; ++c) {
    inv(c, c) = TDD{1, 0} / r(c, c);
    for (int i = c - 1; i >= 0; --i) {
      TDD s;
      for (int l = i + 1; l <= c; ++l) s = s + r(i, l) * inv(l, c);
      inv(i, c) = -(s / r(i, i));
    }
  }
  return inv;
}

// y - A x for the long double solution x, in double-double, rounded to long double.
// Each entry of x is the sum of two doubles exactly (64 bits = 53 + 11), so every product
// with the design's doubles is formed exactly to double-double precision.
std::vector<long double> Residual(TColumns columns, int n, std::span<const double> y,
                                  const std::vector<long double>& x) {
  std::vector<TDD> r(n);
  for (int i = 0; i < n; ++i) r[i] = TDD{y[i], 0};
  for (size_t j = 0; j < columns.size(); ++j) {
    const double xh = static_cast<double>(x[j]);
    const double xl = static_cast<double>(x[j] - xh);
    double xhh, xhl;
    SplitD(-xh, xhh, xhl);
    const double* a = columns[j].data();
    for (int i = 0; i < n; ++i) {
      double ah, al;
      SplitD(a[i], ah, al);
      const double p = a[i] * -xh;
      const double e = ProductError(p, ah, al, xhh, xhl);
      double s, err;
      TwoSumD(r[i].Hi, p, s, err);
      r[i].Hi = s;
      r[i].Lo += err + e - a[i] * xl;
    }
  }
  std::vector<long double> out(n);
  for (int i = 0; i < n; ++i) out[i] = ToLongDouble(r[i]);
  return out;
}

// The fit from the Gram matrix when the design is well-conditioned enough for it: false
// (and nothing set) otherwise. With the columns scaled to unit length (exactly, by powers
// of two), G = A'A and A'y are exact to about n u^2 (u = 2^-53) and the Cholesky factor
// adds about k^2 u^2, so the solution and diag(G^-1) carry a relative error of about
// cond(A)^2 (n + k^2) u^2. The method is used only where that bound stays below the
// long double epsilon, cond(A)^2 being bounded above by ||G||_F trace(G^-1).
bool SolveByGram(TColumns columns, int n, std::span<const double> y, TLeastSquaresFit& fit) {
  const int k = static_cast<int>(columns.size());
  if (k == 0 || n < k) return false;
  for (const auto& col : columns)
    if (!InGramRange(col.first(n))) return false;
  if (!InGramRange(y.first(n))) return false;

  std::vector<std::span<const double>> all(columns.begin(), columns.end());
  all.push_back(y.first(n));
  const std::vector<TDD> gram = GramMatrix(all, n);
  auto at = [&](int i, int j) {
    return i >= j ? gram[i * (i + 1) / 2 + j] : gram[j * (j + 1) / 2 + i];
  };

  // Unit columns: G_s = S G S, b_s = S A'y with S = diag(2^-e_j).
  std::vector<int> exponent(k);
  for (int j = 0; j < k; ++j) {
    const double d = at(j, j).Hi;
    if (!(d > 0)) return false;
    std::frexp(std::sqrt(d), &exponent[j]);
  }
  auto scaled = [](TDD v, int e) { return TDD{std::ldexp(v.Hi, e), std::ldexp(v.Lo, e)}; };
  TDDMatrix g(k);
  double frobenius = 0;
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j) {
      g(i, j) = scaled(at(i, j), -exponent[i] - exponent[j]);
      frobenius += g(i, j).Hi * g(i, j).Hi;
    }
  TDDMatrix r(k);
  if (!Cholesky(g, r)) return false;
  const TDDMatrix inv = InverseUpper(r);

  // diag(G_s^-1): row sums of squares of R^-1.
  std::vector<TDD> covHat(k);
  double trace = 0;
  for (int j = 0; j < k; ++j) {
    for (int c = j; c < k; ++c) covHat[j] = covHat[j] + inv(j, c) * inv(j, c);
    trace += covHat[j].Hi;
  }
  const double conditionSquared = std::sqrt(frobenius) * trace;
  if (!(conditionSquared * (n + static_cast<double>(k) * k) <= 0x1p42)) return false;

  // x_s = R^-1 R^-T b_s.
  std::vector<TDD> z(k), x(k);
  for (int j = 0; j < k; ++j) {
    TDD s = scaled(at(k, j), -exponent[j]);
    for (int i = 0; i < j; ++i) s = s - r(i, j) * z[i];
    z[j] = s / r(j, j);
  }
  for (int j = k - 1; j >= 0; --j) {
    TDD s = z[j];
    for (int l = j + 1; l < k; ++l) s = s - r(j, l) * x[l];
    x[j] = s / r(j, j);
  }

  fit.Rank = k;
  fit.X.resize(k);
  fit.CovFactor.resize(k);
  for (int j = 0; j < k; ++j) {
    fit.X[j] = ToLongDouble(scaled(x[j], -exponent[j]));
    fit.CovFactor[j] = ToLongDouble(scaled(covHat[j], -2 * exponent[j]));
  }
  fit.Residual = Residual(columns, n, y, fit.X);
  return true;
}

}  // namespace

TLeastSquaresFit SolveLeastSquares(TColumns columns, int n, std::span<const double> y) {
  TLeastSquaresFit fit;
  if (SolveByGram(columns, n, y, fit)) return fit;
  return SolveByQR(Contiguous(columns, n), n, static_cast<int>(columns.size()), y);
}

std::vector<int> DependentColumns(TColumns columns, int n) {
  const std::vector<double> a = Contiguous(columns, n);
  const int k = static_cast<int>(columns.size());
  // Columns are taken in order; each joins the kept ones unless the rank stays. The
  // trial design holds the kept columns, then the candidate.
  std::vector<int> dependent;
  std::vector<double> trial;
  int kept = 0;
  for (int j = 0; j < k; ++j) {
    trial.resize(static_cast<size_t>(n) * kept);
    trial.insert(trial.end(), a.begin() + static_cast<ptrdiff_t>(n) * j,
                 a.begin() + static_cast<ptrdiff_t>(n) * (j + 1));
    if (NumericalRank(Factorise(trial, n, kept + 1)) == kept + 1)
      ++kept;
    else
      dependent.push_back(j);
  }
  return dependent;
}

}  // namespace kestrin::numlib
