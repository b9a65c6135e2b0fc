// PreparedFDistribution: against FDistribution on random inputs over a grid
// of degrees of freedom, against the mpmath reference tables (the far tails
// where the tables end, the closed forms beyond the cut-offs and their
// complements, and the medians where the two tables meet included),
// the edge values, the share of calls left to FDistribution on the flattest
// pairs, the span overloads (whole batches, sizes checked first), copies and moves,
// a const object shared by threads, and a random harness under a watchdog.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <boost/math/distributions/fisher_f.hpp>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "fdist/f_distribution.h"
#include "reference/f_reference.h"
#include "reference/prepared_reference.h"
#include "test_support.h"
#include "watchdog.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
using morvith::FDistribution;
using morvith::PreparedFDistribution;

// The degrees of freedom of the benchmark's spread: every pair of these.
constexpr double kSpread[] = {0.01, 0.1, 0.5, 1, 2, 5, 10, 30, 100, 1e3, 1e6, 1e10};

TEST(PreparedFDistribution, AgreesWithFDistributionOverAGridOfDegreesOfFreedom) {
  // Tails from 1 down to 1e-300 at F chosen through the library's quantiles,
  // and both quantiles of targets down to 1e-300, within 1e-12 relative plus
  // the input's rounding (the model of the reference tests).
  const double dfs[] = {1e-3, 0.01, 0.5, 1, 2, 5, 30, 1e3, 1e6, 1e10};
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (double df1 : dfs)
    for (double df2 : dfs) {
      const FDistribution exact(df1, df2);
      const PreparedFDistribution prepared(df1, df2);
      for (int i = 0; i < 60; ++i) {
        const double target = std::exp(std::log(1e-300) * unit(rng));
        const bool upper = unit(rng) < 0.5;
        SCOPED_TRACE(name(df1, df2, target) + (upper ? " upper" : " lower"));
        double F = 0.0, G = 0.0;
        try {
          F = upper ? exact.upperQuantile(target) : exact.quantile(target);
        } catch (const morvith::QuantileOverflow&) {
          EXPECT_THROW(upper ? prepared.upperQuantile(target) : prepared.quantile(target), morvith::QuantileOverflow);
          continue;
        }
        if (!(F >= std::numeric_limits<double>::min() && F < 8.9e307)) continue;
        const morvith::Tails want = exact.both(F), got = prepared.both(F);
        for (auto [g, w] : {std::pair{got.lower, want.lower}, std::pair{got.upper, want.upper}}) {
          if (w < 1e-300) continue;
          const double s = tailSensitivity(logFDensity(df1, df2, F), F, w);
          EXPECT_NEAR(g, w, tailTolerance(1e-12, s, F, 2) * w) << "relative " << (g - w) / w;
        }
        G = upper ? prepared.upperQuantile(target) : prepared.quantile(target);
        if (!(G >= std::numeric_limits<double>::min())) continue;
        const double back = upper ? exact.upperTail(G) : exact.cdf(G);
        const double s = tailSensitivity(logFDensity(df1, df2, G), G, back);
        EXPECT_NEAR(back, target, tailTolerance(1e-12, s, G, 2) * target) << "quantile " << G << " against " << F;
      }
    }
}

// Where users of a prepared table work: df1 1..20 against df2 from 2 to 1000
// (21 values), the quantiles of q from .001 to .999 by .001 through the span
// call, and the tails there, against Boost.Math's fisher_f, an independent
// method: Boost's tail at each quantile gives back its q, and the smaller of
// the table's tails agrees with Boost's, each within 1e-13 relative (both
// within 1.2e-14 when measured).
TEST(PreparedFDistribution, TypedDegreesOfFreedomAgainstBoost) {
  const double df2s[] = {2, 3, 4, 5, 6, 8, 10, 12, 15, 20, 25, 30, 40, 50, 60, 80, 100, 120, 200, 500, 1000};
  std::vector<double> q, F(999), lower(999), upper(999);
  for (int k = 1; k <= 999; ++k) q.push_back(k / 1000.0);
  for (int df1 = 1; df1 <= 20; ++df1) {
    for (double df2 : df2s) {
      const PreparedFDistribution prepared(df1, df2);
      const boost::math::fisher_f boost(df1, df2);
      prepared.quantile(q, F);
      prepared.cdf(F, lower);
      prepared.upperTail(F, upper);
      for (std::size_t k = 0; k < q.size(); ++k) {
        const bool upperSmaller = q[k] > 0.5;
        const double target = upperSmaller ? 1.0 - q[k] : q[k];
        const double got = upperSmaller ? upper[k] : lower[k];
        const double want =
            upperSmaller ? boost::math::cdf(boost::math::complement(boost, F[k])) : boost::math::cdf(boost, F[k]);
        const double back = std::fabs(want - target) / target, agree = std::fabs(got - want) / want;
        if (back > 1e-13 || agree > 1e-13) {
          ADD_FAILURE() << name(df1, df2, q[k]) << ": quantile " << F[k] << ", Boost's tail there " << want
                        << " (relative to the target " << back << "), the table's " << got << " (relative " << agree
                        << "), tolerance 1e-13";
          return;
        }
      }
    }
  }
}

