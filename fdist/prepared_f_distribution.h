// PreparedFDistribution: many tails and quantiles at one pair of degrees of
// freedom (the p-values of a genome scan, of every voxel, of a permutation
// study), answered from a table that the constructor builds once. For a few
// values use FDistribution, which keeps no table.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <span>
#include <vector>

#include "fdist/distribution.h"
#include "fdist/log_f_quadrature.h"

namespace morvith {

namespace detail {

// Chebyshev interpolation of degree kChebyshevDegree at the extrema
// s_k = cos(k pi / N), k = 0..N (s_0 = 1, s_N = -1): the integration matrix
// that maps values g_k to the integrals from s_i to 1, and the map from values
// to Chebyshev coefficients. Constants, built once (thread-safe as function
// statics are) from their closed forms.
inline constexpr int kChebyshevDegree = 16;
inline constexpr int kChebyshevPoints = kChebyshevDegree + 1;

struct ChebyshevTables {
  std::array<double, kChebyshevPoints> node{};
  std::array<std::array<double, kChebyshevPoints>, kChebyshevPoints> monomialOf{};     // T_n = sum monomialOf[n][k] s^k
  std::array<std::array<double, kChebyshevPoints>, kChebyshevPoints> coefficientOf{};  // a_n = sum coef[n][k] g_k
  std::array<std::array<double, kChebyshevPoints>, kChebyshevPoints> integralToOne{};  // int_{s_i}^1 g
};

inline const ChebyshevTables& chebyshevTables() {
  static const ChebyshevTables tables = [] {
    constexpr int N = kChebyshevDegree;
    const double pi = 3.141592653589793;
    ChebyshevTables t;
    for (int k = 0; k <= N; ++k) t.node[k] = std::cos(k * pi / N);
    // T_0 = 1, T_1 = s, T_(n+1) = 2 s T_n - T_(n-1): whole coefficients, exact.
    t.monomialOf[0][0] = 1.0;
    t.monomialOf[1][1] = 1.0;
    for (int n = 1; n < N; ++n)
      for (int k = 0; k <= N; ++k)
        t.monomialOf[n + 1][k] = (k > 0 ? 2.0 * t.monomialOf[n][k - 1] : 0.0) - t.monomialOf[n - 1][k];
    // DCT-I: a_n = (2/N) sum'' g_k cos(n k pi / N), halved at k = 0, N and n = 0, N.
    for (int n = 0; n <= N; ++n)
      for (int k = 0; k <= N; ++k) {
        double c = 2.0 / N * std::cos(n * k * pi / N);
        if (k == 0 || k == N) c *= 0.5;
        if (n == 0 || n == N) c *= 0.5;
        t.coefficientOf[n][k] = c;
      }
    // The integral of T_n from s to 1: with I_n(s) = int_{-1}^{s} T_n,
    // I_0 = s + 1, I_1 = (s^2 - 1) / 2, I_n = (T_(n+1)/(n+1) - T_(n-1)/(n-1)) / 2
    // - (-1)^n / (n^2 - 1) for n >= 2 (at s = -1 it vanishes).
    auto chebyshevT = [](int n, double s) { return std::cos(n * std::acos(std::clamp(s, -1.0, 1.0))); };
    auto fromMinusOne = [&](int n, double s) {
      if (n == 0) return s + 1.0;
      if (n == 1) return 0.5 * (s * s - 1.0);
      const double sign = n % 2 == 0 ? 1.0 : -1.0;
      return 0.5 * (chebyshevT(n + 1, s) / (n + 1) - chebyshevT(n - 1, s) / (n - 1)) - sign / (double(n) * n - 1.0);
    };
    for (int i = 0; i <= N; ++i)
      for (int k = 0; k <= N; ++k) {
        double sum = 0.0;
        for (int n = 0; n <= N; ++n) sum += t.coefficientOf[n][k] * (fromMinusOne(n, 1.0) - fromMinusOne(n, t.node[i]));
        t.integralToOne[i][k] = sum;
      }
    return t;
  }();
  return tables;
}

}  // namespace detail

// The F distribution with df1 and df2 degrees of freedom (the domain, the
// methods and every edge value of FDistribution), prepared for many calls.
//
// The table: with x = ln F, H the log-density of ln F (LogFQuadrature), D = -H'
// and Z the whole integral of e^H (closed form), each tail is
// T(x) = exp(H(x) - ln Z + ln R(x)), where R, the tail's integral relative to
// e^H(x), solves R' = D R - 1 (upper tail) or R' = D R + 1 (lower), stably from
// the tail's far end inwards. ln T is tabulated on panels of Chebyshev
// polynomials of degree 16, the lower tail from where it is 1e-300 (or the
// cut-off beyond which H is linear) up to the median, the upper tail from the
// median to its 1e-300 point (or cut-off); R at the 17 nodes of a panel comes
// from collocation of the ODE in integral form (one 16 x 16 solve, 17
// evaluations of H and D), the panel's far end from the previous panel or, at
// the table's end, from the cut-off's closed form 1/a or 1/b or one library
// tail. A panel is kept when the last four Chebyshev coefficients of ln T and
// of ln R are at rounding level; its length, first bounded by the curvature's
// and the knee's scales, shrinks by 0.6 after a rejected panel and grows by
// 1.2 after the next. A call takes the smaller tail from its table and the
// larger as its complement; beyond a cut-off the smaller tail is closed-form
// (one evaluation of H); anything else (the tails below 1e-300, the larger
// tail's own closed form) is FDistribution's answer.
//
// Accuracy: within about 3e-13 relative of FDistribution for ordinary tails
// down to 1e-300 and within 2e-12 where |d ln T / d ln F| |ln F| is large
// (H's rounding at the nodes), so within 1e-12 plus the input's rounding
// (the tests' model) over the whole domain; quantiles likewise, by Newton's
// method on the panel's polynomial from the chord between its ends. Cost,
// measured over 12 pairs of degrees of freedom: a tail 33 to 90 ns (50 at the
// median), a quantile 73 to 221 ns (the flattest pairs, whose targets mostly
// lie beyond the table, FDistribution's 9 us); the setup 150 to 270 us, 22 to
// 45 single FDistribution calls. Storage: the table is heap memory owned by
// the object, 320 bytes a panel and 10 to 40 panels (3 to 13 KB); copying copies it,
// moving moves it. A const object keeps no other state: it may be used from
// many threads at once (the Chebyshev constants are built once, as a function
// static, which C++ initialises thread-safely).
class PreparedFDistribution {
 public:
  const double df1;
  const double df2;

