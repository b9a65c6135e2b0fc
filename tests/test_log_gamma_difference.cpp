// detail/log_gamma_difference.h: ln Gamma(s + p) - ln Gamma(s) for small
// increments, against lgamma and against its first-order terms.
#include <gtest/gtest.h>

#include <cmath>

#include "fdist/detail/log_gamma_difference.h"

namespace {

// ln Gamma(s + p) - ln Gamma(s) against lgamma where p is large enough for
// lgamma's difference to hold many digits, and against its first-order terms
// p psi(s) where p is far below anything lgamma could resolve.
TEST(LogGammaDifference, AgreesWithLgammaAndItsDerivative) {
  const struct Case {
    const char* name;
    double s, p, expected, tol;  // absolute tolerance
  } cases[] = {
      {"s = 1, p = 0.5", 1.0, 0.5, std::lgamma(1.5), 5e-16},
      {"s = 30, p = 0.75", 30.0, 0.75, std::lgamma(30.75) - std::lgamma(30.0), 5e-14},
      {"s = 1e-3, p = 0.5", 1e-3, 0.5, std::lgamma(0.501) - std::lgamma(1e-3), 1e-14},
      // p psi(1) = -gamma p, and p psi(12) with psi(12) = H_11 - gamma.
      {"s = 1, p = 1e-200", 1.0, 1e-200, -0.57721566490153286e-200, 1e-215},
      {"s = 12, p = 1e-200", 12.0, 1e-200, (3.0198773448773449 - 0.57721566490153286) * 1e-200, 1e-215},
      // s far below p: ln(s/(s + p)) + O(p).
      {"s = 1e-300, p = 1e-290", 1e-300, 1e-290, std::log(1e-300 / (1e-300 + 1e-290)), 1e-14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto d = morvith::detail::logGammaDifference(c.s, c.p);
    const double value = c.p * std::log(d.shiftedArgument) + d.rest;
    EXPECT_NEAR(value, c.expected, c.tol);
  }
}

}  // namespace
