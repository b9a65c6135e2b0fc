// FDistribution: the reference table in every regime (both tails relatively,
// densities and log-densities, both quantiles), the density's own table, the
// edges of its domain, and the mean and variance; a property harness over the
// whole accepted range (in half the cases both df from the degrees of freedom
// people type, in the other half log-uniform df from 1e-300 to 1e10, half of
// them from 1e-3, where most quantiles are finite doubles; F from 1e-300 to
// 1e300, tail targets from 1e-300 to 1/2 for both quantiles): every tail lies
// in [0, 1], the two add to 1, both are monotone in F, the log tails agree,
// each quantile returns to its target, no quantile is left unconfirmed by its
// search and the quadrature's guard is never needed, and every call runs under
// a watchdog (watchdog.h) that fails a call slower than 100 ms by name, ends a
// call that never returns with its input, and prints progress on long runs;
// and a monotonicity run focused on tiny degrees of freedom.
// FDIST_PROPERTY_CASES, FDIST_MONOTONE_CASES and FDIST_PROPERTY_SEED run them
// longer or elsewhere.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <tuple>

#include "fdist/f_distribution.h"
#include "reference/density_reference.h"
#include "reference/f_reference.h"
#include "test_support.h"
#include "watchdog.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kEps = std::numeric_limits<double>::epsilon();

// Reference values from mpmath at 60 digits: tests/reference/make_f_reference.py.

// |got - want| <= rel |want|, with the difference in the message.
void expectRelative(double got, double want, double rel, const char* what) {
  EXPECT_NEAR(got, want, rel * std::fabs(want))
      << what << ": relative " << (got - want) / want << ", tolerance " << rel;
}

TEST(FDistribution, BothTailsAndTheDensityMatchTheReferenceTable) {
  for (const CdfRow& r : kCdfRows) {
    SCOPED_TRACE(name(r.df1, r.df2, r.F));
    const morvith::FDistribution f(r.df1, r.df2);
    const morvith::Tails t = f.both(r.F);
    EXPECT_EQ(t.lower, f.cdf(r.F));
    EXPECT_EQ(t.upper, f.upperTail(r.F));
    for (auto [got, want, sensitivity, what] : {std::tuple{t.lower, r.P, r.sensitivityP, "lower tail"},
                                                std::tuple{t.upper, r.Q, r.sensitivityQ, "upper tail"}}) {
      if (want >= 1e-300) {
        // What the method leaves, or what the input's last ulps move the
        // tail by, whichever is larger.
        expectRelative(got, want, std::fmax(2.5e-13, 3.5 * kEps * sensitivity), what);
      } else {
        EXPECT_LE(got, 1e-300) << what;
      }
    }
    if (r.shown) {
      EXPECT_EQ(fiveDecimals(t.lower), r.shown);
    }
    if (r.density >= std::numeric_limits<double>::min()) {
      // The density's own bound (see DensityMatchesTheReferenceTable), with
      // its slope d ln f / d ln F = a - 1 - (a + b) t / (1 + t), t = aF/b.
      const double a = 0.5 * r.df1, b = 0.5 * r.df2, t = a * r.F / b;
      const double slope = a - 1 - (a + b) * (t / (1 + t));
      expectRelative(f.pdf(r.F), r.density, std::fmax(2e-13, 3 * kEps * std::fabs(slope)), "density");
    }
  }
}

