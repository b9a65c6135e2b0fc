// NoncentralFDistribution: the mpmath reference table (both tails, density,
// quantiles, powers of F tests), lambda = 0 and tiny lambda against the central
// distribution, round trips of the quantiles and the noncentrality finder, the
// edges of the domain and the closed-form moments; and a property harness over
// random inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <tuple>

#include "fdist/f_distribution.h"
#include "reference/ncf_reference.h"
#include "test_support.h"

namespace {

// Checks the noncentral F class by three kinds of witness: tabulated values, the central
// distribution it must reduce to, and its own inverses fed back through its tails. A tail's
// tolerance is often not a fixed number: the density and the tail give the slope of ln T against
// ln F, and the helpers widen the bound by what the rounding of F alone can do. Inputs are
// attached as a trace, so a failing row or random case can be rebuilt from the message. The tests
// leave no state for one another and can run in any order.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
using morvith::NoncentralFDistribution;

// The trace text for one input. Seventeen significant digits bring a double back exactly, and four
// of them at up to 24 characters plus the labels stay well under the 160 of the buffer. The last
// slot holds whatever the test varies: F, a target probability or alpha.
std::string name(double df1, double df2, double lambda, double x) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "df1 %.17g df2 %.17g lambda %.17g x %.17g", df1, df2, lambda, x);
  return buf;
}

TEST(NoncentralF, BothTailsAndTheDensityMatchTheReferenceTable) {
  // Tails: 1e-12 relative, widened by the input's rounding as for the central
  // tails (the sensitivity f F / T from the reference values); the density
  // 1e-11 relative.
  for (const NoncentralCdfRow& r : kNoncentralCdfRows) {
    SCOPED_TRACE(name(r.df1, r.df2, r.lambda, r.F));
    const NoncentralFDistribution d(r.df1, r.df2, r.lambda);
    const morvith::Tails t = d.both(r.F);
    // Exact equality: the single-tail calls must give the same bits as the pair.
    EXPECT_EQ(t.lower, d.cdf(r.F));
    EXPECT_EQ(t.upper, d.upperTail(r.F));
    // 3e-16 admits a sum one double above 1 (2.2e-16) or two below it (2.2e-16), and no more.
    EXPECT_NEAR(t.lower + t.upper, 1.0, 3e-16);
    for (auto [got, want, what] : {std::tuple{t.lower, r.P, "lower tail"}, std::tuple{t.upper, r.Q, "upper tail"}}) {
      if (want < 1e-300) continue;
      const double sensitivity = tailSensitivity(std::log(r.density), r.F, want);
      const double tol = tailTolerance(1e-12, sensitivity, r.F);
      EXPECT_NEAR(got, want, tol * want) << what << ": relative " << (got - want) / want << ", tolerance " << tol;
    }
    const double pdf = d.pdf(r.F);
    EXPECT_NEAR(pdf, r.density, 1e-11 * r.density) << "density: relative " << (pdf - r.density) / r.density;
  }
}

TEST(NoncentralF, QuantilesMatchTheReferenceTable) {
  for (const NoncentralQuantileRow& r : kNoncentralQuantileRows) {
    SCOPED_TRACE(name(r.df1, r.df2, r.lambda, r.target));
    const NoncentralFDistribution d(r.df1, r.df2, r.lambda);
    // The row's flag says which tail its target belongs to; a small upper target is not turned
    // into 1 - target, which would round it away.
    const double got = r.upper ? d.upperQuantile(r.target) : d.quantile(r.target);
    EXPECT_NEAR(got, r.F, 1e-12 * r.F) << "relative " << (got - r.F) / r.F;
  }
}

TEST(NoncentralF, PowerOfFTestsMatchesTheReferenceTable) {
  for (const NoncentralPowerRow& r : kNoncentralPowerRows) {
    SCOPED_TRACE(name(r.df1, r.df2, r.lambda, r.alpha));
    // The power is the chance that the noncentral F passes the central distribution's critical
    // value for alpha, so a row exercises both distributions at once.
    const double got = NoncentralFDistribution(r.df1, r.df2, r.lambda).power(r.alpha);
    EXPECT_NEAR(got, r.power, 1e-12 * r.power);
  }
}

