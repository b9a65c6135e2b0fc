// The F distribution's quantiles in closed form (detail/beta_quantile.h):
// against exact quantiles from mpmath over every regime, the edges of the
// domain, the work per quantile, and a random spread over the whole range
// checked by round trips through the closed-form tails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "fdist/detail/beta_quantile.h"
#include "fdist/detail/incomplete_beta.h"
#include "reference/beta_quantile_reference.h"
#include "test_support.h"

namespace {

using morvith::detail::betaLogTails;
using morvith::detail::betaQuantile;
using morvith::detail::QuantileEnd;
using morvith::detail::QuantileStart;
using morvith::detail::QuantileWork;

constexpr double kEps = std::numeric_limits<double>::epsilon();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The relative error of a computed quantile against the row's exact root:
// (F - root)/root from the double part and the remainder. To first order it
// is the forward error |ln(T(F)/target)| / |d ln T/d ln F| with T exact.
double relativeError(const BetaQuantileRow& r, double F) { return std::fabs((F - r.F) / r.F - r.Frel); }

// Every reference row with a root in the doubles is held to
// quantileTolerance of its sensitivity.
double toleranceOf(const BetaQuantileRow& r) { return quantileTolerance(r.sensitivity); }

TEST(BetaQuantile, MatchesTheReferenceQuantiles) {
  std::map<std::string, std::vector<double>> errors;
  std::vector<double> all;
  for (const BetaQuantileRow& r : kBetaQuantileRows) {
    SCOPED_TRACE(std::string(r.regime) + " df1=" + std::to_string(r.df1) + " df2=" + std::to_string(r.df2) +
                 " target=" + std::to_string(r.target) + (r.upper ? " upper" : " lower"));
    QuantileWork work;
    const double F = betaQuantile(r.df1, r.df2, r.target, r.upper, work);
    EXPECT_NE(work.end, QuantileEnd::cap);
    if (r.kind == -1) {
      EXPECT_EQ(F, 0.0);
      continue;
    }
    if (r.kind == 1) {
      EXPECT_EQ(F, kInf);
      continue;
    }
    const double err = relativeError(r, F);
    const double tol = toleranceOf(r);
    EXPECT_LE(err, tol) << "expected " << r.F << ", computed " << F << ", relative difference " << err << ", tolerance "
                        << tol << ", sensitivity " << r.sensitivity;
    errors[r.regime].push_back(err);
    all.push_back(err);
  }
  for (const auto& [regime, e] : errors)
    std::printf("%-13s %4zu roots: relative error max %.3g median %.3g\n", regime.c_str(), e.size(), maximum(e),
                median(e));
  std::printf("all           %4zu roots: relative error max %.3g median %.3g\n", all.size(), maximum(all), median(all));
}

// The work per quantile over the reference rows: the tails evaluated, held by
// the median and the largest count, and the search's other counters.
TEST(BetaQuantile, WorkOverTheReferenceRows) {
  std::vector<double> evaluations, inside;
  int halley = 0, newton = 0, flat = 0, model = 0, most = 0;
  std::map<QuantileStart, int> starts;
  for (const BetaQuantileRow& r : kBetaQuantileRows) {
    QuantileWork work;
    betaQuantile(r.df1, r.df2, r.target, r.upper, work);
    evaluations.push_back(work.tailEvaluations);
    if (r.kind == 0) inside.push_back(work.tailEvaluations);
    halley += work.halleySteps;
    newton += work.newtonSteps;
    flat += work.flatSteps;
    model += work.modelSteps;
    most = std::max(most, work.tailEvaluations);
    ++starts[work.start];
  }
  std::printf(
      "tail evaluations per quantile: all %zu rows median %.0f max %.0f; the %zu roots in the doubles"
      " median %.0f max %.0f\n",
      evaluations.size(), median(evaluations), maximum(evaluations), inside.size(), median(inside), maximum(inside));
  std::printf("steps: Halley %d, Newton %d, flat %d, model %d; starts: Paulson %d, F = 1 %d, tail model %d\n", halley,
              newton, flat, model, starts[QuantileStart::paulson], starts[QuantileStart::centre],
              starts[QuantileStart::tailModel]);
  EXPECT_LE(median(inside), 2.0);
  EXPECT_LE(maximum(evaluations), 6.0);
}

// Targets settle the answer outside (0, 1); above 1/2 the search runs on the
// other tail at 1 - target, which is exact there, so the two calls agree to
// the bit.
TEST(BetaQuantile, EdgesOfTheDomain) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    double target;
    bool upper;
    double expected;
  };
  const Case cases[] = {
      {"lower at 0", 0.0, false, 0.0},     {"lower below 0", -0.5, false, 0.0}, {"lower at 1", 1.0, false, kInf},
      {"lower above 1", 2.0, false, kInf}, {"upper at 0", 0.0, true, kInf},     {"upper below 0", -1.0, true, kInf},
      {"upper at 1", 1.0, true, 0.0},      {"upper above 1", 1.5, true, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuantileWork work;
    EXPECT_EQ(betaQuantile(3.0, 7.0, c.target, c.upper, work), c.expected);
    EXPECT_EQ(work.end, QuantileEnd::edge);
    EXPECT_EQ(work.tailEvaluations, 0);
  }
  EXPECT_TRUE(std::isnan(betaQuantile(3.0, 7.0, nan, false)));
  EXPECT_TRUE(std::isnan(betaQuantile(3.0, 7.0, nan, true)));

  struct Pair {
    double df1, df2, target;
  };
  for (const Pair& p :
       {Pair{3, 7, 0.75}, Pair{1e-3, 20, 0.999}, Pair{1e6, 1e6, 1 - 1e-12}, Pair{0.5, 0.5, 0.5000001}}) {
    SCOPED_TRACE(std::to_string(p.df1) + " " + std::to_string(p.df2) + " " + std::to_string(p.target));
    EXPECT_EQ(betaQuantile(p.df1, p.df2, p.target, false), betaQuantile(p.df1, p.df2, 1 - p.target, true));
    EXPECT_EQ(betaQuantile(p.df1, p.df2, p.target, true), betaQuantile(p.df1, p.df2, 1 - p.target, false));
  }
}

