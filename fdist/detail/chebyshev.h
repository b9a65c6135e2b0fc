// Chebyshev interpolation of degree 16 on [-1, 1] at the extrema: the tables
// that turn values at the nodes into coefficients and integrals, the series'
// power form, derivative and evaluation, and the solve of a polynomial for a
// value. The pieces of PreparedFDistribution's panels; nothing here knows
// about the F distribution.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "fdist/detail/root_iteration.h"

namespace morvith::detail {

inline constexpr int kChebyshevDegree = 16;
inline constexpr int kChebyshevPoints = kChebyshevDegree + 1;

// Interpolation at the extrema s_k = cos(k pi / N), k = 0..N (s_0 = 1,
// s_N = -1), N = kChebyshevDegree, in long double: the nodes, the power form
// of each T_n, the map from values g_k to Chebyshev coefficients (DCT-I), and
// the integration matrix that maps values to the integrals from s_i to 1.
// Exact for polynomials of degree <= N up to rounding: the maps' entries are
// their closed forms rounded once to long double.
struct ChebyshevTables {
  using Row = std::array<long double, kChebyshevPoints>;
  Row node{};
  std::array<Row, kChebyshevPoints> monomialOf{};     // T_n = sum monomialOf[n][k] s^k (whole numbers, exact)
  std::array<Row, kChebyshevPoints> coefficientOf{};  // a_n = sum coefficientOf[n][k] g_k
  std::array<Row, kChebyshevPoints> integralToOne{};  // int_{s_i}^1 g = sum integralToOne[i][k] g_k
};

// The tables, built once from their closed forms (thread-safe, as function
// statics are) at the cost of about 20,000 long double cosines and as many
// arc cosines.
inline const ChebyshevTables& chebyshevTables() {
  static const ChebyshevTables tables = [] {
    constexpr int N = kChebyshevDegree;
    const long double pi = std::numbers::pi_v<long double>;
    ChebyshevTables t;
    for (int k = 0; k <= N; ++k) t.node[k] = std::cos(k * pi / N);
    // T_0 = 1, T_1 = s, T_(n+1) = 2 s T_n - T_(n-1).
    t.monomialOf[0][0] = 1.0L;
    t.monomialOf[1][1] = 1.0L;
    for (int n = 1; n < N; ++n)
      for (int k = 0; k <= N; ++k)
        t.monomialOf[n + 1][k] = (k > 0 ? 2.0L * t.monomialOf[n][k - 1] : 0.0L) - t.monomialOf[n - 1][k];
    // DCT-I: a_n = (2/N) sum'' g_k cos(n k pi / N), halved at k = 0, N and n = 0, N.
    for (int n = 0; n <= N; ++n)
      for (int k = 0; k <= N; ++k) {
        long double c = 2.0L / N * std::cos(n * k * pi / N);
        if (k == 0 || k == N) c *= 0.5L;
        if (n == 0 || n == N) c *= 0.5L;
        t.coefficientOf[n][k] = c;
      }
    // The integral of T_n from s to 1: with I_n(s) = int_{-1}^{s} T_n,
    // I_0 = s + 1, I_1 = (s^2 - 1) / 2, I_n = (T_(n+1)/(n+1) - T_(n-1)/(n-1)) / 2
    // - (-1)^n / (n^2 - 1) for n >= 2 (at s = -1 it vanishes).
    auto chebyshevT = [](int n, long double s) { return std::cos(n * std::acos(std::clamp(s, -1.0L, 1.0L))); };
    auto fromMinusOne = [&](int n, long double s) {
      if (n == 0) return s + 1.0L;
      if (n == 1) return 0.5L * (s * s - 1.0L);
      const long double sign = n % 2 == 0 ? 1.0L : -1.0L;
      return 0.5L * (chebyshevT(n + 1, s) / (n + 1) - chebyshevT(n - 1, s) / (n - 1)) -
             sign / ((long double)n * n - 1.0L);
    };
    for (int i = 0; i <= N; ++i)
      for (int k = 0; k <= N; ++k) {
        long double sum = 0.0L;
        for (int n = 0; n <= N; ++n)
          sum += t.coefficientOf[n][k] * (fromMinusOne(n, 1.0L) - fromMinusOne(n, t.node[i]));
        t.integralToOne[i][k] = sum;
      }
    return t;
  }();
  return tables;
}

using ChebyshevSeries = std::array<long double, kChebyshevPoints>;

// The Chebyshev coefficients a_n of the interpolant through values g_k at the
// nodes: a_n = sum_k coefficientOf[n][k] g_k, 17 products a coefficient.
inline ChebyshevSeries chebyshevCoefficients(const ChebyshevTables& cheb, const ChebyshevSeries& values) {
  ChebyshevSeries a{};
  for (int n = 0; n < kChebyshevPoints; ++n) {
    long double sum = 0.0L;
    for (int k = 0; k < kChebyshevPoints; ++k) sum += cheb.coefficientOf[n][k] * values[k];
    a[n] = sum;
  }
  return a;
}

// The same polynomial in powers of s, rounded to double: c_k = sum_n a_n
// monomialOf[n][k]. The powers grow to 2^15 times the coefficients, so the
// form only suits a series whose coefficients fall fast (as a panel's do: its
// last ones are at rounding level), where the power sum loses nothing that
// a double keeps.
inline std::array<double, kChebyshevPoints> powerForm(const ChebyshevTables& cheb, const ChebyshevSeries& a) {
  std::array<double, kChebyshevPoints> power{};
  for (int k = 0; k < kChebyshevPoints; ++k) {
    long double c = 0.0L;
    for (int n = k; n < kChebyshevPoints; ++n) c += a[n] * cheb.monomialOf[n][k];
    power[k] = static_cast<double>(c);
  }
  return power;
}

// The Chebyshev coefficients of the derivative d/ds of the series a, rounded
// to double, by c_(n-1) = c_(n+1) + 2 n a_n from the top and c_0 halved:
// exact up to the rounding of each step.
inline std::array<double, kChebyshevPoints> derivativeSeries(const ChebyshevSeries& a) {
  constexpr int N = kChebyshevDegree;
  ChebyshevSeries slope{};
  for (int n = N; n >= 1; --n) slope[n - 1] = (n + 1 <= N ? slope[n + 1] : 0.0L) + 2.0L * n * a[n];
  slope[0] *= 0.5L;
  std::array<double, kChebyshevPoints> out{};
  for (int n = 0; n < kChebyshevPoints; ++n) out[n] = static_cast<double>(slope[n]);
  return out;
}

// sum_k c[k] s^k by Estrin's scheme: four levels of independent multiply-adds
// (16 multiplications, 16 additions) rather than Horner's chain of sixteen,
// so that a call's latency is a quarter of the chain's. Its rounding error,
// like Horner's, is a few ulps of sum |c_k s^k|.
inline double estrin(const std::array<double, kChebyshevPoints>& c, double s) {
  const double s2 = s * s, s4 = s2 * s2, s8 = s4 * s4;
  const double p01 = c[0] + c[1] * s, p23 = c[2] + c[3] * s, p45 = c[4] + c[5] * s, p67 = c[6] + c[7] * s;
  const double p89 = c[8] + c[9] * s, p1011 = c[10] + c[11] * s, p1213 = c[12] + c[13] * s, p1415 = c[14] + c[15] * s;
  const double q0 = p01 + p23 * s2, q1 = p45 + p67 * s2, q2 = p89 + p1011 * s2, q3 = p1213 + p1415 * s2;
  return (q0 + q1 * s4) + ((q2 + q3 * s4) + c[16] * s8) * s8;
}

// sum_n a[n] T_n(s) by Clenshaw's recurrence for s in [-1, 1]: 16 steps of
// two multiply-adds, stable there (its error a few ulps of sum |a_n|).
inline double clenshaw(const std::array<double, kChebyshevPoints>& a, double s) {
  double b1 = 0.0, b2 = 0.0;
  for (int n = kChebyshevDegree; n >= 1; --n) {
    const double b0 = a[n] + 2.0 * s * b1 - b2;
    b2 = b1;
    b1 = b0;
  }
  return a[0] + s * b1 - b2;
}

// solveOnPanel's search, on rootIteration: g = the polynomial - target with
// the derivative from its series; its stops are its own (a step that is not
// finite, or below 1e-8) and end in settled moves, each iterate clamped to
// [-1, 1].
struct PanelSearch {
  const std::array<double, kChebyshevPoints>& power;
  const std::array<double, kChebyshevPoints>& slope;
  double target;