TEST(PreparedFDistribution, MatchesTheReferenceTable) {
  for (const CdfRow& r : kCdfRows) {
    SCOPED_TRACE(name(r.df1, r.df2, r.F));
    const morvith::Tails t = PreparedFDistribution(r.df1, r.df2).both(r.F);
    for (auto [got, want, s] : {std::tuple{t.lower, r.P, r.sensitivityP}, std::tuple{t.upper, r.Q, r.sensitivityQ}}) {
      if (want >= 1e-300) {
        EXPECT_NEAR(got, want, tailTolerance(1e-12, s, r.F) * want);
      }
    }
  }
  for (const QuantileRow& r : kQuantileRows) {
    SCOPED_TRACE(name(r.df1, r.df2, r.p));
    const double got = PreparedFDistribution(r.df1, r.df2).quantile(r.p);
    // As for FDistribution: 1e-12, or 1e-9 where the tail grows slowly with F.
    EXPECT_NEAR(got, r.F, (r.df2 < 0.01 ? 1e-9 : 1e-12) * r.F);
  }
  for (const UpperQuantileRow& r : kUpperQuantileRows) {
    SCOPED_TRACE(name(r.df1, r.df2, r.q));
    EXPECT_NEAR(PreparedFDistribution(r.df1, r.df2).upperQuantile(r.q), r.F, 1e-12 * r.F);
  }
}

// The smaller tail of a 60-digit row (the larger is its complement), within
// 2e-14 relative plus what rounding x = ln F to a double moves the tail by,
// 1.1e-16 |ln F| s (F itself is taken exactly by the reference); the log tail
// alike in absolute terms, plus its own ulp. Returns the relative error.
double expectSmallerTailNear(const PreparedFDistribution& prepared, const FarTailRow& r) {
  const bool upper = r.Q < r.P;
  const double want = upper ? r.Q : r.P, s = upper ? r.sensitivityQ : r.sensitivityP;
  const morvith::Tails t = prepared.both(r.F);
  const morvith::LogTails lnT = prepared.logBoth(r.F);
  const double got = upper ? t.upper : t.lower, lnGot = upper ? lnT.upper : lnT.lower;
  const double tolerance = 2e-14 + 1.1e-16 * std::fabs(std::log(r.F)) * s;
  EXPECT_NEAR(got, want, tolerance * want) << "relative " << (got - want) / want;
  // The log tail also carries its own rounding, an ulp of ln T.
  EXPECT_NEAR(lnGot, std::log(want), tolerance + 2.2e-16 * std::fabs(std::log(want)));
  return std::fabs(got - want) / want;
}

