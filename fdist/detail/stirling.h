// Stirling's series with its one table of coefficients, Stirling's remainder
// of log-gamma for any x > 0 and in a whole-number form, and from it the whole
// integral of the F density's log-integrand in closed form: shared by the
// density, the quantiles' start, the prepared table, the noncentral F's
// Poisson weights and the tails' scaled log-gamma (gamma_scaled_log.h).
#pragma once

#include <cmath>
#include <numbers>

namespace morvith::detail {

// Stirling's series sigma(x) = sum_k c_k x^-(2k+1), c_k = B_(2k+2) / ((2k+2)(2k+1))
// with B the Bernoulli numbers: ln Gamma(x) - ((x - 1/2) ln x - x + ln(2 pi)/2)
// for large x. The coefficients as exact fractions, the one table that every
// truncation of the series in the library reads: c_k is numerator/denominator
// rounded once (the tests check the fractions against the Bernoulli numbers).
struct StirlingCoefficient {
  double numerator, denominator;
  constexpr double value() const { return numerator / denominator; }
};
inline constexpr StirlingCoefficient kStirlingCoefficients[10] = {
    {1, 12},        {-1, 360}, {1, 1260},       {-1, 1680},      {1, 1188},
    {-691, 360360}, {1, 156},  {-3617, 122400}, {43867, 244188}, {-174611, 125400},
};

// c_k + r2 (c_(k+1) + ... + r2 (c_(n-1) + inner)) for n = Terms, by Horner's
// rule with the innermost term formed by the caller (each truncation rounds
// its last term its own way); written out at compile time, so that it costs
// what the nested expression costs.
template <int Terms, int K = 0>
  requires(Terms >= 1 && Terms <= 10 && K < Terms)
constexpr double stirlingHorner(double r2, double inner) {
  if constexpr (K == Terms - 1)
    return kStirlingCoefficients[K].value() + inner;
  else
    return kStirlingCoefficients[K].value() + r2 * stirlingHorner<Terms, K + 1>(r2, inner);
}

// Stirling's series at s >= 7 with ten terms (B2 .. B20), whose truncation is
// below 1e-16 at s = 7: at most 1/84.
inline double stirlingSeries(double s) {
  const double r = 1.0 / s, r2 = r * r;
  return r * stirlingHorner<9>(r2, r2 * kStirlingCoefficients[9].value());
}

// ln Gamma(x) - ((x - 1/2) ln x - x + ln(2 pi) / 2), Stirling's remainder, for
// x > 0: the series' first six terms from 15 on (below 3e-16 absolute there),
// log-gamma less the rest below, where every term is small (at most about 690
// for x = 5e-301).
inline double stirlingRemainder(double x) {
  if (x >= 15.0) {
    const double r = 1.0 / x, r2 = r * r;
    // The last term rounds as r2 c_5's numerator first, then its denominator.
    constexpr StirlingCoefficient last = kStirlingCoefficients[5];
    return r * stirlingHorner<5>(r2, r2 * last.numerator / last.denominator);
  }
  return std::lgamma(x) - (x - 0.5) * std::log(x) + x - 0.5 * std::log(2.0 * std::numbers::pi);
}

// Stirling's remainder at a whole j >= 1, ln j! - (j + 1/2) ln j + j -
// ln(2 pi)/2, the same function as stirlingRemainder there: the doubles
// nearest its exact values for j <= 15 (mpmath), and the
// six-term series of stirlingRemainder beyond (below 3e-16 absolute). No
// transcendental call for j <= 15, where stirlingRemainder takes log-gamma.
// j = 0, where the remainder diverges, gives 0: the caller settles it.
inline double stirlingRemainderOfWhole(double j) {
  static constexpr double kTable[16] = {
      0.0,
      0.08106146679532726,
      0.0413406959554093,
      0.02767792568499834,
      0.020790672103765093,
      0.016644691189821193,
      0.013876128823070748,
      0.01189670994589177,
      0.010411265261972096,
      0.009255462182712733,
      0.00833056343336287,
      0.007573675487951841,
      0.00694284010720953,
      0.006408994188004207,
      0.0059513701127588475,
      0.005554733551962801,
  };
  if (j <= 15.0) return kTable[static_cast<int>(j)];
  return stirlingRemainder(j);
}

// ln Z, the whole integral of e^H for half degrees of freedom a and b (H as
// LogFQuadrature has it, 0 at its mode): Z = B(a, b) (a+b)^(a+b) / (a^a b^b),
// whose large parts cancel in closed form, leaving
// ln Z = ln(2 pi (a+b) / (a b)) / 2 + r(a) + r(b) - r(a+b) with r Stirling's
// remainder: to about 1e-15 absolute for any a, b from 5e-301 to 5e9, where
// log-gamma itself would carry 1e-16 (a + b) ln(a + b).
inline double logWholeIntegral(double a, double b) {
  return 0.5 * (std::log(2.0 * std::numbers::pi) + std::log(a + b) - std::log(a) - std::log(b)) + stirlingRemainder(a) +
         stirlingRemainder(b) - stirlingRemainder(a + b);
}

}  // namespace morvith::detail
