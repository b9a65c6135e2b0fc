// detail/continued_fraction.h: the Lentz driver on fractions with known
// limits (tan, tanh and e by Lambert's fractions), its stop rule and bound,
// a start inside the first block, and a term whose 1 + d only the generator
// can form.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "fdist/detail/continued_fraction.h"

namespace {

using morvith::detail::FractionTerm;
using morvith::detail::FractionValue;
using morvith::detail::lentzFraction;

constexpr double kEps = std::numeric_limits<double>::epsilon();

// Lambert's fractions in the driver's form: tan x = x / K and tanh x = x / K
// with K = 1 + d_1/(1 + d_2/(1 + ...)), d_n = -+x^2 / ((2n - 1)(2n + 1)),
// given in blocks of blockSteps terms (term i of block m is d_(m B + i + 1)).
auto lambertTerms(double x, double sign, int blockSteps) {
  return [x, sign, blockSteps](int m, int i) {
    const double k = m * blockSteps + i + 1;
    const double d = sign * x * x / ((2 * k - 1) * (2 * k + 1));
    return FractionTerm{d, 1.0 + d};
  };
}

TEST(LentzFraction, KnownLimits) {
  const struct Case {
    const char* name;
    double x, sign;
    double expected;  // x / K
    double tol;       // relative
  } cases[] = {
      {"tan 0.1", 0.1, -1, std::tan(0.1), 2 * kEps},
      {"tan 1", 1.0, -1, std::tan(1.0), 4 * kEps},
      {"tan 1.5 (K near 0.1)", 1.5, -1, std::tan(1.5), 16 * kEps},
      {"tan -2 (K negative)", -2.0, -1, std::tan(-2.0), 16 * kEps},
      {"tanh 0.5", 0.5, 1, std::tanh(0.5), 2 * kEps},
      // 29 steps, each leaving an ulp or so.
      {"tanh 20", 20.0, 1, std::tanh(20.0), 32 * kEps},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FractionValue K = lentzFraction<1>(lambertTerms(c.x, c.sign, 1), 0, {1e-16, 200});
    EXPECT_TRUE(K.converged);
    const double computed = c.x / K.value, difference = std::fabs(computed / c.expected - 1);
    EXPECT_LE(difference, c.tol) << "expected " << c.expected << ", computed " << computed << ", relative difference "
                                 << difference << ", tolerance " << c.tol;
  }
  // e = (1 + tanh(1/2)) / (1 - tanh(1/2)).
  const double t = 0.5 / lentzFraction<1>(lambertTerms(0.5, 1, 1), 0, {1e-16, 200}).value;
  EXPECT_NEAR((1 + t) / (1 - t), std::numbers::e, 4 * kEps * std::numbers::e);
}

// The bound: with too few blocks the driver returns the last convergent,
// which the backward recurrence of the same terms gives, and says it did not
// converge; a looser tolerance stops in fewer blocks, within it of the limit.
TEST(LentzFraction, StopRuleAndBound) {
  const auto terms = lambertTerms(1.0, -1, 2);
  const FractionValue cut = lentzFraction<2>(terms, 0, {1e-16, 2});
  EXPECT_FALSE(cut.converged);
  EXPECT_EQ(cut.blocks, 2);
  double convergent = 1.0;  // 1 + d_1/(1 + d_2/(1 + d_3/(1 + d_4)))
  for (int n = 3; n >= 0; --n) convergent = 1.0 + terms(n / 2, n % 2).d / convergent;
  EXPECT_NEAR(cut.value, convergent, 4 * kEps);

  const FractionValue tight = lentzFraction<2>(terms, 0, {1e-16, 100});
  const FractionValue loose = lentzFraction<2>(terms, 0, {1e-6, 100});
  ASSERT_TRUE(tight.converged && loose.converged);
  EXPECT_LT(loose.blocks, tight.blocks);
  EXPECT_NEAR(loose.value, tight.value, 1e-6);
  EXPECT_NE(loose.value, tight.value);
}

// first = 1 evaluates 1 + d_2/(1 + d_3/(...)) with the first block one step
// long: 1 + d_1 / that is tan's K again.
TEST(LentzFraction, StartInsideTheFirstBlock) {
  const double x = 0.75;
  const auto terms = lambertTerms(x, -1, 2);
  const FractionValue tail = lentzFraction<2>(terms, 1, {1e-16, 100});
  ASSERT_TRUE(tail.converged);
  const double computed = x / (1.0 + terms(0, 0).d / tail.value);
  EXPECT_NEAR(computed, std::tan(x), 4 * kEps * std::tan(x));
}

// K = 1 + d_1 with d_1 = -(1 - delta), delta below an ulp of 1: only the
// generator's 1 + d_1 = delta keeps K, which 1 + d would round to 0.
TEST(LentzFraction, UsesTheGeneratorsOnePlusD) {
  const double delta = 1e-20;
  const auto terms = [delta](int m, int) {
    return m == 0 ? FractionTerm{-(1 - delta), delta} : FractionTerm{0.0, 1.0};
  };
  const FractionValue K = lentzFraction<1>(terms, 0, {1e-16, 10});
  EXPECT_TRUE(K.converged);
  EXPECT_NEAR(K.value, delta, 4 * kEps * delta);
}

}  // namespace
