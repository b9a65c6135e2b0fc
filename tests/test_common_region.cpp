// FDistribution where its users work: every pair of the degrees of freedom
// people type (whole 1..60, halves 0.5..9.5, 70..200 by 10, 250..1000 by 250,
// 1e4 and 1e6: 90 values, 8,100 pairs) over a dense grid of p (steps of 1e-5
// below 0.02 and above 0.98, 1e-4 between, and 1e-10..1e-6 by decades:
// 13,604 values), both quantiles at each p. One test per df1, so that ctest
// spreads the pairs over its jobs. Each test checks two things:
// - Round trips on the library's own tails, over every pair: the smaller tail
//   at each root gives back its target within 1e-12 + 4 eps s in ln T (s the
//   sensitivity |d ln T / d ln F|), no root is left unconfirmed by its search
//   (ClosedFormWork's lastQuantile.confirmed) and the quadrature's guard never
//   answers. By default each pair takes every 32nd p
//   of the grid, the stride's start rotating with the pair so that every p
//   is taken by 1 pair in 32, and every p of the band 0.0031..0.01, where a
//   wrong root once came out at (2, 2).
// - Against Boost.Math's fisher_f (default policy), over every pair: both
//   quantiles and both tails at each root within 1e-11 relative. Where Boost
//   is itself off (kBoostErrors below, settled by mpmath), the library is held
//   to the exact value instead. By default each pair takes about 35 p: every
//   p of the decades, a stride of about 20 over the whole grid that covers
//   each region, and 10 of the band 0.0031..0.01 (a stride of 70 from a
//   start that rotates with the pair, so that every p of the band is taken
//   by 1 pair in 70).
// The default subsets cost about 30 s of CPU in the optimised build (a third
// of a second a test). FDIST_SWEEP_FULL=1 runs the whole grid through both
// checks: 220,384,800 quantiles, each with its round trip and three
// comparisons with Boost, about an hour of CPU (10 minutes in 10 shards:
// FDIST_SWEEP_FULL=1 GTEST_TOTAL_SHARDS=10 GTEST_SHARD_INDEX=i
// build/dev/tests/fdist_tests --gtest_filter='EveryPair/CommonRegion.*' for
// i = 0..9 side by side).
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/math/distributions/fisher_f.hpp>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <limits>
#include <string>
#include <vector>

#include "fdist/f_distribution.h"
#include "reference/boost_errors.h"
#include "test_support.h"

namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();
constexpr double kBoostTolerance = 1e-11;  // relative, quantiles and tails alike

// The grid of p, each the double nearest its decimal text.
std::vector<double> commonTargets() {
  std::vector<double> p = {1e-10, 1e-9, 1e-8, 1e-7, 1e-6};
  for (int i = 1; i < 2000; ++i) p.push_back(i / 1e5);
  for (int i = 200; i <= 9800; ++i) p.push_back(i / 1e4);
  for (int i = 98001; i < 100000; ++i) p.push_back(i / 1e5);
  return p;
}

bool inBand(double p) { return p >= 0.0031 && p <= 0.01; }

// The p of the default subsets, by index into commonTargets(): for the round
// trips every 32nd (rotating with the pair) and the whole band; for Boost
// the decades, a stride of 673 from a pair-dependent offset (about 20 spread
// over the whole grid, each region among them), and 10 of the band by a
// stride of 70 from a rotating start.
bool roundTripTakes(std::size_t i, double p, long pair) { return (static_cast<long>(i) + pair) % 32 == 0 || inBand(p); }
bool boostTakes(std::size_t i, double p, long pair) {
  if (i < 5) return true;
  if (inBand(p)) return std::lround(p * 1e5) % 70 == pair % 70;
  return (static_cast<long>(i) + pair) % 673 == 0;
}

using Boost = boost::math::fisher_f_distribution<double>;

// Boost's value, or NaN where it raises (which the table of its errors
// records as kBoostRaised).
template <class Call>
double boostValue(Call call) {
  try {
    return call();
  } catch (const std::exception&) {
    return std::numeric_limits<double>::quiet_NaN();
  }
}

