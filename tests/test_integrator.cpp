// TAdaptiveGL: results and exact evaluation counts of the refinement, the node
// table, and the guard against refinement that could only repeat itself.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include "integration/adaptive_gl.h"
#include "test_support.h"

namespace {

// Every 18 calls of a Counting integrand are one refinement call.

struct Case {
  const char* name;
  std::function<double(double)> fn;
  double a, b, acc;
  double expected;
  double abs_tol;  // absolute
  long evaluations;
};

const double kNodePoint = 0.6133714327005904 * 0.2 + 0.2;  // a node of [0, 0.4]
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(TAdaptiveGL, ResultsAndEvaluationCounts) {
  const Case cases[] = {
      {"x^2 on [0,1]", [](double x) { return x * x; }, 0, 1, 1e-14, 1.0 / 3, 1e-16, 54},
      {"e^x on [0,1]", [](double x) { return std::exp(x); }, 0, 1, 1e-14, std::numbers::e - 1, 1e-15, 54},
      {"x^2 on [0,0.5]", [](double x) { return x * x; }, 0, 0.5, 1e-14, 1.0 / 24, 1e-17, 54},
      {"sin on [0,pi]", [](double x) { return std::sin(x); }, 0, std::numbers::pi, 1e-14, 2.0, 1e-15, 126},
      {"1 on [0,1000]", [](double) { return 1.0; }, 0, 1000, 1e-14, 1000.0, 1e-11, 36846},
      {"1 on [0,3]", [](double) { return 1.0; }, 0, 3, 1e-14, 3.0, 1e-15, 7 * 18},
      {"1 on [0,1.5]", [](double) { return 1.0; }, 0, 1.5, 1e-14, 1.5, 1e-15, 54},
      {"1 on [0,0.999]", [](double) { return 1.0; }, 0, 0.999, 1e-14, 0.999, 1e-15, 54},
      {"negligible 1e-20", [](double) { return 1e-20; }, 0, 0.5, 1e-14, 5e-21, 1e-36, 18},
      {"0 on [0,0.5]", [](double) { return 0.0; }, 0, 0.5, 1e-14, 0.0, 0.0, 18},
      {"0 on [0,5]", [](double) { return 0.0; }, 0, 5, 1e-14, 0.0, 0.0, 270},
      {"zero width", [](double x) { return x; }, 0.3, 0.3, 1e-14, 0.0, 0.0, 18},
      {"x^3 from 2 to -1", [](double x) { return x * x * x; }, 2, -1, 1e-14, -3.75, 1e-14, -1},
      {"1/sqrt(x) on [0,1]", [](double x) { return 1 / std::sqrt(x); }, 0, 1, 1e-14, 2.0, 1e-15, -1},
      {"NaN at a node", [](double x) { return x == kNodePoint ? kNaN : std::exp(x); }, 0, 0.8, 1e-14, std::exp(0.8) - 1,
       1e-15, 5 * 18},
      {"inf at a node", [](double x) { return x == kNodePoint ? kInf : std::exp(x); }, 0, 0.8, 1e-14, std::exp(0.8) - 1,
       1e-15, 5 * 18},
      {"acc above 1", [](double x) { return x; }, 0, 0.9, 2.0, 0.405, 1e-15, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Counting f{c.fn};
    adapInt::TAdaptiveGL<Counting> gl(f, c.acc);
    const double got = gl.integral(c.a, c.b);
    EXPECT_NEAR(got, c.expected, c.abs_tol) << "difference " << got - c.expected;
    if (c.evaluations >= 0) {
      EXPECT_EQ(f.calls, c.evaluations);
    }
  }
}

TEST(TAdaptiveGL, SingularEndStopsOnTheAbsoluteFloorWithinAFewThousandEvaluations) {
  Counting f{[](double x) { return 1 / std::sqrt(x); }};
  adapInt::TAdaptiveGL<Counting> gl(f, 1e-14);
  gl.integral(0, 1);
  EXPECT_GT(f.calls, 1000);
  EXPECT_LT(f.calls, 10000);
}

TEST(TAdaptiveGL, ReversedIntervalNegatesTheResult) {
  auto e = [](double x) { return std::exp(x); };
  adapInt::TAdaptiveGL<decltype(e)> gl(e, 1e-14);
  const double forward = gl.integral(0, 1);
  const double backward = gl.integral(1, 0);
  EXPECT_NEAR(backward, -forward, 2 * std::numeric_limits<double>::epsilon());
}

TEST(TAdaptiveGL, ExceptionFromTheCallableReachesTheCallerAndLeavesItsEstimate) {
  struct Thrower {
    int calls = 0;
    double operator()(double x) {
      if (++calls == 30) throw std::runtime_error("from the integrand");
      return x;
    }
  } f;
  adapInt::TAdaptiveGL<Thrower> gl(f, 1e-14);
  double estimate = 7.0;
  EXPECT_THROW(gl.calcIntegral(estimate, 0, 4), std::runtime_error);
  EXPECT_EQ(estimate, 7.0);
  EXPECT_EQ(f.calls, 30);
}

// Checks a Gauss-Legendre table against the Legendre polynomial P_N itself, in
// long double: each node is a root (its Newton correction is below an ulp) and
// each weight is 2 / ((1 - x^2) P_N'(x)^2); nodes are antisymmetric, weights
// symmetric and add up to exactly 2.
template <std::size_t N>
void expectLegendreRule(const std::array<double, N>& node, const std::array<double, N>& weight) {
  double sum = 0.0;
  for (std::size_t i = 0; i < N; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(node[i], -node[N - 1 - i]);
    EXPECT_EQ(weight[i], weight[N - 1 - i]);
    sum += weight[i];
    const long double x = node[i];
    long double p0 = 1, p1 = x;
    for (std::size_t n = 2; n <= N; ++n) {
      const long double p2 = ((2 * n - 1) * x * p1 - (n - 1) * p0) / n;
      p0 = p1;
      p1 = p2;
    }
    const long double derivative = N * (x * p1 - p0) / (x * x - 1);
    EXPECT_LT(std::fabs(static_cast<double>(p1 / derivative)), 2.3e-16);
    const long double w = 2 / ((1 - x * x) * derivative * derivative);
    EXPECT_NEAR(static_cast<double>(w), weight[i], 2e-16);
  }
  EXPECT_EQ(sum, 2.0);
}

TEST(TAdaptiveGL, NodeAndWeightTableIsTheNinePointRule) {
  expectLegendreRule(adapInt::detail::gl9_node, adapInt::detail::gl9_weight);
}

TEST(GaussLegendre24, TableIsTheTwentyFourPointRule) {
  expectLegendreRule(adapInt::detail::gl24_node, adapInt::detail::gl24_weight);
}

TEST(GaussLegendre24, ExactToDegree47AndSpectralForAnalyticIntegrands) {
  struct Case {
    const char* name;
    std::function<double(double)> fn;
    double a, b, expected, tol;
  };
  const Case cases[] = {
      {"x^46 on [-1,1]", [](double x) { return std::pow(x, 46); }, -1, 1, 2.0 / 47, 1e-16},
      {"x^47 on [0,1]", [](double x) { return std::pow(x, 47); }, 0, 1, 1.0 / 48, 1e-16},
      {"e^x on [0,1]", [](double x) { return std::exp(x); }, 0, 1, std::numbers::e - 1, 4e-16},
      {"e^-20x on [0,1]", [](double x) { return std::exp(-20 * x); }, 0, 1, -std::expm1(-20.0) / 20, 1e-17},
      {"reversed", [](double x) { return x * x; }, 1, 0, -1.0 / 3, 1e-16},
      {"zero width", [](double x) { return x; }, 2, 2, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Counting f{c.fn};
    EXPECT_NEAR(adapInt::gaussLegendre24(f, c.a, c.b), c.expected, c.tol);
    EXPECT_EQ(f.calls, 24);
  }
  // Not exact at degree 48: the rule's known error for x^48 on [-1, 1].
  auto x48 = [](double x) { return std::pow(x, 48); };
  EXPECT_GT(std::fabs(adapInt::gaussLegendre24(x48, -1.0, 1.0) - 2.0 / 49), 1e-16);
}

TEST(GaussLegendre24, ErrorOnOnePanelSetsTheQuadraturesPanelBounds) {
  // The panel plan of the quadrature in ln F lets H fall by at most 40 and
  // bend by at most 80 on one panel: there the rule is at rounding level, and
  // at half as much again or twice it loses digits. Relative errors, against
  // closed forms: exponentials falling by c over [0, 1], (1 - e^-c) / c, and
  // Gaussians of bend B over [-1/2, 1/2], sqrt(2 pi / B) erf(sqrt(B / 8)).
  struct Case {
    const char* name;
    double fall, bend, least, most;
  };
  const Case cases[] = {
      {"fall 40", 40, 0, 0, 2e-16}, {"fall 60", 60, 0, 5e-15, 5e-14},   {"fall 80", 80, 0, 5e-12, 5e-11},
      {"bend 80", 0, 80, 0, 5e-16}, {"bend 160", 0, 160, 3e-11, 3e-10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double got, want;
    if (c.fall > 0) {
      auto f = [&c](double t) { return std::exp(-c.fall * t); };
      got = adapInt::gaussLegendre24(f, 0.0, 1.0);
      want = static_cast<double>(-std::expm1(static_cast<long double>(-c.fall)) / c.fall);
    } else {
      auto f = [&c](double t) { return std::exp(-0.5 * c.bend * t * t); };
      got = adapInt::gaussLegendre24(f, -0.5, 0.5);
      want = static_cast<double>(std::sqrt(2.0L * std::numbers::pi_v<long double> / c.bend) *
                                 std::erf(std::sqrt(static_cast<long double>(c.bend) / 8.0L)));
    }
    const double relative = std::fabs(got - want) / want;
    EXPECT_GE(relative, c.least);
    EXPECT_LE(relative, c.most);
  }
}

// Where the plain rule would recurse into the same piece for ever, the guard
// raises; it is reached within a few thousand evaluations.
TEST(TAdaptiveGL, RefinementThatCannotEndRaisesQuickly) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Stall {
    const char* name;
    std::function<double(double)> fn;
    double a, b, acc;
  };
  const Stall stalls[] = {
      {"NaN on a stretch", [nan](double x) { return x > 0.3 ? nan : x; }, 0, 1, 1e-14},
      {"NaN at the point of a zero-width interval", [nan](double) { return nan; }, 2, 2, 1e-14},
      {"infinite bound", [](double x) { return std::exp(-x); }, 0, inf, 1e-14},
      {"NaN bound", [](double x) { return x; }, 0, nan, 1e-14},
      {"acc of 0", [](double x) { return x; }, 0, 1, 0.0},
      {"length 1 between neighbouring doubles", [](double) { return 1.0; }, 1e17, 1e17 + 16, 1e-14},
  };
  for (const Stall& s : stalls) {
    SCOPED_TRACE(s.name);
    Counting f{s.fn};
    adapInt::TAdaptiveGL<Counting> gl(f, s.acc);
    EXPECT_THROW(gl.integral(s.a, s.b), adapInt::RefinementStalled);
    EXPECT_LT(f.calls, 100000);
  }
}

}  // namespace
