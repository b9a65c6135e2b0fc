// The scaled log-gamma g(s) = ln(Gamma(1 + s) e^s / s^s) and the constant
// g(a + b) - g(a) - g(b) of the incomplete beta function's prefactor, formed
// so that its large parts cancel exactly. For Stirling's remainder of
// ln Gamma(x) itself use stirling.h.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

#include "fdist/detail/compensated_sum.h"
#include "fdist/detail/log_split.h"
#include "fdist/detail/stirling.h"

namespace morvith::detail::beta {

// g(s) = ln(Gamma(1 + s) e^s / s^s) for s > 0: lgamma(1 + s) - s ln s + s below
// 7, where the terms are at most about 14 and cancel little; above,
// ln(2 pi s)/2 plus Stirling's series. Accurate to a few ulps of max(1, g);
// g(s) -> 0 as s -> 0 and grows like ln(s)/2. g(s) is ln(2 pi s)/2 +
// stirlingRemainder(s) in exact arithmetic, but the two round differently
// (lgamma(1 + s) against lgamma(s) below their series, ten terms against six),
// and each caller keeps its own bits.
inline double gammaScaledLog(double s) {
  if (s < 7.0) return std::lgamma(1.0 + s) - s * std::log(s) + s;
  return 0.5 * std::log(2.0 * std::numbers::pi * s) + stirlingSeries(s);
}

// The prefactor's constant G = g(a + b) - g(a) - g(b) as hi + lo, formed so
// that the ln(s)/2 of its terms, each up to about 12, cancel exactly rather
// than leave ulps of 12 in every tail of large degrees of freedom: for the
// larger of a and b at least 7, g(w) - g(max) as log1p(min/max)/2 plus the
// difference of Stirling's series; for the smaller at least 7,
// ln(2 pi s)/2 with ln s split into its exponent and the rest. Costs no more
// transcendental calls than the three g's themselves.
struct GammaSum {
  double hi, lo;
};
inline GammaSum gammaSumOf(double a, double b) {
  const double small = std::min(a, b), large = std::max(a, b);
  CompensatedSum G;
  if (large >= 7.0) {
    G.add(0.5 * std::log1p(small / large));
    G.add(stirlingSeries(a + b) - stirlingSeries(large));
  } else {
    G.add(gammaScaledLog(a + b));
    G.add(-gammaScaledLog(large));
  }
  if (small >= 7.0) {
    G.add(-0.5 * std::log(2.0 * std::numbers::pi));
    G.addLog(-0.5, logSplit(small));
    G.add(-stirlingSeries(small));
  } else {
    G.add(-gammaScaledLog(small));
  }
  const double hi = G.value();
  return {hi, G.lo - (hi - G.hi)};
}

// g(a), g(b) and g(a + b) of one pair of half degrees of freedom, and G as
// gammaSumOf forms it: computed once where many tails of the same pair
// share them (a quantile search).
struct GammaTerms {
  double a, b, w;
  double sumHi, sumLo;  // G
};
inline GammaTerms gammaTermsOf(double a, double b) {
  const GammaSum G = gammaSumOf(a, b);
  return {gammaScaledLog(a), gammaScaledLog(b), gammaScaledLog(a + b), G.hi, G.lo};
}

}  // namespace morvith::detail::beta