double boostValue(const Boost& boost, const std::string& what, double x) {
  return boostValue([&] {
    if (what == "quantile") return boost::math::quantile(boost, x);
    if (what == "upperQuantile") return boost::math::quantile(boost::math::complement(boost, x));
    if (what == "cdf") return boost::math::cdf(boost, x);
    return boost::math::cdf(boost::math::complement(boost, x));
  });
}

// What one comparison is of, for the table of Boost's errors.
struct Compared {
  const char* what;  // "quantile", "upperQuantile", "cdf", "upperTail"
  double df1, df2, x;
};

// The value to hold the library to: Boost's, or the exact one where the table
// records Boost as off there. Tails are looked up by their F to 1e-12
// relative, since a root may move by an ulp or so as the tails change.
double referenceFor(const Compared& c, double boostValue, bool& settled) {
  settled = false;
  for (const BoostError& e : kBoostErrors) {
    if (e.df1 != c.df1 || e.df2 != c.df2 || std::string(e.what) != c.what) continue;
    if (std::fabs(e.x - c.x) > 1e-12 * std::fabs(e.x)) continue;
    settled = true;
    return e.exact;
  }
  return boostValue;
}

struct Tally {
  long quantiles = 0, roundTrips = 0, boostComparisons = 0, settledByTable = 0, failures = 0;
  long guarded = 0, unconfirmed = 0;
  double worstRoundTrip = 0, worstAgainstBoost = 0;
};

void failure(Tally& tally, const std::string& message) {
  if (++tally.failures <= 10) ADD_FAILURE() << message;
}

// One comparison with Boost (or the table's exact value), relative.
void compare(Tally& tally, const Compared& c, double computed, double boostValue) {
  ++tally.boostComparisons;
  bool settled = false;
  const double expected = referenceFor(c, boostValue, settled);
  tally.settledByTable += settled;
  const double difference = std::fabs(computed - expected) / std::fabs(expected);
  if (!settled) tally.worstAgainstBoost = std::fmax(tally.worstAgainstBoost, difference);
  if (difference <= kBoostTolerance) return;
  char buf[400];
  std::snprintf(buf, sizeof buf,
                "%s at df1 %.17g df2 %.17g x %.17g: expected %.17g (%s), computed %.17g, relative difference %.3g, "
                "tolerance %.3g",
                c.what, c.df1, c.df2, c.x, expected, settled ? "exact" : "Boost", computed, difference,
                kBoostTolerance);
  std::printf("disagreement: %s\n", buf);
  failure(tally, buf);
}

// The round trip of one quantile on the library's own smaller tail.
void roundTrip(Tally& tally, const morvith::BasicFDistribution<morvith::ClosedFormWork>& f, double p, bool upper,
               double F) {
  ++tally.roundTrips;
  // The smaller tail is the one the search solves for: 1 - p is exact above 1/2.
  const bool lowerTail = (p <= 0.5) != upper;
  const double target = p <= 0.5 ? p : 1 - p;
  const morvith::Tails t = f.both(F);
  const double T = lowerTail ? t.lower : t.upper;
  const double s = tailSensitivity(logFDensity(f.df1, f.df2, F), F, T);
  const double miss = std::fabs(std::log(T / target));
  const double tolerance = 1e-12 + 4 * kEps * s;
  tally.worstRoundTrip = std::fmax(tally.worstRoundTrip, miss / tolerance);
  if (miss <= tolerance) return;
  char buf[300];
  std::snprintf(buf, sizeof buf,
                "%s(%.17g) at df1 %.17g df2 %.17g = %.17g: tail there %.17g, |ln(T/target)| %.3g, tolerance %.3g",
                upper ? "upperQuantile" : "quantile", p, f.df1, f.df2, F, T, miss, tolerance);
  failure(tally, buf);
}

class CommonRegion : public testing::TestWithParam<double> {};