  PreparedFDistribution(double vdf1, double vdf2) : df1(vdf1), df2(vdf2), exact_(vdf1, vdf2), q_(vdf1, vdf2) {
    lnZ_ = detail::logWholeIntegral(q_.a, q_.b);
    // The median splits the tables (beyond the largest quantile for the
    // flattest distributions, where the lower table is all there is).
    median_ = logQuantileOr(0.5, false, kInf);
    // The tables' far ends: where the tail is 1e-300, within the cut-offs.
    double lowEnd = q_.lowerCut(), highEnd = q_.upperCut();
    const double lowQuantile = logQuantileOr(kSmallestTail, false, kInf);
    if (lowQuantile > -kInf) lowEnd = std::max(lowEnd, std::min(lowQuantile, kLogLargestQuantile));
    try {
      highEnd = std::min(highEnd, std::log(exact_.upperQuantile(kSmallestTail)));
    } catch (const QuantileOverflow&) {
      highEnd = std::min(highEnd, kLogLargestQuantile);
    }
    const double split = std::clamp(median_, lowEnd, highEnd);
    build(lower_, lowEnd, split, false);
    build(upper_, split, highEnd, true);
  }

  // P(X <= F) and P(X > F), both at once, and each: as FDistribution.
  Tails both(double F) const {
    if (!(F > 0.0) || F == kInf) return exact_.both(F);
    const double x = std::log(F);
    bool upper;
    double lnSmall;
    if (!smallerTail(x, upper, lnSmall)) return exact_.both(F);
    const double small = std::exp(lnSmall);
    return upper ? Tails{1.0 - small, small} : Tails{small, 1.0 - small};
  }
  double cdf(double F) const { return both(F).lower; }
  double upperTail(double F) const { return both(F).upper; }

