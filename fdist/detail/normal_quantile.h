// A rough normal quantile, for starting searches (paulson_start.h); not an
// accurate one.
#pragma once

#include <cmath>

namespace morvith::detail {

// The upper-tail normal quantile x with Q(x) = p for 0 < p <= 1/2, by
// Abramowitz and Stegun 26.2.23 (|error| < 4.5e-4). A logarithm and a square
// root; NaN for p <= 0 or NaN.
inline double normalUpperQuantile(double p) {
  const double t = std::sqrt(-2 * std::log(p));
  return t - (2.515517 + t * (0.802853 + t * 0.010328)) / (1 + t * (1.432788 + t * (0.189269 + t * 0.001308)));
}

}  // namespace morvith::detail
