// TQuantile over CCum_F: the points the searches visit and the number of
// cumulative evaluations of a press.
#include <gtest/gtest.h>

#include <vector>

#include "fdist/f_distribution.h"

namespace {

// Records every point at which the cumulative function is evaluated.
struct Recording {
  morvith::CCum_F cdf;
  std::vector<double> points;
  double operator()(double x) {
    points.push_back(x);
    return cdf(x);
  }
};

TEST(TQuantile, TenTenAtOneHalfTakesFortyFiveEvaluations) {
  Recording P{morvith::CCum_F(10, 10), {}};
  const double root = morvith::TQuantile(P, 0.5);
  EXPECT_NEAR(root, 1.0, 1e-12);
  ASSERT_EQ(P.points.size(), 45u);  // lower, upper, two checks, 41 steps
  EXPECT_EQ(P.points[0], 5e-10);
  EXPECT_EQ(P.points[1], 2.0);
  EXPECT_EQ(P.points[2], 5e-10);
  EXPECT_EQ(P.points[3], 2.0);
}

TEST(TQuantile, UpperSearchDoublesFromTwo) {
  struct Case {
    double p;
    std::vector<double> upper_points;
    double expected;
  };
  const Case cases[] = {
      {0.95, {2, 4, 8, 16, 32}, 19.0},
      {0.999, {2, 4, 8, 16, 32, 64, 128, 256, 512, 1024}, 999.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p);
    Recording P{morvith::CCum_F(2, 2), {}};
    const double root = morvith::TQuantile(P, c.p);
    EXPECT_NEAR(root, c.expected, c.expected * 1e-11);
    ASSERT_GT(P.points.size(), c.upper_points.size());
    const std::vector<double> upper(P.points.begin() + 1,
                                    P.points.begin() + 1 + static_cast<long>(c.upper_points.size()));
    EXPECT_EQ(upper, c.upper_points);
  }
}

TEST(TQuantile, TinyProbabilityEndsOnTheAbsoluteFloor) {
  Recording P{morvith::CCum_F(2, 10), {}};
  const double root = morvith::TQuantile(P, 1e-20);
  // 37 halvings down to about 7.3e-21, one upper point, two checks, 48 steps.
  EXPECT_NEAR(P.points[36], 1e-9 * std::ldexp(1.0, -37), 1e-35);
  EXPECT_EQ(P.points.size(), 37u + 1 + 2 + 48);
  EXPECT_LT(root, 5e-15);
}

}  // namespace