TEST(PreparedFDistribution, FarTailsAndClosedFormsMatchMpmath) {
  // Where a table ends (tails of 1e-300, or a cut-off) and beyond the
  // cut-offs.
  double worst = 0.0;
  for (const FarTailRow& r : kFarTailRows) {
    SCOPED_TRACE(name(r.df1, r.df2, r.F));
    const double error = expectSmallerTailNear(PreparedFDistribution(r.df1, r.df2), r);
    const double s = r.Q < r.P ? r.sensitivityQ : r.sensitivityP;
    if (1.1e-16 * std::fabs(std::log(r.F)) * s < 3e-14) worst = std::max(worst, error);
  }
  std::printf("far tails: largest relative error %.2e where x's rounding is below 3e-14\n", worst);
  // Beyond a cut-off with the closed-form tail between 63/64 and 255/256, at
  // pairs with a df of 1e-4 to 1e-3: its complement 1 - T would lose up to 8
  // bits (2.7e-13 where T is good to 1e-15), so the smaller tail there is
  // FDistribution's, not that complement.
  for (const FarTailRow& r : kComplementRows) {
    SCOPED_TRACE(name(r.df1, r.df2, r.F));
    expectSmallerTailNear(PreparedFDistribution(r.df1, r.df2), r);
  }
  for (const FarQuantileRow& r : kFarQuantileRows) {
    SCOPED_TRACE(name(r.df1, r.df2, r.target) + (r.upper ? " upper" : " lower"));
    const PreparedFDistribution prepared(r.df1, r.df2);
    const double got = r.upper ? prepared.upperQuantile(r.target) : prepared.quantile(r.target);
    // A relative error e in the tail moves F by e / s; s from the library.
    const FDistribution exact(r.df1, r.df2);
    const double T = r.upper ? exact.upperTail(r.F) : exact.cdf(r.F);
    const double s = tailSensitivity(logFDensity(r.df1, r.df2, r.F), r.F, T);
    EXPECT_NEAR(got, r.F, (2e-14 / s + 2.2e-16 * (1.0 + std::fabs(std::log(r.F)))) * r.F);
  }
}

TEST(PreparedFDistribution, TailsAtTheMedianMatchMpmath) {
  // The two tables meet at FDistribution's median. At it and an ulp to
  // either side, at every pair of the spread whose median is a double: the
  // tails and log tails, alone and through the span overloads, within 2e-14
  // relative plus the input's rounding of the 60-digit tails at the double M
  // nearest the median, carried to F to first order (P moves by
  // s P (F - M) / M; F lies a few ulps from M).
  for (const FarTailRow& r : kMedianRows) {
    SCOPED_TRACE(name(r.df1, r.df2, r.F));
    const PreparedFDistribution prepared(r.df1, r.df2);
    const double median = FDistribution(r.df1, r.df2).quantile(0.5);
    // FDistribution's median lies within its quantile tolerance of M (1.8e-13
    // at (0.01, 1e10), where the tail is flat), so the first order is exact.
    ASSERT_NEAR(median, r.F, 1e-10 * r.F);
    const std::vector<double> Fs = {std::nextafter(median, 0.0), median, std::nextafter(median, kInf)};
    std::vector<double> lower(Fs.size()), upper(Fs.size()), lnLower(Fs.size()), lnUpper(Fs.size());
    prepared.cdf(Fs, lower);
    prepared.upperTail(Fs, upper);
    prepared.logCdf(Fs, lnLower);
    prepared.logUpperTail(Fs, lnUpper);
    for (std::size_t i = 0; i < Fs.size(); ++i) {
      const double F = Fs[i];
      SCOPED_TRACE(name(r.df1, r.df2, F));
      const double move = r.sensitivityP * r.P * ((F - r.F) / r.F);
      const double P = r.P + move, Q = r.Q - move;
      const double tolerance = 2e-14 + 1.1e-16 * std::fabs(std::log(F)) * std::max(r.sensitivityP, r.sensitivityQ);
      const struct {
        const char* call;
        double got, want;
      } tails[] = {{"cdf", prepared.cdf(F), P},
                   {"upperTail", prepared.upperTail(F), Q},
                   {"cdf span", lower[i], P},
                   {"upperTail span", upper[i], Q},
                   {"both().lower", prepared.both(F).lower, P},
                   {"both().upper", prepared.both(F).upper, Q}};
      for (const auto& t : tails) EXPECT_NEAR(t.got, t.want, tolerance * t.want) << t.call;
      const struct {
        const char* call;
        double got, want;
      } logs[] = {{"logCdf", prepared.logCdf(F), std::log(P)},
                  {"logUpperTail", prepared.logUpperTail(F), std::log(Q)},
                  {"logCdf span", lnLower[i], std::log(P)},
                  {"logUpperTail span", lnUpper[i], std::log(Q)}};
      for (const auto& t : logs) EXPECT_NEAR(t.got, t.want, tolerance + 2.2e-16 * std::fabs(t.want)) << t.call;
    }
  }
}

