// detail/tail_edges.h: the inputs that settle a tail, its logarithm or a
// quantile by themselves, and that every other input is left to the caller.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fdist/detail/tail_edges.h"

namespace {

using morvith::detail::logTailsAtEdge;
using morvith::detail::quantileAtEdge;
using morvith::detail::tailsAtEdge;

// The smallest and largest positive finite doubles are the nearest neighbours of the edges 0 and
// infinity, so an edge test that reached one value too far would fail on them.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kTiny = std::numeric_limits<double>::denorm_min();
constexpr double kMax = std::numeric_limits<double>::max();

// One table drives both functions, so they must settle the same inputs. The logarithms follow from
// the tails: at F = 0 the lower tail is 0 and the upper 1, hence -inf and 0.
TEST(TailEdges, TailsAndLogTailsAtTheEdgesOfF) {
  const struct Case {
    const char* name;
    double F;
    bool settled;
    // Read only in settled rows; the zeros elsewhere are fillers.
    double lower, upper, logLower, logUpper;
  } cases[] = {
      {"F <= 0", -1.0, true, 0.0, 1.0, -kInf, 0.0},
      {"F = -0", -0.0, true, 0.0, 1.0, -kInf, 0.0},
      {"F = 0", 0.0, true, 0.0, 1.0, -kInf, 0.0},
      {"F = -inf", -kInf, true, 0.0, 1.0, -kInf, 0.0},
      {"F = +inf", kInf, true, 1.0, 0.0, 0.0, -kInf},
      {"smallest subnormal", kTiny, false, 0, 0, 0, 0},
      {"F = 1", 1.0, false, 0, 0, 0, 0},
      {"largest double", kMax, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto t = tailsAtEdge(c.F);
    const auto l = logTailsAtEdge(c.F);
    // Checked before the dereferences below, since reading an empty optional is undefined. A
    // mismatch ends the whole test, not just this row.
    ASSERT_EQ(t.has_value(), c.settled);
    ASSERT_EQ(l.has_value(), c.settled);
    if (!c.settled) continue;
    // Exact comparison also works for infinities, but takes -0.0 and 0.0 as equal.
    EXPECT_EQ(t->lower, c.lower);
    EXPECT_EQ(t->upper, c.upper);
    EXPECT_EQ(l->lower, c.logLower);
    EXPECT_EQ(l->upper, c.logUpper);
  }
  // NaN in, NaN out, in both.
  const auto t = tailsAtEdge(kNaN);
  // NaN stays out of the table because it compares unequal even to itself.
  const auto l = logTailsAtEdge(kNaN);
  ASSERT_TRUE(t && l);
  EXPECT_TRUE(std::isnan(t->lower) && std::isnan(t->upper));
  EXPECT_TRUE(std::isnan(l->lower) && std::isnan(l->upper));
}

// The two tails swap ends: target 0 gives 0 for the lower and +inf for the upper. Targets outside
// [0, 1] give the nearer end's answer, so -0.5 acts as 0.
TEST(TailEdges, QuantilesAtTheEdgesOfTheTarget) {
  const struct Case {
    const char* name;
    double target;
    bool settled;
    double lower, upper;  // quantileAtEdge(target, false) and (target, true)
  } cases[] = {
      {"target < 0", -0.5, true, 0.0, kInf},
      {"target = 0", 0.0, true, 0.0, kInf},
      {"target = 1", 1.0, true, kInf, 0.0},
      {"target > 1", 2.0, true, kInf, 0.0},
      {"smallest subnormal", kTiny, false, 0, 0},
      {"one half", 0.5, false, 0, 0},
      {"below 1", std::nextafter(1.0, 0.0), false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto lower = quantileAtEdge(c.target, false);
    const auto upper = quantileAtEdge(c.target, true);
    ASSERT_EQ(lower.has_value(), c.settled);
    ASSERT_EQ(upper.has_value(), c.settled);
    if (!c.settled) continue;
    EXPECT_EQ(*lower, c.lower);
    EXPECT_EQ(*upper, c.upper);
  }
  for (bool upper : {false, true}) {
    const auto q = quantileAtEdge(kNaN, upper);
    // Tests that a value is present, not what it is.
    ASSERT_TRUE(q);
    EXPECT_TRUE(std::isnan(*q));
  }
}

}  // namespace
