// FTestEffectSize: partial eta squared, Cohen's f and the confidence limits of
// eta squared against the mpmath reference table (typical F tests and the
// edges: p > .95, F near 1e-300 and 1e10, df2 = 1e10, limits beyond the
// noncentral range), against R's effectsize and published worked examples,
// the ends of F (0 and +inf) and the domain's messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <tuple>

#include "fdist/f_distribution.h"
#include "reference/effect_size_reference.h"
#include "test_support.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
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

// Published worked examples, each read where its comment says, every figure
// checked against mpmath to its printed digits
// (tests/reference/make_effect_size_reference.py --examples) and held here to
// half a unit of its last printed digit. A source prints its limits on a scale
// of its own; each published limit, widened by that half unit, is carried back
// to the noncentrality by the source's own mapping and the library's lambda
// limit must lie inside, so the comparison does not depend on how lambda maps
// to eta^2. Where the source gives a noncentrality with the tail it reached
// there, NoncentralFDistribution is held to that tail. Published figures that
// mpmath shows wrong beyond their printed rounding are named in the row's
// comment and not held.
TEST(EffectSize, PublishedWorkedExamples) {
  // The scale of a source's limits, with its map back to lambda.
  enum class Scale {
    Lambda,             // the noncentrality itself
    EtaSquaredOverDf2,  // eta^2 = lambda / (lambda + df2)
    CorrectedF,         // sqrt(lambda / N) sqrt((df1 + 1) / df1), N = df1 + df2 + 1
  };
  // A published figure and half a unit of its last printed digit; {} where
  // the source prints none that is held.
  struct Figure {
    double value = kNaN, halfUnit = 0.0;
  };
  struct Case {
    const char* source;
    double df1, df2, F, level;
    Figure eta2 = {}, cohensF = {};
    Scale scale = Scale::Lambda;
    Figure lower = {}, upper = {};
  };
  const Case cases[] = {
      // Steiger (2004), "Beyond the F test", Psychological Methods 9, 164-182,
      // Example 3, p. 169: F(3, 76) = 5 with N = 80, the 95 % interval of
      // lambda [1.8666, 32.563] and of Cohen's f times sqrt(4/3)
      // [0.1764, 0.7367]; as quoted in statsmodels' tests
      // (/usr/lib/python3/dist-packages/statsmodels/stats/tests/test_oneway.py,
      // test_oneway_effectsize, Debian's python3-statsmodels 0.13.5).
      {"Steiger 2004 Ex. 3, lambda", 3, 76, 5, 0.95, {}, {}, Scale::Lambda, {1.8666, 5e-5}, {32.563, 5e-4}},
      {"Steiger 2004 Ex. 3, f", 3, 76, 5, 0.95, {}, {}, Scale::CorrectedF, {0.1764, 5e-5}, {0.7367, 5e-5}},
      // Stata 14, esizei 2 40 7.47403193349075, level(90), as quoted in the same
      // file (test_effectsize_fstat_stata): eta^2 = 0.2720398648288652. Its
      // limits [0.0742092468714613, 0.4156116886974804], on the library's own
      // scale lambda / (lambda + N), lie 1.6 and 5.9 units of their last digit
      // from mpmath's 0.074209246871461141 and 0.41561168869748098688: not held.
      {"Stata 14", 2, 40, 7.47403193349075, 0.90, {0.2720398648288652, 5e-17}},
      // R's effectsize, F_to_eta2 and F_to_f (45.8, 3, 35) at 0.90, as quoted
      // in the same file (test_effectsize_fstat): eta^2 = 0.796983758700696
      // and f = 1.98134153686695. Its limits, eta^2 [0.685670133284926,
      // 0.855981325777856] and f [1.47694659580859, 2.43793847155554] on
      // lambda / (lambda + df2), are R's uniroot's, 2e-9 to 4e-8 from mpmath's
      // 0.68567014365316353 and 0.85598132747440099 (f 1.4769466313339818,
      // 2.4379384883310268): not held.
      {"R effectsize", 3, 35, 45.8, 0.90, {0.796983758700696, 5e-16}, {1.98134153686695, 5e-15}},
      // R's effectsize's own tests, F_to_eta2(4, 3, 123): eta^2 0.089 and the
      // one-sided 95 % lower limit 0.014 on lambda / (lambda + df2), which is
      // the lower limit of the two-sided 90 % interval; its upper end is the
      // bound 1, not a limit
      // (/usr/share/doc/r-cran-effectsize/tests/testthat/test-convert_statistic.R,
      // Debian's r-cran-effectsize 0.8.3).
      {"R effectsize tests", 3, 123, 4, 0.90, {0.089, 5e-4}, {}, Scale::EtaSquaredOverDf2, {0.014, 5e-4}},
  };
  const auto toNoncentrality = [](Scale scale, double df1, double df2, double x) {
    switch (scale) {
      case Scale::EtaSquaredOverDf2:
        return x * df2 / (1.0 - x);
      case Scale::CorrectedF:
        return x * x * df1 * (df1 + df2 + 1.0) / (df1 + 1.0);
      case Scale::Lambda:
        break;
    }
    return x;
  };
  const auto expectFigure = [](double got, Figure want, const char* what) {
    const double diff = got - want.value;
    EXPECT_LE(std::fabs(diff), want.halfUnit) << what << ": expected " << want.value << ", computed " << got
                                              << ", difference " << diff << ", tolerance " << want.halfUnit;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const FTestEffectSize e(c.df1, c.df2, c.F);
    if (!std::isnan(c.eta2.value)) expectFigure(e.partialEtaSquared(), c.eta2, "eta^2");
    if (!std::isnan(c.cohensF.value)) expectFigure(e.cohensF(), c.cohensF, "Cohen's f");
    const morvith::EffectSizeInterval ci = e.interval(c.level);
    for (const auto& [what, lambda, want] :
         {std::tuple{"lower", ci.lowerNoncentrality, c.lower}, std::tuple{"upper", ci.upperNoncentrality, c.upper}}) {
      if (std::isnan(want.value)) continue;
      const double from = toNoncentrality(c.scale, c.df1, c.df2, want.value - want.halfUnit);
      const double to = toNoncentrality(c.scale, c.df1, c.df2, want.value + want.halfUnit);
      EXPECT_TRUE(from <= lambda && lambda <= to)
          << what << " limit: published " << want.value << " +- " << want.halfUnit << ", lambda from " << from << " to "
          << to << ", computed lambda " << lambda;
    }
  }

  // Noncentralities printed with the lower tail reached there, F(4, 75) = 3.5
  // at 95 %: the R functions lof and hif, as quoted in statsmodels' tests
  // (/usr/lib/python3/dist-packages/statsmodels/stats/tests/test_effectsize.py,
  // test_noncent_f; the file names no author for them). Their lambdas miss the
  // roots (mpmath: 0.77833272851324292 and 29.729421604661511) by what the
  // printed tails miss 0.975 and 0.025 by; the tails at them are right.
  struct TailCase {
    double df1, df2, lambda, F;
    Figure lowerTail;
  };
  const TailCase tails[] = {
      {4, 75, 0.7781436, 3.5, {0.9750039, 5e-8}},
      {4, 75, 29.72949219, 3.5, {0.02499965, 5e-9}},
  };
  for (const TailCase& t : tails) {
    SCOPED_TRACE(name(t.df1, t.df2, t.lambda, t.F));
    expectFigure(morvith::NoncentralFDistribution(t.df1, t.df2, t.lambda).cdf(t.F), t.lowerTail, "lower tail");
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