// Closed forms: F(2, 2) has P = F/(1 + F), so the lower quantile is p/(1 - p);
// F(df, df) has its median at 1; F(2, df2) has Q = (1 + 2F/df2)^(-df2/2), so
// the upper quantile is df2 (q^(-2/df2) - 1)/2; F(df1, 2) has
// P = (1 + 2/(df1 F))^(-df1/2), so the lower quantile is 2/(df1 (p^(-2/df1) - 1)).
// Each relative, with its tolerance.
TEST(BetaQuantile, ClosedForms) {
  struct Case {
    const char* name;
    double df1, df2, target;
    bool upper;
    double expected, tol;
  };
  const auto q2 = [](double df2, double q) { return 0.5 * df2 * std::expm1(-2 / df2 * std::log(q)); };
  const auto p2 = [](double df1, double p) { return 2 / (df1 * std::expm1(-2 / df1 * std::log(p))); };
  const Case cases[] = {
      {"(2, 2) p = 0.3", 2, 2, 0.3, false, 0.3 / 0.7, 4e-16},
      {"(2, 2) p = 1e-200", 2, 2, 1e-200, false, 1e-200, 4e-16},
      {"(2, 2) q = 1e-300", 2, 2, 1e-300, true, 1e300, 4e-16},
      {"(7, 7) median", 7, 7, 0.5, false, 1.0, 4e-16},
      {"(1e9, 1e9) median", 1e9, 1e9, 0.5, true, 1.0, 4e-16},
      {"(2, 10) q = 0.01", 2, 10, 0.01, true, q2(10, 0.01), 2e-15},
      {"(2, 1e4) q = 1e-50", 2, 1e4, 1e-50, true, q2(1e4, 1e-50), 2e-15},
      {"(2, 0.3) q = 0.2", 2, 0.3, 0.2, true, q2(0.3, 0.2), 2e-15},
      {"(5, 2) p = 0.05", 5, 2, 0.05, false, p2(5, 0.05), 2e-15},
      {"(1e3, 2) p = 1e-100", 1e3, 2, 1e-100, false, p2(1e3, 1e-100), 2e-15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double F = betaQuantile(c.df1, c.df2, c.target, c.upper);
    const double err = std::fabs(F / c.expected - 1);
    EXPECT_LE(err, c.tol) << "expected " << c.expected << ", computed " << F << ", relative difference " << err
                          << ", tolerance " << c.tol;
  }
}

// Where one degree of freedom is 2 the quantiles have closed forms: for
// F(2, n), P(X <= F) = 1 - (1 + 2F/n)^(-n/2), so the lower quantile of p is
// (n/2) expm1(-(2/n) log1p(-p)) and the upper one of q (n/2) expm1(-(2/n) ln q);
// F(n, 2) is 1/X for X of F(2, n). A dense grid of the targets people type
// (p from 1e-5 to 0.02 by 1e-5, and their complements) over the degrees of
// freedom near 2, where a search once left the doubles by way of a factor
// e^-step that overflowed and came back with DBL_MAX/2 for a root near 0.004.
TEST(BetaQuantile, DenseTargetsWhereADegreeOfFreedomIsTwo) {
  const auto lowerOf2n = [](double n, double p) { return 0.5 * n * std::expm1(-2 / n * std::log1p(-p)); };
  const auto upperOf2n = [](double n, double q) { return 0.5 * n * std::expm1(-2 / n * std::log(q)); };
  constexpr double kTol = 4e-15;  // the closed forms' rounding and the search's, relative
  int failures = 0;
  for (int k = 0; k <= 50; ++k) {
    const double n = k == 50 ? 2.01 : 1.6 + 0.01 * k;
    for (int i = 1; i <= 2000; ++i) {
      const double p = i * 1e-5;
      struct Case {
        const char* name;
        double df1, df2, target;
        bool upper;
        double expected;
      };
      const Case cases[] = {
          {"F(2, n) lower", 2, n, p, false, lowerOf2n(n, p)},
          {"F(2, n) upper at 1 - p", 2, n, 1 - p, true, lowerOf2n(n, 1 - (1 - p))},  // 1 - (1 - p) exact
          {"F(2, n) upper", 2, n, p, true, upperOf2n(n, p)},
          {"F(n, 2) lower", n, 2, p, false, 1 / upperOf2n(n, p)},
          {"F(n, 2) upper", n, 2, p, true, 1 / lowerOf2n(n, p)},
      };
      for (const Case& c : cases) {
        QuantileWork work;
        const double F = betaQuantile(c.df1, c.df2, c.target, c.upper, work);
        const double err = std::fabs(F / c.expected - 1);
        if (!(err <= kTol) && ++failures <= 10)
          ADD_FAILURE() << c.name << " df1=" << c.df1 << " df2=" << c.df2 << " target=" << c.target << ": expected "
                        << c.expected << ", computed " << F << ", relative difference " << err << ", tolerance "
                        << kTol;
        if (!work.confirmed && ++failures <= 10) ADD_FAILURE() << c.name << ": unconfirmed at target " << c.target;
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

// The requested tail at F, as a logarithm, and its sensitivity |d ln T/d ln F|
// from the lgamma-based density of the test support, independent of the
// search's own slope.
struct TailAt {
  double lnT, sensitivity;
};
TailAt tailAt(double df1, double df2, double F, bool upper) {
  const auto logs = betaLogTails(df1, df2, F);
  const double lnT = upper ? logs.upper : logs.lower;
  return {lnT, std::exp(logFDensity(df1, df2, F) + std::log(F) - lnT)};
}

// A random spread: in half the cases both df from the degrees of freedom
// people type, in the other half over the whole accepted range (log-uniform
// over 1e-300..1e10 and 1e-3..1e10 in turn); targets log-uniform over
// 1e-300..1/2 on either side. No NaN, no answer left unconfirmed by its last
// tail (work.confirmed), no search stopped at its cap; every finite answer
// gives back its target through betaLogTails within 1e-12 + 4 s u, with s the
// sensitivity and u the relative spacing of the doubles at F (eps, or more
// for a subnormal F); 0 only where the tail at the smallest subnormal is
// already beyond the target, +inf only where the tail at DBL_MAX/2 still falls
// short of it, each within the same allowance. The counts are printed.
// FDIST_PROPERTY_CASES and FDIST_PROPERTY_SEED run it longer or elsewhere.
TEST(BetaQuantile, RandomSpreadRoundTrips) {
  const long kCases = fromEnvironment("FDIST_PROPERTY_CASES", 100000);
  std::mt19937_64 rng(static_cast<unsigned long>(fromEnvironment("FDIST_PROPERTY_SEED", 20261221)));
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto logUniform = [&](double lo, double hi) {
    return std::exp(std::log(lo) + unit(rng) * (std::log(hi) - std::log(lo)));
  };
  std::vector<double> evaluations, roots;  // per quantile, and per quantile with a finite answer
  evaluations.reserve(static_cast<std::size_t>(kCases));
  int zeros = 0, infinities = 0, failures = 0, unconfirmed = 0;
  const std::vector<double> common = commonDegreesOfFreedom();
  const auto commonDf = [&] {
    return common[std::min(common.size() - 1,
                           static_cast<std::size_t>(unit(rng) * static_cast<double>(common.size())))];
  };
  long halleyTotal = 0;
  double worstRoundTrip = 0;  // in units of the allowance
  for (long i = 0; i < kCases; ++i) {
    const bool typed = i % 2 == 1;
    const double lo = i % 4 == 0 ? 1e-300 : 1e-3;
    const double df1 = typed ? commonDf() : logUniform(lo, 1e10), df2 = typed ? commonDf() : logUniform(lo, 1e10);
    const double target = logUniform(1e-300, 0.5);
    const bool upper = unit(rng) < 0.5;
    QuantileWork work;
    const double F = betaQuantile(df1, df2, target, upper, work);
    evaluations.push_back(work.tailEvaluations);
    halleyTotal += work.halleySteps;
    const auto fail = [&](const char* what, double detail) {
      if (++failures <= 10)
        ADD_FAILURE() << what << " at df1=" << df1 << " df2=" << df2 << " target=" << target
                      << (upper ? " upper" : " lower") << ": F=" << F << " (" << detail << ")";
    };
    if (std::isnan(F)) {
      fail("NaN", 0);
      continue;
    }
    if (work.end == QuantileEnd::cap) fail("no convergence", work.tailEvaluations);
    if (!work.confirmed) {
      ++unconfirmed;
      fail("an answer its last tail does not vouch for", work.tailEvaluations);
    }
    const double lnTarget = std::log(target);
    // The tail rises with F for the lower quantile and falls for the upper.
    const double sigma = upper ? -1 : 1;
    if (F == 0 || F == kInf) {
      const double bound = F == 0 ? std::numeric_limits<double>::denorm_min() : DBL_MAX / 2;
      const TailAt t = tailAt(df1, df2, bound, upper);
      const double allowance = 1e-12 + 4 * t.sensitivity * kEps;
      // Returning 0: the tail at the lowest bound is already past the target
      // (P above it, or Q below it); +inf: the tail at the top bound is not yet.
      const double beyond = (F == 0 ? 1 : -1) * sigma * (t.lnT - lnTarget);
      if (!(beyond >= -allowance))
        fail(F == 0 ? "0 with a root in the doubles" : "inf with a root in the doubles", beyond / allowance);
      ++(F == 0 ? zeros : infinities);
      continue;
    }
    roots.push_back(work.tailEvaluations);
    const TailAt t = tailAt(df1, df2, F, upper);
    const double spacing = std::max(kEps, (std::nextafter(F, kInf) - F) / F);
    const double allowance = 1e-12 + 4 * t.sensitivity * spacing;
    const double miss = std::fabs(t.lnT - lnTarget);
    worstRoundTrip = std::max(worstRoundTrip, miss / allowance);
    if (!(miss <= allowance)) fail("round trip", miss / allowance);
  }
  std::sort(evaluations.begin(), evaluations.end());
  const auto at = [&](double fraction) { return evaluations[static_cast<std::size_t>(fraction * (kCases - 1))]; };
  std::printf(
      "%ld random quantiles: %d at 0, %d at +inf; tail evaluations median %.0f, 99th percentile %.0f, max %.0f;"
      " Halley steps %ld; worst round trip %.3g of its allowance; %d unconfirmed\n",
      kCases, zeros, infinities, at(0.5), at(0.99), evaluations.back(), halleyTotal, worstRoundTrip, unconfirmed);
  std::printf("the %zu finite answers: tail evaluations median %.0f, max %.0f\n", roots.size(), median(roots),
              maximum(roots));
  EXPECT_EQ(unconfirmed, 0);
  EXPECT_EQ(failures, 0);
}

// Roots just inside the ends of the range, subnormal ones among them: targets
// made as the smaller tail at F = e^x (where it is a normal double), x uniform over 30 below ln DBL_MAX/2 or 30
// above ln 4.9e-324 (df log-uniform over 1e-3..1e10), must come back as finite
// quantiles that give back their targets within 1e-12 + 4 s u, as in the
// random spread; a step that overshoots a bound is taken back from the bound
// before 0 or +inf is answered.
TEST(BetaQuantile, RootsNearTheEndsOfTheRange) {
  std::mt19937_64 rng(31);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int tried = 0, failures = 0;
  for (int i = 0; i < 40000; ++i) {
    const double df1 = std::exp(std::log(1e-3) + unit(rng) * std::log(1e13));
    const double df2 = std::exp(std::log(1e-3) + unit(rng) * std::log(1e13));
    const double x = unit(rng) < 0.5 ? -744.0 + 30 * unit(rng) : 709.0 - 30 * unit(rng);
    const auto tails = morvith::detail::betaTails(df1, df2, std::exp(x));
    // The smaller tail, which the search aims at directly.
    const bool upper = tails.upper < tails.lower;
    const double target = upper ? tails.upper : tails.lower;
    if (!(target >= DBL_MIN && target <= 0.5)) continue;
    ++tried;
    const double F = betaQuantile(df1, df2, target, upper);
    bool ok = F > 0 && F < kInf;
    double miss = 0, allowance = 0;
    if (ok) {
      const TailAt t = tailAt(df1, df2, F, upper);
      const double spacing = std::max(kEps, (std::nextafter(F, kInf) - F) / F);
      allowance = 1e-12 + 4 * t.sensitivity * spacing;
      miss = std::fabs(t.lnT - std::log(target));
      ok = miss <= allowance;
    }
    if (!ok && ++failures <= 10)
      ADD_FAILURE() << "df1=" << df1 << " df2=" << df2 << " target=" << target << (upper ? " upper" : " lower")
                    << " (root near e^" << x << "): F=" << F << ", miss " << miss << ", allowance " << allowance;
  }
  std::printf("%d targets with roots near the ends of the range\n", tried);
  EXPECT_GT(tried, 8000);
  EXPECT_EQ(failures, 0);
}

// Targets below the smallest normal double: the search compares logarithms
// there, and still gives back the target.
TEST(BetaQuantile, SubnormalTargets) {
  struct Case {
    double df1, df2, target;
    bool upper;
  };
  for (const Case& c : {Case{2, 2, 1e-310, false}, Case{1000, 3, 4e-320, false}, Case{5, 1e5, 1e-315, true},
                        Case{30, 10, 5e-324, true}}) {
    SCOPED_TRACE(std::to_string(c.df1) + " " + std::to_string(c.df2) + " " + std::to_string(c.target));
    const double F = betaQuantile(c.df1, c.df2, c.target, c.upper);
    ASSERT_TRUE(F > 0 && F < kInf) << F;
    const TailAt t = tailAt(c.df1, c.df2, F, c.upper);
    const double allowance = 1e-12 + 4 * t.sensitivity * kEps;
    EXPECT_LE(std::fabs(t.lnT - std::log(c.target)), allowance);
  }
}

}  // namespace
