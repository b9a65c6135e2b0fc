// Stirling's remainder at whole numbers: stirlingRemainderOfWhole against
// mpmath, and its agreement with stirlingRemainder, the same function for
// any x > 0, on both sides of j = 15, where the table gives way to the series.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fdist/detail/stirling.h"

namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();

TEST(StirlingRemainderOfWhole, MatchesMpmath) {
  // ln j! - (j + 1/2) ln j + j - ln(2 pi)/2 by mpmath at 40 digits
  // (loggamma(j + 1) - (j + 1/2) log(j) + j - log(2 pi)/2), rounded to 17.
  struct Case {
    double j, want, relTol;
  };
  constexpr Case kCases[] = {
      {1.0, 0.081061466795327258, 0.5 * kEps},      {2.0, 0.041340695955409294, 0.5 * kEps},
      {5.0, 0.016644691189821192, 0.5 * kEps},      {10.0, 0.0083305634333628713, 0.5 * kEps},
      {15.0, 0.0055547335519628014, 0.5 * kEps},    {16.0, 0.0052076559196096404, 4 * kEps},
      {20.0, 0.0041663196919969225, 4 * kEps},      {35.0, 0.002380887608234112, 4 * kEps},
      {100.0, 0.00083333055563491468, 4 * kEps},    {1000.0, 8.3333330555556349e-5, 4 * kEps},
      {1000000.0, 8.3333333333330556e-8, 4 * kEps},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.j);
    const double got = morvith::detail::stirlingRemainderOfWhole(c.j);
    EXPECT_NEAR(got, c.want, c.relTol * c.want) << "relative " << (got - c.want) / c.want << ", tolerance " << c.relTol;
  }
}

TEST(StirlingRemainderOfWhole, IsStirlingRemainderAtWholeNumbers) {
  // Below 15 stirlingRemainder takes log-gamma less the rest, which cancels
  // to the rest's rounding, an ulp or two of j ln j (4e-15 at j = 13), while
  // the table is exact to half an ulp; from 15 on both are the same series,
  // bit for bit beyond the table.
  for (double j = 1.0; j <= 15.0; j += 1.0) {
    SCOPED_TRACE(j);
    const double whole = morvith::detail::stirlingRemainderOfWhole(j), any = morvith::detail::stirlingRemainder(j);
    const double tol = 4 * kEps * (j * std::log(j) + j + 1.0);
    EXPECT_NEAR(whole, any, tol) << "difference " << whole - any << ", tolerance " << tol;
  }
  for (double j : {16.0, 17.0, 35.0, 36.0, 1e4, 1e9}) {
    SCOPED_TRACE(j);
    EXPECT_EQ(morvith::detail::stirlingRemainderOfWhole(j), morvith::detail::stirlingRemainder(j));
  }
}

}  // namespace