// The density and its logarithm against mpmath over degrees of freedom from
// 1e-300 to 1e10 crossed with F from the smallest subnormal to the largest
// double, the body of large and unequal pairs and a random spread
// (reference/make_density_reference.py): logPdf within 1e-14 max(1, |ln f|)
// on every row, pdf within max(2e-13, 3 eps |d ln f / d ln F|) relative
// wherever it is a normal double (what the input's last ulp moves it by, if
// larger), and pdf = e^logPdf.
TEST(FDistribution, DensityMatchesTheReferenceTable) {
  double worstLog = 0, worstPdf = 0;  // in units of their tolerances
  int normal = 0;
  for (const DensityRow& r : kDensityRows) {
    SCOPED_TRACE(std::string(r.regime) + " " + name(r.df1, r.df2, r.F));
    const morvith::FDistribution f(r.df1, r.df2);
    const double logPdf = f.logPdf(r.F);
    const double logTol = 1e-14 * std::fmax(1.0, std::fabs(r.lnDensity));
    EXPECT_NEAR(logPdf, r.lnDensity, logTol) << "log density";
    worstLog = std::fmax(worstLog, std::fabs(logPdf - r.lnDensity) / logTol);
    const double pdf = f.pdf(r.F);
    EXPECT_EQ(pdf, std::exp(logPdf));
    const double want = std::exp(r.lnDensity);
    if (want >= std::numeric_limits<double>::min() && want <= std::numeric_limits<double>::max()) {
      ++normal;
      const double tol = std::fmax(2e-13, 3 * kEps * std::fabs(r.slope));
      expectRelative(pdf, want, tol, "density");
      worstPdf = std::fmax(worstPdf, std::fabs(pdf - want) / (want * tol));
    }
  }
  std::printf("%zu densities (%d normal doubles): log density at most %.2g of its tolerance, density %.2g\n",
              std::size(kDensityRows), normal, worstLog, worstPdf);
}

// The log-density where the density itself is beyond the doubles, and its
// edges. mpmath at 40 digits, from log-gamma.
TEST(FDistribution, LogDensityBeyondTheDoubles) {
  struct Case {
    double df1, df2, F, logDensity;  // within the header's 1e-14 max(1, |ln f|)
  };
  const Case cases[] = {
      {5, 10, 1e200, -2755.5647481541172},
      {2, 2, 1e-300, 0.0},
      {1e6, 1e6, 2, -58886.91530605707},
      {0.5, 3, 1e-250, 430.03512366099323},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.F);
    const morvith::FDistribution f(c.df1, c.df2);
    EXPECT_NEAR(f.logPdf(c.F), c.logDensity, 1e-14 * std::fmax(1.0, std::fabs(c.logDensity)));
    EXPECT_EQ(f.pdf(c.F), std::exp(f.logPdf(c.F)));
  }
  const morvith::FDistribution d(5, 10);
  EXPECT_EQ(d.logPdf(-1.0), -kInf);
  EXPECT_EQ(d.logPdf(kInf), -kInf);
  EXPECT_EQ(d.logPdf(0.0), -kInf);
  EXPECT_EQ(morvith::FDistribution(2, 7).logPdf(0.0), 0.0);
  EXPECT_TRUE(std::isnan(d.logPdf(kNaN)));
}

TEST(FDistribution, QuantilesMatchTheReferenceTable) {
  // quantileTolerance: relative 2e-14, or 4 eps / |d ln T / d ln F| where the
  // tail grows slowly with F (df2 = 0.001 near 1e300 grows by df2/2 per e-fold
  // of F).
  for (const QuantileRow& r : kQuantileRows) {
    SCOPED_TRACE(name(r.df1, r.df2, r.p));
    const double got = morvith::FDistribution(r.df1, r.df2).quantile(r.p);
    const double s = tailSensitivity(logFDensity(r.df1, r.df2, r.F), r.F, r.p <= 0.5 ? r.p : 1 - r.p);
    EXPECT_NEAR(got, r.F, quantileTolerance(s) * r.F) << "relative " << (got - r.F) / r.F;
    if (r.shown) {
      EXPECT_EQ(fiveDecimals(got), r.shown);
    }
  }
  for (const UpperQuantileRow& r : kUpperQuantileRows) {
    SCOPED_TRACE(name(r.df1, r.df2, r.q));
    const double got = morvith::FDistribution(r.df1, r.df2).upperQuantile(r.q);
    const double s = tailSensitivity(logFDensity(r.df1, r.df2, r.F), r.F, r.q <= 0.5 ? r.q : 1 - r.q);
    EXPECT_NEAR(got, r.F, quantileTolerance(s) * r.F) << "relative " << (got - r.F) / r.F;
  }
}