TEST(PreparedFDistribution, EdgeValuesAreThoseOfFDistribution) {
  for (auto [df1, df2] : {std::pair{5.0, 10.0}, std::pair{1e-3, 2.0}, std::pair{2.0, 1e-3}}) {
    const FDistribution exact(df1, df2);
    const PreparedFDistribution prepared(df1, df2);
    for (double F : {0.0, -1.0, -kInf, kInf}) {
      SCOPED_TRACE(name(df1, df2, F));
      EXPECT_EQ(prepared.cdf(F), exact.cdf(F));
      EXPECT_EQ(prepared.upperTail(F), exact.upperTail(F));
      EXPECT_EQ(prepared.logCdf(F), exact.logCdf(F));
      EXPECT_EQ(prepared.logUpperTail(F), exact.logUpperTail(F));
      EXPECT_EQ(prepared.pdf(F), exact.pdf(F));
    }
    // The smallest and the largest F are ordinary inputs of the closed forms
    // beyond the cut-offs (or FDistribution's, below 1e-300).
    for (double F : {5e-324, 1e308}) {
      SCOPED_TRACE(name(df1, df2, F));
      const morvith::Tails got = prepared.both(F), want = exact.both(F);
      EXPECT_NEAR(got.lower, want.lower, 1e-13 * want.lower);
      EXPECT_NEAR(got.upper, want.upper, 1e-13 * want.upper);
      const morvith::LogTails lnGot = prepared.logBoth(F), lnWant = exact.logBoth(F);
      EXPECT_NEAR(lnGot.lower, lnWant.lower, 1e-13 * std::fabs(lnWant.lower) + 1e-300);
      EXPECT_NEAR(lnGot.upper, lnWant.upper, 1e-13 * std::fabs(lnWant.upper) + 1e-300);
      EXPECT_EQ(prepared.pdf(F), exact.pdf(F));
    }
    EXPECT_TRUE(std::isnan(prepared.cdf(kNaN)));
    EXPECT_TRUE(std::isnan(prepared.logUpperTail(kNaN)));
    EXPECT_TRUE(std::isnan(prepared.quantile(kNaN)));
    EXPECT_EQ(prepared.quantile(0.0), 0.0);
    EXPECT_EQ(prepared.quantile(1.0), kInf);
    EXPECT_EQ(prepared.upperQuantile(0.0), kInf);
    EXPECT_EQ(prepared.upperQuantile(1.0), 0.0);
    EXPECT_EQ(prepared.mean(), exact.mean());
    EXPECT_TRUE(prepared.variance() == exact.variance() || std::isnan(exact.variance()));
  }
  EXPECT_THROW(PreparedFDistribution(2, 1e-3).quantile(0.5), morvith::QuantileOverflow);
  EXPECT_THROW(PreparedFDistribution(0, 3), morvith::Exception);
}

// Inputs as the benchmark draws them, targets 1e-300^(u u), and as many with
// targets uniform on (0, 1/2] (the stretch between a flat pair's median and
// its cut-off); F at those tails through the library's quantiles, skipping
// those beyond the doubles.
struct Draws {
  std::vector<double> F, targets;
  std::vector<bool> upper;
};
Draws drawsFor(double df1, double df2, int n, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const FDistribution f(df1, df2);
  Draws d;
  for (int i = 0; i < n; ++i) {
    const double target = i % 2 == 0 ? std::exp(std::log(1e-300) * unit(rng) * unit(rng)) : 0.5 * (1.0 - unit(rng));
    const bool upper = unit(rng) < 0.5;
    d.targets.push_back(target);
    d.upper.push_back(upper);
    try {
      const double F = upper ? f.upperQuantile(target) : f.quantile(target);
      if (F >= std::numeric_limits<double>::min()) d.F.push_back(F);
    } catch (const morvith::QuantileOverflow&) {
    }
  }
  return d;
}

