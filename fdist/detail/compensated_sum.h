// Sums and products that keep their rounding errors: a sum carried as
// hi + lo, and the exact error of a product, for the closed-form tails'
// prefactor and continued fraction. For positive terms far outside the
// doubles use multiplyScaled (scaled_sum.h).
#pragma once

#include <cmath>

#include "fdist/detail/log_split.h"

namespace morvith::detail {

// a b - p exactly, for p the rounded product a b: by fma where the platform
// has a fast one (FP_FAST_FMA), else by Dekker's splitting into 26-bit halves,
// whose partial products are exact, so that a compiler's contraction into
// fused operations cannot change them, and which costs a dozen inline
// operations where std::fma would be a library call. Where |a| or |b| is
// beyond 2^995, whose split would overflow, by fma.
inline double productError(double a, double b, double p) {
#ifdef FP_FAST_FMA
  return std::fma(a, b, -p);
#else
  if (!(std::fabs(a) < 0x1p995 && std::fabs(b) < 0x1p995)) return std::fma(a, b, -p);
  constexpr double kSplit = 134217729.0;  // 2^27 + 1
  const double ca = kSplit * a, ah = ca - (ca - a), al = a - ah;
  const double cb = kSplit * b, bh = cb - (cb - b), bl = b - bh;
  return ((ah * bh - p) + ah * bl + al * bh) + al * bl;
#endif
}

// a b - c for c near a b (within a factor of 2 of it, so that the difference
// of c and the rounded product is exact): the remainder of a division
// c / b = a, or the error of a product meant to be c.
inline double residual(double a, double b, double c) {
  const double p = a * b;
  return productError(a, b, p) + (p - c);
}

// A sum carried as hi + lo: every addition and product keeps its rounding
// error (two-sum and fma), so that sums of terms of a few hundred keep
// their absolute accuracy near 1e-16 instead of one ulp of the largest term.
struct CompensatedSum {
  double hi = 0;
  double lo = 0;
  void add(double v) {
    const double s = hi + v;
    const double vv = s - hi;
    lo += (hi - (s - vv)) + (v - vv);
    hi = s;
  }
  void addProduct(double c, double v) {
    const double product = c * v;
    add(product);
    lo += productError(c, v, product);
  }
  void addLog(double c, LogSplit l) {
    addProduct(c, l.k * kLn2Hi);
    addProduct(c, l.k * kLn2Lo + l.rest);
  }
  double value() const { return hi + lo; }
};

}  // namespace morvith::detail
