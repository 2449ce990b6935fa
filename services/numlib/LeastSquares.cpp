// Pivoted Householder QR least squares with Bjorck's iterative refinement.
#include "services/numlib/LeastSquares.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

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

}  // namespace

TLeastSquaresFit SolveLeastSquares(std::span<const double> a, int n, int k,
                                   std::span<const double> y) {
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

std::vector<int> DependentColumns(std::span<const double> a, int n, int k) {
  // Columns are taken in order; each joins the kept ones unless the rank stays.
  std::vector<int> kept, dependent;
  std::vector<double> trial;
  for (int j = 0; j < k; ++j) {
    trial.assign(a.begin(), a.begin() + static_cast<size_t>(n) * kept.size());
    trial.insert(trial.end(), a.begin() + static_cast<size_t>(n) * j,
                 a.begin() + static_cast<size_t>(n) * (j + 1));
    const int columns = static_cast<int>(kept.size()) + 1;
    if (NumericalRank(Factorise(trial, n, columns)) == columns)
      kept.push_back(j);
    else
      dependent.push_back(j);
  }
  return dependent;
}

}  // namespace kestrin::numlib
