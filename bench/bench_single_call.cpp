// The cost of one tail evaluation with nothing set up: FDistribution's both
// (its closed form), its quadrature guard (quadratureBoth) and Boost.Math's
// fisher_f cdf, with its default policy and without promotion to long double,
// each on a fresh object per call, in the same binary over the rows of the
// tails' reference table, grouped by regime and by the path the closed form
// takes; then the median and slowest rows of each. Likewise one quantile:
// FDistribution's quantile and upperQuantile, the guard's
// quadratureQuantile and quadratureUpperQuantile, and Boost.Math's fisher_f
// quantile, over the quantile reference rows, by regime and by where the root
// lies. Then each system's errors against mpmath over those rows. Last,
// FDistribution's tails and quantiles at 200,000 random inputs each over the
// whole accepted range, every call timed alone: the median and the slowest.
// Reports figures only; pin it to one CPU (taskset -c N) for steady figures.
// Run: build/dev/bench/bench_single_call [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/policies/policy.hpp>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_support.h"
#include "fdist/detail/incomplete_beta.h"
#include "fdist/f_distribution.h"
#include "reference/beta_quantile_reference.h"
#include "reference/beta_reference.h"

namespace {

struct Point {
  double df1, df2, F;
};

using System = double (*)(const Point&);

using NoPromotion = boost::math::policies::policy<boost::math::policies::promote_double<false>>;

double fdist(const Point& p) {
  try {
    return morvith::FDistribution(p.df1, p.df2).both(p.F).lower;
  } catch (const std::exception&) {
    return -1;
  }
}

double guard(const Point& p) {
  try {
    return morvith::FDistribution(p.df1, p.df2).quadratureBoth(p.F).lower;
  } catch (const std::exception&) {
    return -1;
  }
}

template <class Policy>
double boostCdf(const Point& p) {
  try {
    return boost::math::cdf(boost::math::fisher_f_distribution<double, Policy>(p.df1, p.df2), p.F);
  } catch (const std::exception&) {
    return -1;
  }
}

const std::pair<const char*, System> kSystems[] = {{"fdist", fdist},
                                                   {"guard", guard},
                                                   {"boost", boostCdf<boost::math::policies::policy<>>},
                                                   {"boost-nopromote", boostCdf<NoPromotion>}};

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
    std::printf("%-16s median %8.3f us, slowest:", name, sorted[sorted.size() / 2] * 1e6);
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

// QuantileOverflow (a root above 8.9e307) is an answer, +inf; any other
// exception is one too, -1.
double fdistQuantile(const QuantilePoint& p) {
  try {
    const morvith::FDistribution d(p.df1, p.df2);
    return p.upper ? d.upperQuantile(p.target) : d.quantile(p.target);
  } catch (const morvith::QuantileOverflow&) {
    return std::numeric_limits<double>::infinity();
  } catch (const std::exception&) {
    return -1;
  }
}

double guardQuantile(const QuantilePoint& p) {
  try {
    const morvith::FDistribution d(p.df1, p.df2);
    return p.upper ? d.quadratureUpperQuantile(p.target) : d.quadratureQuantile(p.target);
  } catch (const std::exception&) {
    return -1;
  }
}

template <class Policy>
double boostQuantile(const QuantilePoint& p) {
  try {
    const boost::math::fisher_f_distribution<double, Policy> d(p.df1, p.df2);
    return p.upper ? boost::math::quantile(boost::math::complement(d, p.target)) : boost::math::quantile(d, p.target);
  } catch (const std::exception&) {
    return -1;
  }
}

const std::pair<const char*, QuantileSystem> kQuantileSystems[] = {
    {"fdist", fdistQuantile},
    {"guard", guardQuantile},
    {"boost", boostQuantile<boost::math::policies::policy<>>},
    {"boost-nopromote", boostQuantile<NoPromotion>}};

// Seconds of one call of fn at p: the best of 3 calls, each timed alone.
template <class P, class Fn>
double timeSingle(Fn fn, const P& p) {
  double best = 1e300;
  for (int repeat = 0; repeat < 3; ++repeat) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(fn(p));
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

// The median and the three slowest of fn's single calls at the points, how
// many took longer than bound (seconds), and how many answered +inf
// (QuantileOverflow) or -1 (another exception).
template <class P, class Fn, class Describe>
void printRandom(const char* name, Fn fn, const std::vector<P>& points, double bound, Describe describe) {
  std::vector<std::pair<double, std::size_t>> times;
  long overflows = 0, errors = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    times.push_back({timeSingle(fn, points[i]), i});
    const double answer = fn(points[i]);
    overflows += answer == std::numeric_limits<double>::infinity();
    errors += answer == -1;
  }
  std::sort(times.begin(), times.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
  const long over = std::count_if(times.begin(), times.end(), [bound](const auto& t) { return t.first > bound; });
  std::printf("%-16s median %8.3f us, %ld above %g us, %ld +inf (QuantileOverflow), %ld other exceptions; slowest:",
              name, times[times.size() / 2].first * 1e6, over, bound * 1e6, overflows, errors);
  for (int i = 0; i < 3; ++i)
    std::printf("  %.3f us at (%s)", times[i].first * 1e6, describe(points[times[i].second]).c_str());
  std::printf("\n");
}

// How far each system's answers lie from mpmath's over the reference rows:
// the lower tail (the one timed) where it is at least 1e-300, relative; and
// the quantile where its root is a double, relative to the exact root. A tail
// counts as off by more than 1e-10, and a quantile fails, where the relative
// error exceeds 1e-10 or the call raised; the largest error is over the
// answered rows.
template <std::size_t N>
void printTailErrors(const std::pair<const char*, System> (&systems)[N]) {
  for (const auto& [name, fn] : systems) {
    long rows = 0, off = 0, far = 0, raised = 0;
    double worst = 0.0;
    for (const BetaRow& r : kBetaRows) {
      if (r.P < 1e-300) continue;
      ++rows;
      const double got = fn({r.df1, r.df2, r.F});
      if (got == -1) {
        ++raised;
        ++off;
        continue;
      }
      const double relative = std::isnan(got) ? std::numeric_limits<double>::infinity() : std::fabs(got / r.P - 1);
      off += relative > 1e-10;
      far += relative > 1;
      worst = std::max(worst, relative);
    }
    std::printf("%-16s %ld tails: %ld off by more than 1e-10 (%ld by more than 100 %%, %ld raised), worst %.2g\n", name,
                rows, off, far, raised, worst);
  }
}

template <std::size_t N>
void printQuantileErrors(const std::pair<const char*, QuantileSystem> (&systems)[N]) {
  for (const auto& [name, fn] : systems) {
    long rows = 0, failed = 0, raised = 0;
    double worst = 0.0;
    for (const BetaQuantileRow& r : kBetaQuantileRows) {
      if (r.kind != 0) continue;
      ++rows;
      const double got = fn({r.df1, r.df2, r.target, r.upper});
      if (got == -1) {
        ++raised;
        ++failed;
        continue;
      }
      const double relative =
          std::isfinite(got) ? std::fabs((got - r.F) / r.F - r.Frel) : std::numeric_limits<double>::infinity();
      failed += relative > 1e-10;
      worst = std::max(worst, relative);
    }
    std::printf("%-16s %ld quantiles: %ld fail (%ld raised), worst %.2g\n", name, rows, failed, raised, worst);
  }
}

// The random inputs: both degrees of freedom log-uniform over 1e-300..1e10
// for the even-numbered inputs and over 1e-3..1e10 for the odd ones, F
// log-uniform over 1e-300..1e300, the target log-uniform over 1e-300..0.5
// for the lower or the upper tail alike.
void randomInputs(int n, std::vector<Point>& tails, std::vector<QuantilePoint>& quantiles) {
  std::mt19937_64 rng(20);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto logUniform = [&](double lo, double hi) {
    return std::exp(std::log(lo) + (std::log(hi) - std::log(lo)) * unit(rng));
  };
  for (int i = 0; i < n; ++i) {
    const double lowest = i % 2 == 0 ? 1e-300 : 1e-3;
    const double df1 = logUniform(lowest, 1e10), df2 = logUniform(lowest, 1e10);
    tails.push_back({df1, df2, logUniform(1e-300, 1e300)});
    quantiles.push_back({df1, df2, logUniform(1e-300, 0.5), unit(rng) < 0.5});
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
  std::vector<Point> randomTails;
  std::vector<QuantilePoint> randomQuantiles;
  randomInputs(200000, randomTails, randomQuantiles);
  registerGroup("quantile/", kQuantileSystems, "all", quantiles);
  for (const auto& [group, points] : quantileGroups) registerGroup("quantile/", kQuantileSystems, group, points);
  const int status = runRegisteredBenchmarks(argc, argv);
  std::printf("Per-row times over the %zu rows (best of 5 batches of 50 calls):\n", all.size());
  const auto describeTail = [](const Point& p) {
    char text[120];
    std::snprintf(text, sizeof text, "%.17g, %.17g, %.17g", p.df1, p.df2, p.F);
    return std::string(text);
  };
  const auto describeQuantile = [](const QuantilePoint& p) {
    char text[120];
    std::snprintf(text, sizeof text, "%.17g, %.17g, %.17g %s", p.df1, p.df2, p.target, p.upper ? "upper" : "lower");
    return std::string(text);
  };
  printSlowest(kSystems, all, 50, describeTail);
  std::printf("Per-row quantile times over the %zu quantile rows (best of 5 batches of 20 calls):\n", quantiles.size());
  printSlowest(kQuantileSystems, quantiles, 20, describeQuantile);
  std::printf("Errors against mpmath over the rows:\n");
  printTailErrors(kSystems);
  printQuantileErrors(kQuantileSystems);
  std::printf("Single calls at %zu random inputs each (best of 3 calls, each timed alone):\n", randomTails.size());
  printRandom("fdist", fdist, randomTails, 5e-6, describeTail);
  printRandom("fdist quantile", fdistQuantile, randomQuantiles, 30e-6, describeQuantile);
  return status;
}
