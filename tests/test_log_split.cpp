// detail/log_split.h: split logarithms that reconstruct ln z for normal and
// subnormal z, and whose k's cancel exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "fdist/detail/log_split.h"

namespace {

using morvith::detail::logSplit;

constexpr double kEps = std::numeric_limits<double>::epsilon();

// ln z = k ln 2 + rest with rest in [ln(sqrt(2)/2), ln sqrt(2)), to an ulp of
// ln z, for normal and subnormal z.
TEST(LogSplit, ReconstructsTheLogarithm) {
  for (const double z : {1.0, 0.7, 1.5, 1e-300, 3e300, 4.9e-324, 1e-310, 0x1p-1022}) {
    SCOPED_TRACE(z);
    const auto l = logSplit(z);
    EXPECT_EQ(l.k, std::round(l.k));
    EXPECT_GE(l.rest, std::log(std::sqrt(2.0) / 2) - kEps);
    EXPECT_LT(l.rest, std::log(std::sqrt(2.0)));
    const double value = l.k * std::log(2.0) + l.rest, expected = std::log(static_cast<long double>(z));
    EXPECT_NEAR(value, expected, 2 * kEps * std::max(1.0, std::fabs(expected)));
  }
  const auto difference = logSplit(3e-200) - logSplit(3e-200 * 0x1p-40);
  EXPECT_EQ(difference.k, 40);
  EXPECT_EQ(difference.rest, 0);
}

}  // namespace
