// detail/root_bracket.h: how an evaluation narrows the bracket, which steps it
// holds (ends included or not, NaN and infinities never), and its midpoints.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fdist/detail/root_bracket.h"

namespace {

using morvith::detail::RootBracket;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(RootBracket, AnEvaluationMovesOneEnd) {
  RootBracket b{1.0, 9.0};
  b.narrow(4.0, true);  // below the root: the lower end moves
  EXPECT_EQ(b.lo, 4.0);
  EXPECT_EQ(b.hi, 9.0);
  b.narrow(6.0, false);  // at or beyond it: the upper end
  EXPECT_EQ(b.lo, 4.0);
  EXPECT_EQ(b.hi, 6.0);
}

TEST(RootBracket, WhichStepsItHolds) {
  const RootBracket b{1.0, 9.0};
  const struct Case {
    const char* name;
    double next;
    bool holds, holdsStrictly;
  } cases[] = {
      {"inside", 5.0, true, true},  {"lower end", 1.0, true, false}, {"upper end", 9.0, true, false},
      {"below", 0.5, false, false}, {"above", 9.5, false, false},    {"NaN", kNaN, false, false},
      {"+inf", kInf, false, false}, {"-inf", -kInf, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(b.holds(c.next), c.holds);
    EXPECT_EQ(b.holdsStrictly(c.next), c.holdsStrictly);
  }
  // An unbounded bracket holds every finite step inside it, never infinity.
  const RootBracket open{0.0, kInf};
  EXPECT_TRUE(open.holds(1e300));
  EXPECT_FALSE(open.holds(kInf));
}

TEST(RootBracket, Midpoints) {
  const struct Case {
    const char* name;
    double lo, hi, midpoint, geometric;
  } cases[] = {
      {"ordinary", 1.0, 9.0, 5.0, 3.0},
      {"decades", 0.25, 4e8, 200000000.125, 1e4},
      // A lower end of 0 is taken as 1e-300 by the geometric midpoint.
      {"from zero", 0.0, 1e100, 0.5e100, 1e-100},
      // lo hi underflows: 1e-320 and then 0 as one product.
      {"tiny ends", 1e-200, 1e-120, 0.5e-120, 1e-160},
      {"from zero to tiny", 0.0, 1e-100, 0.5e-100, 1e-200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RootBracket b{c.lo, c.hi};
    EXPECT_EQ(b.midpoint(), c.midpoint);  // one rounding at most, exact here
    EXPECT_NEAR(b.geometricMidpoint(), c.geometric, 4e-16 * c.geometric);
  }
}

}  // namespace
