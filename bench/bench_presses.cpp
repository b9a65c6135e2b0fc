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
#include "reference/f_reference.h"

namespace {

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

// Registers a benchmark that times one call of fn; an exception is an answer too.
template <class Fn>
void registerTimed(const std::string& name, Fn fn) {
  benchmark::RegisterBenchmark(name.c_str(), [fn](benchmark::State& state) {
    for (auto _ : state) {
      try {
        benchmark::DoNotOptimize(fn());
      } catch (const std::exception&) {
      }
    }
  })->Unit(benchmark::kMicrosecond)->MinTime(0.05);
}

void registerAll() {
  using boost::math::fisher_f_distribution;
  for (const CdfRow& r : kCdfRows) {
    registerTimed(rowName("cdf", r.df1, r.df2, r.F),
                  [r] { return morvith::FDistribution(r.df1, r.df2).cdf(r.F).value; });
    registerTimed(rowName("boost_cdf", r.df1, r.df2, r.F),
                  [r] { return boost::math::cdf(fisher_f_distribution<double>(r.df1, r.df2), r.F); });
  }
  for (const QuantileRow& r : kQuantileRows) {
    registerTimed(rowName("quantile", r.df1, r.df2, r.p),
                  [r] { return morvith::FDistribution(r.df1, r.df2).quantile(r.p).value; });
    registerTimed(rowName("boost_quantile", r.df1, r.df2, r.p),
                  [r] { return boost::math::quantile(fisher_f_distribution<double>(r.df1, r.df2), r.p); });
  }
  for (const TypedPress& t : kTyped) {
    const std::string name = std::string(t.quantile ? "press_p_to_F/" : "press_F_to_p/") + t.df1 + "/" +
                             t.df2 + "/" + t.x;
    registerTimed(name, [t] {
      return t.quantile ? Varnholt::computeF(t.df1, t.df2, t.x) : Varnholt::computeP(t.df1, t.df2, t.x);
    });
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
