// CCum_F, the calculator's direct quadrature: values against closed forms and
// Boost.Math, the check on df1, and the evaluation counts of the normalising
// integral.
#include <gtest/gtest.h>

#include <boost/math/distributions/fisher_f.hpp>
#include <cmath>
#include <cstdio>
#include <string>

#include "fdist/f_distribution.h"
#include "test_support.h"

namespace {

double boostCdf(double df1, double df2, double F) {
  return boost::math::cdf(boost::math::fisher_f_distribution<double>(df1, df2), F);
}

TEST(CCumF, TenTenIsSymmetricAboutOne) {
  morvith::CCum_F cum(10, 10);
  EXPECT_NEAR(cum.coef, 630.0, 630.0 * 1e-13);
  EXPECT_NEAR(cum(1.0), 0.5, 1e-14);
}

TEST(CCumF, DfOneOfTwoMatchesItsClosedForm) {
  // P = 1 - (1 + 2F/df2)^(-df2/2) for df1 = 2.
  struct Case {
    double df2, F;
    const char* shown;
  };
  const Case cases[] = {{10, 1, "0.59812"}, {4, 3, "0.84000"},   {2, 1, "0.50000"},
                        {2, 3, "0.75000"},  {5.5, 0.3, nullptr}, {30, 2.5, nullptr},
                        {7, 1e-6, nullptr}, {2, 0.999, nullptr}, {200, 0.01, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.df2);
    SCOPED_TRACE(c.F);
    morvith::CCum_F cum(2, c.df2);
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
  struct Case {
    double df1, df2, F;
    const char* shown;
  };
  const Case cases[] = {{5, 10, 3.3258, "0.95000"}, {4, 12, 3.26, "0.95004"}, {3, 30, 0.5, "0.31488"},
                        {5, 10, 1e-6, "0.00000"},   {10, 20, 1, "0.52450"},   {5, 10, 100, "1.00000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    morvith::CCum_F cum(c.df1, c.df2);
    EXPECT_EQ(fiveDecimals(cum(c.F)), c.shown);
  }
}

TEST(CCumF, AgreesWithBoostMathOverTheCalculatorsDirectRange) {
  // Every whole df1 the press rule sends to the direct quadrature (2 to 12,
  // to 30 with df2 >= 10), even df2 from 2 to 100 and F up to 64. The error is
  // 1e-13 relative where the integral is well above the integrator's absolute
  // floor of 1e-14, and within a few 1e-16 absolute below it (29 and 30
  // numerator degrees of freedom at F = 0.2, where P is 3e-4).
  const double df1s[] = {2, 3, 4, 5, 7, 8, 11, 12, 13, 20, 29, 30};
  const double df2s[] = {2, 4, 10, 30, 100};
  const double Fs[] = {0.05, 0.2, 0.5, 1, 1.7, 4, 20, 64};
  for (double df1 : df1s)
    for (double df2 : df2s) {
      if (df1 > 12 && df2 < 10) continue;
      morvith::CCum_F cum(df1, df2);
      for (double F : Fs) {
        const double want = boostCdf(df1, df2, F);
        const double got = cum(F);
        EXPECT_NEAR(got, want, 1e-13 * want + 3e-16)
            << "df1 " << df1 << " df2 " << df2 << " F " << F << ": relative " << (got - want) / want;
      }
    }
  // Far below the body the error is the absolute floor's, not relative.
  EXPECT_NEAR(morvith::CCum_F(5, 10)(1e-6), boostCdf(5, 10, 1e-6), 1e-20);
}

TEST(CCumF, EvaluationsOfOneCall) {
  // Pinned from this integrator as built: the direct quadrature is promised bit
  // for bit with its evaluation counts, so a change of its rule or tolerance
  // shows here. A call at F >= 1 costs at least 36 * 2^ceil(log2 F).
  struct Case {
    double df1, df2, F;
    long evaluations;
  };
  const Case cases[] = {{5, 10, 3.3258, 810}, {30, 10, 60, 2430}, {2, 4, 0.5, 54}, {12, 100, 1.5, 126}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.F);
    Counting f{morvith::CF0{c.df1, c.df2}};
    morvith::CCum_F::integralTo(f, c.F);
    EXPECT_EQ(f.calls, c.evaluations);
  }
}

TEST(CCumF, NormalisingIntegralCosts) {
  // The counts are pinned from the integrator as built (see EvaluationsOfOneCall);
  // the coefficient is checked against its closed form
  // 1 / integral = 1 / ((df2/df1)^(df1/2) B(df1/2, df2/2)).
  struct Case {
    double df1, df2;
    long evaluations;
  };
  const Case cases[] = {{10, 10, 234}, {5, 10, 846}, {3, 30, 5418}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.evaluations);
    Counting g{morvith::CF0tan(c.df1, c.df2)};
    const double total = morvith::CCum_F::totalIntegral(g);
    EXPECT_EQ(g.calls, c.evaluations);
    const double closed = std::pow(c.df2 / c.df1, c.df1 / 2) * std::beta(c.df1 / 2, c.df2 / 2);
    EXPECT_NEAR(total, closed, 1e-13 * closed);
    EXPECT_NEAR(morvith::CCum_F(c.df1, c.df2).coef, 1.0 / closed, 1e-13 / closed);
  }
}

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
  EXPECT_NO_THROW(morvith::CCum_F(2, 10));
}

}  // namespace