TEST_P(CommonRegion, QuantilesAndTailsAgainstBoostAndOnTheirOwnTails) {
  const bool full = fromEnvironment("FDIST_SWEEP_FULL", 0) != 0;
  const double df1 = GetParam();
  const std::vector<double> dfs = commonDegreesOfFreedom(), ps = commonTargets();
  const long firstPair =
      static_cast<long>(std::find(dfs.begin(), dfs.end(), df1) - dfs.begin()) * static_cast<long>(dfs.size());
  Tally tally;
  for (std::size_t j = 0; j < dfs.size(); ++j) {
    const double df2 = dfs[j];
    const long pair = firstPair + static_cast<long>(j);
    const morvith::BasicFDistribution<morvith::ClosedFormWork> f(df1, df2);
    const Boost boost(df1, df2);
    for (std::size_t i = 0; i < ps.size(); ++i) {
      const double p = ps[i];
      const bool againstOwn = full || roundTripTakes(i, p, pair);
      const bool againstBoost = full || boostTakes(i, p, pair);
      if (!againstOwn && !againstBoost) continue;
      for (const bool upper : {false, true}) {
        const double F = upper ? f.upperQuantile(p) : f.quantile(p);
        ++tally.quantiles;
        tally.unconfirmed += !f.counter().lastQuantile.confirmed;
        if (againstOwn) roundTrip(tally, f, p, upper, F);
        if (!againstBoost) continue;
        const morvith::Tails t = f.both(F);
        const char* what = upper ? "upperQuantile" : "quantile";
        compare(tally, {what, df1, df2, p}, F, boostValue(boost, what, p));
        compare(tally, {"cdf", df1, df2, F}, t.lower, boostValue(boost, "cdf", F));
        compare(tally, {"upperTail", df1, df2, F}, t.upper, boostValue(boost, "upperTail", F));
      }
    }
    tally.guarded += f.counter().quadratureCalls;
  }
  // No root is left unconfirmed by its search, and so none is answered by
  // the quadrature's guard.
  EXPECT_EQ(tally.unconfirmed, 0) << "quantiles whose last tail did not vouch for the answer";
  EXPECT_EQ(tally.guarded, 0) << "answers by the quadrature's guard";
  EXPECT_EQ(tally.failures, 0);
  std::printf(
      "df1 %g: %ld quantiles; %ld round trips, worst %.3g of the allowance; %ld comparisons with Boost, %ld settled "
      "by the table of its errors, worst other %.3g; %ld unconfirmed, %ld guarded\n",
      df1, tally.quantiles, tally.roundTrips, tally.worstRoundTrip, tally.boostComparisons, tally.settledByTable,
      tally.worstAgainstBoost, tally.unconfirmed, tally.guarded);
}

INSTANTIATE_TEST_SUITE_P(EveryPair, CommonRegion, testing::ValuesIn(commonDegreesOfFreedom()),
                         [](const testing::TestParamInfo<double>& info) {
                           std::string n = std::to_string(info.param);
                           n.erase(n.find_last_not_of('0') + 1);
                           if (n.back() == '.') n.pop_back();
                           for (char& ch : n)
                             if (ch == '.') ch = '_';
                           return "df1_" + n;
                         });

// Each row of the table is an error of Boost's: its value, recomputed now, is
// the one recorded, and lies off the exact one by more than the sweep's
// tolerance (or Boost raises).
TEST(CommonRegion, TheTableHoldsOnlyBoostsErrors) {
  for (const BoostError& e : kBoostErrors) {
    SCOPED_TRACE(std::string(e.what) + " " + name(e.df1, e.df2, e.x));
    const double value = boostValue(Boost(e.df1, e.df2), e.what, e.x);
    if (std::isnan(e.boost)) {
      EXPECT_TRUE(std::isnan(value)) << "Boost now gives " << value;
      continue;
    }
    EXPECT_EQ(value, e.boost) << "Boost now gives " << value;
    EXPECT_GT(std::fabs(e.boost - e.exact), kBoostTolerance * std::fabs(e.exact))
        << "Boost " << e.boost << ", exact " << e.exact;
  }
}

}  // namespace
