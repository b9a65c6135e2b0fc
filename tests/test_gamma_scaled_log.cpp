// detail/gamma_scaled_log.h: the prefactor's constant G = g(a + b) - g(a) -
// g(b) against log-gamma at 50 digits (Boost.Multiprecision and Boost.Math's
// lgamma), and g(s) against Stirling's remainder, the same function written
// another way.
#include <gtest/gtest.h>

#include <boost/math/special_functions/gamma.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cmath>
#include <numbers>
#include <random>

#include "fdist/detail/gamma_scaled_log.h"
#include "fdist/detail/stirling.h"

namespace {

using Wide = boost::multiprecision::cpp_bin_float_50;

// g(s) = ln Gamma(1 + s) - s ln s + s at 50 digits.
Wide wideG(const Wide& s) { return boost::math::lgamma(1 + s) - s * log(s) + s; }

// Both halves of the split at 7 (log-gamma or Stirling's series for the
// smaller, a log1p difference or log-gamma for the larger), large and tiny
// pairs; absolute tolerances on hi + lo.
TEST(GammaSum, MatchesWideLogGamma) {
  const struct Case {
    const char* name;
    double a, b, tol;
  } cases[] = {
      {"both below 7", 0.5, 0.5, 4e-16},
      {"one each side", 3, 7, 4e-16},
      {"both at 7", 7, 7, 4e-16},
      // log-gamma of 7.5 less 6.5 ln 6.5 cancels a few ulps of 12.
      {"6.5 and 7.5", 6.5, 7.5, 2e-15},
      {"large and small", 1e3, 2.5, 4e-16},
      {"both 1e6", 1e6, 1e6, 4e-16},
      {"both 5e9", 5e9, 5e9, 4e-16},
      {"tiny and 20", 1e-3, 20, 4e-16},
      {"2e5 and 0.1", 2e5, 0.1, 4e-16},
      // G = -2e-300 ln 2 from terms s ln s near 7e-298: ulps of those.
      {"both 1e-300", 1e-300, 1e-300, 1e-312},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto G = morvith::detail::beta::gammaSumOf(c.a, c.b);
    const Wide expected = wideG(Wide(c.a) + Wide(c.b)) - wideG(Wide(c.a)) - wideG(Wide(c.b));
    const double difference = static_cast<double>(Wide(G.hi) + Wide(G.lo) - expected);
    EXPECT_LE(std::fabs(difference), c.tol)
        << "expected " << static_cast<double>(expected) << ", computed " << G.hi << " + " << G.lo << ", difference "
        << difference << ", tolerance " << c.tol;
  }
}

// g(s) = ln(2 pi s)/2 + stirlingRemainder(s) in exact arithmetic; the two
// forms round apart by at most 4e-15 max(1, |g|) from 1e-5 to 5e9 (log-gamma
// less its parts, near 2.8e-15 at s = 2e-5), over 100,000 draws log-uniform.
TEST(GammaScaledLog, AgreesWithStirlingRemainder) {
  std::mt19937_64 rng(31);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int i = 0; i < 100000; ++i) {
    const double s = std::exp(std::log(1e-5) + unit(rng) * (std::log(5e9) - std::log(1e-5)));
    const double g = morvith::detail::beta::gammaScaledLog(s);
    const double other = 0.5 * std::log(2.0 * std::numbers::pi * s) + morvith::detail::stirlingRemainder(s);
    const double tol = 4e-15 * std::max(1.0, std::fabs(g));
    if (std::fabs(g - other) > tol) {
      ADD_FAILURE() << "s " << s << ": g " << g << ", from the remainder " << other << ", difference " << g - other
                    << ", tolerance " << tol;
      break;
    }
  }
}

}  // namespace
