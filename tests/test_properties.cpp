// A property harness for the numerics of FDistribution: random inputs over the
// whole accepted range (log-uniform df from 1e-300 to 1e10, half of them from
// 1e-3, where most quantiles are finite doubles; F from 1e-300 to
// 1e300, tail targets from 1e-300 to 1/2 for both quantiles). Every tail lies
// in [0, 1], the two add to 1, both are monotone in F, each quantile returns to
// its target, and every call runs under a watchdog (watchdog.h) that fails a
// call slower than 100 ms by name, ends a call that never returns with its
// input, and prints progress on long runs. FDIST_PROPERTY_CASES and
// FDIST_PROPERTY_SEED run it longer or elsewhere.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "fdist/f_distribution.h"
#include "test_support.h"
#include "watchdog.h"

namespace {

long fromEnvironment(const char* variable, long fallback) {
  const char* text = std::getenv(variable);
  return text ? std::strtol(text, nullptr, 10) : fallback;
}

// Each call is about 5 to 50 µs in an optimised build; a sanitised debug
// build is some ten times slower. The bound only catches runaway work.
constexpr double kSlowestCallMs = 100.0;

TEST(FDistributionProperties, RandomInputsOverTheWholeRange) {
  const long cases = fromEnvironment("FDIST_PROPERTY_CASES", 3000);
  const auto seed = static_cast<unsigned long>(fromEnvironment("FDIST_PROPERTY_SEED", 20261220));
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  auto logUniform = [&](double lo, double hi) {
    return std::exp(std::log(lo) + unit(rng) * (std::log(hi) - std::log(lo)));
  };
  CallWatchdog watchdog("F distribution properties", kSlowestCallMs, 60.0, cases >= 100000 ? cases / 20 : 0);
  for (long i = 0; i < cases; ++i) {
    // Each df over the whole accepted range half the time, and else over
    // 1e-3 to 1e10, where most quantiles are finite doubles to check.
    auto df = [&] { return unit(rng) < 0.5 ? logUniform(1e-300, 1e10) : logUniform(1e-3, 1e10); };
    const double df1 = df(), df2 = df();
    const double F = logUniform(1e-300, 1e300), target = logUniform(1e-300, 0.5);
    char where[160];
    std::snprintf(where, sizeof where, "case %ld: df1 %.17g df2 %.17g F %.17g target %.17g", i, df1, df2, F, target);
    SCOPED_TRACE(where);
    const morvith::FDistribution f(df1, df2);

    const morvith::Tails t = watchdog.call(where, [&] { return f.both(F); });
    const morvith::Tails t2 = watchdog.call(where, [&] { return f.both(2.0 * F); });
    ASSERT_GE(t.lower, 0.0);
    ASSERT_LE(t.lower, 1.0);
    ASSERT_GE(t.upper, 0.0);
    ASSERT_LE(t.upper, 1.0);
    ASSERT_NEAR(t.lower + t.upper, 1.0, 3e-16);
    ASSERT_LE(t.lower, t2.lower);
    ASSERT_GE(t.upper, t2.upper);

    // Each quantile returns to its target: the tail at the answer equals the
    // target to 1e-12, widened by the tail's sensitivity to the last ulps of F,
    // which is computed as e^x and so carries the rounding of x = ln F.
    for (const bool upper : {false, true}) {
      double q = 0.0;
      try {
        q = watchdog.call(where, [&] { return upper ? f.upperQuantile(target) : f.quantile(target); });
      } catch (const morvith::QuantileOverflow&) {
        // Then the tail at the largest quantile the library gives is still
        // on the near side of the target.
        const double atCap = upper ? f.upperTail(8.9e307) : f.cdf(8.9e307);
        ASSERT_TRUE(upper ? atCap > target : atCap < target) << "at the cap " << atCap;
        continue;
      }
      if (!(q >= std::numeric_limits<double>::min() && q < 8.9e307)) continue;  // beyond normal doubles
      const morvith::Tails back = f.both(q);
      const double got = upper ? back.upper : back.lower;
      const double tolerance = tailTolerance(1e-12, tailSensitivity(logFDensity(df1, df2, q), q, got), q, 2);
      ASSERT_NEAR(got, target, tolerance * target) << (upper ? "upper" : "lower") << " quantile " << q << ", relative "
                                                   << (got - target) / target << ", tolerance " << tolerance;
    }
    watchdog.caseDone();
  }
  std::printf("%ld cases with seed %lu; slowest call %.3f ms\n", cases, seed, watchdog.slowestMs());
}

}  // namespace

namespace {

TEST(PreparedFDistributionProperties, AgreesWithFDistributionOnRandomInputs) {
  // Random pairs of degrees of freedom, log-uniform from 1e-3 to 1e10, each
  // with random F and targets down to 1e-300: the prepared tails and
  // quantiles within 1e-12 of FDistribution's, widened by the input's rounding.
  const long pairs = fromEnvironment("FDIST_PROPERTY_CASES", 3000) / 100;
  std::mt19937_64 rng(static_cast<unsigned long>(fromEnvironment("FDIST_PROPERTY_SEED", 20261220)) + 1);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  auto logUniform = [&](double lo, double hi) {
    return std::exp(std::log(lo) + unit(rng) * (std::log(hi) - std::log(lo)));
  };
  for (long i = 0; i < pairs; ++i) {
    const double df1 = logUniform(1e-3, 1e10), df2 = logUniform(1e-3, 1e10);
    const morvith::FDistribution exact(df1, df2);
    const morvith::PreparedFDistribution prepared(df1, df2);
    for (int k = 0; k < 40; ++k) {
      const double F = logUniform(1e-300, 1e300), target = logUniform(1e-300, 0.5);
      char where[200];
      std::snprintf(where, sizeof where, "df1 %.17g df2 %.17g F %.17g target %.17g", df1, df2, F, target);
      SCOPED_TRACE(where);
      const morvith::Tails want = exact.both(F), got = prepared.both(F);
      for (auto [g, w] : {std::pair{got.lower, want.lower}, std::pair{got.upper, want.upper}}) {
        if (w < 1e-300) continue;
        const double s = tailSensitivity(logFDensity(df1, df2, F), F, w);
        ASSERT_NEAR(g, w, tailTolerance(1e-12, s, F, 2) * w) << "relative " << (g - w) / w;
      }
      for (const bool upper : {false, true}) {
        double q;
        try {
          q = upper ? prepared.upperQuantile(target) : prepared.quantile(target);
        } catch (const morvith::QuantileOverflow&) {
          ASSERT_THROW(upper ? exact.upperQuantile(target) : exact.quantile(target), morvith::QuantileOverflow);
          continue;
        }
        if (!(q >= std::numeric_limits<double>::min() && q < 8.9e307)) continue;
        const double back = upper ? exact.upperTail(q) : exact.cdf(q);
        const double s = tailSensitivity(logFDensity(df1, df2, q), q, back);
        ASSERT_NEAR(back, target, tailTolerance(1e-12, s, q, 2) * target) << (upper ? "upper" : "lower");
      }
    }
  }
}

}  // namespace