  // The tails' natural logarithms: as FDistribution.
  LogTails logBoth(double F) const {
    if (!(F > 0.0) || F == kInf) return exact_.logBoth(F);
    const double x = std::log(F);
    bool upper;
    double lnSmall;
    if (!smallerTail(x, upper, lnSmall)) return exact_.logBoth(F);
    const double lnLarge = std::log1p(-std::exp(lnSmall));
    return upper ? LogTails{lnLarge, lnSmall} : LogTails{lnSmall, lnLarge};
  }
  double logCdf(double F) const { return logBoth(F).lower; }
  double logUpperTail(double F) const { return logBoth(F).upper; }

  // The quantiles: as FDistribution (QuantileOverflow above 8.9e307).
  double quantile(double p) const {
    if (!(p > 0.0 && p < 1.0)) return exact_.quantile(p);
    return p <= 0.5 ? solve(p, false) : solve(1.0 - p, true);
  }
  double upperQuantile(double q) const {
    if (!(q > 0.0 && q < 1.0)) return exact_.upperQuantile(q);
    return q <= 0.5 ? solve(q, true) : solve(1.0 - q, false);
  }

  // The density, the mean and the variance: FDistribution's.
  double pdf(double F) const { return exact_.pdf(F); }
  double mean() const { return exact_.mean(); }
  double variance() const { return exact_.variance(); }

  // Element by element into out (of the same size as in, else nothing is
  // written and Exception is raised).
  void cdf(std::span<const double> in, std::span<double> out) const {
    each(in, out, [this](double v) { return cdf(v); });
  }
  void upperTail(std::span<const double> in, std::span<double> out) const {
    each(in, out, [this](double v) { return upperTail(v); });
  }
  void logCdf(std::span<const double> in, std::span<double> out) const {
    each(in, out, [this](double v) { return logCdf(v); });
  }
  void logUpperTail(std::span<const double> in, std::span<double> out) const {
    each(in, out, [this](double v) { return logUpperTail(v); });
  }
  void quantile(std::span<const double> in, std::span<double> out) const {
    each(in, out, [this](double v) { return quantile(v); });
  }
  void upperQuantile(std::span<const double> in, std::span<double> out) const {
    each(in, out, [this](double v) { return upperQuantile(v); });
  }

  // The number of panels of both tables and the bytes they take.
  std::size_t panels() const { return lower_.size() + upper_.size(); }
  std::size_t tableBytes() const { return panels() * sizeof(Panel); }

 private:
  static constexpr double kInf = std::numeric_limits<double>::infinity();
  static constexpr double kSmallestTail = 1e-300;
  static constexpr double kLogLargestQuantile = 709.0895657128241;  // ln(DBL_MAX / 2)
  static constexpr int N = detail::kChebyshevDegree;
  static constexpr double kFreshKappa = 0.5;       // a panel's first length, in its scale
  static constexpr int kMaxAttempts = 30;          // 0.6^30: a panel 2e-7 of its first length
  static constexpr std::size_t kMaxPanels = 4000;  // a table of at most 1.3 MB

  // ln T on [u, v] = m -+ h as a polynomial in s = (x - m) / h (its
  // Chebyshev series turned into powers of s, evaluated by Estrin's scheme:
  // the series' coefficients fall so fast that the powers' sum loses nothing
  // that matters), its derivative's Chebyshev series, and ln T at both ends.
  struct Panel {
    double u, v, m, h;
    double lnTu, lnTv;
    std::array<double, N + 1> power;  // the polynomial in powers of s
    std::array<double, N + 1> slope;  // Chebyshev coefficients of d ln T / ds
  };

  FDistribution exact_;
  LogFQuadrature q_;  // H and D, the knee and the cut-offs
  double lnZ_ = 0.0, median_ = 0.0;
  std::vector<Panel> lower_;  // ascending in x
  std::vector<Panel> upper_;  // ascending in x

  // ln of the library's quantile (lower, or upper), or fallback where it
  // exceeds 8.9e307.
  double logQuantileOr(double target, bool upper, double fallback) const {
    try {
      return std::log(upper ? exact_.upperQuantile(target) : exact_.quantile(target));
    } catch (const QuantileOverflow&) {
      return fallback;
    }
  }

  template <class Fn>
  static void each(std::span<const double> in, std::span<double> out, Fn fn) {
    if (in.size() != out.size()) throw Exception("The output span should have the size of the input span.");
    for (std::size_t i = 0; i < in.size(); ++i) out[i] = fn(in[i]);
  }

