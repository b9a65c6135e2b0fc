// detail/beta_fraction.h: the incomplete beta function's continued fraction
// against its closed forms, K - 1 to its own accuracy where d1 is small, and
// its bound.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fdist/detail/beta_fraction.h"

namespace {

using morvith::detail::beta::continuedFraction;
using morvith::detail::beta::Fraction;
using morvith::detail::beta::FractionSide;

constexpr double kEps = std::numeric_limits<double>::epsilon();

// With I_u(p, q) = u^p v^q / (p B(p, q) K): for q = 1, I = u^p and K = v; for
// q = 2, I = u^p (1 + p v) and K = v^2 (p + 1) / (1 + p v), so
// K - 1 = u ((p + 1) u - p - 2) / (1 + p v). u is a power of 2 and v = 1 - u
// exact, and p - w u is formed exactly, so that the closed forms hold to
// rounding. Rows on both sides of the shift (|d1| = w u/(p + 1) < 1/4), with
// p >> q and u near 1 (1 + d_(2m+1) near 0), and with p and q tiny. K and
// K - 1 and ln K relative.
TEST(BetaFraction, ClosedForms) {
  const struct Case {
    const char* name;
    double p, q, u;
    double tol;  // relative, on K, K - 1 and ln K
  } cases[] = {
      {"(3, 1) at 1/4", 3, 1, 0.25, 8 * kEps},
      {"(3, 2) at 1/4", 3, 2, 0.25, 8 * kEps},
      {"(0.5, 2) at 1/8", 0.5, 2, 0.125, 8 * kEps},
      {"(1e6, 1) near 1", 1e6, 1, 1 - 0x1p-21, 16 * kEps},
      {"(1e6, 2) near 1", 1e6, 2, 1 - 0x1p-21, 16 * kEps},
      {"(1e-300, 1): shifted, K - 1 = -u", 1e-300, 1, 0x1p-30, 8 * kEps},
      {"(1e-300, 2): shifted", 1e-300, 2, 0x1p-30, 8 * kEps},
      {"(2, 2) at 2^-40: shifted", 2, 2, 0x1p-40, 8 * kEps},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double w = c.p + c.q, v = 1 - c.u;
    const double pMinusWU = c.p - w * c.u;
    const Fraction K = continuedFraction(FractionSide{c.p, c.q, w, c.u, v, pMinusWU}, 400);
    EXPECT_TRUE(K.converged);
    const long double p = c.p, u = c.u, lv = v;
    const long double expected = c.q == 1 ? lv : lv * lv * (p + 1) / (1 + p * lv);
    const long double expectedMinus1 = c.q == 1 ? -u : u * ((p + 1) * u - p - 2) / (1 + p * lv);
    const double relative = std::fabs(static_cast<double>((K.value - expected) / expected));
    const double relativeMinus1 = std::fabs(static_cast<double>((K.valueMinus1 - expectedMinus1) / expectedMinus1));
    EXPECT_LE(relative, c.tol) << "K: expected " << static_cast<double>(expected) << ", computed " << K.value
                               << ", relative difference " << relative << ", tolerance " << c.tol;
    EXPECT_LE(relativeMinus1, c.tol) << "K - 1: expected " << static_cast<double>(expectedMinus1) << ", computed "
                                     << K.valueMinus1 << ", relative difference " << relativeMinus1 << ", tolerance "
                                     << c.tol;
    // ln K from K - 1 near 1, where std::log(K) would keep only the digits of
    // K - 1 that survive in K.
    const double expectedLog =
        static_cast<double>(std::fabs(expectedMinus1) < 0.5 ? std::log1p(expectedMinus1) : std::log(expected));
    EXPECT_NEAR(K.logValue(), expectedLog, c.tol * std::fabs(expectedLog));
  }
}

// Past maxPairs the last value comes back with converged = false.
TEST(BetaFraction, StopsAtItsBound) {
  const double p = 50, q = 50.5, w = p + q, u = 0.5;
  const Fraction capped = continuedFraction({p, q, w, u, 1 - u, p - w * u}, 3);
  const Fraction full = continuedFraction({p, q, w, u, 1 - u, p - w * u}, 400);
  EXPECT_FALSE(capped.converged);
  EXPECT_EQ(capped.pairs, 3);
  EXPECT_TRUE(full.converged);
  EXPECT_GT(full.pairs, 3);
  EXPECT_NE(capped.value, full.value);
}

}  // namespace