TEST(FDistribution, LogTailsMatchTheReferenceTableFarBelowTheDoubles) {
  // 1e-14 max(1, |ln T|) down to e^-123768, or the tail's own 3.5 eps
  // |d ln T / d ln F| where that is larger (the input's last ulps).
  for (const LogTailRow& r : kLogTailRows) {
    SCOPED_TRACE(name(r.df1, r.df2, r.F));
    const morvith::FDistribution f(r.df1, r.df2);
    const morvith::LogTails t = f.logBoth(r.F);
    EXPECT_EQ(t.lower, f.logCdf(r.F));
    EXPECT_EQ(t.upper, f.logUpperTail(r.F));
    for (auto [got, want, what] : {std::tuple{t.lower, r.lnP, "ln P"}, std::tuple{t.upper, r.lnQ, "ln Q"}}) {
      ASSERT_TRUE(std::isfinite(got)) << what;
      const double s = std::exp(logFDensity(r.df1, r.df2, r.F) + std::log(r.F) - want);  // |d ln T / d ln F|
      const double tol = std::fmax(1e-14 * std::fmax(1.0, std::fabs(want)), 3.5 * kEps * s);
      EXPECT_NEAR(got, want, tol) << what;
    }
  }
  // Where the tail is a normal double its logarithm is that of the tail.
  for (const CdfRow& r : kCdfRows) {
    SCOPED_TRACE(name(r.df1, r.df2, r.F));
    const morvith::FDistribution f(r.df1, r.df2);
    const morvith::Tails t = f.both(r.F);
    const morvith::LogTails l = f.logBoth(r.F);
    for (auto [tail, logTail] : {std::pair{t.lower, l.lower}, std::pair{t.upper, l.upper}}) {
      if (tail >= std::numeric_limits<double>::min()) {
        EXPECT_NEAR(logTail, std::log(tail), 4e-16 * std::fmax(1.0, std::fabs(logTail)));
      }
    }
  }
  const morvith::FDistribution d(5, 10);
  EXPECT_EQ(d.logCdf(0.0), -kInf);
  EXPECT_EQ(d.logUpperTail(0.0), 0.0);
  EXPECT_EQ(d.logCdf(kInf), 0.0);
  EXPECT_EQ(d.logUpperTail(kInf), -kInf);
  EXPECT_TRUE(std::isnan(d.logCdf(kNaN)));
  EXPECT_TRUE(std::isnan(d.logUpperTail(kNaN)));
}

TEST(FDistribution, TheFTestOfTheCalculatorsUsers) {
  // 1 - cdf would give 0 or lose every digit of these p-values.
  const morvith::FDistribution f(5, 10);
  EXPECT_NEAR(f.upperTail(50), 9.40225978806e-07, 1e-17);  // mpmath
  EXPECT_NEAR(f.upperQuantile(0.05), 3.325834530413012, 1e-12);
  EXPECT_EQ(f.cdf(1e60) + f.upperTail(1e60), 1.0);
  // F(1, n) is the square of Student's t with n degrees of freedom: the 5 %
  // critical value for n = 10 is t = 2.228138851986274 (closed form via t).
  EXPECT_NEAR(morvith::FDistribution(1, 10).upperQuantile(0.05), 2.228138851986274 * 2.228138851986274, 1e-12 * 4.96);
}

