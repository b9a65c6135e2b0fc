// FTestEffectSize: partial eta squared, Cohen's f and the confidence limits of
// eta squared against the mpmath reference table (typical F tests and the
// edges: p > .95, F near 1e-300 and 1e10, df2 = 1e10, limits beyond the
// noncentral range), the ends of F (0 and +inf) and the domain's messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "fdist/f_distribution.h"
#include "reference/effect_size_reference.h"
#include "test_support.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
using morvith::FTestEffectSize;

// How far a limit may lie from its root: 1e-12 relative, or, where the limit
// is ill-conditioned (near lambda = 0, |d ln T / d ln eta^2| small), the
// relative error of the tail the finder stops on over that conditioning. The
// finder's tails are right to about 1e-15 relative at these F (the noncentral
// table holds them to 3e-14 for |ln F| <= 10); kTailDoubt allows ten times that.
constexpr double kTailDoubt = 1e-14;
double limitTolerance(double conditioning) { return std::max(1e-12, kTailDoubt / conditioning); }

void expectRelative(double got, double want, double tol, const char* what) {
  const double diff = got - want;
  EXPECT_LE(std::fabs(diff), tol * std::fabs(want)) << what << ": expected " << want << ", computed " << got
                                                    << ", difference " << diff << ", relative tolerance " << tol;
}

TEST(EffectSize, MatchesTheReferenceTable) {
  double worstEta = 0.0, worstLimit = 0.0, worstLimitRatio = 0.0;
  int beyond = 0, zeroUpper = 0, zeroLower = 0;
  for (const EffectSizeRow& r : kEffectSizeRows) {
    SCOPED_TRACE(name(r.df1, r.df2, r.level, r.F));
    const FTestEffectSize e(r.df1, r.df2, r.F);
    const double eta2 = e.partialEtaSquared(), f = e.cohensF();
    expectRelative(eta2, r.eta2, 1e-15, "eta^2");
    expectRelative(f, r.cohensF, 1e-15, "Cohen's f");
    worstEta = std::max({worstEta, std::fabs(eta2 - r.eta2) / r.eta2, std::fabs(f - r.cohensF) / r.cohensF});

    const morvith::EffectSizeInterval ci = e.interval(r.level);
    EXPECT_EQ(ci.level, r.level);
    EXPECT_EQ(ci.lowerBeyondRange, r.lowerBeyond);
    EXPECT_EQ(ci.upperBeyondRange, r.upperBeyond);
    beyond += r.upperBeyond;
    zeroLower += r.lambdaLower == 0.0;
    zeroUpper += r.lambdaUpper == 0.0;
    struct Limit {
      const char* what;
      double lambda, eta, wantLambda, wantEta, conditioning;
      bool beyond;
    };
    for (const Limit& l :
         {Limit{"lower", ci.lowerNoncentrality, ci.lower, r.lambdaLower, r.etaLower, r.conditionLower, r.lowerBeyond},
          Limit{"upper", ci.upperNoncentrality, ci.upper, r.lambdaUpper, r.etaUpper, r.conditionUpper,
                r.upperBeyond}}) {
      SCOPED_TRACE(l.what);
      if (l.wantLambda == 0.0 || l.beyond) {
        // Exact: 0, or the bound and its eta^2 formed as for any limit.
        EXPECT_EQ(l.lambda, l.wantLambda);
        EXPECT_EQ(l.eta, e.etaSquaredOfNoncentrality(l.wantLambda));
        expectRelative(l.eta, l.wantEta, 1e-15, "eta^2 at the limit");
        continue;
      }
      // A relative error e of eta^2 = lambda / (lambda + N) is e (lambda + N) / N of lambda.
      const double n = r.df1 + r.df2 + 1.0;
      const double tol = limitTolerance(l.conditioning);
      expectRelative(l.eta, l.wantEta, tol, "eta^2 limit");
      expectRelative(l.lambda, l.wantLambda, tol * (l.wantLambda + n) / n, "lambda limit");
      const double relative = std::fabs(l.eta - l.wantEta) / l.wantEta;
      worstLimit = std::max(worstLimit, relative);
      worstLimitRatio = std::max(worstLimitRatio, relative / tol);
    }
  }
  // The table reaches each kind of limit.
  EXPECT_GT(beyond, 0);
  EXPECT_GT(zeroLower, zeroUpper);
  EXPECT_GT(zeroUpper, 0);
  std::printf(
      "effect size table (%zu rows): eta^2 and f within %.3g relative, limits within %.3g (%.2f of the "
      "tolerance)\n",
      std::size(kEffectSizeRows), worstEta, worstLimit, worstLimitRatio);
}

