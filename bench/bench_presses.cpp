// The cost of one calculator press, F -> p and p -> F, over the reference
// table, the hostile texts and the slowest inputs found on a wide grid, with
// Boost.Math's F distribution in the same binary for scale. Reports figures
// only. Run: build/dev/bench/bench_presses [--benchmark_filter=REGEX]
#include <benchmark/benchmark.h>

#include <boost/math/distributions/fisher_f.hpp>
#include <cstdio>
#include <string>

#include "app/actions.h"
#include "fdist/f_distribution.h"

namespace {

struct CdfRow { double df1, df2, F, P, Q; const char* shown; };
struct QuantileRow { double df1, df2, p, F; const char* shown; };
#include "reference/f_reference.inc"
const CdfRow kCdfRows[] = {F_REFERENCE_CDF};
const QuantileRow kQuantileRows[] = {F_REFERENCE_QUANTILE};

// Texts as typed, through the whole calculation with reading and formatting.
struct TypedPress {
  const char* df1;
  const char* df2;
  const char* x;
  bool quantile;
};
const TypedPress kTyped[] = {
    {"nan", "2", "1", false},        {"inf", "2", "1", false},       {"2", "2", "inf", false},
    {"1e308", "2", "1", false},      {"2", "2", "1e308", false},     {"2", "2", "1e-323", false},
    {"2", "2", "4.9e-324", false},   {"2", "1e-300", "1", false},    {"5", "10", "1e5", false},
    {"2", "2", "0.9999999999999999", true}, {"2", "1e-300", "0.5", true}, {"2", "2", "4.9e-324", true},
    {"2", "1e-3", "0.3", true},
    // the slowest presses found on a grid of df1 x df2 x p
    {"100", "1e-10", "1e-10", true}, {"13", "1e-10", "1e-10", true}, {"2.5", "1000", "0.9", true},
};

std::string rowName(const char* kind, double df1, double df2, double x) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%s/df1=%g/df2=%g/x=%.17g", kind, df1, df2, x);
  return buf;
}

void registerAll() {
  for (const CdfRow& r : kCdfRows) {
    benchmark::RegisterBenchmark(rowName("cdf", r.df1, r.df2, r.F).c_str(), [r](benchmark::State& state) {
      for (auto _ : state) benchmark::DoNotOptimize(morvith::FDistribution(r.df1, r.df2).cdf(r.F).value);
    })->Unit(benchmark::kMicrosecond)->MinTime(0.05);
    benchmark::RegisterBenchmark(rowName("boost_cdf", r.df1, r.df2, r.F).c_str(), [r](benchmark::State& state) {
      for (auto _ : state) {
        try {
          benchmark::DoNotOptimize(boost::math::cdf(boost::math::fisher_f_distribution<double>(r.df1, r.df2), r.F));
        } catch (const std::exception&) {
        }
      }
    })->Unit(benchmark::kMicrosecond)->MinTime(0.05);
  }
  for (const QuantileRow& r : kQuantileRows) {
    benchmark::RegisterBenchmark(rowName("quantile", r.df1, r.df2, r.p).c_str(), [r](benchmark::State& state) {
      for (auto _ : state) benchmark::DoNotOptimize(morvith::FDistribution(r.df1, r.df2).quantile(r.p).value);
    })->Unit(benchmark::kMicrosecond)->MinTime(0.05);
    benchmark::RegisterBenchmark(rowName("boost_quantile", r.df1, r.df2, r.p).c_str(), [r](benchmark::State& state) {
      for (auto _ : state) {
        try {
          benchmark::DoNotOptimize(
              boost::math::quantile(boost::math::fisher_f_distribution<double>(r.df1, r.df2), r.p));
        } catch (const std::exception&) {
        }
      }
    })->Unit(benchmark::kMicrosecond)->MinTime(0.05);
  }
  for (const TypedPress& t : kTyped) {
    const std::string name = std::string(t.quantile ? "press_p_to_F/" : "press_F_to_p/") + t.df1 + "/" +
                             t.df2 + "/" + t.x;
    benchmark::RegisterBenchmark(name.c_str(), [t](benchmark::State& state) {
      for (auto _ : state) {
        try {
          benchmark::DoNotOptimize(t.quantile ? Varnholt::computeF(t.df1, t.df2, t.x)
                                              : Varnholt::computeP(t.df1, t.df2, t.x));
        } catch (const std::exception&) {  // a message is an answer too
        }
      }
    })->Unit(benchmark::kMicrosecond)->MinTime(0.05);
  }
}

}  // namespace

int main(int argc, char** argv) {
  registerAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
