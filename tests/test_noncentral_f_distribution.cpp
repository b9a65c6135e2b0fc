// NoncentralFDistribution: powers of F tests down to alpha = 1e-20 against
// the mpmath reference table, lambda = 0 and tiny lambda against the central
// distribution, round trips of the quantiles and the noncentrality finder,
// the edges of the domain and the closed-form moments; the power analyses
// people run (df1 1..20, df2 2..1000, lambda 0.1..300) against Boost.Math on a
// grid of p; and a property harness
// over the whole accepted range with every call under the watchdog. The sums,
// the quantile search and the finder against the reference table are in
// test_poisson_mixture.cpp, test_noncentral_quantile.cpp and
// test_noncentrality_finder.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/math/distributions/non_central_f.hpp>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "fdist/f_distribution.h"
#include "reference/ncf_reference.h"
#include "test_support.h"
#include "watchdog.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
using morvith::NoncentralFDistribution;

TEST(NoncentralF, PowerOfFTestsMatchesTheReferenceTable) {
  // Down to alpha = 1e-20, where the power (3.2e-18 at (3, 36, 2.5)) is far
  // below the rounding of 1 minus the lower tail. The power is the upper tail
  // at the central critical value F, so it is held as the tails are: 3e-14
  // relative for |ln F| <= 10 (3e-13 beyond), or 3 eps s where larger, with
  // s = |d ln Q / d ln F| at F from the reference density (the critical
  // value is itself rounded, and an ulp of it moves the power by eps s:
  // 1.4e-14 at (2, 1000, 6.807003819327396) and alpha = 1e-20, s = 33).
  constexpr double kEps = std::numeric_limits<double>::epsilon();
  double worst = 0.0, worstRatio = 0.0;
  for (const NoncentralPowerRow& r : kNoncentralPowerRows) {
    SCOPED_TRACE(name(r.df1, r.df2, r.lambda, r.alpha));
    const double got = NoncentralFDistribution(r.df1, r.df2, r.lambda).power(r.alpha);
    const double s = tailSensitivity(std::log(r.density), r.F, r.power);
    const double tol = std::max(std::fabs(std::log(r.F)) <= 10.0 ? 3e-14 : 3e-13, 3 * kEps * s);
    const double relative = std::fabs(got - r.power) / r.power;
    worst = std::max(worst, relative);
    worstRatio = std::max(worstRatio, relative / tol);
    EXPECT_NEAR(got, r.power, tol * r.power)
        << "relative " << (got - r.power) / r.power << ", tolerance " << tol << ", sensitivity " << s;
  }
  std::printf("power: within %.3g relative (%.2f of the tolerance)\n", worst, worstRatio);
}

TEST(NoncentralF, NoncentralityZeroIsTheCentralDistribution) {
  const double Fs[] = {1e-300, 1e-5, 0.3, 1, 3.5, 50, 1e60};
  for (auto [df1, df2] : {std::pair{5.0, 10.0}, std::pair{1.0, 1.0}, std::pair{30.0, 2.5}, std::pair{1e6, 1e6}}) {
    const morvith::FDistribution central(df1, df2);
    const NoncentralFDistribution zero(df1, df2, 0.0), tiny(df1, df2, 1e-300);
    for (double F : Fs) {
      SCOPED_TRACE(name(df1, df2, 0, F));
      EXPECT_EQ(zero.cdf(F), central.cdf(F));
      EXPECT_EQ(zero.upperTail(F), central.upperTail(F));
      EXPECT_EQ(zero.pdf(F), central.pdf(F));
      // A noncentrality of 1e-300 moves nothing a double can hold. The
      // noncentral sums are carried in logarithms, so a tail comes back as
      // e^(ln T), rounded to about eps |ln T| relative.
      for (auto [got, want] :
           {std::pair{tiny.cdf(F), central.cdf(F)}, std::pair{tiny.upperTail(F), central.upperTail(F)},
            std::pair{tiny.pdf(F), central.pdf(F)}}) {
        EXPECT_NEAR(got, want, (1e-14 + 2.2e-16 * std::fabs(std::log(std::fmax(want, 1e-320)))) * want);
      }
    }
    EXPECT_EQ(zero.quantile(0.3), central.quantile(0.3));
    EXPECT_EQ(zero.upperQuantile(0.05), central.upperQuantile(0.05));
  }
}