TEST(NoncentralF, NoncentralityZeroIsTheCentralDistribution) {
  const double Fs[] = {1e-300, 1e-5, 0.3, 1, 3.5, 50, 1e60};
  for (auto [df1, df2] : {std::pair{5.0, 10.0}, std::pair{1.0, 1.0}, std::pair{30.0, 2.5}, std::pair{1e6, 1e6}}) {
    const morvith::FDistribution central(df1, df2);
    const NoncentralFDistribution zero(df1, df2, 0.0), tiny(df1, df2, 1e-300);
    for (double F : Fs) {
      SCOPED_TRACE(name(df1, df2, 0, F));
      // At lambda = 0 the results must be the central ones bit for bit, hence no tolerance here or
      // for the quantiles below.
      EXPECT_EQ(zero.cdf(F), central.cdf(F));
      EXPECT_EQ(zero.upperTail(F), central.upperTail(F));
      EXPECT_EQ(zero.pdf(F), central.pdf(F));
      // A noncentrality of 1e-300 moves nothing a double can hold.
      for (auto [got, want] :
           {std::pair{tiny.cdf(F), central.cdf(F)}, std::pair{tiny.upperTail(F), central.upperTail(F)},
            std::pair{tiny.pdf(F), central.pdf(F)}}) {
        // The bound is purely relative: where the central value underflows to 0, as the lower tail
        // does at df1 = 1e6 and F = 1e-300, the result must be exactly 0 too.
        EXPECT_NEAR(got, want, 1e-14 * want);
      }
    }
    EXPECT_EQ(zero.quantile(0.3), central.quantile(0.3));
    EXPECT_EQ(zero.upperQuantile(0.05), central.upperQuantile(0.05));
  }
}

TEST(NoncentralF, QuantileAndNoncentralityRoundTrips) {
  // Two separate trips share a row: target goes through the quantiles and back, while F goes
  // through the upper tail and the noncentrality finder.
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
    // The tail is held to 1e-12 but lambda only to 1e-9: where the tail changes slowly with
    // lambda, a small error in q becomes a larger one in lambda.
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
  // All the mass lies above 0, so at 0 and below the lower tail is exactly 0 and its logarithm
  // -inf.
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
  // Near 0 the density goes like F^(df1/2 - 1): 0 for df1 = 5, infinite for df1 = 1, and finite
  // for df1 = 2, where only the central term survives, with weight e^(-lambda/2) = e^-1.5 at
  // lambda = 3.
  EXPECT_EQ(d.pdf(0.0), 0.0);
  EXPECT_EQ(NoncentralFDistribution(2, 7, 3).pdf(0.0), std::exp(-1.5));
  EXPECT_EQ(NoncentralFDistribution(1, 7, 3).pdf(0.0), kInf);
  EXPECT_EQ(d.quantile(0.0), 0.0);
  EXPECT_EQ(d.quantile(1.0), kInf);
  EXPECT_EQ(d.upperQuantile(0.0), kInf);
  EXPECT_EQ(d.upperQuantile(1.0), 0.0);
  // The upper tail falls like F^(-df2/2), here F^-0.0005, so reaching 0.01 takes ln F near 9,200,
  // while the largest double has ln F near 710.
  EXPECT_THROW(NoncentralFDistribution(2, 1e-3, 1).upperQuantile(0.01), morvith::QuantileOverflow);
  // The log tails stay finite far below the doubles.
  const double lnQ = NoncentralFDistribution(5, 10, 2).logUpperTail(1e300);
  // With df2 = 10 the tail falls like F^-5, which puts ln Q near -3,450 at F = 1e300; e^x is
  // already 0 in double below about -745.
  EXPECT_TRUE(std::isfinite(lnQ));
  EXPECT_LT(lnQ, -1000.0);

  struct Bad {
    double df1, df2, lambda;
    const char* message;
  };
  // Each row breaks one argument only, so the table does not fix which check comes first. NaN
  // shares the message for negatives, and infinity the one for values above the limit.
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
      // The whole text is compared, so rewording a message in the class means changing it here.
      EXPECT_STREQ(e.what(), b.message);
    }
  }
  EXPECT_THROW(NoncentralFDistribution::findNoncentrality(5, 10, 0, 0.5), morvith::Exception);
  EXPECT_THROW(NoncentralFDistribution::findNoncentrality(5, 10, 3, 1.0), morvith::Exception);
  // The limit 1e8 itself is accepted. The mean there is 10 (5 + 1e8) / (5 * 8), about 2.5e7, so F
  // = 2e7 lies near the body, not in a trivial tail.
  EXPECT_NO_THROW(NoncentralFDistribution(5, 10, 1e8).cdf(2e7));
}

TEST(NoncentralF, MeanAndVariance) {
  // Closed forms: mean df2 (df1 + l) / (df1 (df2 - 2)); variance
  // 2 (df2/df1)^2 ((df1 + l)^2 + (df1 + 2 l)(df2 - 2)) / ((df2 - 2)^2 (df2 - 4)).
  const NoncentralFDistribution d(4, 10, 6);
  EXPECT_DOUBLE_EQ(d.mean(), 10.0 * 10 / (4 * 8));
  // In numbers: (10/4)^2 = 6.25, (4 + 6)^2 = 100 and (4 + 12) * 8 = 128, giving 7.421875.
  EXPECT_DOUBLE_EQ(d.variance(), 2 * 6.25 * (100 + 16.0 * 8) / (64 * 6));
  // The mean needs df2 > 2 and the variance df2 > 4. At df2 = 3 the mean is finite and the
  // variance infinite; at df2 = 2 the mean is infinite already, so the variance is undefined and
  // comes back as NaN.
  EXPECT_EQ(NoncentralFDistribution(4, 2, 6).mean(), kInf);
  EXPECT_EQ(NoncentralFDistribution(4, 3, 6).variance(), kInf);
  EXPECT_TRUE(std::isnan(NoncentralFDistribution(4, 2, 6).variance()));
}

