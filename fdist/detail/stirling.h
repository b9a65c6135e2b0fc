// Stirling's remainder of log-gamma, for any x > 0 and in a whole-number form,
// and from it the whole integral of the F density's log-integrand in closed
// form: shared by the density, the quantiles' start, the prepared table and
// the noncentral F's Poisson weights.
#pragma once

#include <cmath>
#include <numbers>

namespace morvith::detail {

// ln Gamma(x) - ((x - 1/2) ln x - x + ln(2 pi) / 2), Stirling's remainder, for
// x > 0: a six-term series from 15 on (below 3e-16 absolute there), log-gamma
// less the rest below, where every term is small (at most about 690 for
// x = 5e-301).
inline double stirlingRemainder(double x) {
  if (x >= 15.0) {
    const double r = 1.0 / x, r2 = r * r;
    return r * (1.0 / 12 -
                r2 * (1.0 / 360 - r2 * (1.0 / 1260 - r2 * (1.0 / 1680 - r2 * (1.0 / 1188 - r2 * 691.0 / 360360)))));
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
