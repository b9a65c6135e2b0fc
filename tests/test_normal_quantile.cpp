// detail/normal_quantile.h: Abramowitz and Stegun 26.2.23 against Boost.Math's
// normal quantile, within the formula's stated 4.5e-4 absolute, over p from
// 1e-300 to 1/2.
#include <gtest/gtest.h>

#include <boost/math/distributions/normal.hpp>
#include <cmath>

#include "fdist/detail/normal_quantile.h"

namespace {

TEST(NormalQuantile, WithinItsStatedErrorOfBoost) {
  const boost::math::normal normal;
  double worst = 0;
  for (int i = 0; i <= 2997; ++i) {
    const double p = i == 2997 ? 0.5 : std::pow(10.0, -300.0 + i * 0.1);
    const double expected = boost::math::quantile(boost::math::complement(normal, p));
    const double computed = morvith::detail::normalUpperQuantile(p);
    const double diff = std::fabs(computed - expected);
    worst = std::fmax(worst, diff);
    EXPECT_LE(diff, 4.5e-4) << "p " << p << ": expected " << expected << ", computed " << computed << ", difference "
                            << diff << ", tolerance 4.5e-4";
  }
  // The formula is an approximation, not a rounding of the exact value.
  EXPECT_GT(worst, 1e-5);
}

}  // namespace
