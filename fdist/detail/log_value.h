// Arithmetic in log scale for the quadrature in ln F and the prepared tables:
// L(y) = log1p(y) - y without cancellation (in double, and in long double for
// the tables), ln(1 - e^x) for a complement, and quantities carried as their
// logarithms so that nothing underflows before the end.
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

// L(y) = log1p(y) - y in long double for |y| < 1/2 (the caller takes
// log1p(y) - y, or a form of its own, outside), by the series of log1pmx
// carried to 1e-21: u = y / (2 + y), L = -y u + 2 u^3 (1/3 + u^2/5 + ...),
// 24 terms at most (u^2 <= 1/9), fewer for smaller u, in Horner's form.
inline long double log1pmxLong(long double y) {
  static constexpr long double kOdd[24] = {1.0L / 3,  1.0L / 5,  1.0L / 7,  1.0L / 9,  1.0L / 11, 1.0L / 13,
                                           1.0L / 15, 1.0L / 17, 1.0L / 19, 1.0L / 21, 1.0L / 23, 1.0L / 25,
                                           1.0L / 27, 1.0L / 29, 1.0L / 31, 1.0L / 33, 1.0L / 35, 1.0L / 37,
                                           1.0L / 39, 1.0L / 41, 1.0L / 43, 1.0L / 45, 1.0L / 47, 1.0L / 49};
  const long double u = y / (2.0L + y), u2 = u * u;
  // u2^terms below 1e-21: 4, 6, 11 or 24 terms by the size of u2.
  const int terms = u2 < 1e-6L ? 4 : u2 < 1e-4L ? 6 : u2 < 1e-2L ? 11 : 24;
  long double sum = kOdd[terms - 1];
  for (int k = terms - 2; k >= 0; --k) sum = sum * u2 + kOdd[k];
  return -y * u + 2.0L * u * u2 * sum;
}

// ln(1 - e^x) for x <= 0, the log of a tail's complement from the tail's log,
// as log1p(-e^x): to a few ulps while e^x <= 1/2 (x <= -ln 2); closer to 0
// the rounding of e^x becomes an absolute error near 1.1e-16 e^x / (1 - e^x)
// (6e-15 at e^x = 63/64). Returns -inf at x = 0, 0 at x = -inf, NaN above 0.
inline double log1mexp(double x) { return std::log1p(-std::exp(x)); }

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