  static double clenshaw(const std::array<double, N + 1>& a, double s) {
    double b1 = 0.0, b2 = 0.0;
    for (int n = N; n >= 1; --n) {
      const double b0 = a[n] + 2.0 * s * b1 - b2;
      b2 = b1;
      b1 = b0;
    }
    return a[0] + s * b1 - b2;
  }

  // sum c_k s^k for k = 0..16 by Estrin's scheme: four levels of independent
  // multiply-adds instead of a chain of sixteen.
  static double estrin(const std::array<double, N + 1>& c, double s) {
    const double s2 = s * s, s4 = s2 * s2, s8 = s4 * s4;
    const double p01 = c[0] + c[1] * s, p23 = c[2] + c[3] * s, p45 = c[4] + c[5] * s, p67 = c[6] + c[7] * s;
    const double p89 = c[8] + c[9] * s, p1011 = c[10] + c[11] * s, p1213 = c[12] + c[13] * s, p1415 = c[14] + c[15] * s;
    const double q0 = p01 + p23 * s2, q1 = p45 + p67 * s2, q2 = p89 + p1011 * s2, q3 = p1213 + p1415 * s2;
    const double r0 = q0 + q1 * s4, r1 = q2 + q3 * s4;
    return r0 + (r1 + c[16] * s8) * s8;
  }

  // The panel of a table that holds x (tables ascend), or nullptr.
  static const Panel* find(const std::vector<Panel>& table, double x) {
    if (table.empty() || !(x >= table.front().u && x <= table.back().v)) return nullptr;
    const auto it = std::lower_bound(table.begin(), table.end(), x, [](const Panel& p, double v) { return p.v < v; });
    return it == table.end() ? &table.back() : &*it;
  }

  // The smaller tail's logarithm at x, from the tables or beyond the cut-offs
  // in closed form; false where FDistribution must answer.
  bool smallerTail(double x, bool& upper, double& lnSmall) const {
    upper = x > median_;
    if (const Panel* p = find(upper ? upper_ : lower_, x)) {
      lnSmall = estrin(p->power, (x - p->m) / p->h);
      return true;
    }
    // Beyond a cut-off H is linear: the tail there is e^H / a or e^H / b.
    if (upper && x > q_.upperCut() && (upper_.empty() || x > upper_.back().v)) {
      lnSmall = q_.at(x).H - lnZ_ - std::log(q_.b);
      return lnSmall <= -std::log(2.0) && lnSmall >= std::log(kSmallestTail);
    }
    if (!upper && x < q_.lowerCut() && (lower_.empty() || x < lower_.front().u)) {
      lnSmall = q_.at(x).H - lnZ_ - std::log(q_.a);
      return lnSmall <= -std::log(2.0) && lnSmall >= std::log(kSmallestTail);
    }
    return false;
  }

  // The x with ln T(x) = ln target on the side that holds the smaller tail.
  double solve(double target, bool upper) const {
    const double lnTarget = std::log(target);
    const std::vector<Panel>& table = upper ? upper_ : lower_;
    if (lnTarget >= std::log(kSmallestTail) && !table.empty()) {
      // ln T falls with x for the upper tail and rises for the lower one.
      const double lnTfar = upper ? table.back().lnTv : table.front().lnTu;
      const double lnTnear = upper ? table.front().lnTu : table.back().lnTv;
      if (lnTarget >= lnTfar && lnTarget <= lnTnear) {
        const auto it = upper ? std::lower_bound(table.begin(), table.end(), lnTarget,
                                                 [](const Panel& p, double v) { return p.lnTv > v; })
                              : std::lower_bound(table.begin(), table.end(), lnTarget,
                                                 [](const Panel& p, double v) { return p.lnTv < v; });
        const Panel& p = it == table.end() ? table.back() : *it;
        // Newton on the panel's polynomial in s, from the chord between its ends.
        double s = p.lnTv == p.lnTu ? 0.0 : -1.0 + 2.0 * (lnTarget - p.lnTu) / (p.lnTv - p.lnTu);
        for (int i = 0; i < 8; ++i) {
          s = std::clamp(s, -1.0, 1.0);
          const double g = estrin(p.power, s) - lnTarget;
          const double d = clenshaw(p.slope, s);
          const double step = g / d;
          if (!std::isfinite(step)) break;
          s -= step;
          if (std::fabs(step) < 1e-8) break;  // Newton's next correction would be below 1e-16
        }
        const double x = p.m + p.h * std::clamp(s, -1.0, 1.0);
        if (x > kLogLargestQuantile) throw QuantileOverflow();
        return std::exp(x);
      }
      // Beyond a cut-off, where H is linear with slope -b (upper) or a.
      if (upper && table.back().v >= q_.upperCut() && lnTarget < lnTfar) {
        const auto c = q_.at(q_.upperCut());
        const double x = q_.upperCut() + (c.H - lnZ_ - std::log(q_.b) - lnTarget) / q_.b;
        if (x > kLogLargestQuantile) throw QuantileOverflow();
        return std::exp(x);
      }
      if (!upper && table.front().u <= q_.lowerCut() && lnTarget < lnTfar) {
        const auto c = q_.at(q_.lowerCut());
        return std::exp(q_.lowerCut() + (lnTarget + lnZ_ + std::log(q_.a) - c.H) / q_.a);
      }
    }
    return upper ? exact_.upperQuantile(target) : exact_.quantile(target);
  }