TEST(PreparedFDistribution, FlatPairsFallBackOnAtMostOnePercent) {
  // On the 23 pairs of the spread with a df of 0.01 (whose medians lie
  // beyond a cut-off) at most 1 % of tails and of quantile targets down to
  // 1e-300 are left to FDistribution; where one is, the answer is
  // FDistribution's own.
  for (double df1 : kSpread)
    for (double df2 : kSpread) {
      if (df1 != 0.01 && df2 != 0.01) continue;
      SCOPED_TRACE(name(df1, df2, 0));
      const PreparedFDistribution prepared(df1, df2);
      const FDistribution exact(df1, df2);
      const Draws d = drawsFor(df1, df2, 2000, 11);
      long tails = 0, quantiles = 0;
      for (double F : d.F)
        if (prepared.tailFallsBack(F)) {
          ++tails;
          EXPECT_EQ(prepared.upperTail(F), exact.upperTail(F));
        }
      for (std::size_t i = 0; i < d.targets.size(); ++i)
        quantiles +=
            d.upper[i] ? prepared.upperQuantileFallsBack(d.targets[i]) : prepared.quantileFallsBack(d.targets[i]);
      ASSERT_GT(d.F.size(), 20u);
      EXPECT_LE(tails, static_cast<long>(d.F.size() / 100)) << tails << " of " << d.F.size();
      EXPECT_LE(quantiles, static_cast<long>(d.targets.size() / 100)) << quantiles << " of " << d.targets.size();
    }
  // The accessor tells the truth at an ordinary pair: a tail below 1e-300 is
  // FDistribution's, one in the table is not.
  const PreparedFDistribution prepared(5, 10);
  EXPECT_TRUE(prepared.tailFallsBack(1e200));
  EXPECT_FALSE(prepared.tailFallsBack(3.3));
  EXPECT_FALSE(prepared.quantileFallsBack(0.95));
  EXPECT_TRUE(prepared.upperQuantileFallsBack(1e-305));
}

TEST(PreparedFDistribution, BulkCallsFinishTheirBatch) {
  // Pairs with df2 <= 1, where most small upper targets lie above 8.9e307:
  // every element is written, +inf where the scalar call raises, and the
  // rest as the scalar call gives it.
  std::vector<double> targets;
  for (int i = 0; i < 200; ++i) targets.push_back(std::exp(-3.4 * i));  // 1 down to 1e-295
  for (auto [df1, df2] : {std::pair{5.0, 0.5}, std::pair{2.0, 1.0}, std::pair{0.01, 0.01}, std::pair{30.0, 0.01}}) {
    SCOPED_TRACE(name(df1, df2, 0));
    const PreparedFDistribution prepared(df1, df2);
    std::vector<double> up(targets.size(), kNaN), low(targets.size(), kNaN), ones(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i) ones[i] = 1.0 - targets[i];
    ASSERT_NO_THROW(prepared.upperQuantile(targets, up));
    ASSERT_NO_THROW(prepared.quantile(ones, low));
    long overflowed = 0;
    auto check = [&overflowed](double got, auto scalar) {
      try {
        EXPECT_EQ(got, scalar());
      } catch (const morvith::QuantileOverflow&) {
        EXPECT_EQ(got, kInf);
        ++overflowed;
      }
    };
    for (std::size_t i = 0; i < targets.size(); ++i) {
      SCOPED_TRACE(targets[i]);
      check(up[i], [&] { return prepared.upperQuantile(targets[i]); });
      check(low[i], [&] { return prepared.quantile(ones[i]); });
    }
    EXPECT_GT(overflowed, 50);
  }
  // Lower quantiles below the smallest double are 0, in bulk and alone.
  const PreparedFDistribution flat(0.01, 5);
  const std::vector<double> small = {1e-3, 1e-10, 1e-100};
  std::vector<double> out(small.size(), kNaN);
  flat.quantile(small, out);
  for (std::size_t i = 0; i < small.size(); ++i) {
    EXPECT_EQ(out[i], 0.0);
    EXPECT_EQ(flat.quantile(small[i]), 0.0);
  }
}

TEST(PreparedFDistribution, SpanSizeMismatchWritesNothing) {
  const PreparedFDistribution prepared(5, 10);
  using Overload = void (PreparedFDistribution::*)(std::span<const double>, std::span<double>) const;
  const Overload overloads[] = {&PreparedFDistribution::cdf,      &PreparedFDistribution::upperTail,
                                &PreparedFDistribution::logCdf,   &PreparedFDistribution::logUpperTail,
                                &PreparedFDistribution::quantile, &PreparedFDistribution::upperQuantile};
  const std::vector<double> in = {0.5, 0.25, 0.125};
  for (std::size_t k = 0; k < std::size(overloads); ++k)
    for (std::size_t outSize : {0, 2, 4, 5}) {
      SCOPED_TRACE("overload " + std::to_string(k) + ", output of " + std::to_string(outSize));
      std::vector<double> out(outSize, -7.0);
      EXPECT_THROW((prepared.*overloads[k])(in, out), morvith::Exception);
      EXPECT_EQ(out, std::vector<double>(outSize, -7.0));
    }
}

