// L(y) = log1p(y) - y in double against its series, the long double series
// of the prepared tables against Boost.Math's log1pmx in long double, and the
// closed forms ln(1 - e^x) takes at simple points.
#include <gtest/gtest.h>

#include <boost/math/special_functions/log1p.hpp>
#include <cmath>
#include <limits>
#include <string>

#include "fdist/detail/log_value.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(Log1pmx, HasNoCancellation) {
  // Reference: the alternating series -y^2/2 + y^3/3 - ... summed to 400
  // terms in long double for |y| < 1/2 (it converges like 0.49^n), and
  // log1pl(y) - y in long double beyond, where nothing cancels. The rows cover
  // each of the four series lengths (|y| below about 2e-3, 2e-2, 0.2 and 1/2)
  // and the direct form.
  auto series = [](long double y) {
    long double sum = 0, power = y;
    for (int n = 2; n < 400; ++n) {
      power *= -y;
      sum += power / n;
    }
    return static_cast<double>(sum);
  };
  struct Case {
    double y;
    int terms;
  };
  const Case cases[] = {{1e-8, 3},  {-3e-5, 3}, {1e-3, 3}, {0.005, 5},  {-0.015, 5}, {0.05, 9},
                        {-0.15, 9}, {0.19, 9},  {0.3, 18}, {-0.49, 18}, {0.49, 18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    const double want = series(c.y);
    EXPECT_NEAR(morvith::detail::log1pmx(c.y), want, 4e-16 * std::fabs(want)) << c.terms << " terms";
  }
  const double direct = static_cast<double>(std::log1pl(0.7L) - 0.7L);
  EXPECT_NEAR(morvith::detail::log1pmx(0.7), direct, 4e-16 * std::fabs(direct));
  EXPECT_EQ(morvith::detail::log1pmx(-1.0), -kInf);
  EXPECT_TRUE(std::isnan(morvith::detail::log1pmx(kNaN)));
}

TEST(LogValue, Log1pmxLongMatchesBoostInLongDouble) {
  // The series is cut below 1e-21 of its sum and Boost's long double log1pmx
  // is good to a few ulps of a long double: 4.4e-19 relative measured at most
  // over these points, against 4e-16 for the double log1pmx and 3e-12 for the
  // series with three terms fewer.
  for (long double y = -0.4999L; y < 0.5L; y += 0.00731L) {
    for (long double scale : {1.0L, 1e-3L, 1e-6L}) {
      const long double v = y * scale;
      if (v == 0.0L) continue;
      const long double expected = boost::math::log1pmx(v);
      const long double computed = morvith::detail::log1pmxLong(v);
      const long double rel = std::fabs(computed - expected) / std::fabs(expected);
      EXPECT_LE(rel, 1e-18L) << "y " << static_cast<double>(v) << " expected " << static_cast<double>(expected)
                             << " difference " << static_cast<double>(computed - expected) << " relative "
                             << static_cast<double>(rel) << " tolerance 1e-18";
    }
  }
}

TEST(LogValue, Log1mexpAtClosedForms) {
  // Each row: x, ln(1 - e^x), relative tolerance.
  struct Case {
    std::string name;
    double x, expected, tol;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"half", -std::log(2.0), -std::log(2.0), 2.3e-16},            // 1 - 1/2 = 1/2
      {"three quarters", std::log(0.25), std::log(0.75), 4.4e-16},  // e^x rounded, no cancellation
      {"tiny tail", -700.0, -std::exp(-700.0), 2.3e-16},            // ln(1 - t) = -t to t^2
      {"empty tail", -inf, 0.0, 0.0},
      {"whole tail", 0.0, -inf, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double computed = morvith::detail::log1mexp(c.x);
    if (c.tol == 0.0) {
      EXPECT_EQ(computed, c.expected);
    } else {
      EXPECT_LE(std::fabs(computed - c.expected), c.tol * std::fabs(c.expected))
          << "expected " << c.expected << " computed " << computed << " difference " << computed - c.expected
          << " tolerance " << c.tol << " relative";
    }
  }
  EXPECT_TRUE(std::isnan(morvith::detail::log1mexp(0.5)));
}

}  // namespace
