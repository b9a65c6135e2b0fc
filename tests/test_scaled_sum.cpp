// The scaled running term and sum: products and sums far outside the doubles
// against their closed forms, the moves of scale, the walk's limit and its
// negligible rest.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fdist/detail/scaled_sum.h"

namespace {

using morvith::detail::multiplyScaled;
using morvith::detail::ScaledSum;

TEST(MultiplyScaled, ProductsFarOutsideTheDoubles) {
  // ratio^n for n steps: ln(term) + scale against n ln(ratio), to the steps'
  // rounding (an ulp of the term a step, and the scale's logarithms).
  struct Case {
    const char* name;
    double ratio;
    int steps;
  };
  constexpr Case kCases[] = {
      {"down by 1e-30 a step", 1e-30, 1000}, {"up by 1e30 a step", 1e30, 1000},     {"slowly down", 0.999, 2000000},
      {"slowly up", 1.001, 2000000},         {"past 1e250 in one step", 1e300, 50}, {"within the range", 1.5, 100},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    double term = 1.0, scale = 0.0;
    for (int i = 0; i < c.steps; ++i) {
      multiplyScaled(term, scale, c.ratio);
      ASSERT_TRUE(term >= 1e-250 && term <= 1e250) << "step " << i << " term " << term;
    }
    const double want = c.steps * std::log(c.ratio), got = std::log(term) + scale;
    // Each step rounds the scale to half an ulp of itself, at most |want|.
    const double tol = 1.2e-16 * c.steps * (std::fabs(want) + 4.0 * std::fabs(std::log(c.ratio)) + 1.0);
    EXPECT_NEAR(got, want, tol) << "difference " << got - want << ", tolerance " << tol;
  }
}

TEST(MultiplyScaled, AZeroRatioOrTermGivesZero) {
  double term = 3.0, scale = 700.0;
  multiplyScaled(term, scale, 0.0);
  EXPECT_EQ(term, 0.0);
  EXPECT_EQ(scale, 700.0);
  multiplyScaled(term, scale, 1e300);
  EXPECT_EQ(term, 0.0);
}

TEST(ScaledSum, SumsFarOutsideTheDoubles) {
  // A geometric series of n terms r^k e^s0 (k = 0 .. n-1), each given on the
  // scale its running term carries: ln of the sum against
  // s0 + ln((1 - r^n) / (1 - r)).
  struct Case {
    const char* name;
    double startScale, ratio;
    int terms;
    double relTol;  // of ln of the sum, relative to its size or 1
  };
  constexpr Case kCases[] = {
      {"e^5000 falling", 5000.0, 0.5, 200, 1e-15},
      {"e^-5000 rising past 1e250 many times", -5000.0, 1e20, 400, 1e-15},
      {"plain doubles", 0.0, 0.9, 500, 1e-15},
      {"rising slowly", 0.0, 1.01, 100000, 1e-13},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ScaledSum sum;
    double term = 1.0, scale = c.startScale;
    for (int k = 0; k < c.terms; ++k) {
      sum.add(term, scale);
      // Each term on the sum's scale is at most 1e250, so the sum stays a
      // finite double.
      ASSERT_LE(sum.sum, ScaledSum::kRescale * (k + 1)) << "term " << k;
      multiplyScaled(term, scale, c.ratio);
    }
    const double lnR = std::log(c.ratio);
    // ln((r^n - 1) / (r - 1)), formed without overflow for large r^n.
    const double n = c.terms;
    const double want =
        c.startScale + (c.ratio > 1.0 ? (n - 1) * lnR + std::log1p(-std::exp(-n * lnR)) - std::log1p(-1.0 / c.ratio)
                                      : std::log1p(-std::exp(n * lnR)) - std::log1p(-c.ratio));
    const double tol = c.relTol * std::fmax(1.0, std::fabs(want));
    EXPECT_NEAR(sum.log(), want, tol) << "difference " << sum.log() - want << ", tolerance " << tol;
  }
}

TEST(ScaledSum, TermsOnTwoScalesAndSkippedTerms) {
  ScaledSum sum;
  EXPECT_EQ(sum.log(), -std::numeric_limits<double>::infinity());
  sum.add(2.0, 1000.0);
  sum.add(0.0, 5.0);                                       // skipped
  sum.add(std::numeric_limits<double>::quiet_NaN(), 5.0);  // skipped
  sum.add(3.0, 1000.0 + std::log(2.0));                    // 6 e^1000
  sum.add(1.0, 0.0);                                       // far below an ulp of the sum
  EXPECT_NEAR(sum.log(), 1000.0 + std::log(8.0), 1e-13);
}

TEST(ScaledSum, LimitAndNegligibleRest) {
  ScaledSum sum(std::log(100.0));
  sum.add(50.0, 0.0);
  EXPECT_FALSE(sum.aboveLimit());
  sum.add(1.0, std::log(99.0));  // a term of 99: still within e^limit
  EXPECT_FALSE(sum.aboveLimit());
  sum.add(1.0, std::log(101.0));
  EXPECT_TRUE(sum.aboveLimit());
  // The sum is now 250: a rest of 1e-18 of it is negligible, 1e-16 is not,
  // whether given on the sum's scale or on another.
  EXPECT_TRUE(sum.negligible(250.0 * 1e-18, 0.0));
  EXPECT_FALSE(sum.negligible(250.0 * 1e-16, 0.0));
  EXPECT_TRUE(sum.negligible(250.0 * 1e-18 * std::exp(-300.0), 300.0));
  EXPECT_FALSE(sum.negligible(250.0 * 1e-16 * std::exp(-300.0), 300.0));
  // A limit still holds after the sum's scale has moved.
  ScaledSum far(2000.0);
  far.add(1.0, 1990.0);
  EXPECT_FALSE(far.aboveLimit());
  far.add(1.0, 2001.0);
  EXPECT_TRUE(far.aboveLimit());
}

}  // namespace