TEST(PreparedFDistribution, SpansCopiesMovesAndThreads) {
  const PreparedFDistribution prepared(5, 10);
  std::vector<double> Fs, ps;
  for (int i = 0; i < 200; ++i) {
    Fs.push_back(std::exp(-20.0 + 0.25 * i));
    ps.push_back(std::exp(-3.0 * i));
  }
  std::vector<double> out(Fs.size());
  prepared.upperTail(Fs, out);
  for (std::size_t i = 0; i < Fs.size(); ++i) EXPECT_EQ(out[i], prepared.upperTail(Fs[i]));
  prepared.cdf(Fs, out);
  for (std::size_t i = 0; i < Fs.size(); ++i) EXPECT_EQ(out[i], prepared.cdf(Fs[i]));
  prepared.logUpperTail(Fs, out);
  for (std::size_t i = 0; i < Fs.size(); ++i) EXPECT_EQ(out[i], prepared.logUpperTail(Fs[i]));
  prepared.logCdf(Fs, out);
  for (std::size_t i = 0; i < Fs.size(); ++i) EXPECT_EQ(out[i], prepared.logCdf(Fs[i]));
  prepared.quantile(ps, out);
  for (std::size_t i = 0; i < ps.size(); ++i) EXPECT_EQ(out[i], prepared.quantile(ps[i]));
  prepared.upperQuantile(ps, out);
  for (std::size_t i = 0; i < ps.size(); ++i) EXPECT_EQ(out[i], prepared.upperQuantile(ps[i]));

  // A copy and a moved object answer as the original.
  const PreparedFDistribution copy = prepared;
  PreparedFDistribution source(5, 10);
  const PreparedFDistribution moved = std::move(source);
  for (double F : Fs) {
    EXPECT_EQ(copy.upperTail(F), prepared.upperTail(F));
    EXPECT_EQ(moved.upperTail(F), prepared.upperTail(F));
  }

  // One const object from four threads at once gives every answer it gives alone.
  std::vector<double> alone(Fs.size());
  prepared.upperTail(Fs, alone);
  std::vector<std::vector<double>> seen(4, std::vector<double>(Fs.size()));
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 200; ++round) prepared.upperTail(Fs, seen[t]);
    });
  for (std::thread& thread : threads) thread.join();
  for (const std::vector<double>& s : seen) EXPECT_EQ(s, alone);
}

