// The rule that picks each press's method, and the direct quadrature it keeps
// bit for bit.
#include <gtest/gtest.h>

#include "app/press_method.h"
#include "fdist/f_distribution.h"

namespace {

// The press keeps the calculator's direct quadrature, bit for bit, where the
// rule allows it, and says so before any integration.
TEST(PressMethod, RuleAndBitForBitDirectQuadrature) {
  using Varnholt::Method;
  // x holds F when quantile is false and the target probability p when it is true, so one table
  // drives both rules.
  struct Case {
    const char* why;
    double df1, df2, x;
    bool quantile;
    Method method;
  };
  // Each FDistribution row steps outside the direct rule in the way its label says. With df1 = df2
  // = 2 the cumulative is F / (1 + F), so p = 0.95 has its quantile at 19, well above 2.
  const Case cases[] = {
      {"ordinary", 5, 10, 3.3258, false, Method::DirectQuadrature},
      {"ordinary", 3, 30, 0.5, false, Method::DirectQuadrature},
      {"symmetric", 10, 10, 1, false, Method::DirectQuadrature},
      {"F above 64", 5, 10, 100, false, Method::FDistribution},
      {"df1 not whole", 2.5, 10, 1, false, Method::FDistribution},
      {"df2 odd", 5, 11, 1, false, Method::FDistribution},
      {"df2 below 2", 2, 1, 1, false, Method::FDistribution},
      {"df2 above 100", 2, 102, 1, false, Method::FDistribution},
      {"df1 above 12 with df2 below 10", 13, 8, 1, false, Method::FDistribution},
      {"df1 below 2", 1, 10, 1, false, Method::FDistribution},
      {"median", 10, 10, 0.5, true, Method::DirectQuadrature},
      {"quantile above 2", 2, 2, 0.95, true, Method::FDistribution},
      {"df1 odd", 5, 10, 0.5, true, Method::FDistribution},
      {"p above 0.9999", 30, 100, 0.99995, true, Method::FDistribution},
      {"F where nodes collapse onto 0", 2, 2, 1e-323, false, Method::FDistribution},
      {"p whose search reaches 0", 2, 2, 1e-323, true, Method::FDistribution},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const Method method =
        c.quantile ? Varnholt::methodForF(c.df1, c.df2, c.x) : Varnholt::methodForP(c.df1, c.df2, c.x);
    EXPECT_EQ(method, c.method);
    // The df1 = 1 row checks the choice of method alone; rows with df1 of 2 or more go on to
    // compare values.
    if (c.df1 < 2) continue;
    const morvith::FDistribution f(c.df1, c.df2);
    Varnholt::PressValue got{};
    if (c.quantile) {
      // The press takes both p and its complement; for p = 1e-323 the complement rounds to exactly
      // 1.
      got = Varnholt::quantileForPress(c.df1, c.df2, c.x, 1.0 - c.x);
    } else {
      const Varnholt::PressTails tails = Varnholt::tailsForPress(c.df1, c.df2, c.x);
      // This holds on the DirectQuadrature rows too: there the lower tail comes from CCum_F and
      // the upper one still from FDistribution.
      EXPECT_EQ(tails.upper, f.upperTail(c.x));  // the p-value never comes from 1 - P
      got = {tails.lower, tails.method};
    }
    EXPECT_EQ(got.method, c.method);
    // The comparisons below are exact, with no tolerance, so even a last-bit change in either
    // route fails.
    if (c.method == Method::FDistribution) {
      EXPECT_EQ(got.value, c.quantile ? f.quantile(c.x) : f.cdf(c.x));
    } else if (c.quantile) {
      morvith::CCum_F cumulative(c.df1, c.df2);
      EXPECT_EQ(got.value, morvith::TQuantile(cumulative, c.x));
    } else {
      EXPECT_EQ(got.value, morvith::CCum_F(c.df1, c.df2)(c.x));
    }
  }
}

}  // namespace