// The noncentrality limits against a second, independent implementation: R's
// effectsize package (0.8.3, Debian's r-cran-effectsize), F_to_eta2(F, df1,
// df2, ci = 0.90, alternative = "two.sided"), whose limits come from the same
// noncentral tails by R's uniroot; it maps a limit to eta squared by
// lambda / (lambda + df2), so lambda is recovered from its eta squared as
// eta^2 df2 / (1 - eta^2). uniroot stops at a few parts in a million, so the
// comparison is to 1e-5 relative: it catches a wrong target tail or level,
// not the last digits, which the mpmath table holds. The values are printed by
// tests/reference/effectsize_limits.R.
TEST(EffectSize, NoncentralityLimitsAgreeWithRsEffectsize) {
  struct Case {
    double df1, df2, F, lower, upper;
  };
  const Case cases[] = {
      {5, 10, 3.5, 2.6412009714e-01, 3.5810731732e+01},  {5, 10, 12, 1.5533126436e+01, 1.1460038305e+02},
      {12, 60, 2.5, 3.8474512300e+00, 4.0826719481e+01}, {3, 96, 4.2, 1.9220324562e+00, 2.5027317108e+01},
      {1, 28, 6.1, 4.9541412494e-01, 1.7476274632e+01},  {4, 200, 2.1, 0.0, 1.6974515774e+01},
      {2, 20, 8, 3.2791868624e+00, 3.3671942285e+01},    {20, 1000, 1.8, 2.8437601870e+00, 3.7049984343e+01},
  };
  constexpr double kTol = 1e-5;
  for (const Case& c : cases) {
    SCOPED_TRACE("F(" + std::to_string(c.df1) + ", " + std::to_string(c.df2) + ") = " + std::to_string(c.F));
    const morvith::EffectSizeInterval got = FTestEffectSize(c.df1, c.df2, c.F).interval();
    if (c.lower == 0.0) {
      EXPECT_EQ(got.lowerNoncentrality, 0.0);
    } else {
      expectRelative(got.lowerNoncentrality, c.lower, kTol, "lambda_L");
    }
    expectRelative(got.upperNoncentrality, c.upper, kTol, "lambda_U");
  }
}

TEST(EffectSize, EndsOfF) {
  // F = 0: no effect, both limits 0. F = +inf: eta^2 = 1, f = inf, and both
  // limits beyond the noncentral range, given as its bound.
  const FTestEffectSize none(5, 10, 0.0);
  EXPECT_EQ(none.partialEtaSquared(), 0.0);
  EXPECT_EQ(none.cohensF(), 0.0);
  const morvith::EffectSizeInterval zero = none.interval();
  EXPECT_EQ(zero.lower, 0.0);
  EXPECT_EQ(zero.upper, 0.0);
  EXPECT_FALSE(zero.lowerBeyondRange || zero.upperBeyondRange);

  const FTestEffectSize infinite(5, 10, kInf);
  EXPECT_EQ(infinite.partialEtaSquared(), 1.0);
  EXPECT_EQ(infinite.cohensF(), kInf);
  const morvith::EffectSizeInterval all = infinite.interval();
  EXPECT_TRUE(all.lowerBeyondRange && all.upperBeyondRange);
  EXPECT_EQ(all.lowerNoncentrality, 1e8);
  EXPECT_EQ(all.upper, 1e8 / (1e8 + 16.0));

  // Where df1 F / df2 leaves the doubles both stay finite and right:
  // t = 1e10 * 1e300 / 1e-300 = 1e610, f = 1e305 (to the three inputs'
  // roundings), eta^2 = 1; and t = 1e-300 * 1e-300 / 1e10 = 1e-610 gives
  // eta^2 = 0 (below the doubles) and f = 1e-305.
  const FTestEffectSize huge(1e10, 1e-300, 1e300);
  EXPECT_EQ(huge.partialEtaSquared(), 1.0);
  EXPECT_NEAR(huge.cohensF(), 1e305, 1e-15 * 1e305);
  const FTestEffectSize tiny(1e-300, 1e10, 1e-300);
  EXPECT_EQ(tiny.partialEtaSquared(), 0.0);
  EXPECT_NEAR(tiny.cohensF(), 1e-305, 1e-15 * 1e-305);
}

TEST(EffectSize, RejectsInputsOutsideItsDomain) {
  struct Case {
    double df1, df2, F, level;
    const char* message;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {5, 10, -1.0, 0.9, "F should be 0 or more."},
      {5, 10, nan, 0.9, "F should be 0 or more."},
      {5, 10, 3.5, 0.0, "level should lie between 0 and 1."},
      {5, 10, 3.5, 1.0, "level should lie between 0 and 1."},
      {5, 10, 3.5, nan, "level should lie between 0 and 1."},
      {0.0, 10, 3.5, 0.9, "df1 should be positive."},
      {5, 1e11, 3.5, 0.9, "df2 > 1e10: degrees of freedom above 1e10 are not supported."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::string got;
    try {
      FTestEffectSize(c.df1, c.df2, c.F).interval(c.level);
    } catch (const morvith::Exception& e) {
      got = e.what();
    }
    EXPECT_EQ(got, c.message);
  }
}

}  // namespace