// Random pairs, every other one from the degrees of freedom people type
// (commonDegreesOfFreedom) and the rest log-uniform from 1e-3 to 1e10; random
// F and targets log-uniform down to 1e-300 (at a typed pair, half the F at
// the quantile of such a target, so that tails of every size, not the body
// alone, are where they land): every call (the setup
// included) under the watchdog's 100 ms bound, the tails and quantiles within
// 1e-12 of FDistribution's plus the input's rounding. Quantiles through the
// span overloads (bulk) or the scalar calls; a quantile beyond 8.9e307 is
// +inf or QuantileOverflow there, as FDistribution raises it.
void expectRandomPairsAgree(const char* harness, long pairs, unsigned long seed, int inputsPerPair, bool bulk,
                            long progressEvery) {
  CallWatchdog watchdog(harness, 100.0, 60.0, progressEvery);
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  auto logUniform = [&](double lo, double hi) {
    return std::exp(std::log(lo) + unit(rng) * (std::log(hi) - std::log(lo)));
  };
  const std::vector<double> common = commonDegreesOfFreedom();
  std::uniform_int_distribution<std::size_t> pick(0, common.size() - 1);
  std::size_t mostPanels = 0, mostBytes = 0;
  long mostCollocations = 0;
  for (long i = 0; i < pairs; ++i) {
    const bool typed = i % 2 == 0;
    const double df1 = typed ? common[pick(rng)] : logUniform(1e-3, 1e10);
    const double df2 = typed ? common[pick(rng)] : logUniform(1e-3, 1e10);
    const FDistribution exact(df1, df2);
    const PreparedFDistribution prepared =
        watchdog.call(name(df1, df2, 0) + " setup", [&] { return PreparedFDistribution(df1, df2); });
    {
      // The table's size on these pairs (printed at the end): at most 42
      // panels and 56 collocations were measured over 100,000 pairs.
      SCOPED_TRACE(name(df1, df2, 0));
      ASSERT_LE(prepared.panels(), 60u);
      ASSERT_LE(prepared.collocations(), 80);
      mostPanels = std::max(mostPanels, prepared.panels());
      mostBytes = std::max(mostBytes, prepared.tableBytes());
      mostCollocations = std::max(mostCollocations, prepared.collocations());
    }
    for (int k = 0; k < inputsPerPair; ++k) {
      double F = logUniform(1e-300, 1e300);
      const double target = logUniform(1e-300, 0.5);
      if (typed && k % 2 == 0) {
        try {
          const double G = unit(rng) < 0.5 ? exact.quantile(target) : exact.upperQuantile(target);
          if (G >= std::numeric_limits<double>::min()) F = G;
        } catch (const morvith::QuantileOverflow&) {
        }
      }
      const std::string where = name(df1, df2, F) + " target " + std::to_string(target);
      SCOPED_TRACE(where);
      const morvith::Tails got = watchdog.call(where + " both", [&] { return prepared.both(F); });
      const morvith::Tails want = exact.both(F);
      for (auto [g, w] : {std::pair{got.lower, want.lower}, std::pair{got.upper, want.upper}}) {
        if (w < 1e-300) continue;
        const double s = tailSensitivity(logFDensity(df1, df2, F), F, w);
        ASSERT_NEAR(g, w, tailTolerance(1e-12, s, F, 2) * w) << "relative " << (g - w) / w;
      }
      for (const bool upper : {false, true}) {
        const std::string call = where + (upper ? " upperQuantile" : " quantile");
        double q = kInf;
        if (bulk) {
          const double targets[] = {target};
          double out[1];
          watchdog.call(call, [&] { upper ? prepared.upperQuantile(targets, out) : prepared.quantile(targets, out); });
          q = out[0];
        } else {
          try {
            q = watchdog.call(call, [&] { return upper ? prepared.upperQuantile(target) : prepared.quantile(target); });
          } catch (const morvith::QuantileOverflow&) {
          }
        }
        if (q == kInf) {
          ASSERT_THROW(upper ? exact.upperQuantile(target) : exact.quantile(target), morvith::QuantileOverflow);
          continue;
        }
        if (!(q >= std::numeric_limits<double>::min() && q < 8.9e307)) continue;
        const double back = upper ? exact.upperTail(q) : exact.cdf(q);
        const double s = tailSensitivity(logFDensity(df1, df2, q), q, back);
        ASSERT_NEAR(back, target, tailTolerance(1e-12, s, q, 2) * target) << (upper ? "upper" : "lower");
      }
    }
    watchdog.caseDone();
  }
  std::printf("%s: %ld pairs, tables of at most %zu panels (%zu bytes) and %ld collocations\n", harness, pairs,
              mostPanels, mostBytes, mostCollocations);
}

// FDIST_PREPARED_CASES sets the pairs (default 100; a progress line every 100).
TEST(PreparedFDistribution, RandomPairsUnderTheWatchdog) {
  expectRandomPairsAgree("prepared harness", fromEnvironment("FDIST_PREPARED_CASES", 100), 20261220, 25, true, 100);
}

// On the property harness's count and seed: FDIST_PROPERTY_CASES / 100 pairs
// of 40 inputs each, through the scalar calls.
TEST(PreparedFDistributionProperties, AgreesWithFDistributionOnRandomInputs) {
  const long pairs = fromEnvironment("FDIST_PROPERTY_CASES", 3000) / 100;
  const auto seed = static_cast<unsigned long>(fromEnvironment("FDIST_PROPERTY_SEED", 20261220)) + 1;
  expectRandomPairsAgree("prepared properties", pairs, seed, 40, false, pairs >= 1000 ? pairs / 20 : 0);
}

}  // namespace
