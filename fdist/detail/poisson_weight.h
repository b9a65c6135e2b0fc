// The logarithm of a Poisson weight e^-mu mu^j / j!, without log-gamma: the
// mixture weights of the noncentral distributions.
#pragma once

#include <cmath>
#include <numbers>

#include "fdist/detail/log_value.h"
#include "fdist/detail/stirling.h"

namespace morvith::detail {

// ln(e^-mu mu^j / j!) for a whole j >= 0 and mu > 0, to a few ulps of the
// larger of its terms, by Loader's saddle-point form
// -ln(2 pi j)/2 - stirlerr(j) - bd0(j, mu), where stirlerr is Stirling's
// remainder at a whole j (stirlingRemainderOfWhole) and bd0 = j ln(j/mu) +
// mu - j. Where mu >= j/2, bd0 = -j L((mu - j)/j) by log1pmx, without
// cancellation; below, (mu - j)/j would lie near -1, where its rounding costs
// ln(j/mu) about eps j/mu (2e-10 absolute at j = 30, mu = 0.001), so bd0 is
// summed from j ln(j/mu) itself, whose terms cancel by at most a factor of
// four there. Returns -mu at j = 0. Two logarithms and, beyond j = 15, one
// division: no loop, no error path; an underflowing weight keeps its finite
// logarithm, down to mu = 1e-300.
inline double logPoisson(double j, double mu) {
  if (j == 0.0) return -mu;
  double bd0;
  if (mu >= 0.5 * j) {
    bd0 = -j * log1pmx((mu - j) / j);
  } else {
    // j / mu overflows only for mu below 1e-292 or so: then its logarithm is
    // the difference of two.
    const double ratio = j / mu;
    bd0 = j * (std::isfinite(ratio) ? std::log(ratio) : std::log(j) - std::log(mu)) + (mu - j);
  }
  return -0.5 * std::log(2.0 * std::numbers::pi * j) - stirlingRemainderOfWhole(j) - bd0;
}

}  // namespace morvith::detail
