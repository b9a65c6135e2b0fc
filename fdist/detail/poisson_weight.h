// The logarithm of a Poisson weight e^-mu mu^j / j!, without log-gamma: the
// mixture weights of the noncentral distributions.
#pragma once

#include <cmath>
#include <numbers>

#include "fdist/detail/log_value.h"
#include "fdist/detail/stirling.h"

namespace morvith::detail {

// ln(e^-mu mu^j / j!) for a whole j >= 0 and mu > 0, to a few ulps of the
// larger of its terms where mu is not far below j, by Loader's saddle-point form
// -ln(2 pi j)/2 - stirlerr(j) - bd0(j, mu), where bd0 = j ln(j/mu) + mu - j
// = -j L((mu - j)/j) is formed by log1pmx without cancellation and stirlerr is
// Stirling's remainder at a whole j (stirlingRemainderOfWhole). Returns -mu at
// j = 0. Two logarithms and, beyond j = 15, one division: no loop, no error
// path; an underflowing weight keeps its finite logarithm. Where mu is far
// below j, (mu - j) / j lies near -1 and its rounding costs ln(j / mu) about
// eps j / mu, so the result carries about eps j^2 / mu absolute (3e-12 at
// j = 30, mu = 0.001); where mu < eps j / 2 the quotient rounds to -1 and the
// result is -inf instead of a finite logarithm.
inline double logPoisson(double j, double mu) {
  if (j == 0.0) return -mu;
  const double bd0 = -j * log1pmx((mu - j) / j);
  return -0.5 * std::log(2.0 * std::numbers::pi * j) - stirlingRemainderOfWhole(j) - bd0;
}

}  // namespace morvith::detail
