// The cost of one tail evaluation with nothing set up: the closed-form tails
// (detail/incomplete_beta.h), FDistribution's quadrature and Boost.Math's
// fisher_f cdf, in the same binary over the rows of the tails' reference
// table, grouped by regime and by the path the closed form takes; then the
// slowest rows of each. Likewise one quantile: the closed-form search
// (detail/beta_quantile.h), FDistribution::quantile and upperQuantile, and
// Boost.Math's fisher_f quantile, over the quantile reference rows, by regime.
// Reports figures only; pin it to one CPU (taskset -c N) for steady figures.
// Run: build/dev/bench/bench_single_call [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <boost/math/distributions/fisher_f.hpp>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_support.h"
#include "fdist/detail/beta_quantile.h"
#include "fdist/detail/incomplete_beta.h"
#include "fdist/f_distribution.h"
#include "reference/beta_quantile_reference.h"
#include "reference/beta_reference.h"

namespace {

struct Point {
  double df1, df2, F;
};

using System = double (*)(const Point&);

double closedForm(const Point& p) { return morvith::detail::betaTails(p.df1, p.df2, p.F).lower; }

double quadrature(const Point& p) {
  try {
    return morvith::FDistribution(p.df1, p.df2).both(p.F).lower;
  } catch (const std::exception&) {
    return -1;
  }
}

double boostCdf(const Point& p) {
  try {
    return boost::math::cdf(boost::math::fisher_f_distribution<double>(p.df1, p.df2), p.F);
  } catch (const std::exception&) {
    return -1;
  }
}

const std::pair<const char*, System> kSystems[] = {
    {"closed-form", closedForm}, {"quadrature", quadrature}, {"boost", boostCdf}};

const char* pathName(const Point& p) {
  morvith::detail::BetaWork work;
  morvith::detail::betaTails(p.df1, p.df2, p.F, work);
  if (work.extremeSetup) return "path=extreme-setup";
  switch (work.path) {
    case morvith::detail::BetaPath::fraction:
      return "path=fraction";
    case morvith::detail::BetaPath::series:
      return "path=series";
    case morvith::detail::BetaPath::temme:
      return "path=temme";
    default:
      return "path=edge";
  }
}

// One benchmark per system and group (names prefix + system + "/" + group):
// each iteration evaluates every point of the group once; the counter is the
// time per call.
template <class P, class Fn, std::size_t N>
void registerGroup(const std::string& prefix, const std::pair<const char*, Fn> (&systems)[N], const std::string& group,
                   const std::vector<P>& points) {
  for (const auto& [name, fn] : systems) {
    benchmark::RegisterBenchmark((prefix + name + "/" + group).c_str(), [points, fn = fn](benchmark::State& state) {
      for (auto _ : state)
        for (const P& p : points) benchmark::DoNotOptimize(fn(p));
      state.counters["per_call"] =
          benchmark::Counter(static_cast<double>(points.size()),
                             benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    })->Unit(benchmark::kMicrosecond);
  }
}

// Seconds per call of one point: the best of 5 batches of `calls` calls.
template <class P, class Fn>
double timeOne(Fn fn, const P& p, int calls) {
  double best = 1e300;
  for (int batch = 0; batch < 5; ++batch) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) benchmark::DoNotOptimize(fn(p));
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count() / calls);
  }
  return best;
}

// Each system's median time per point and its three slowest points.
template <class P, class Fn, std::size_t N, class Describe>
void printSlowest(const std::pair<const char*, Fn> (&systems)[N], const std::vector<P>& points, int calls,
                  Describe describe) {
  for (const auto& [name, fn] : systems) {
    std::vector<std::pair<double, P>> times;
    for (const P& p : points) times.push_back({timeOne(fn, p, calls), p});
    std::sort(times.begin(), times.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    std::vector<double> sorted;
    for (const auto& t : times) sorted.push_back(t.first);
    std::sort(sorted.begin(), sorted.end());
    std::printf("%-12s median %8.3f us, slowest:", name, sorted[sorted.size() / 2] * 1e6);
    for (int i = 0; i < 3; ++i)
      std::printf("  %.3f us at (%s)", times[i].first * 1e6, describe(times[i].second).c_str());
    std::printf("\n");
  }
}

// One quantile: df, the target and which tail it is.
struct QuantilePoint {
  double df1, df2, target;
  bool upper;
};

using QuantileSystem = double (*)(const QuantilePoint&);

double closedFormQuantile(const QuantilePoint& p) {
  return morvith::detail::betaQuantile(p.df1, p.df2, p.target, p.upper);
}

// QuantileOverflow (a root above 8.9e307) and any other exception count as answers.
double quadratureQuantile(const QuantilePoint& p) {
  try {
    const morvith::FDistribution d(p.df1, p.df2);
    return p.upper ? d.upperQuantile(p.target) : d.quantile(p.target);
  } catch (const std::exception&) {
    return -1;
  }
}

double boostQuantile(const QuantilePoint& p) {
  try {
    const boost::math::fisher_f_distribution<double> d(p.df1, p.df2);
    return p.upper ? boost::math::quantile(boost::math::complement(d, p.target)) : boost::math::quantile(d, p.target);
  } catch (const std::exception&) {
    return -1;
  }
}

const std::pair<const char*, QuantileSystem> kQuantileSystems[] = {
    {"closed-form", closedFormQuantile}, {"quadrature", quadratureQuantile}, {"boost", boostQuantile}};

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::vector<Point>> groups;
  std::vector<Point> all;
  for (const BetaRow& r : kBetaRows) {
    const Point p{r.df1, r.df2, r.F};
    all.push_back(p);
    groups[std::string("regime=") + r.regime].push_back(p);
    groups[pathName(p)].push_back(p);
  }
  registerGroup("", kSystems, "all", all);
  for (const auto& [group, points] : groups) registerGroup("", kSystems, group, points);
  std::map<std::string, std::vector<QuantilePoint>> quantileGroups;
  std::vector<QuantilePoint> quantiles;
  for (const BetaQuantileRow& r : kBetaQuantileRows) {
    const QuantilePoint p{r.df1, r.df2, r.target, r.upper};
    quantiles.push_back(p);
    quantileGroups[std::string("regime=") + r.regime].push_back(p);
    quantileGroups[r.kind == 0 ? "root=in-doubles" : "root=outside"].push_back(p);
  }
  registerGroup("quantile/", kQuantileSystems, "all", quantiles);
  for (const auto& [group, points] : quantileGroups) registerGroup("quantile/", kQuantileSystems, group, points);
  const int status = runRegisteredBenchmarks(argc, argv);
  std::printf("Per-row times over the %zu rows (best of 5 batches of 50 calls):\n", all.size());
  printSlowest(kSystems, all, 50, [](const Point& p) {
    char text[100];
    std::snprintf(text, sizeof text, "%g, %g, %g", p.df1, p.df2, p.F);
    return std::string(text);
  });
  std::printf("Per-row quantile times over the %zu quantile rows (best of 5 batches of 20 calls):\n", quantiles.size());
  printSlowest(kQuantileSystems, quantiles, 20, [](const QuantilePoint& p) {
    char text[100];
    std::snprintf(text, sizeof text, "%g, %g, %g %s", p.df1, p.df2, p.target, p.upper ? "upper" : "lower");
    return std::string(text);
  });
  return status;
}
