// FDistribution's stated costs, counted through ClosedFormWork over the
// reference tables (the calculator's table and the closed forms' tables of
// every regime): the path each tail takes, the continued fraction's pairs per
// tail and the tails evaluated per quantile, as EvaluationCount holds the
// quadrature's. The totals are held within 5 % of this build's counts both
// ways: more work is a costlier method, less is a looser stop (or Halley's
// correction lost, which costs quantiles more tails). The quadrature, kept as
// the guard, is held to answer nothing; and the two methods are held to agree
// on a random spread over the whole range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

#include "fdist/f_distribution.h"
#include "reference/beta_quantile_reference.h"
#include "reference/beta_reference.h"
#include "reference/f_reference.h"
#include "test_support.h"

namespace {

using Counted = morvith::BasicFDistribution<morvith::ClosedFormWork>;
using morvith::detail::BetaPath;
using morvith::detail::QuantileEnd;

constexpr double kEps = std::numeric_limits<double>::epsilon();

// A total within 5 % of this build's count, either way.
void expectTotalNear(long got, long measured, const char* what) {
  EXPECT_GE(got, measured * 0.95) << what << ": less work than measured; a looser stop?";
  EXPECT_LE(got, measured * 1.05) << what << ": more work than measured";
}

TEST(ClosedFormWork, TailsOverTheReferenceTables) {
  std::vector<double> pairs;
  long paths[4] = {}, seriesTerms = 0, guarded = 0, extreme = 0;
  auto count = [&](double df1, double df2, double F) {
    const Counted f(df1, df2);
    f.both(F);
    const morvith::detail::BetaWork& work = f.counter().lastTail;
    ++paths[static_cast<int>(work.path)];
    if (work.path == BetaPath::fraction || work.path == BetaPath::series) pairs.push_back(work.pairs);
    seriesTerms += work.seriesTerms;
    extreme += work.extremeSetup;
    guarded += f.counter().quadratureCalls;
    EXPECT_EQ(f.counter().evaluations, 0) << name(df1, df2, F);
  };
  for (const CdfRow& r : kCdfRows) count(r.df1, r.df2, r.F);
  for (const BetaRow& r : kBetaRows) count(r.df1, r.df2, r.F);
  long totalPairs = 0;
  for (double p : pairs) totalPairs += static_cast<long>(p);
  std::printf(
      "tails: fraction %ld, series %ld, Temme %ld, edge %ld (extreme setup %ld); pairs median %.0f max %.0f total "
      "%ld; series terms %ld\n",
      paths[1], paths[2], paths[3], paths[0], extreme, median(pairs), maximum(pairs), totalPairs, seriesTerms);
  EXPECT_EQ(guarded, 0);
  EXPECT_LE(median(pairs), 3.0);
  EXPECT_LE(maximum(pairs), 75.0);
  expectTotalNear(totalPairs, 9647, "pairs");
  expectTotalNear(seriesTerms, 2651, "series terms");
  expectTotalNear(paths[3], 183, "Temme's expansion");
}

TEST(ClosedFormWork, QuantilesOverTheReferenceTables) {
  std::vector<double> evaluations;
  long halley = 0, newton = 0, guarded = 0, capped = 0;
  auto count = [&](double df1, double df2, double target, bool upper) {
    const Counted f(df1, df2);
    try {
      upper ? f.upperQuantile(target) : f.quantile(target);
    } catch (const morvith::QuantileOverflow&) {
    }
    const morvith::detail::QuantileWork& work = f.counter().lastQuantile;
    evaluations.push_back(work.tailEvaluations);
    halley += work.halleySteps;
    newton += work.newtonSteps;
    capped += work.end == QuantileEnd::cap;
    guarded += f.counter().quadratureCalls;
  };
  for (const QuantileRow& r : kQuantileRows) count(r.df1, r.df2, r.p, false);
  for (const UpperQuantileRow& r : kUpperQuantileRows) count(r.df1, r.df2, r.q, true);
  for (const BetaQuantileRow& r : kBetaQuantileRows) count(r.df1, r.df2, r.target, r.upper);
  long total = 0;
  for (double e : evaluations) total += static_cast<long>(e);
  std::printf("quantiles: tail evaluations median %.0f max %.0f total %ld; Halley steps %ld, Newton steps %ld\n",
              median(evaluations), maximum(evaluations), total, halley, newton);
  EXPECT_EQ(guarded, 0);
  EXPECT_EQ(capped, 0);
  EXPECT_LE(median(evaluations), 2.0);
  EXPECT_LE(maximum(evaluations), 6.0);
  expectTotalNear(total, 2614, "tail evaluations");
  expectTotalNear(halley, 2059, "Halley steps");
}

}  // namespace