TEST(NoncentralF, QuantileAndNoncentralityRoundTrips) {
  struct Case {
    double df1, df2, lambda, F, target;
  };
  const Case cases[] = {
      {3, 36, 2.5, 2.866, 0.05}, {4, 36, 10, 1.2, 1e-10},     {1, 10, 100, 40, 1e-100},
      {10, 100, 1e4, 900, 0.3},  {2, 1e4, 1000, 500, 1e-300}, {100, 5, 50, 3, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(name(c.df1, c.df2, c.lambda, c.target));
    const NoncentralFDistribution d(c.df1, c.df2, c.lambda);
    for (const bool upper : {false, true}) {
      const double F = upper ? d.upperQuantile(c.target) : d.quantile(c.target);
      const double back = upper ? d.upperTail(F) : d.cdf(F);
      const double s = tailSensitivity(std::log(d.pdf(F)), F, back);
      EXPECT_NEAR(back, c.target, tailTolerance(1e-12, s, F, 2) * c.target) << (upper ? "upper" : "lower");
    }
    // The noncentrality that puts F at the upper tail this lambda gives it.
    const double q = d.upperTail(c.F);
    const double found = NoncentralFDistribution::findNoncentrality(c.df1, c.df2, c.F, q);
    EXPECT_NEAR(NoncentralFDistribution(c.df1, c.df2, found).upperTail(c.F), q, 1e-12 * q);
    EXPECT_NEAR(found, c.lambda, 1e-9 * c.lambda);
  }
  // Where the central tail already reaches q, lambda is 0.
  EXPECT_EQ(NoncentralFDistribution::findNoncentrality(5, 10, 3.5, 0.01), 0.0);  // central: 0.0435
}

TEST(NoncentralF, EdgesOfTheDomain) {
  const NoncentralFDistribution d(5, 10, 2);
  EXPECT_TRUE(std::isnan(d.cdf(kNaN)));
  EXPECT_TRUE(std::isnan(d.upperTail(kNaN)));
  EXPECT_TRUE(std::isnan(d.pdf(kNaN)));
  EXPECT_TRUE(std::isnan(d.quantile(kNaN)));
  for (double F : {0.0, -1.0, -kInf}) {
    EXPECT_EQ(d.cdf(F), 0.0);
    EXPECT_EQ(d.upperTail(F), 1.0);
    EXPECT_EQ(d.logCdf(F), -kInf);
  }
  EXPECT_EQ(d.cdf(kInf), 1.0);
  EXPECT_EQ(d.upperTail(kInf), 0.0);
  EXPECT_EQ(d.logUpperTail(kInf), -kInf);
  EXPECT_EQ(d.pdf(-1.0), 0.0);
  EXPECT_EQ(d.pdf(kInf), 0.0);
  EXPECT_EQ(d.pdf(0.0), 0.0);
  EXPECT_EQ(NoncentralFDistribution(2, 7, 3).pdf(0.0), std::exp(-1.5));
  EXPECT_EQ(NoncentralFDistribution(1, 7, 3).pdf(0.0), kInf);
  EXPECT_EQ(d.quantile(0.0), 0.0);
  EXPECT_EQ(d.quantile(1.0), kInf);
  EXPECT_EQ(d.upperQuantile(0.0), kInf);
  EXPECT_EQ(d.upperQuantile(1.0), 0.0);
  EXPECT_THROW(NoncentralFDistribution(2, 1e-3, 1).upperQuantile(0.01), morvith::QuantileOverflow);
  // The log tails stay finite far below the doubles.
  const double lnQ = NoncentralFDistribution(5, 10, 2).logUpperTail(1e300);
  EXPECT_TRUE(std::isfinite(lnQ));
  EXPECT_LT(lnQ, -1000.0);

  struct Bad {
    double df1, df2, lambda;
    const char* message;
  };
  const Bad bad[] = {
      {5, 10, -1, "lambda should be 0 or more."},
      {5, 10, kNaN, "lambda should be 0 or more."},
      {5, 10, 1.1e8, "lambda > 1e8: noncentrality above 1e8 is not supported."},
      {5, 10, kInf, "lambda > 1e8: noncentrality above 1e8 is not supported."},
      {0, 10, 1, "df1 should be positive."},
      {5, 1e11, 1, "df2 > 1e10: degrees of freedom above 1e10 are not supported."},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.message);
    try {
      NoncentralFDistribution(b.df1, b.df2, b.lambda);
      ADD_FAILURE() << "no error";
    } catch (const morvith::Exception& e) {
      EXPECT_STREQ(e.what(), b.message);
    }
  }
  EXPECT_THROW(NoncentralFDistribution::findNoncentrality(5, 10, 0, 0.5), morvith::Exception);
  EXPECT_THROW(NoncentralFDistribution::findNoncentrality(5, 10, 3, 1.0), morvith::Exception);
  EXPECT_NO_THROW(NoncentralFDistribution(5, 10, 1e8).cdf(2e7));
}

