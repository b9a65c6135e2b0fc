// detail/density_of_ln_f.h and detail/quantile_shape.h: the log density of
// ln F and its slope D against the lgamma-based closed form of the test
// support, over both of densityOfLnF's branches (t = aF/b beyond 1e+-290 or F
// subnormal, and the rest), and the shape's logarithms where b << a.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "fdist/detail/density_of_ln_f.h"
#include "fdist/detail/incomplete_beta.h"
#include "fdist/detail/quantile_shape.h"
#include "test_support.h"

namespace {

using morvith::detail::quantile::densityOfLnF;
using morvith::detail::quantile::shapeOf;

constexpr double kEps = std::numeric_limits<double>::epsilon();

morvith::detail::quantile::Shape shape(double df1, double df2) {
  return shapeOf(df1, df2, morvith::detail::beta::gammaTermsOf(0.5 * df1, 0.5 * df2));
}

// ln(F f(F)) to the support's own accuracy (a few ulps of its lgamma terms,
// and 1e-16 (df1 + df2) |ln F|); D = ab(F - 1)/(aF + b) relative.
TEST(DensityOfLnF, MatchesTheClosedForm) {
  struct Case {
    double df1, df2, F;
  };
  const Case cases[] = {
      {5, 10, 1.0},     {5, 10, 0.3},      {5, 10, 40.0},    {1, 1, 1e-6},      {2, 2, 3.0},
      {30, 7, 1e-200},  {30, 7, 1e250},    {0.5, 3, 5e-320}, {1e6, 1e6, 1.001}, {1e9, 2e3, 0.5},
      {1e-3, 20, 1e-5}, {100, 100, 1e300}, {4, 1e8, 1e-300}, {1e-200, 3, 2.0},  {12, 12, 1e-310},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(name(c.df1, c.df2, c.F));
    const auto d = densityOfLnF(shape(c.df1, c.df2), c.F);
    const double expected = logFDensity(c.df1, c.df2, c.F) + std::log(c.F);
    // The support's lgamma terms carry an ulp or two of their size each.
    const double a = 0.5 * c.df1, b = 0.5 * c.df2;
    const double lgammas = std::fabs(std::lgamma(a)) + std::fabs(std::lgamma(b)) + std::fabs(std::lgamma(a + b));
    const double tol =
        4 * kEps * (std::fmax(1.0, std::fabs(expected)) + lgammas) + 2e-16 * (c.df1 + c.df2) * std::fabs(std::log(c.F));
    EXPECT_NEAR(d.log, expected, tol) << "expected " << expected << ", computed " << d.log << ", difference "
                                      << d.log - expected << ", tolerance " << tol;
    const double D = c.F < 1e200 ? a * b * (c.F - 1) / (a * c.F + b) : b * (1 - 1 / c.F) / (1 + b / (a * c.F));
    // D is formed from t = e^(ln t) there, which carries eps |ln t| of t.
    const double lnT = std::log(a) + std::log(c.F) - std::log(b);
    const double tolD = 4 * kEps * (2 + std::fabs(lnT)) * std::fabs(D) + 1e-300;
    EXPECT_LE(std::fabs(d.D - D), tolD) << "expected D " << D << ", computed " << d.D << ", difference " << d.D - D
                                        << ", tolerance " << tolD;
  }
}

// ln(w/a) and ln N = ln(ab/w) keep their digits where b is far below a,
// where ln w - ln a would cancel.
TEST(QuantileShape, LogarithmsWhereOneHalfDegreeOfFreedomIsTiny) {
  const auto s = shape(2e9, 2e-9);  // a = 1e9, b = 1e-9
  const double lnWOverA = std::log1p(1e-18);
  EXPECT_NEAR(s.lnWOverA, lnWOverA, 1e-16 * lnWOverA);
  EXPECT_NEAR(s.lnN, std::log(1e-9) - std::log1p(1e-18), 1e-15);
  EXPECT_EQ(s.w, s.a + s.b);
  const auto even = shape(6, 6);  // a = b = 3: N = 3/2
  EXPECT_NEAR(even.lnN, std::log(1.5), 4e-16);
  EXPECT_NEAR(even.lnWOverA, std::log(2.0), 4e-16);
}

}  // namespace
