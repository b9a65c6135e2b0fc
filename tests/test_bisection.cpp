// TBisection: the bracket check, the update rule, both stopping conditions and
// the result, with a counting callable.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "fdist/bisection.h"
#include "test_support.h"

namespace {

// Each count includes two calls for the bracket check, then one per halving.
TEST(TBisection, FindsRootsWithTheExpectedNumberOfEvaluations) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::function<double(double)> fn;
    double s, c, L, U;
    double expected, rel_tol;  // relative, except absolute where expected is 0
    long evaluations;          // -1: not fixed
  };
  // Width 2 needs 41 halvings to reach 9.1e-13, hence 43 calls; width 1 around a root at 0 takes
  // 47, and the midpoint of the last 2^-47 is 3.55e-15. Ordered comparisons with NaN are false, so
  // the lower bound moves every time and closes on 2.
  const Case cases[] = {
      {"x^2 = 2", [](double x) { return x * x; }, 1, 2, 0, 2, std::sqrt(2.0), 1e-12, 43},
      {"root at 0 ends on the floor", [](double x) { return x; }, 1, 0, 0, 1, 3.6e-15, 0.02, 49},
      {"decreasing, s = -1", [](double x) { return -x; }, -1, -3, 0, 10, 3, 1e-12, -1},
      {"bounds on the wrong sides", [](double x) { return x; }, 1, 0.3, 1, 0, 1, 1e-12, -1},
      {"NaN everywhere", [nan](double) { return nan; }, 1, 0, 0, 2, 2, 1e-12, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Counting f{c.fn};
    // Every expected root is positive, so a result never assigned fails the check.
    double root = -1;
    morvith::TBisection(f, c.s, c.c, c.L, c.U, root, 1e-12);
    EXPECT_NEAR(root, c.expected, c.rel_tol * c.expected) << "difference " << root - c.expected;
    if (c.evaluations >= 0) {
      EXPECT_EQ(f.calls, c.evaluations);
    }
  }
}

TEST(TBisection, BoundsOnTheWrongSidesCloseOnTheLowerBoundFromBelow) {
  auto f = [](double x) { return x; };
  double root = 0;
  // The midpoints 0.5, 0.75 and so on all exceed 0.3, so the end that began at 0 climbs towards 1
  // without reaching it.
  morvith::TBisection(f, 1, 0.3, 1, 0, root, 1e-12);
  EXPECT_LT(root, 1.0);
  auto nanf = [](double) { return std::numeric_limits<double>::quiet_NaN(); };
  morvith::TBisection(nanf, 1, 0, 0, 2, root, 1e-12);
  EXPECT_LT(root, 2.0);
}

TEST(TBisection, ExactHitAtTheFirstMidpointMovesTheLowerBound) {
  // The bracket after one step is [0.5, 1]; with acc = 1 the loop stops there.
  auto f = [](double x) { return x; };
  double root = 0;
  morvith::TBisection(f, 1, 0.5, 0, 1, root, 1.0);
  // Had equality moved the upper bound, the bracket would be [0, 0.5] and the result 0.25.
  EXPECT_EQ(root, 0.75);
}

TEST(TBisection, BracketErrorAfterTwoEvaluationsLeavesRootUntouched) {
  std::vector<double> points;
  auto f = [&points](double x) {
    points.push_back(x);
    return x;
  };
  double root = 42;
  try {
    // The ends give 0 and 1, both below 5, so they enclose no crossing.
    morvith::TBisection(f, 1, 5, 0, 1, root, 1e-12);
    ADD_FAILURE() << "no error";
  } catch (const morvith::Exception& e) {
    EXPECT_STREQ(e.what(), "上限と下限の組み合わせが不適切です。");
  }
  // Pins the order, lower end first, and that no midpoint is tried.
  EXPECT_EQ(points, (std::vector<double>{0, 1}));
  EXPECT_EQ(root, 42);
}

}  // namespace
