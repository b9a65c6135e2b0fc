// The standard normal distribution, built on AdaptiveGL.
#pragma once

#include <cmath>
#include <limits>
#include <numbers>

#include "integration/callable_gl.h"
#include "integration/function_gl.h"

namespace adapInt {

// The standard normal density without its factor 1/sqrt(2 pi): exp(-z^2 / 2).
inline double kernel_Normal(double z) { return std::exp((z * -0.5) * z); }

namespace detail {

// Upper tail Q(x) = P(Z > x) for x >= 3, to about 1e-14 relative. Writing the
// variable as x + t, Q(x) = phi(x) * integral over t >= 0 of exp(-x t - t^2 / 2);
// the integrand falls below e^-50 of its start at T = sqrt(x^2 + 100) - x <= 7.4,
// which bounds the cost to a few hundred evaluations. Underflows to 0 near x = 38.6.
inline double normal_upper_tail(double x) {
  auto shifted = [x](double t) { return std::exp(-t * (x + 0.5 * t)); };
  TAdaptiveGL<decltype(shifted)> gl(shifted, 1e-14);
  const double span = 100.0 / (std::sqrt(x * x + 100.0) + x);
  return std::exp(-0.5 * x * x) * gl.integral(0.0, span) / std::sqrt(2.0 * std::numbers::pi);
}

}  // namespace detail

// The standard normal distribution function P(Z <= z).
// For -3 <= z <= 40 it integrates kernel_Normal from 0 to z with AdaptiveGL and
// returns 0.5 +- integral / sqrt(2 pi): within 1e-15 of the exact value for
// |z| <= 3, at most 127 refinement calls (2,286 evaluations) at z = 40.
// Below -3 the left tail is computed directly (detail::normal_upper_tail), to about
// 1e-14 relative instead of losing its digits to 0.5 - s; below -40 it is 0
// (the true value is under 1e-349), above 40 it is 1 (1 - P is under 1e-349).
// Returns NaN for NaN, 0 for -inf and 1 for +inf; never leaves [0, 1]; at most a
// few thousand evaluations for any argument.
inline double Cum_Normal(double z) {
  if (std::isnan(z)) return std::numeric_limits<double>::quiet_NaN();
  if (z < -40.0) return 0.0;
  if (z > 40.0) return 1.0;
  if (z < -3.0) return detail::normal_upper_tail(-z);
  AdaptiveGL gl;
  double s = 0.0;
  if (z < 0.0) {
    gl.func = kernel_Normal;
    gl.calcIntegral(s, z, 0.0);
    return 0.5 - s / std::sqrt(2.0 * std::numbers::pi);
  }
  if (z == 0.0) return 0.5;
  gl.func = kernel_Normal;
  gl.calcIntegral(s, 0.0, z);
  return std::fmin(s / std::sqrt(2.0 * std::numbers::pi) + 0.5, 1.0);
}

}  // namespace adapInt
