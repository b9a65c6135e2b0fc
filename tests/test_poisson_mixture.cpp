// The Poisson-mixture sums (detail/poisson_mixture.h), through
// NoncentralFDistribution: both tails and the density against the mpmath
// reference table, far tails summed from a second anchor among them, and
// lower tails held by their first term (z near underflow, tiny degrees of
// freedom) against a closed form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "fdist/f_distribution.h"
#include "reference/ncf_reference.h"
#include "test_support.h"
#include "watchdog.h"

namespace {

using morvith::NoncentralFDistribution;

TEST(NoncentralF, BothTailsAndTheDensityMatchTheReferenceTable) {
  // Tails within 3e-13 relative (3e-14 in the body, |ln F| <= 10, where
  // neither the rounding of ln F nor the central far tails weigh, so a walk
  // stopped early shows), or 3 eps |d ln T / d ln F| (the input's own
  // rounding moves a tail by that much: the sensitivity f F / T from the
  // reference values) or 5 eps |ln T| (the central tail at the anchor carries
  // eps of its logarithm into every term) where either is larger; the density
  // within 5e-13. The second table holds far tails summed from a second
  // anchor below their largest term. The worst of each is printed.
  constexpr double kEps = std::numeric_limits<double>::epsilon();
  double worstTail = 0.0, worstTailRatio = 0.0, worstDensity = 0.0;
  auto check = [&](const NoncentralCdfRow& r) {
    SCOPED_TRACE(name(r.df1, r.df2, r.lambda, r.F));
    const NoncentralFDistribution d(r.df1, r.df2, r.lambda);
    const morvith::Tails t = d.both(r.F);
    EXPECT_EQ(t.lower, d.cdf(r.F));
    EXPECT_EQ(t.upper, d.upperTail(r.F));
    EXPECT_NEAR(t.lower + t.upper, 1.0, 3e-16);
    for (auto [got, want, what] : {std::tuple{t.lower, r.P, "lower tail"}, std::tuple{t.upper, r.Q, "upper tail"}}) {
      if (want < 1e-305) continue;  // the rows' tails of 1e-300 lie a few ulps either side of it
      const double sensitivity = tailSensitivity(std::log(r.density), r.F, want);
      const double tol = std::max({std::fabs(std::log(r.F)) <= 10.0 ? 3e-14 : 3e-13, 3 * kEps * sensitivity,
                                   5 * kEps * std::fabs(std::log(want))});
      const double relative = std::fabs(got - want) / want;
      worstTail = std::max(worstTail, relative);
      worstTailRatio = std::max(worstTailRatio, relative / tol);
      EXPECT_NEAR(got, want, tol * want) << what << ": relative " << (got - want) / want << ", tolerance " << tol
                                         << ", sensitivity " << sensitivity;
    }
    if (r.density < std::numeric_limits<double>::min()) return;
    const double pdf = d.pdf(r.F);
    worstDensity = std::max(worstDensity, std::fabs(pdf - r.density) / r.density);
    EXPECT_NEAR(pdf, r.density, 5e-13 * r.density) << "density: relative " << (pdf - r.density) / r.density;
  };
  for (const NoncentralCdfRow& r : kNoncentralCdfRows) check(r);
  for (const NoncentralCdfRow& r : kNoncentralAnchorRows) check(r);
  std::printf("reference table: tails within %.3g relative (%.2f of the tolerance), density within %.3g\n", worstTail,
              worstTailRatio, worstDensity);
}

TEST(NoncentralF, LowerTailsHeldByTheFirstTerm) {
  // Where z = df1 F / (df1 F + df2) is at or below about 1e-250, the terms
  // w_j P_j fall by mu z (a+b+j)/((j+1)(a+j+1)) < 1e-200 a step, and where
  // df1 is tiny beside df2 (both tiny) P_0 is near 1 while every P_j, j >= 1,
  // is below e^-500: either way the lower tail is e^-mu times the central
  // one to rounding, a closed form beside the central distribution, and so is
  // the density where z underflows (not where df1 is tiny: the density's
  // term at j = 0 carries the factor a). The first row is the quantile's runaway input (its search
  // passes x = ln F = -1994.5); the others are its neighbours, inputs whose
  // tails were NaN, and inputs whose largest term at j = 0 the peak's search
  // missed.
  struct Case {
    double df1, df2, lambda, F;
    bool density;  // z underflows, so the density too is held by j = 0
  };
  const Case cases[] = {
      {0.050192382303481775, 67.742705222081341, 2.8520614815371617, 1e-300, true},
      {0.050192382303481775, 67.742705222081341, 2.8520614815371617, 1e-200, true},
      {3.412304126107355e-224, 7.971969465691572e-130, 7402.7536715024171, 5.4130464122515047e-202, true},
      {1.4978899269842436e-67, 3.0048810438992905e-56, 7.9228021628307559, 7.7150299591249671e-261, true},
      {5, 10, 1e4, 1e-280, true},
      {1e-300, 1e10, 1e8, 1e-300, true},
      {2.6008325041936741e-275, 1.0892651254528796e-242, 41.873774510994188, 2.6014619196412096e+32, false},
      {3.9387934909416369e-79, 1.3616573938155165e-133, 306.58365241817887, 1.730217625721695e-56, false},
      {6.8386964426069348e-240, 9.6430471608445251e-122, 167.62922268871893, 1.9454554552770646e+118, false},
      {1.4937472928850433e-291, 2.1328591401134144e-122, 0.016501867578561896, 3.7326841955017311e+291, false},
  };
  CallWatchdog watchdog("lower tails held by the first term");
  for (const Case& c : cases) {
    const std::string where = name(c.df1, c.df2, c.lambda, c.F);
    SCOPED_TRACE(where);
    const NoncentralFDistribution d(c.df1, c.df2, c.lambda);
    const morvith::FDistribution central(c.df1, c.df2);
    const double mu = 0.5 * c.lambda;
    const morvith::LogTails got = watchdog.call(where, [&] { return d.logBoth(c.F); });
    const double want = central.logCdf(c.F) - mu;
    EXPECT_NEAR(got.lower, want, 1e-14 * std::fabs(want)) << "ln P";
    const morvith::Tails t = watchdog.call(where, [&] { return d.both(c.F); });
    EXPECT_NEAR(t.lower, std::exp(want), 1e-13 * std::exp(want));
    EXPECT_EQ(t.lower + t.upper, 1.0);
    const double f = watchdog.call(where, [&] { return d.pdf(c.F); });
    if (!c.density) continue;
    const double fWant = central.pdf(c.F) * std::exp(-mu);
    EXPECT_NEAR(f, fWant, 1e-13 * fWant) << "density";
  }
  // The quantile at a target whose F lies below the smallest double (ln F
  // near -17400 for the first) is 0, as the central distribution's is.
  const NoncentralFDistribution d(0.050192382303481775, 67.742705222081341, 2.8520614815371617);
  for (double p : {4.6739747742216111e-190, 1e-300, 1e-60, 1e-20}) {
    SCOPED_TRACE(p);
    const double F = watchdog.call("quantile", [&] { return d.quantile(p); });
    EXPECT_EQ(F, 0.0);
    EXPECT_GT(d.logCdf(std::numeric_limits<double>::denorm_min()), std::log(p));
  }
}

}  // namespace