// An unset variable gives the fallback; otherwise the text is read as a decimal integer.
long fromEnvironment(const char* variable, long fallback) {
  const char* text = std::getenv(variable);
  return text ? std::strtol(text, nullptr, 10) : fallback;
}

TEST(NoncentralFProperties, RandomInputs) {
  // df log-uniform from 1e-3 to 1e10 (half of them from 0.5 to 1e4), lambda
  // from 1e-3 to 1e4 (one case in 50 up to 1e8), F around the distribution's
  // body and far out, targets from 1e-300 to 1/2: tails in [0, 1] adding to 1,
  // monotone in F and in lambda, quantiles returning to their targets.
  const long cases = fromEnvironment("FDIST_PROPERTY_CASES", 3000) / 3;
  std::mt19937_64 rng(static_cast<unsigned long>(fromEnvironment("FDIST_PROPERTY_SEED", 20261220)));
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  // Uniform in ln x, so each decade is equally likely: from 1e-3 to 1e10 every one of the 13 gets
  // the same share. Both bounds must be positive.
  auto logUniform = [&](double lo, double hi) {
    return std::exp(std::log(lo) + unit(rng) * (std::log(hi) - std::log(lo)));
  };
  auto df = [&] { return unit(rng) < 0.5 ? logUniform(1e-3, 1e10) : logUniform(0.5, 1e4); };
  for (long i = 0; i < cases; ++i) {
    const double df1 = df(), df2 = df();
    const double lambda = unit(rng) < 0.02 ? logUniform(1e4, 1e8) : logUniform(1e-3, 1e4);
    // The factor (df1 + lambda) / df1 moves the range along with the distribution's centre: at df1
    // = 5 and lambda = 20 it is 5.
    const double F = logUniform(1e-30, 1e30) * (df1 + lambda) / df1;
    const double target = logUniform(1e-300, 0.5);
    char where[200];
    std::snprintf(where, sizeof where, "case %ld: df1 %.17g df2 %.17g lambda %.17g F %.17g target %.17g", i, df1, df2,
                  lambda, F, target);
    SCOPED_TRACE(where);
    const NoncentralFDistribution d(df1, df2, lambda);
    const morvith::Tails t = d.both(F), t2 = d.both(2.0 * F);
    // The cap keeps the doubled value inside what the constructor accepts; it is still no smaller
    // than lambda, so the comparison below holds.
    const morvith::Tails more = NoncentralFDistribution(df1, df2, std::min(2.0 * lambda, 1e8)).both(F);
    // A NaN tail fails these comparisons as well. ASSERT ends the whole test at the first bad
    // case.
    ASSERT_GE(t.lower, 0.0);
    ASSERT_LE(t.lower, 1.0);
    ASSERT_GE(t.upper, 0.0);
    ASSERT_LE(t.upper, 1.0);
    ASSERT_NEAR(t.lower + t.upper, 1.0, 4e-16);
    // The slack lets neighbouring tails that are equal but for rounding come out in either order.
    ASSERT_LE(t.lower, t2.lower * (1 + 1e-13));
    ASSERT_GE(t.upper * (1 + 1e-13), t2.upper);
    ASSERT_LE(t.upper, more.upper * (1 + 1e-12) + 1e-300);  // more noncentrality, a larger upper tail
    for (const bool upper : {false, true}) {
      double q;
      try {
        q = upper ? d.upperQuantile(target) : d.quantile(target);
      } catch (const morvith::QuantileOverflow&) {
        // An overflow is right only if the target is still not reached at 8.9e307, about half the
        // largest double.
        ASSERT_TRUE(upper ? d.upperTail(8.9e307) > target : d.cdf(8.9e307) < target);
        continue;
      }
      // Subnormal quantiles carry too few digits to lead back to the target, so they are left out,
      // as are those at the very top of the range.
      if (!(q >= std::numeric_limits<double>::min() && q < 8.9e307)) continue;
      const morvith::Tails back = d.both(q);
      const double got = upper ? back.upper : back.lower;
      // Far out the upper tail's slope nears df2/2: at df2 = 1e4, rounding q by 1.1e-16 relative
      // moves the tail by about 5.5e-13, which the tolerance has to allow for.
      const double s = tailSensitivity(std::log(d.pdf(q)), q, got);
      const double tol = tailTolerance(1e-12, s, q, 2);
      ASSERT_NEAR(got, target, tol * target) << (upper ? "upper" : "lower") << " quantile " << q << ", relative "
                                             << (got - target) / target << ", tolerance " << tol;
    }
  }
}

}  // namespace