  RootPoint at(double s) const { return {estrin(power, s) - target, clenshaw(slope, s), 0.0}; }
  static RootStep step(double, const RootPoint& p) { return {p.g / p.slope, false}; }
  static RootMove move(double s, double size) {
    if (!std::isfinite(size)) return {s, RootMoveKind::settled, s};
    const double next = std::clamp(s - size, -1.0, 1.0);
    if (std::fabs(size) < 1e-8) return {next, RootMoveKind::settled, next};
    return {next};
  }
};

// The s in [-1, 1] at which the polynomial sum power[k] s^k equals target, by
// Newton's method from the chord between its end values atMinusOne (s = -1)
// and atOne (s = 1), with the derivative from its Chebyshev series slope:
// usually one to three steps (an estrin and a clenshaw each), at most eight,
// stopping once a step is below 1e-8 (the next would be below 1e-16 where
// the polynomial is monotone). Where the derivative vanishes or the step is
// not finite (a polynomial flat to rounding) the search stops at its last
// iterate, and a target beyond both ends stops at the nearer end: the answer
// is always in [-1, 1].
inline double solveOnPanel(const std::array<double, kChebyshevPoints>& power,
                           const std::array<double, kChebyshevPoints>& slope, double atMinusOne, double atOne,
                           double target) {
  const double chord =
      atOne == atMinusOne ? 0.0 : std::clamp(-1.0 + 2.0 * (target - atMinusOne) / (atOne - atMinusOne), -1.0, 1.0);
  PanelSearch search{power, slope, target};
  return rootIteration(search, chord, RootRule{8, 0.0, 0.0}).u;
}

}  // namespace morvith::detail
