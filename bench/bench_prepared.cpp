// Many values at one pair of degrees of freedom: PreparedFDistribution's setup,
// its tails and quantiles per element beside FDistribution's single calls and
// Boost.Math's on the same inputs in the same binary at 12 pairs of degrees of
// freedom; the prepared calls alone at all 144 pairs of a spread from 0.01 to
// 1e10 (spread_*: the median and the slowest pair); and a million p-values
// end to end. Reports figures only.
// Run: build/dev/bench/bench_prepared --benchmark_format=csv | python3 bench/summarize.py
#include <benchmark/benchmark.h>

#include <boost/math/distributions/fisher_f.hpp>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "fdist/f_distribution.h"

namespace {

using boost::math::fisher_f_distribution;

const std::pair<double, double> kPairs[] = {{1, 1},   {2, 10},    {5, 10},    {3, 100},   {10, 10},  {30, 3},
                                            {0.5, 8}, {100, 1e4}, {1e4, 1e4}, {1e6, 1e6}, {0.01, 5}, {2, 1e8}};

// The spread: every pair of these degrees of freedom.
const double kSpread[] = {0.01, 0.1, 0.5, 1, 2, 5, 10, 30, 100, 1e3, 1e6, 1e10};

// 256 F values and 256 targets at a pair: tails from 1 down to 1e-300, each
// target for the lower or the upper quantile (upper), as its F.
struct Inputs {
  std::vector<double> F, targets;
  std::vector<bool> upper;
};
Inputs inputsFor(double df1, double df2) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const morvith::FDistribution f(df1, df2);
  Inputs in;
  for (int i = 0; i < 256; ++i) {
    const double target = std::exp(std::log(1e-300) * unit(rng) * unit(rng));
    const bool upper = unit(rng) >= 0.5;
    in.targets.push_back(target);
    in.upper.push_back(upper);
    try {
      in.F.push_back(upper ? f.upperQuantile(target) : f.quantile(target));
    } catch (const std::exception&) {
      in.F.push_back(1.0);
    }
  }
  return in;
}

std::string pairName(const char* kind, double df1, double df2) {
  char buf[120];
  std::snprintf(buf, sizeof buf, "%s/df1=%g/df2=%g", kind, df1, df2);
  return buf;
}

// Times one element: the loop runs over the pair's inputs, and the reported
// time is per element.
template <class Fn>
void registerPerElement(const std::string& name, const std::vector<double>& xs, Fn fn) {
  benchmark::RegisterBenchmark(name.c_str(),
                               [xs, fn](benchmark::State& state) {
                                 for (auto _ : state)
                                   for (double x : xs) {
                                     try {
                                       benchmark::DoNotOptimize(fn(x));
                                     } catch (const std::exception&) {
                                     }
                                   }
                                 state.SetItemsProcessed(state.iterations() * static_cast<long>(xs.size()));
                               })
      ->Unit(benchmark::kNanosecond)
      ->MinTime(0.05);
}

void registerAll() {
  static std::vector<morvith::PreparedFDistribution> prepared;
  prepared.reserve(std::size(kPairs));
  for (auto [df1, df2] : kPairs) {
    const Inputs in = inputsFor(df1, df2);
    prepared.emplace_back(df1, df2);
    const morvith::PreparedFDistribution* p = &prepared.back();
    const morvith::FDistribution f(df1, df2);
    const fisher_f_distribution<double> b(df1, df2);
    registerTimed(pairName("setup", df1, df2),
                  [df1, df2] { return morvith::PreparedFDistribution(df1, df2).panels(); });
    registerTimed(pairName("single_upperTail", df1, df2), [f, x = in.F[0]] { return f.upperTail(x); });
    registerPerElement(pairName("upperTail", df1, df2), in.F, [p](double x) { return p->upperTail(x); });
    registerPerElement(pairName("fdist_upperTail", df1, df2), in.F, [f](double x) { return f.upperTail(x); });
    registerPerElement(pairName("boost_upperTail", df1, df2), in.F,
                       [b](double x) { return boost::math::cdf(boost::math::complement(b, x)); });
    registerPerElement(pairName("quantile", df1, df2), in.targets, [p](double t) { return p->quantile(t); });
    registerPerElement(pairName("fdist_quantile", df1, df2), in.targets, [f](double t) { return f.quantile(t); });
    registerPerElement(pairName("boost_quantile", df1, df2), in.targets,
                       [b](double t) { return boost::math::quantile(b, t); });
  }
  // The prepared calls alone over the whole spread: tails one by one, and the
  // quantiles through the span overloads (the lower targets in one call, the
  // upper ones in another, as their F were drawn), where a quantile above
  // 8.9e307 is +inf rather than an exception; per element.
  static std::vector<morvith::PreparedFDistribution> spread;
  spread.reserve(std::size(kSpread) * std::size(kSpread));
  for (double df1 : kSpread)
    for (double df2 : kSpread) {
      const Inputs in = inputsFor(df1, df2);
      spread.emplace_back(df1, df2);
      const morvith::PreparedFDistribution* p = &spread.back();
      std::vector<double> lower, upper;
      for (std::size_t i = 0; i < in.targets.size(); ++i) (in.upper[i] ? upper : lower).push_back(in.targets[i]);
      registerTimed(pairName("spread_setup", df1, df2),
                    [df1, df2] { return morvith::PreparedFDistribution(df1, df2).panels(); });
      registerPerElement(pairName("spread_upperTail", df1, df2), in.F, [p](double x) { return p->upperTail(x); });
      benchmark::RegisterBenchmark(
          pairName("spread_quantile", df1, df2).c_str(),
          [p, lower, upper](benchmark::State& state) {
            std::vector<double> outLower(lower.size()), outUpper(upper.size());
            for (auto _ : state) {
              p->quantile(lower, outLower);
              p->upperQuantile(upper, outUpper);
              benchmark::DoNotOptimize(outLower.data());
              benchmark::DoNotOptimize(outUpper.data());
            }
            state.SetItemsProcessed(state.iterations() * static_cast<long>(lower.size() + upper.size()));
          })
          ->Unit(benchmark::kNanosecond)
          ->MinTime(0.05);
    }
  // A million p-values of F statistics from one design, setup included.
  benchmark::RegisterBenchmark("million_pvalues/df1=3/df2=36", [](benchmark::State& state) {
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> F(1000000), p(F.size());
    for (double& v : F) v = std::exp(6.0 * unit(rng) - 2.0);
    for (auto _ : state) {
      const morvith::PreparedFDistribution d(3, 36);
      d.upperTail(F, p);
      benchmark::DoNotOptimize(p.data());
    }
  })->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  registerAll();
  return runRegisteredBenchmarks(argc, argv);
}
