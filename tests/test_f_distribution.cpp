// CF0, CF0tan and CCum_F: values against closed forms and Boost.Math, the check
// on df1, and the evaluation counts of the normalising integral.
#include <gtest/gtest.h>

#include <boost/math/distributions/fisher_f.hpp>
#include <cmath>
#include <cstdio>
#include <string>

#include "fdist/f_distribution.h"
#include "test_support.h"

namespace {

// Lower tail P(X <= F) from Boost.Math, an independent reference for the quadrature.
double boostCdf(double df1, double df2, double F) {
  return boost::math::cdf(boost::math::fisher_f_distribution<double>(df1, df2), F);
}

// With equal degrees of freedom X and 1/X have the same distribution, so the median is exactly 1.
// The unnormalised density is x^4 (1 + x)^-10, whose integral is the Beta function B(5, 5) = 4! 4!
// / 9! = 1/630; coef is its reciprocal.
TEST(CCumF, TenTenIsSymmetricAboutOne) {
  morvith::CCum_F cum(10, 10);
  EXPECT_NEAR(cum.coef, 630.0, 630.0 * 1e-13);
  EXPECT_NEAR(cum(1.0), 0.5, 1e-14);
}

TEST(CCumF, DfOneOfTwoMatchesItsClosedForm) {
  // P = 1 - (1 + 2F/df2)^(-df2/2) for df1 = 2.
  struct Case { double df2, F; const char* shown; };
  // Row {4, 3} by hand: 1 - (1 + 6/4)^-2 = 1 - 0.16 = 0.84. Rows with nullptr are compared with
  // the formula only.
  const Case cases[] = {{10, 1, "0.59812"},  {4, 3, "0.84000"},    {2, 1, "0.50000"},
                        {2, 3, "0.75000"},   {5.5, 0.3, nullptr},  {30, 2.5, nullptr},
                        {7, 1e-6, nullptr},  {2, 0.999, nullptr},  {200, 0.01, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.df2);
    SCOPED_TRACE(c.F);
    morvith::CCum_F cum(2, c.df2);
    // For df1 = 2 the power of x drops out and (1 + 2x/df2)^(-df2/2 - 1) already integrates to 1.
    EXPECT_NEAR(cum.coef, 1.0, 1e-13);
    const double want = 1 - std::pow(1 + 2 * c.F / c.df2, -c.df2 / 2);
    const double got = cum(c.F);
    EXPECT_NEAR(got, want, 1e-13);
    if (c.shown) {
      EXPECT_EQ(fiveDecimals(got), c.shown);
    }
  }
}

TEST(CCumF, ShownValuesOfTheCalculator) {
  struct Case { double df1, df2, F; const char* shown; };
  const Case cases[] = {{5, 10, 3.3258, "0.95000"}, {4, 12, 3.26, "0.95004"},
                        {3, 30, 0.5, "0.31488"},    {5, 10, 1e-6, "0.00000"},
                        {10, 20, 1, "0.52450"},     {5, 10, 100, "1.00000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    morvith::CCum_F cum(c.df1, c.df2);
    EXPECT_EQ(fiveDecimals(cum(c.F)), c.shown);
  }
}

TEST(CCumF, AgreesWithBoostMathWhereQuadratureIsAccurate) {
  const double df1s[] = {2, 3, 4.5, 5, 8, 12, 15, 20};
  const double df2s[] = {4, 7.5, 10, 30, 100, 200};
  const double Fs[] = {1e-3, 0.05, 0.5, 1, 1.7, 4, 20, 150, 1000};
  for (double df1 : df1s)
    for (double df2 : df2s) {
      // One object serves the whole row of F: coef depends on the degrees of freedom alone.
      morvith::CCum_F cum(df1, df2);
      for (double F : Fs) {
        const double want = boostCdf(df1, df2, F);
        const double got = cum(F);
        EXPECT_NEAR(got, want, 1e-10) << "df1 " << df1 << " df2 " << df2 << " F " << F;
      }
    }
  // P is about 4e-15 here, so the 1e-10 of the grid would accept even 0; 1e-20 asks for about five
  // correct digits.
  EXPECT_NEAR(morvith::CCum_F(5, 10)(1e-6), boostCdf(5, 10, 1e-6), 1e-20);
}

TEST(CCumF, NormalisingIntegralCosts) {
  struct Case { double df1, df2; long evaluations; };
  const Case cases[] = {{10, 10, 234}, {5, 10, 846}, {3, 30, 5418}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.evaluations);
    // The wrapper counts calls to the integrand, which pins the exact cost of the integration.
    Counting g{morvith::CF0tan(c.df1, c.df2)};
    const double total = morvith::CCum_F::totalIntegral(g);
    EXPECT_EQ(g.calls, c.evaluations);
    // Compared bit for bit: counting must not alter the sum, and the constructor must take the
    // same route.
    EXPECT_EQ(1.0 / total, morvith::CCum_F(c.df1, c.df2).coef);
  }
}

// Below 2 the exponent df1/2 - 1 is negative and the density is unbounded at 0.
TEST(CCumF, DfOneBelowTwoIsRejectedByTheDensity) {
  for (double df1 : {1.999, 1.5, 0.0, -3.0}) {
    SCOPED_TRACE(df1);
    try {
      morvith::CCum_F cum(df1, 10);
      ADD_FAILURE() << "no error";
    } catch (const morvith::Exception& e) {
      EXPECT_STREQ(e.what(), "df1 should be at least 2.");
      EXPECT_EQ(e.toString(), "Error: df1 should be at least 2.");
    }
  }
  // The limit itself is accepted.
  EXPECT_NO_THROW(morvith::CCum_F(2, 10));
}

TEST(CF0, DensityAndItsTangentForm) {
  morvith::CF0 f{4, 6};
  // x (1 + 2x/3)^-5 at x = 1.5: 1.5 * 2^-5.
  EXPECT_NEAR(f(1.5), 1.5 / 32, 1e-16);
  morvith::CF0tan g(4, 6);
  const double t = 0.7;
  // Substituting x = tan t gives dx = dt / cos^2 t and maps the infinite range of x onto 0 to
  // pi/2.
  EXPECT_NEAR(g(t), f(std::tan(t)) / (std::cos(t) * std::cos(t)), 1e-16);
  EXPECT_EQ(morvith::sqr(-3.0), 9.0);
}

}  // namespace