TEST(FDistribution, EdgesOfTheDomain) {
  const morvith::FDistribution d(5, 10);
  EXPECT_TRUE(std::isnan(d.cdf(kNaN)));
  EXPECT_TRUE(std::isnan(d.upperTail(kNaN)));
  EXPECT_TRUE(std::isnan(d.pdf(kNaN)));
  for (double F : {0.0, -1.0, -kInf}) {
    SCOPED_TRACE(F);
    EXPECT_EQ(d.cdf(F), 0.0);
    EXPECT_EQ(d.upperTail(F), 1.0);
  }
  EXPECT_EQ(d.cdf(kInf), 1.0);
  EXPECT_EQ(d.upperTail(kInf), 0.0);
  EXPECT_EQ(d.pdf(-1.0), 0.0);
  EXPECT_EQ(d.pdf(kInf), 0.0);
  EXPECT_EQ(d.pdf(0.0), 0.0);
  EXPECT_EQ(morvith::FDistribution(2, 7).pdf(0.0), 1.0);
  EXPECT_EQ(morvith::FDistribution(1, 7).pdf(0.0), kInf);
  EXPECT_TRUE(std::isnan(d.quantile(kNaN)));
  EXPECT_EQ(d.quantile(0.0), 0.0);
  EXPECT_EQ(d.quantile(1.0), kInf);
  EXPECT_EQ(d.upperQuantile(0.0), kInf);
  EXPECT_EQ(d.upperQuantile(1.0), 0.0);

  struct Bad {
    double df1, df2;
    const char* message;
  };
  const Bad bad[] = {
      {0, 3, "df1 should be positive."},
      {-1, 3, "df1 should be positive."},
      {kNaN, 3, "df1 should be positive."},
      {2, 0, "df2 should be positive."},
      {2, kNaN, "df2 should be positive."},
      {1e-301, 3, "df1 < 1e-300: degrees of freedom below 1e-300 are not supported."},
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
  EXPECT_NO_THROW(morvith::FDistribution(1e-300, 1e-300));
  EXPECT_NO_THROW(morvith::FDistribution(1e10, 1e10));
}

TEST(FDistribution, QuantileBeyondTheLargestDoubleIsReported) {
  for (double df2 : {1e-3, 1e-300}) {
    SCOPED_TRACE(df2);
    EXPECT_THROW(morvith::FDistribution(2, df2).quantile(0.5), morvith::QuantileOverflow);
    EXPECT_THROW(morvith::FDistribution(2, df2).upperQuantile(0.5), morvith::QuantileOverflow);
  }
}

TEST(FDistributionQuantile, StartOnTheFarFlatSide) {
  // With one tiny degree of freedom the quadrature's closed-form start lands
  // on the far side, where the tail's slope underflows to 0 and Newton's step
  // is not finite; the search then steps back towards the target and still
  // answers. The lower quantile of df1 = 5.2e-214 at 1e-66 lies below the
  // smallest double (ln F near -1e216), and the upper one of df2 = 2.6e-189
  // at 2.1e-91 far above the largest. The closed-form search answers alike.
  const morvith::FDistribution lower(5.1895588242242558e-214, 3.1030405249791611);
  const morvith::FDistribution upper(5.4066846015116523, 2.6043350322648042e-189);
  EXPECT_EQ(lower.quadratureQuantile(1.0661794304118633e-66), 0.0);
  EXPECT_EQ(lower.quantile(1.0661794304118633e-66), 0.0);
  EXPECT_THROW(upper.quadratureUpperQuantile(2.1431125556630564e-91), morvith::QuantileOverflow);
  EXPECT_THROW(upper.upperQuantile(2.1431125556630564e-91), morvith::QuantileOverflow);
}

TEST(FDistribution, MeanAndVariance) {
  // Closed forms: mean df2/(df2-2), variance 2 df2^2 (df1+df2-2) / (df1 (df2-2)^2 (df2-4)).
  struct Case {
    double df1, df2, mean, variance;
  };
  const Case cases[] = {
      {5, 10, 1.25, 2.0 * 100 * 13 / (5.0 * 64 * 6)},
      {1, 5, 5.0 / 3, 2.0 * 25 * 4 / (1.0 * 9 * 1)},
      {3, 4, 2.0, kInf},
      {3, 3, 3.0, kInf},
      {3, 2, kInf, kNaN},
      {3, 0.5, kInf, kNaN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(name(c.df1, c.df2, 0));
    const morvith::FDistribution f(c.df1, c.df2);
    EXPECT_DOUBLE_EQ(f.mean(), c.mean);
    if (std::isnan(c.variance)) {
      EXPECT_TRUE(std::isnan(f.variance()));
    } else {
      EXPECT_DOUBLE_EQ(f.variance(), c.variance);
    }
  }
}

}  // namespace

namespace {

// The quadrature in ln F, kept as the closed forms' guard, is an independent
// method: on a random spread over the whole range the two agree on the
// smaller tail (wherever it is at least 1e-300) within the quadrature's own
// error and the input's rounding in it, on both quantiles (in the normal
// doubles) within that error over the tail's sensitivity, and on which roots
// lie beyond the doubles (QuantileOverflow, or 0 against at most a subnormal).
TEST(FDistribution, TheQuadratureAgreesWithTheClosedForms) {
  const long cases = fromEnvironment("FDIST_GUARD_CASES", 2000);
  RandomInputs random(fromEnvironment("FDIST_GUARD_SEED", 25));
  double worstTail = 0, worstQuantile = 0;
  for (long i = 0; i < cases; ++i) {
    const double df1 = random.df(), df2 = random.df();
    const double F = random.logUniform(1e-300, 1e300), target = random.logUniform(1e-300, 0.5);
    SCOPED_TRACE(name(df1, df2, F) + " target " + std::to_string(target));
    const morvith::FDistribution f(df1, df2);
    const morvith::Tails closed = f.both(F), quadrature = f.quadratureBoth(F);
    const bool lowerSmaller = quadrature.lower < quadrature.upper;
    const double want = lowerSmaller ? quadrature.lower : quadrature.upper;
    if (want >= 1e-300) {
      const double got = lowerSmaller ? closed.lower : closed.upper;
      const double s = tailSensitivity(logFDensity(df1, df2, F), F, want);
      const double relative = std::fabs(got - want) / want;
      worstTail = std::fmax(worstTail, relative);
      ASSERT_LE(relative, tailTolerance(2e-13, s, F, 2) + 3 * kEps * s);
    }
    for (const bool upper : {false, true}) {
      // A root beyond the doubles is one for both: 0, or QuantileOverflow.
      const auto solve = [&](bool byQuadrature) {
        try {
          if (byQuadrature) return upper ? f.quadratureUpperQuantile(target) : f.quadratureQuantile(target);
          return upper ? f.upperQuantile(target) : f.quantile(target);
        } catch (const morvith::QuantileOverflow&) {
          return kInf;
        }
      };
      const double closedF = solve(false), quadratureF = solve(true);
      ASSERT_EQ(closedF == kInf, quadratureF == kInf)
          << (upper ? "upper" : "lower") << ": " << closedF << " against " << quadratureF;
      if (closedF == 0 || quadratureF == 0) {
        // A root at the subnormal end: the other answer is there too.
        ASSERT_LT(std::fmax(closedF, quadratureF), std::numeric_limits<double>::min())
            << (upper ? "upper" : "lower") << ": " << closedF << " against " << quadratureF;
        continue;
      }
      if (!(closedF >= std::numeric_limits<double>::min() && closedF < 1e300)) continue;
      const double s = tailSensitivity(logFDensity(df1, df2, closedF), closedF, target);
      const double relative = std::fabs(closedF - quadratureF) / closedF;
      worstQuantile = std::fmax(worstQuantile, relative);
      ASSERT_LE(relative, tailTolerance(2e-13, s, closedF, 2) / s + 4 * kEps) << (upper ? "upper" : "lower");
    }
  }
  std::printf("%ld cases: the smaller tails differ by at most %.2e relative, the quantiles by %.2e\n", cases, worstTail,
              worstQuantile);
}

// Each call is well below 10 µs in an optimised build, and a sanitised debug
// build is some ten times slower; the quadrature, where it answers, takes up
// to about 50 µs. The bound only catches runaway work.
constexpr double kSlowestCallMs = 100.0;

// The property harness over one range of F and targets: df1 and df2 from
// the degrees of freedom people type in every odd case (RandomInputs::commonDf)
// and over the whole accepted range in the even ones (RandomInputs::df), then
// F and the target from the draws given. Every comparison with a target is made in logarithms, so
// that it holds for subnormal targets too.
void expectPropertiesOver(const char* title, long cases, unsigned long seed, double (*drawF)(RandomInputs&),
                          double (*drawTarget)(RandomInputs&)) {
  RandomInputs random(seed);
  CallWatchdog watchdog(title, kSlowestCallMs, 60.0, cases >= 100000 ? cases / 20 : 0);
  long paths[4] = {}, guarded = 0, unconfirmed = 0, common = 0;
  for (long i = 0; i < cases; ++i) {
    const bool typed = i % 2 == 1;
    common += typed;
    const double df1 = typed ? random.commonDf() : random.df(), df2 = typed ? random.commonDf() : random.df();
    const double F = drawF(random), target = drawTarget(random);
    char where[160];
    std::snprintf(where, sizeof where, "case %ld: df1 %.17g df2 %.17g F %.17g target %.17g", i, df1, df2, F, target);
    SCOPED_TRACE(where);
    const morvith::BasicFDistribution<morvith::ClosedFormWork> f(df1, df2);

    const morvith::Tails t = watchdog.call(where, [&] { return f.both(F); });
    ++paths[static_cast<int>(f.counter().lastTail.path)];
    const morvith::Tails t2 = watchdog.call(where, [&] { return f.both(1.0001 * F); });
    ASSERT_GE(t.lower, 0.0);
    ASSERT_LE(t.lower, 1.0);
    ASSERT_GE(t.upper, 0.0);
    ASSERT_LE(t.upper, 1.0);
    ASSERT_NEAR(t.lower + t.upper, 1.0, 2.3e-16);
    // Monotone in F, the flat tails of tiny degrees of freedom included.
    for (auto [before, after] : {std::pair{t.lower, t2.lower}, std::pair{t2.upper, t.upper}})
      ASSERT_LE(before, after) << "not monotone: " << before << " then " << after;
    const morvith::LogTails l = watchdog.call(where, [&] { return f.logBoth(F); });
    for (auto [tail, logTail] : {std::pair{t.lower, l.lower}, std::pair{t.upper, l.upper}}) {
      ASSERT_TRUE(std::isfinite(logTail) && logTail <= 0.0) << "log tail " << logTail;
      if (tail >= std::numeric_limits<double>::min()) {
        ASSERT_NEAR(logTail, std::log(tail), 1e-13 * std::fmax(1.0, std::fabs(logTail)));
      }
    }

    // Each quantile returns to its target: the tail at the answer equals the
    // target to 1e-12, widened by 4 ulps of F times the tail's sensitivity.
    const double lnTarget = std::log(target);
    for (const bool upper : {false, true}) {
      const auto lnTail = [&](double x) { return upper ? f.logUpperTail(x) : f.logCdf(x); };
      double q = 0.0;
      try {
        q = watchdog.call(where, [&] { return upper ? f.upperQuantile(target) : f.quantile(target); });
        unconfirmed += !f.counter().lastQuantile.confirmed;
      } catch (const morvith::QuantileOverflow&) {
        unconfirmed += !f.counter().lastQuantile.confirmed;
        // Then the tail at the largest quantile the library gives is still
        // on the near side of the target.
        const double atCap = lnTail(8.9e307);
        ASSERT_TRUE(upper ? atCap > lnTarget : atCap < lnTarget) << "at the cap, ln T " << atCap;
        continue;
      }
      if (q == 0.0) {
        // Then the tail at the smallest double is already beyond the target.
        const double atSmallest = lnTail(std::numeric_limits<double>::denorm_min());
        ASSERT_TRUE(upper ? atSmallest <= lnTarget + 1e-12 : atSmallest >= lnTarget - 1e-12)
            << (upper ? "upper" : "lower") << " quantile 0, ln T at the smallest double " << atSmallest;
        continue;
      }
      if (!(q >= std::numeric_limits<double>::min() && q < 8.9e307)) continue;  // subnormal
      const double got = lnTail(q);
      const double tolerance = 1e-12 + 4 * kEps * std::exp(logFDensity(df1, df2, q) + std::log(q) - got);
      ASSERT_NEAR(got, lnTarget, tolerance)
          << (upper ? "upper" : "lower") << " quantile " << q << ", ln T " << got << ", tolerance " << tolerance;
    }
    guarded += f.counter().quadratureCalls;
    watchdog.caseDone();
  }
  // No input is known to leave a root unconfirmed, or to need the
  // quadrature's guard otherwise.
  EXPECT_EQ(unconfirmed, 0) << "quantiles whose last tail did not vouch for the answer";
  EXPECT_EQ(guarded, 0);
  std::printf(
      "%s: %ld cases with seed %lu (%ld at the degrees of freedom people type); slowest call %.3f ms; tails by the "
      "fraction %ld, the series %ld, Temme's expansion %ld; %ld quantiles unconfirmed\n",
      title, cases, seed, common, watchdog.slowestMs(), paths[1], paths[2], paths[3], unconfirmed);
}

// F from 1e-300 to 1e300, targets from 1e-300 to 1/2.
TEST(FDistributionProperties, RandomInputsOverTheWholeRange) {
  expectPropertiesOver(
      "F distribution properties", fromEnvironment("FDIST_PROPERTY_CASES", 3000),
      static_cast<unsigned long>(fromEnvironment("FDIST_PROPERTY_SEED", 20261220)),
      [](RandomInputs& r) { return r.logUniform(1e-300, 1e300); },
      [](RandomInputs& r) { return r.logUniform(1e-300, 0.5); });
}

// The rest of the doubles: F subnormal or below 1e-300 half the time and
// from 1e300 to the largest double else, targets from the smallest
// subnormal to 1e-300.
TEST(FDistributionProperties, TheEndsOfTheDoubles) {
  expectPropertiesOver(
      "F distribution properties at the ends of the doubles", fromEnvironment("FDIST_PROPERTY_CASES", 3000) / 3,
      static_cast<unsigned long>(fromEnvironment("FDIST_PROPERTY_SEED", 20261220)) + 1,
      [](RandomInputs& r) {
        return r.unit() < 0.5 ? r.logUniform(std::numeric_limits<double>::denorm_min(), 1e-300)
                              : r.logUniform(1e300, std::numeric_limits<double>::max());
      },
      [](RandomInputs& r) { return r.logUniform(std::numeric_limits<double>::denorm_min(), 1e-300); });
}

// The tails never move against F: the lower tail and its logarithm never
// fall and the upper never rise as F grows, at F and 2F, at F and 1.0001 F,
// and, where both degrees of freedom are below 1e-3, at F and the next double
// up. Tiny degrees of freedom are where this is hard: both tails are then
// nearly constant (for a + b below 1e-10 they change by less than 1e-6 of
// themselves over the whole range of F), so the change of a step is far below
// an ulp and any rounding that moves with F shows. Half the pairs draw both
// df log-uniform over 1e-300..1e-3, half one of them over the whole range;
// F log-uniform over 1e-300..1e300, or within e^3 of where the fraction
// changes sides (and, for tiny df, the method). With the pair and F found rising by an
// ulp before: (3.4e-131, 1.2e-130) at F = 31.1 and 62.2, 0.22310268584244269
// at both (mpmath: 0.2231026858424426921). FDIST_MONOTONE_CASES runs it
// longer.
TEST(FDistributionProperties, TailsNeverMoveAgainstF) {
  const struct Given {
    double df1, df2, F;
  } given[] = {{3.3978443753695394e-131, 1.1832112908825284e-130, 31.124832486859859}};
  const auto expectMonotone = [](const morvith::FDistribution& f, double F, double G, const char* step) {
    const morvith::Tails t = f.both(F), u = f.both(G);
    const morvith::LogTails l = f.logBoth(F), m = f.logBoth(G);
    const bool ok = t.lower <= u.lower && t.upper >= u.upper && l.lower <= m.lower && l.upper >= m.upper;
    if (!ok) {
      ADD_FAILURE() << name(f.df1, f.df2, F) << ", step " << step << " to " << G << ": P " << t.lower << " -> "
                    << u.lower << ", Q " << t.upper << " -> " << u.upper << ", ln P " << l.lower << " -> " << m.lower
                    << ", ln Q " << l.upper << " -> " << m.upper;
    }
    return ok;
  };
  for (const Given& g : given) {
    const morvith::FDistribution f(g.df1, g.df2);
    EXPECT_TRUE(expectMonotone(f, g.F, 2 * g.F, "2F"));
    EXPECT_NEAR(f.upperTail(g.F), 0.2231026858424426921, 2 * kEps * 0.2231026858424426921);
  }
  const long cases = fromEnvironment("FDIST_MONOTONE_CASES", 100000);
  RandomInputs random(fromEnvironment("FDIST_PROPERTY_SEED", 20261220) + 2);
  for (long i = 0; i < cases; ++i) {
    const bool bothTiny = i % 2 == 0;
    double df1 = random.logUniform(1e-300, 1e-3), df2 = bothTiny ? random.logUniform(1e-300, 1e-3) : random.df();
    if (i % 4 == 1) std::swap(df1, df2);
    // A quarter of the time near where the fraction changes sides, t (b + 1)
    // = a + 1 with t = aF/b, which for tiny df changes the method too.
    const double a = 0.5 * df1, b = 0.5 * df2, atSwitch = (a + 1) / a * (b / (b + 1));
    const double F = i % 4 == 2 && atSwitch > 1e-290 && atSwitch < 1e290 ? atSwitch * std::exp(6 * random.unit() - 3)
                                                                         : random.logUniform(1e-300, 1e300);
    const morvith::FDistribution f(df1, df2);
    bool ok = expectMonotone(f, F, 2 * F, "2F") && expectMonotone(f, F, 1.0001 * F, "1.0001 F");
    if (bothTiny) ok = ok && expectMonotone(f, F, std::nextafter(F, kInf), "the next double");
    if (!ok) break;
  }
}

}  // namespace
