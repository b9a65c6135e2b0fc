// The noncentral F's quantile search (detail/noncentral_quantile.h), through
// NoncentralFDistribution: quantiles against the mpmath reference table, and
// targets whose roots are subnormal F.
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

TEST(NoncentralF, QuantilesMatchTheReferenceTable) {
  for (const NoncentralQuantileRow& r : kNoncentralQuantileRows) {
    SCOPED_TRACE(name(r.df1, r.df2, r.lambda, r.target));
    const NoncentralFDistribution d(r.df1, r.df2, r.lambda);
    const double got = r.upper ? d.upperQuantile(r.target) : d.quantile(r.target);
    EXPECT_NEAR(got, r.F, 2e-13 * r.F) << "relative " << (got - r.F) / r.F;
  }
}

TEST(NoncentralF, QuantilesWithSubnormalRoots) {
  // Targets whose roots are subnormal F, log-spaced down to below the tail at
  // the smallest subnormal. There e^x keeps only the bits above 2^-1074, so a
  // search in x that evaluated its tail at e^x saw a tail that did not move
  // with x and stepped below the spacing of F until it gave up (the first
  // row's range held 6 such targets, 3.1637597164430728e-217 among them,
  // whose root is 3.3373887343753283e-318). Each target comes back within
  // the round trip's tolerance plus what a whole spacing of the subnormals
  // moves the tail by, s 2^-1074 / F with s = |d ln P / d ln F|; an answer of
  // 0 only where the tail at the smallest subnormal already exceeds the target.
  struct Case {
    double df1, df2, lambda, largestTarget, smallestTarget;
    int targets;
  };
  const Case cases[] = {
      {1.361131399539848, 585409.56195257255, 1.6840056876579252, 1e-214, 1e-221, 1612},
      {0.1, 3, 2, std::exp(-36.0), std::exp(-38.5), 400},
      {1, 1, 1, std::exp(-355.0), std::exp(-373.5), 400},
  };
  constexpr double kSpacing = std::numeric_limits<double>::denorm_min();
  for (const Case& c : cases) {
    const NoncentralFDistribution d(c.df1, c.df2, c.lambda);
    int subnormal = 0, zero = 0;
    for (int i = 0; i < c.targets; ++i) {
      const double lnTarget =
          std::log(c.largestTarget) + (std::log(c.smallestTarget) - std::log(c.largestTarget)) * i / (c.targets - 1);
      const double p = std::exp(lnTarget);
      SCOPED_TRACE(name(c.df1, c.df2, c.lambda, p));
      double F;
      try {
        F = d.quantile(p);
      } catch (const std::exception& e) {
        ADD_FAILURE() << "exception: " << e.what();
        continue;
      }
      if (F == 0.0) {
        ++zero;
        EXPECT_GE(d.logCdf(kSpacing), lnTarget) << "an answer of 0";
        continue;
      }
      subnormal += F < std::numeric_limits<double>::min();
      const double back = d.cdf(F);
      const double s = tailSensitivity(std::log(d.pdf(F)), F, back);
      const double tol = tailTolerance(1e-12, s, F, 2) + s * (kSpacing / F);
      EXPECT_NEAR(back, p, tol * p) << "F " << F << ", relative " << (back - p) / p << ", tolerance " << tol;
    }
    EXPECT_GT(subnormal, c.targets / 2) << "subnormal answers";
    std::printf("df1 %.17g df2 %.17g lambda %.17g: %d targets, %d subnormal answers, %d of 0\n", c.df1, c.df2, c.lambda,
                c.targets, subnormal, zero);
  }
}

}  // namespace
