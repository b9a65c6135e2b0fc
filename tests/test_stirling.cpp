// detail/stirling.h: the coefficient table against the Bernoulli numbers,
// Stirling's remainder at whole numbers (stirlingRemainderOfWhole) and the
// ten-term series against mpmath, and the whole-number form's agreement with
// stirlingRemainder, the same function for any x > 0, on both sides of
// j = 15, where the table gives way to the series.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "fdist/detail/stirling.h"

namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();

// c_k = B_(2k+2) / ((2k+2)(2k+1)), compared as fractions with the Bernoulli
// numbers B_2 .. B_20 (Abramowitz and Stegun, table 23.2).
TEST(StirlingCoefficients, AreTheBernoulliFractions) {
  const struct {
    std::int64_t numerator, denominator;
  } kBernoulli[10] = {{1, 6},       {-1, 30}, {1, 42},      {-1, 30},     {5, 66},
                      {-691, 2730}, {7, 6},   {-3617, 510}, {43867, 798}, {-174611, 330}};
  for (int k = 0; k < 10; ++k) {
    SCOPED_TRACE(k);
    const auto& c = morvith::detail::kStirlingCoefficients[k];
    const std::int64_t n = static_cast<std::int64_t>(c.numerator), d = static_cast<std::int64_t>(c.denominator);
    EXPECT_EQ(static_cast<double>(n), c.numerator);
    EXPECT_EQ(static_cast<double>(d), c.denominator);
    const std::int64_t m = (2 * k + 2) * (2 * k + 1);
    EXPECT_EQ(n * kBernoulli[k].denominator * m, kBernoulli[k].numerator * d);
  }
}

// ln j! - (j + 1/2) ln j + j - ln(2 pi)/2 by mpmath at 40 digits
// (loggamma(j + 1) - (j + 1/2) log(j) + j - log(2 pi)/2), rounded to 17.
struct RemainderCase {
  double j, want, relTol;
};
constexpr RemainderCase kRemainderCases[] = {
    {1.0, 0.081061466795327258, 0.5 * kEps},      {2.0, 0.041340695955409294, 0.5 * kEps},
    {5.0, 0.016644691189821192, 0.5 * kEps},      {10.0, 0.0083305634333628713, 0.5 * kEps},
    {15.0, 0.0055547335519628014, 0.5 * kEps},    {16.0, 0.0052076559196096404, 4 * kEps},
    {20.0, 0.0041663196919969225, 4 * kEps},      {35.0, 0.002380887608234112, 4 * kEps},
    {100.0, 0.00083333055563491468, 4 * kEps},    {1000.0, 8.3333330555556349e-5, 4 * kEps},
    {1000000.0, 8.3333333333330556e-8, 4 * kEps},
};

TEST(StirlingRemainderOfWhole, MatchesMpmath) {
  for (const RemainderCase& c : kRemainderCases) {
    SCOPED_TRACE(c.j);
    const double got = morvith::detail::stirlingRemainderOfWhole(c.j);
    EXPECT_NEAR(got, c.want, c.relTol * c.want) << "relative " << (got - c.want) / c.want << ", tolerance " << c.relTol;
  }
}

// The ten-term series (the scaled log-gamma's, from 7 on) against the same
// values from j = 10 on, 4 eps relative.
TEST(StirlingSeries, MatchesMpmath) {
  for (const RemainderCase& c : kRemainderCases) {
    if (c.j < 10) continue;
    SCOPED_TRACE(c.j);
    const double got = morvith::detail::stirlingSeries(c.j), tol = 4 * kEps * c.want;
    EXPECT_NEAR(got, c.want, tol) << "relative " << (got - c.want) / c.want << ", tolerance " << tol / c.want;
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