TEST(NoncentralF, MeanAndVariance) {
  // Closed forms: mean df2 (df1 + l) / (df1 (df2 - 2)); variance
  // 2 (df2/df1)^2 ((df1 + l)^2 + (df1 + 2 l)(df2 - 2)) / ((df2 - 2)^2 (df2 - 4)).
  const NoncentralFDistribution d(4, 10, 6);
  EXPECT_DOUBLE_EQ(d.mean(), 10.0 * 10 / (4 * 8));
  EXPECT_DOUBLE_EQ(d.variance(), 2 * 6.25 * (100 + 16.0 * 8) / (64 * 6));
  EXPECT_EQ(NoncentralFDistribution(4, 2, 6).mean(), kInf);
  EXPECT_EQ(NoncentralFDistribution(4, 3, 6).variance(), kInf);
  EXPECT_TRUE(std::isnan(NoncentralFDistribution(4, 2, 6).variance()));
}

TEST(NoncentralFProperties, RandomInputsOverTheWholeRange) {
  // Half the cases take both df from the degrees of freedom people type
  // (RandomInputs::commonDf); the other half each df log-uniform from 1e-300
  // to 1e10 half the time (else from 1e-2),
  // lambda 0 one case in 20 and else log-uniform from 1e-3 to 1e8, F over the
  // whole line (1e-300 to 1e300) half the time and else near the body,
  // targets from 1e-300 to 1/2. Every call returns within 100 ms (the
  // watchdog names any slower one and ends a runaway); every tail is a number
  // in [0, 1], the two add to 1, every log tail and density is a number; the
  // tails are monotone in F and in lambda; quantiles return to their targets;
  // the only exception is QuantileOverflow. FDIST_PROPERTY_CASES / 3 cases
  // (1,000 by default), FDIST_PROPERTY_SEED to move them.
  const long cases = fromEnvironment("FDIST_PROPERTY_CASES", 3000) / 3;
  const auto seed = static_cast<unsigned long>(fromEnvironment("FDIST_PROPERTY_SEED", 20261220));
  RandomInputs random(seed);
  CallWatchdog watchdog("noncentral F properties", 100.0, 60.0, cases >= 100000 ? cases / 20 : 0);
  long failures = 0;
  for (long i = 0; i < cases && failures < 20; ++i) {
    // Half the cases at the degrees of freedom people type, half over the
    // whole range.
    const bool common = random.unit() < 0.5;
    const double df1 = common ? random.commonDf() : random.df(1e-2), df2 = common ? random.commonDf() : random.df(1e-2);
    const double lambda = random.unit() < 0.05 ? 0.0 : random.logUniform(1e-3, 1e8);
    const double F = random.unit() < 0.5 ? random.logUniform(1e-300, 1e300)
                                         : std::min(random.logUniform(1e-3, 1e3) * (df1 + lambda) / df1, 1e300);
    const double target = random.logUniform(1e-300, 0.5);
    char where[220];
    std::snprintf(where, sizeof where, "case %ld: df1 %.17g df2 %.17g lambda %.17g F %.17g target %.17g", i, df1, df2,
                  lambda, F, target);
    SCOPED_TRACE(where);
    const int before = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    try {
      const NoncentralFDistribution d(df1, df2, lambda);
      const NoncentralFDistribution more(df1, df2, std::min(2.0 * lambda, 1e8));
      const morvith::Tails t = watchdog.call(where, [&] { return d.both(F); });
      const morvith::Tails t2 = watchdog.call(where, [&] { return d.both(2.0 * F); });
      const morvith::Tails tMore = watchdog.call(where, [&] { return more.both(F); });
      const morvith::LogTails l = watchdog.call(where, [&] { return d.logBoth(F); });
      const double f = watchdog.call(where, [&] { return d.pdf(F); });
      for (double tail : {t.lower, t.upper, t2.lower, t2.upper, tMore.upper}) {
        EXPECT_GE(tail, 0.0);
        EXPECT_LE(tail, 1.0);
      }
      EXPECT_NEAR(t.lower + t.upper, 1.0, 4e-16);
      EXPECT_FALSE(std::isnan(l.lower) || std::isnan(l.upper)) << "log tails " << l.lower << " " << l.upper;
      EXPECT_GE(f, 0.0) << "density " << f;
      // The central tails are taken at ln F_j = ln F - ln(1 + j/a), whose
      // rounding, about eps ln(1 + j/a), reaches 1e-13 where df1 is tiny
      // (ln(1 + 1/a) = 690 at df1 = 1e-300): the doubt of every tail widens by
      // it as by ln F itself. And a tail's logarithm carries about
      // eps |ln T_j| absolute from the central tail at its anchor (3e-13 of
      // a tail of 1e-260 where the walk is anchored 70 nats below its largest
      // term), which the reference table's tolerance holds for tails to
      // 1e-300 only on its own degrees of freedom.
      const double shift = std::log1p((0.5 * lambda + 1.0) / (0.5 * df1));
      const double logSize = std::fmax(std::fabs(std::fmin(l.lower, l.upper)), 1.0);
      // Far outside the reference table (df2 below 1e-170, tails below
      // 1e-200) a tail's logarithm wanders by up to kFarOutside as F moves by
      // ulps, where the index of its second anchor steps with F, as the class
      // comment states.
      constexpr double kFarOutside = 2e-11;
      const bool farOutside = df2 < 1e-170 && std::fmin(l.lower, l.upper) < std::log(1e-200);
      const double slack = 1e-13 + 1e-15 * (shift + std::fmin(logSize, 800.0)) + (farOutside ? kFarOutside : 0.0);
      EXPECT_LE(t.lower, t2.lower * (1 + slack));
      EXPECT_GE(t.upper * (1 + slack), t2.upper);
      EXPECT_LE(t.upper, tMore.upper * (1 + 1e-12) + 1e-300);  // more noncentrality, a larger upper tail
      for (const bool upper : {false, true}) {
        double q;
        try {
          q = watchdog.call(where, [&] { return upper ? d.upperQuantile(target) : d.quantile(target); });
        } catch (const morvith::QuantileOverflow&) {
          EXPECT_TRUE(upper ? d.upperTail(8.9e307) > target : d.cdf(8.9e307) < target) << "overflow, upper " << upper;
          continue;
        }
        if (q == 0.0) {  // the answer lies below the smallest double
          const double atSmallest = std::numeric_limits<double>::denorm_min();
          if (upper)
            EXPECT_LE(d.logUpperTail(atSmallest), std::log(target)) << "upper quantile 0";
          else
            EXPECT_GE(d.logCdf(atSmallest), std::log(target)) << "quantile 0";
          continue;
        }
        if (!(q < 8.9e307)) continue;
        const morvith::Tails back = d.both(q);
        const double got = upper ? back.upper : back.lower;
        // |d ln T / d ln F| by a central difference of the log tails, which
        // stay finite where the density underflows (F near 1e300); over a
        // factor of 4 for a subnormal q, whose spacing is 1e-6 of it or more,
        // and which comes back within a spacing of its root.
        auto logTail = [&](double at) { return upper ? d.logUpperTail(at) : d.logCdf(at); };
        const bool subnormal = q < std::numeric_limits<double>::min();
        const double s = subnormal ? std::fabs(logTail(2.0 * q) - logTail(0.5 * q)) / std::log(4.0)
                                   : std::fabs(logTail(q * (1 + 1e-6)) - logTail(q * (1 - 1e-6))) / 2e-6;
        const bool farOutsideRoot = df2 < 1e-170 && target < 1e-200;
        const double tol = tailTolerance(1e-12, s, q, 2) + 2 * 4e-16 * shift * s +
                           (subnormal ? s * (std::numeric_limits<double>::denorm_min() / q) : 0.0) +
                           (farOutsideRoot ? 2 * kFarOutside : 0.0);
        EXPECT_NEAR(got, target, tol * target) << (upper ? "upper" : "lower") << " quantile " << q << ", relative "
                                               << (got - target) / target << ", tolerance " << tol;
      }
    } catch (const std::exception& e) {
      ADD_FAILURE() << "exception: " << e.what();
    }
    if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() != before) ++failures;
    watchdog.caseDone();
  }
  std::printf("%ld noncentral cases with seed %lu; slowest call %.3f ms\n", cases, seed, watchdog.slowestMs());
}

