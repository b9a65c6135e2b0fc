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
#include <cstdio>
#include <exception>
#include <map>
#include <string>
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

// One benchmark per system and group: each iteration evaluates every point of
// the group once; the counter is the time per call.
void registerGroup(const std::string& group, const std::vector<Point>& points) {
  for (const auto& [name, fn] : kSystems) {
    benchmark::RegisterBenchmark((std::string(name) + "/" + group).c_str(), [points, fn = fn](benchmark::State& state) {
      for (auto _ : state)
        for (const Point& p : points) benchmark::DoNotOptimize(fn(p));
      state.counters["per_call"] =
          benchmark::Counter(static_cast<double>(points.size()),
                             benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    })->Unit(benchmark::kMicrosecond);
  }
}

// Seconds per call of one point: the best of 5 batches of 50 calls.
double timeOne(System fn, const Point& p) {
  double best = 1e300;
  for (int batch = 0; batch < 5; ++batch) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 50; ++i) benchmark::DoNotOptimize(fn(p));
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count() / 50);
  }
  return best;
}

void printSlowest(const std::vector<Point>& points) {
  for (const auto& [name, fn] : kSystems) {
    std::vector<std::pair<double, Point>> times;
    for (const Point& p : points) times.push_back({timeOne(fn, p), p});
    std::sort(times.begin(), times.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    std::vector<double> sorted;
    for (const auto& t : times) sorted.push_back(t.first);
    std::sort(sorted.begin(), sorted.end());
    std::printf("%-12s median %8.3f us, slowest:", name, sorted[sorted.size() / 2] * 1e6);
    for (int i = 0; i < 3; ++i)
      std::printf("  %.3f us at (%g, %g, %g)", times[i].first * 1e6, times[i].second.df1, times[i].second.df2,
                  times[i].second.F);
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

void registerQuantileGroup(const std::string& group, const std::vector<QuantilePoint>& points) {
  for (const auto& [name, fn] : kQuantileSystems) {
    benchmark::RegisterBenchmark((std::string("quantile/") + name + "/" + group).c_str(), [points, fn = fn](
                                                                                              benchmark::State& state) {
      for (auto _ : state)
        for (const QuantilePoint& p : points) benchmark::DoNotOptimize(fn(p));
      state.counters["per_call"] =
          benchmark::Counter(static_cast<double>(points.size()),
                             benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    })->Unit(benchmark::kMicrosecond);
  }
}

// Seconds per quantile of one point: the best of 5 batches of 20 calls.
double timeOneQuantile(QuantileSystem fn, const QuantilePoint& p) {
  double best = 1e300;
  for (int batch = 0; batch < 5; ++batch) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) benchmark::DoNotOptimize(fn(p));
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count() / 20);
  }
  return best;
}

void printSlowestQuantiles(const std::vector<QuantilePoint>& points) {
  for (const auto& [name, fn] : kQuantileSystems) {
    std::vector<std::pair<double, QuantilePoint>> times;
    for (const QuantilePoint& p : points) times.push_back({timeOneQuantile(fn, p), p});
    std::sort(times.begin(), times.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    std::vector<double> sorted;
    for (const auto& t : times) sorted.push_back(t.first);
    std::sort(sorted.begin(), sorted.end());
    std::printf("%-12s median %8.3f us, slowest:", name, sorted[sorted.size() / 2] * 1e6);
    for (int i = 0; i < 3; ++i)
      std::printf("  %.3f us at (%g, %g, %g %s)", times[i].first * 1e6, times[i].second.df1, times[i].second.df2,
                  times[i].second.target, times[i].second.upper ? "upper" : "lower");
    std::printf("\n");
  }
}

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
  registerGroup("all", all);
  for (const auto& [group, points] : groups) registerGroup(group, points);
  std::map<std::string, std::vector<QuantilePoint>> quantileGroups;
  std::vector<QuantilePoint> quantiles;
  for (const BetaQuantileRow& r : kBetaQuantileRows) {
    const QuantilePoint p{r.df1, r.df2, r.target, r.upper};
    quantiles.push_back(p);
    quantileGroups[std::string("regime=") + r.regime].push_back(p);
    quantileGroups[r.kind == 0 ? "root=in-doubles" : "root=outside"].push_back(p);
  }
  registerQuantileGroup("all", quantiles);
  for (const auto& [group, points] : quantileGroups) registerQuantileGroup(group, points);
  const int status = runRegisteredBenchmarks(argc, argv);
  std::printf("Per-row times over the %zu rows (best of 5 batches of 50 calls):\n", all.size());
  printSlowest(all);
  std::printf("Per-row quantile times over the %zu quantile rows (best of 5 batches of 20 calls):\n", quantiles.size());
  printSlowestQuantiles(quantiles);
  return status;
}
