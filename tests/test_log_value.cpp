// The long double series of the prepared tables and the complement's log,
// against Boost.Math's log1pmx in long double and the closed forms
// ln(1 - e^x) takes at simple points.
#include <gtest/gtest.h>

#include <boost/math/special_functions/log1p.hpp>
#include <cmath>
#include <limits>
#include <string>

#include "fdist/detail/log_value.h"

namespace {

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
      {"tiny tail", -700.0, -std::exp(-700.0), 2.3e-16},           // ln(1 - t) = -t to t^2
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
