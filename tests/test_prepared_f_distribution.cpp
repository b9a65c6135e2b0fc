// PreparedFDistribution: against FDistribution on random inputs over a grid
// of degrees of freedom, against the mpmath reference table, the edge values,
// the span overloads, copies and moves, and a const object shared by threads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "fdist/f_distribution.h"
#include "reference/f_reference.h"
#include "test_support.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
using morvith::FDistribution;
using morvith::PreparedFDistribution;

std::string name(double df1, double df2, double x) {
  char buf[120];
  std::snprintf(buf, sizeof buf, "df1 %.17g df2 %.17g x %.17g", df1, df2, x);
  return buf;
}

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

TEST(PreparedFDistribution, EdgeValuesAreThoseOfFDistribution) {
  for (auto [df1, df2] : {std::pair{5.0, 10.0}, std::pair{1e-3, 2.0}, std::pair{2.0, 1e-3}}) {
    const FDistribution exact(df1, df2);
    const PreparedFDistribution prepared(df1, df2);
    for (double F : {0.0, -1.0, -kInf, kInf, 5e-324, 1e308}) {
      SCOPED_TRACE(name(df1, df2, F));
      EXPECT_EQ(prepared.cdf(F), exact.cdf(F));
      EXPECT_EQ(prepared.upperTail(F), exact.upperTail(F));
      EXPECT_EQ(prepared.logCdf(F), exact.logCdf(F));
      EXPECT_EQ(prepared.logUpperTail(F), exact.logUpperTail(F));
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
  std::vector<double> shorter(3);
  EXPECT_THROW(prepared.cdf(Fs, shorter), morvith::Exception);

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

}  // namespace
