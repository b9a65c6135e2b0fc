// A property harness for PreparedFDistribution: random pairs of degrees of
// freedom with random F and targets, its tails and quantiles against
// FDistribution's. FDIST_PROPERTY_CASES and FDIST_PROPERTY_SEED run it longer
// or elsewhere.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <utility>

#include "fdist/f_distribution.h"
#include "test_support.h"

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