  // Builds the table of one tail on [lo, hi], panel by panel from its far end.
  void build(std::vector<Panel>& table, double lo, double hi, bool upper) {
    if (!(hi > lo)) return;
    const detail::ChebyshevTables& cheb = detail::chebyshevTables();
    const double farX = upper ? hi : lo;
    const auto far = q_.at(farX);
    // R at the far end: exactly 1/b or 1/a at a cut-off, else one tail integral.
    double farR;
    if (upper ? farX >= q_.upperCut() : farX <= q_.lowerCut())
      farR = 1.0 / (upper ? q_.b : q_.a);
    else
      farR = std::exp(q_.tail(far, upper).log - far.H);
    double kappa = kFreshKappa;
    double edge = farX;
    std::vector<Panel> built;
    while (upper ? edge > lo : edge < hi) {
      const auto e = q_.at(edge);
      const double c = std::max(q_.curvature(e.D), 1e-300);
      const double scale =
          std::min({std::hypot(edge - q_.kneeX(), 3.141592653589793), std::sqrt(1.0 / c + (e.D / c) * (e.D / c)), 8.0});
      double length = std::min(kappa * scale, upper ? edge - lo : hi - edge);  // the last panel ends at the table's end
      Panel panel{};
      double nearR = 0.0;
      double previousExcess = kInf;
      for (int attempt = 0;; ++attempt) {
        const double other = upper ? std::max(lo, edge - length) : std::min(hi, edge + length);
        const double u = upper ? other : edge, v = upper ? edge : other;
        const double excess = collocate(panel, u, v, upper, farR, nearR, cheb);
        if (excess <= 1.0) break;
        // A shorter panel cuts a smooth function's last coefficients by
        // 0.6^17 = 2e-4; where they do not fall by even 4, they are H's own
        // rounding (where its formulas cancel or change over, a few ulps of
        // terms larger than H), which no panel length removes: the panel
        // stands, with that error, which FDistribution carries too.
        if (excess > 0.25 * previousExcess || attempt == kMaxAttempts) break;
        previousExcess = excess;
        length *= 0.6;
        kappa *= 0.6;
      }
      built.push_back(panel);
      if (built.size() > kMaxPanels) {  // never seen; the library then answers every call
        table.clear();
        return;
      }
      farR = nearR;
      edge = upper ? panel.u : panel.v;
      kappa = std::min(kappa * 1.2, 2.0);
    }
    if (upper) std::reverse(built.begin(), built.end());
    table = std::move(built);
  }

