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
struct TQR {
  int N = 0;
  int K = 0;
  std::vector<long double> Ahat;  // the scaled, permuted design (column-major)
  std::vector<TSplit> AhatSplit;  // its entries split for exact products
  std::vector<long double> V;     // Householder vectors below and on the diagonal, R above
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

TQR Factorise(std::span<const double> a, int n, int k) {
  TQR qr;
  qr.N = n;
  qr.K = k;
  qr.Ahat.assign(a.begin(), a.begin() + static_cast<size_t>(n) * k);
  qr.Perm.resize(k);
  qr.Scale.assign(k, 1.0L);
  for (int j = 0; j < k; ++j) {
    qr.Perm[j] = j;
    long double ss = 0;
    for (int i = 0; i < n; ++i) ss += qr.Ahat[i + j * n] * qr.Ahat[i + j * n];
    if (ss > 0 && std::isfinite(ss)) {
      int e = 0;
      std::frexp(std::sqrt(ss), &e);
      qr.Scale[j] = std::ldexp(1.0L, -e);  // exact: the scaled column has length in [0.5, 1)
      for (int i = 0; i < n; ++i) qr.Ahat[i + j * n] *= qr.Scale[j];
    }
  }

  qr.V = qr.Ahat;
  qr.RDiag.assign(k, 0.0L);
  qr.Tau.assign(k, 0.0L);
  const int m = std::min(n, k);
  for (int c = 0; c < m; ++c) {
    // Pivot: the remaining column with the largest remaining length. Recomputed every step,
    // which costs O(n k^2) in all and avoids the cancellation of downdated norms.
    int best = c;
    long double bestSS = -1;
    for (int j = c; j < k; ++j) {
      long double ss = 0;
      for (int i = c; i < n; ++i) ss += qr.V[i + j * n] * qr.V[i + j * n];
      if (ss > bestSS) {
        bestSS = ss;
        best = j;
      }
    }
    if (best != c) {
      for (int i = 0; i < n; ++i) {
        std::swap(qr.V[i + c * n], qr.V[i + best * n]);
        std::swap(qr.Ahat[i + c * n], qr.Ahat[i + best * n]);
      }
      std::swap(qr.Perm[c], qr.Perm[best]);
      std::swap(qr.Scale[c], qr.Scale[best]);
    }

    long double* v = &qr.V[c * n];
    long double ss = 0;
    for (int i = c; i < n; ++i) ss += v[i] * v[i];
    const long double norm = std::sqrt(ss);
    if (!(norm > 0)) {  // nothing left of this column (or NaN data): H = I
      qr.RDiag[c] = std::isnan(norm) ? norm : 0.0L;
      continue;
    }
    const long double alpha = v[c] >= 0 ? -norm : norm;
    v[c] -= alpha;
    qr.Tau[c] = 1.0L / (norm * std::fabs(v[c]));
    qr.RDiag[c] = alpha;
    for (int j = c + 1; j < k; ++j) {
      long double* w = &qr.V[j * n];
      long double s = 0;
      for (int i = c; i < n; ++i) s += v[i] * w[i];
      s *= qr.Tau[c];
      for (int i = c; i < n; ++i) w[i] -= s * v[i];
    }
  }
  qr.AhatSplit.resize(qr.Ahat.size());
  for (size_t i = 0; i < qr.Ahat.size(); ++i) qr.AhatSplit[i] = Split(qr.Ahat[i]);
  return qr;
}

std::vector<TSplit> SplitAll(const std::vector<long double>& v) {
  std::vector<TSplit> out(v.size());
  for (size_t i = 0; i < v.size(); ++i) out[i] = Split(v[i]);
  return out;
}

TSplit Negated(const TSplit& s) {
  return {-s.Hi, -s.Lo};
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
  std::vector<long double> f(qr.N);
  const std::vector<TSplit> xs = SplitAll(x);
  for (int i = 0; i < qr.N; ++i) {
    TDoubledSum s;
    s.Add(y[i]);
    if (r) s.Add(-(*r)[i]);
    for (int j = 0; j < qr.K; ++j) {
      const size_t at = static_cast<size_t>(i) + static_cast<size_t>(j) * qr.N;
      s.AddProduct(-qr.Ahat[at], Negated(qr.AhatSplit[at]), x[j], xs[j]);
    }
    f[i] = s.Value();
  }
  return f;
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
    std::vector<long double> g(k);
    const std::vector<TSplit> rs = SplitAll(r);
    for (int j = 0; j < k; ++j) {
      TDoubledSum s;
      for (int i = 0; i < n; ++i) {
        const size_t at = static_cast<size_t>(i) + static_cast<size_t>(j) * n;
        s.AddProduct(-qr.Ahat[at], Negated(qr.AhatSplit[at]), r[i], rs[i]);
      }
      g[j] = s.Value();
    }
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
