// FDistribution and BetaFormCdf: the reference table across every regime, the
// rule that keeps the quadrature of CCum_F where it is accurate, its budget,
// the edges of the domain and the quantile search.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "fdist/f_distribution.h"
#include "reference/f_reference.h"
#include "test_support.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Reference values from mpmath at 60 digits: tests/reference/make_f_reference.py.

std::string name(double df1, double df2, double x) {
  char buf[120];
  std::snprintf(buf, sizeof buf, "df1 %.17g df2 %.17g x %.17g", df1, df2, x);
  return buf;
}

TEST(FDistribution, CdfMatchesTheReferenceTable) {
  for (const CdfRow& r : kCdfRows) {
    SCOPED_TRACE(name(r.df1, r.df2, r.F));
    const double got = morvith::FDistribution(r.df1, r.df2).cdf(r.F).value;
    EXPECT_NEAR(got, r.P, 1e-10) << "difference " << got - r.P;
    if (r.shown) {
      EXPECT_EQ(fiveDecimals(got), r.shown);
    }
  }
}

TEST(BetaFormCdf, BothTailsMatchTheReferenceTable) {
  // Each tail to 1e-13 absolute, and the one it integrates (the lower tail for
  // F <= 1, where the point lies below the mean of the Beta variable, the upper
  // tail otherwise) to 1e-11 relative.
  for (const CdfRow& r : kCdfRows) {
    SCOPED_TRACE(name(r.df1, r.df2, r.F));
    const morvith::Tails t = morvith::BetaFormCdf(r.df1, r.df2).tails(r.F);
    EXPECT_NEAR(t.lower, r.P, 1e-13);
    EXPECT_NEAR(t.upper, r.Q, 1e-13);
    const double want = r.F <= 1 ? r.P : r.Q;
    const double got = r.F <= 1 ? t.lower : t.upper;
    if (want > 1e-300) {
      EXPECT_NEAR(got, want, 1e-11 * want) << "relative " << (got - want) / want;
    }
  }
}

TEST(FDistribution, QuantileMatchesTheReferenceTable) {
  for (const QuantileRow& r : kQuantileRows) {
    SCOPED_TRACE(name(r.df1, r.df2, r.p));
    const double got = morvith::FDistribution(r.df1, r.df2).quantile(r.p).value;
    // Relative 1e-12, except absolute 1e-14 where the bisection ends on its
    // floor. With df2 < 0.01 the tail grows by only df2/2 per e-fold of F near
    // the quantile, so its 3e-14 of doubt becomes about 1e-10 relative in F.
    const double rel = r.df2 < 0.01 ? 1e-9 : 1e-12;
    EXPECT_NEAR(got, r.F, std::max(rel * r.F, 1e-14)) << "relative " << (got - r.F) / r.F;
    if (r.shown) {
      EXPECT_EQ(fiveDecimals(got), r.shown);
    }
  }
}

