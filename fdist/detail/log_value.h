// Arithmetic in log scale for the quadrature in ln F: L(y) = log1p(y) - y
// without cancellation, and quantities carried as their logarithms so that
// nothing underflows before the end. Part of log_f_quadrature.h.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace morvith::detail {

// L(y) = log1p(y) - y for y >= -1, to a few ulps and without cancellation.
// For |y| < 1/2, with u = y / (2 + y), L = -y u + 2 u^3 (1/3 + u^2/5 + u^4/7 + ...),
// the series cut where its next term is below 1e-17 of the sum (3, 5, 9 or 18
// terms, by the size of u^2, in Horner's form); otherwise log1p(y) - y, which
// cancels little there. L(-1) = -inf; NaN gives NaN.
inline double log1pmx(double y) {
  if (!(std::fabs(y) < 0.5)) return std::log1p(y) - y;
  static constexpr double kOdd[18] = {1.0 / 3,  1.0 / 5,  1.0 / 7,  1.0 / 9,  1.0 / 11, 1.0 / 13,
                                      1.0 / 15, 1.0 / 17, 1.0 / 19, 1.0 / 21, 1.0 / 23, 1.0 / 25,
                                      1.0 / 27, 1.0 / 29, 1.0 / 31, 1.0 / 33, 1.0 / 35, 1.0 / 37};
  const double u = y / (2.0 + y);
  const double u2 = u * u;  // at most 1/9
  const int terms = u2 < 1e-6 ? 3 : u2 < 1e-4 ? 5 : u2 < 1e-2 ? 9 : 18;
  double sum = kOdd[terms - 1];
  for (int k = terms - 2; k >= 0; --k) sum = sum * u2 + kOdd[k];
  return -y * u + 2.0 * u * u2 * sum;
}

// The logarithm of a positive quantity too large or too small for a double:
// value = exp(log). Tails and integrals are carried this way so that nothing
// underflows before the end.
struct LogValue {
  double log;
};

// The sum of two such quantities, without leaving the logarithms.
inline LogValue operator+(LogValue x, LogValue y) {
  const double top = std::max(x.log, y.log);
  if (top == -std::numeric_limits<double>::infinity()) return x;
  return {top + std::log(std::exp(x.log - top) + std::exp(y.log - top))};
}

}  // namespace morvith::detail