// Where users of the noncentral F work: power and sample-size checks with df1
// 1..20, df2 from 2 to 1000 and lambda from 0.1 to 300, over p from 1e-6 to
// 1 - 1e-5 (every hundredth between, and the decades at both ends). At each
// quantile F of p, the smaller tail there must give back its target, and
// Boost.Math's non_central_f, an independent sum, must agree with the
// library's tail within 3e-12 relative: Boost's own error, measured against
// mpmath at 40 digits, reaches 2.2e-12 here (its lower tail of 0.16 at (9, 30,
// 300) is off by 3.5e-13 where the library is within 3e-16). One test per
// df1, so that ctest spreads the grid over its jobs.
class NoncentralWhereUsersWork : public testing::TestWithParam<int> {};

TEST_P(NoncentralWhereUsersWork, QuantilesAndTailsAgainstBoost) {
  const double df1 = GetParam();
  const double df2s[] = {2, 3, 4, 5, 6, 8, 10, 12, 15, 20, 25, 30, 40, 50, 60, 80, 100, 120, 200, 500, 1000};
  const double lambdas[] = {0.1, 0.5, 1, 2, 3, 5, 8, 10, 15, 20, 30, 50, 100, 300};
  std::vector<double> targets = {1e-6, 1e-5, 1e-4, 1e-3};
  for (int k = 1; k < 100; ++k) targets.push_back(k / 100.0);
  for (double q : {1e-3, 1e-4, 1e-5}) targets.push_back(1.0 - q);
  for (double df2 : df2s) {
    for (double lambda : lambdas) {
      const NoncentralFDistribution d(df1, df2, lambda);
      const boost::math::non_central_f boost(df1, df2, lambda);
      for (double p : targets) {
        const double F = d.quantile(p);
        const bool upper = p > 0.5;
        const double target = upper ? 1.0 - p : p;
        const double tail = upper ? d.upperTail(F) : d.cdf(F);
        const double boostTail =
            upper ? boost::math::cdf(boost::math::complement(boost, F)) : boost::math::cdf(boost, F);
        const double roundTrip = std::fabs(tail - target) / target, fromBoost = std::fabs(tail - boostTail) / boostTail;
        if (roundTrip > 1e-13 || fromBoost > 3e-12) {
          ADD_FAILURE() << name(df1, df2, lambda, p) << ": quantile " << F << ", tail " << tail << " (target " << target
                        << ", relative " << roundTrip << ", tolerance 1e-13), Boost's " << boostTail << " (relative "
                        << fromBoost << ", tolerance 3e-12)";
          return;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(PowerAnalyses, NoncentralWhereUsersWork, testing::Range(1, 21));

}  // namespace