TEST(FDistribution, RuleForDirectQuadrature) {
  struct Case { double df1, df2; bool accurate; };
  const Case cases[] = {{2, 2, true},    {12, 2, true},    {12.5, 2, false}, {12, 1.99, false},
                        {30, 10, true},  {30.5, 10, false}, {30, 9.9, false}, {20, 9.9, false},
                        {2, 1e6, true},  {13, 1e6, true},   {2, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(name(c.df1, c.df2, 0));
    EXPECT_EQ(morvith::quadratureIsAccurate(c.df1, c.df2), c.accurate);
  }
  EXPECT_TRUE(morvith::quadratureIsAccurateForQuantile(5, 10, 0.9999));
  EXPECT_FALSE(morvith::quadratureIsAccurateForQuantile(5, 10, 0.99991));
}

TEST(FDistribution, KeepsTheQuadratureResultsBitForBit) {
  struct Case { double df1, df2, F; };
  const Case cdfCases[] = {{10, 10, 1}, {5, 10, 3.3258}, {3, 30, 0.5}, {5, 10, 100}, {2, 2, 1e-300}};
  for (const Case& c : cdfCases) {
    SCOPED_TRACE(name(c.df1, c.df2, c.F));
    const auto got = morvith::FDistribution(c.df1, c.df2).cdf(c.F);
    EXPECT_EQ(got.method, morvith::Method::Quadrature);
    EXPECT_EQ(got.value, morvith::CCum_F(c.df1, c.df2)(c.F));
  }
  const auto q = morvith::FDistribution(10, 10).quantile(0.5);
  EXPECT_EQ(q.method, morvith::Method::Quadrature);
  morvith::CCum_F cumulative(10, 10);
  EXPECT_EQ(q.value, morvith::TQuantile(cumulative, 0.5));
}

TEST(FDistribution, UsesTheBetaFormOutsideTheRuleOrTheBudget) {
  struct Case { const char* why; double df1, df2, x; bool quantile; };
  const Case cases[] = {
      {"df2 below 2", 2, 1, 10, false},
      {"many degrees of freedom", 1000, 1000, 1.1, false},
      {"F = 1e5 costs millions of evaluations", 5, 10, 1e5, false},
      {"F where a node lands on 0", 2, 2, 5e-324, false},
      {"quantile near 1000 costs millions", 2, 2, 0.999, true},
      {"p above 0.9999", 5, 10, 0.99995, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const morvith::FDistribution d(c.df1, c.df2);
    const auto got = c.quantile ? d.quantile(c.x) : d.cdf(c.x);
    EXPECT_EQ(got.method, morvith::Method::BetaForm);
    EXPECT_TRUE(std::isfinite(got.value));
  }
}

TEST(FDistribution, EdgesOfTheDomain) {
  const morvith::FDistribution d(5, 10);
  EXPECT_TRUE(std::isnan(d.cdf(kNaN).value));
  EXPECT_EQ(d.cdf(0.0).value, 0.0);
  EXPECT_EQ(d.cdf(-1.0).value, 0.0);
  EXPECT_EQ(d.cdf(kInf).value, 1.0);
  EXPECT_TRUE(std::isnan(d.quantile(kNaN).value));
  EXPECT_EQ(d.quantile(0.0).value, 0.0);
  EXPECT_EQ(d.quantile(1.0).value, kInf);

  struct Bad { double df1, df2; const char* message; };
  const Bad bad[] = {
      {1.999, 3, "df1 should be at least 2."},
      {kNaN, 3, "df1 should be at least 2."},
      {2, 0, "df2 should be positive."},
      {2, kNaN, "df2 should be positive."},
      {2, 1e-301, "df2 < 1e-300: degrees of freedom below 1e-300 are not supported."},
      {1.1e10, 3, "df1 > 1e10: degrees of freedom above 1e10 are not supported."},
      {kInf, 3, "df1 > 1e10: degrees of freedom above 1e10 are not supported."},
      {2, kInf, "df2 > 1e10: degrees of freedom above 1e10 are not supported."},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.message);
    try {
      morvith::FDistribution(b.df1, b.df2);
      ADD_FAILURE() << "no error";
    } catch (const morvith::Exception& e) {
      EXPECT_STREQ(e.what(), b.message);
    }
  }
  EXPECT_NO_THROW(morvith::FDistribution(2, 1e-300));
  EXPECT_NO_THROW(morvith::FDistribution(1e10, 1e10));
}

TEST(FDistribution, QuantileBeyondTheLargestDoubleIsReported) {
  for (double df2 : {1e-3, 1e-300}) {
    SCOPED_TRACE(df2);
    EXPECT_THROW(morvith::FDistribution(2, df2).quantile(0.5), morvith::QuantileOverflow);
  }
}

// Over a grid of extreme inputs every tail lies in [0, 1] and the two add to 1.
TEST(BetaFormCdf, StaysInsideTheUnitIntervalEverywhere) {
  const double df1s[] = {2, 2.5, 7, 31, 1e3, 1e6, 1e10};
  const double df2s[] = {1e-300, 1e-100, 1e-10, 1e-3, 0.5, 1.5, 3, 1e3, 1e6, 1e10};
  const double Fs[] = {5e-324, 1e-300, 1e-10, 0.1, 0.9, 1, 1.1, 10, 1e10, 1e300, 1.7976931348623157e308};
  for (double df1 : df1s)
    for (double df2 : df2s) {
      const morvith::BetaFormCdf cdf(df1, df2);
      for (double F : Fs) {
        const morvith::Tails t = cdf.tails(F);
        SCOPED_TRACE(name(df1, df2, F));
        EXPECT_GE(t.lower, 0.0);
        EXPECT_LE(t.lower, 1.0);
        EXPECT_NEAR(t.lower + t.upper, 1.0, 1e-15);
      }
    }
}

TEST(Log1pmx, HasNoCancellation) {
  // Reference: the alternating series -y^2/2 + y^3/3 - ... in long double for
  // small y, log1pl(y) - y in long double where nothing cancels.
  auto series = [](long double y) {
    long double sum = 0, power = y;
    for (int n = 2; n < 40; ++n) {
      power *= -y;
      sum += power / n;
    }
    return static_cast<double>(sum);
  };
  struct Case { double y; double want; };
  const Case cases[] = {{1e-8, series(1e-8L)},   {-3e-5, series(-3e-5L)}, {1e-3, series(1e-3L)},
                        {0.3, static_cast<double>(std::log1pl(0.3L) - 0.3L)},
                        {-0.49, static_cast<double>(std::log1pl(-0.49L) + 0.49L)},
                        {0.7, static_cast<double>(std::log1pl(0.7L) - 0.7L)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    EXPECT_NEAR(morvith::log1pmx(c.y), c.want, 4e-16 * std::fabs(c.want));
  }
  EXPECT_EQ(morvith::log1pmx(-1.0), -kInf);
  EXPECT_TRUE(std::isnan(morvith::log1pmx(kNaN)));
}

}  // namespace