  // R at the panel's nodes by collocation of its ODE in integral form, given R
  // at the far end; ln T's series, and how far its last coefficients (and
  // those of ln R) lie above rounding level (at most 1: the panel is good).
  double collocate(Panel& p, double u, double v, bool upper, double farR, double& nearR,
                   const detail::ChebyshevTables& cheb) const {
    constexpr int P = N + 1;
    p.u = u;
    p.v = v;
    p.m = 0.5 * (u + v);
    p.h = 0.5 * (v - u);
    std::array<double, P> H{}, D{}, x{};
    for (int k = 0; k < P; ++k) {
      // Node 0 is s = 1 (x = v), node N is s = -1 (x = u).
      x[k] = k == 0 ? v : k == N ? u : p.m + p.h * cheb.node[k];
      const auto pt = q_.at(x[k]);
      H[k] = pt.H;
      D[k] = pt.D;
    }
    // Upper tail, known at s = 1: R_i = R_0 - h int_{s_i}^1 (D R - 1).
    // Lower tail, known at s = -1: R_i = R_N + h int_{-1}^{s_i} (D R + 1),
    // with int_{-1}^{s_i} = int_{-1}^{1} - int_{s_i}^{1}.
    std::array<std::array<double, P + 1>, P> A{};
    const int known = upper ? 0 : N;
    for (int i = 0; i < P; ++i) {
      for (int k = 0; k < P; ++k) {
        const double w = upper ? cheb.integralToOne[i][k] : cheb.integralToOne[N][k] - cheb.integralToOne[i][k];
        const double sign = upper ? 1.0 : -1.0;
        A[i][k] = (i == k ? 1.0 : 0.0) + sign * p.h * w * D[k];
        A[i][P] += p.h * w;  // the constant term
      }
      if (i == known) {
        for (int k = 0; k < P; ++k) A[i][k] = i == k ? 1.0 : 0.0;
        A[i][P] = farR;
      } else {
        A[i][known] -= 1.0;  // R_i - R_known - ... = ...
      }
    }
    // Gaussian elimination with partial pivoting.
    for (int col = 0; col < P; ++col) {
      int pivot = col;
      for (int r = col + 1; r < P; ++r)
        if (std::fabs(A[r][col]) > std::fabs(A[pivot][col])) pivot = r;
      std::swap(A[col], A[pivot]);
      for (int r = col + 1; r < P; ++r) {
        const double f = A[r][col] / A[col][col];
        for (int k = col; k <= P; ++k) A[r][k] -= f * A[col][k];
      }
    }
    std::array<double, P> R{};
    for (int r = P - 1; r >= 0; --r) {
      double s = A[r][P];
      for (int k = r + 1; k < P; ++k) s -= A[r][k] * R[k];
      R[r] = s / A[r][r];
    }
    std::array<double, P> lnT{}, lnR{};
    for (int k = 0; k < P; ++k) {
      if (!(R[k] > 0.0)) return kInf;
      lnR[k] = std::log(R[k]);
      lnT[k] = H[k] - lnZ_ + lnR[k];
    }
    nearR = upper ? R[N] : R[0];
    p.lnTv = lnT[0];
    p.lnTu = lnT[N];
    double largest = 0.0, largestR = 0.0;
    std::array<double, P> coefT{}, coefR{};  // Chebyshev coefficients of ln T and ln R
    for (int n = 0; n < P; ++n) {
      double a = 0.0, r = 0.0;
      for (int k = 0; k < P; ++k) {
        a += cheb.coefficientOf[n][k] * lnT[k];
        r += cheb.coefficientOf[n][k] * lnR[k];
      }
      coefT[n] = a;
      coefR[n] = r;
      largest = std::max(largest, std::fabs(lnT[n]));
      largestR = std::max(largestR, std::fabs(lnR[n]));
    }
    for (int k = 0; k < P; ++k) {
      double c = 0.0;
      for (int n = k; n < P; ++n) c += coefT[n] * cheb.monomialOf[n][k];
      p.power[k] = c;
    }
    // The derivative's series: c_(n-1) = c_(n+1) + 2 n a_n, from the top.
    p.slope.fill(0.0);
    for (int n = N; n >= 1; --n) p.slope[n - 1] = (n + 1 <= N ? p.slope[n + 1] : 0.0) + 2.0 * n * coefT[n];
    p.slope[0] *= 0.5;
    // H's own rounding (a few ulps of |H|) is noise at the nodes that no
    // panel length removes: the test allows 8 ulps of the largest value.
    double tailT = 0.0, tailR = 0.0;
    for (int n = N - 3; n <= N; ++n) {
      tailT = std::max(tailT, std::fabs(coefT[n]));
      tailR = std::max(tailR, std::fabs(coefR[n]));
    }
    return std::max(tailT / std::max(1e-15, 8.8e-16 * largest), tailR / std::max(1e-15, 8.8e-16 * largestR));
  }
};

}  // namespace morvith
