// A logarithm split into a multiple of ln 2 and the rest, for sums of
// logarithms whose large parts must cancel exactly (the closed-form tails'
// prefactor). For a plain logarithm use std::log.
#pragma once

#include <cmath>
#include <numbers>

namespace morvith::detail {

// ln 2 as 32 leading bits plus the rest: k ln2Hi is exact for |k| < 2^21.
inline constexpr double kLn2Hi = 0x1.62e42fee00000p-1;
inline constexpr double kLn2Lo = 0x1.a39ef35793c76p-33;

// A logarithm k ln 2 + rest, k an integer kept apart so that products c k ln2Hi
// are exact up to one rounding that the caller can keep, and so that the k's
// of ln F, ln a and ln b cancel exactly.
struct LogSplit {
  double k = 0;
  double rest = 0;
};
inline LogSplit operator+(LogSplit x, LogSplit y) { return {x.k + y.k, x.rest + y.rest}; }
inline LogSplit operator-(LogSplit x, LogSplit y) { return {x.k - y.k, x.rest - y.rest}; }
inline LogSplit operator-(LogSplit x) { return {-x.k, -x.rest}; }

// ln z for z > 0, finite or subnormal.
inline LogSplit logSplit(double z) {
  int e = 0;
  double m = std::frexp(z, &e);
  if (m < std::numbers::sqrt2 / 2) {
    m *= 2;
    --e;
  }
  return {static_cast<double>(e), std::log(m)};
}

}  // namespace morvith::detail
