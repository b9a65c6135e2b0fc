// The cost of the effect size's confidence interval (both limits together) and
// of whole F -> p presses with it: every input timed alone (the best of three
// runs), over the reference table's typical F tests and over a grid of typical
// F tests (whole df1 1..20, df2 2..1000, p from .5 to 1e-12, F typed to six
// significant digits); the median, the slowest inputs and how many take over
// 1 ms and 10 ms. Then a few single inputs through Google Benchmark. Reports
// figures only.
// Run: build/dev/bench/bench_effect_size [--benchmark_filter=REGEX]
#include <benchmark/benchmark.h>

#include <QLocale>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/actions.h"
#include "bench/bench_support.h"
#include "fdist/f_distribution.h"
#include "reference/effect_size_reference.h"

namespace {

struct Input {
  double df1, df2, F;
};

struct Timed {
  double ms;
  Input input;
};

template <class Fn>
double bestOfThree(Fn fn) {
  double best = 1e300;
  for (int run = 0; run < 3; ++run) {
    const auto start = std::chrono::steady_clock::now();
    fn();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

void summarize(const char* what, std::vector<Timed> times) {
  std::sort(times.begin(), times.end(), [](const Timed& a, const Timed& b) { return a.ms < b.ms; });
  const auto over = [&](double ms) {
    return std::count_if(times.begin(), times.end(), [ms](const Timed& t) { return t.ms > ms; });
  };
  std::printf("%s: %zu inputs, median %.4f ms, 90th percentile %.4f ms, %td over 1 ms, %td over 10 ms; slowest:\n",
              what, times.size(), times[times.size() / 2].ms, times[times.size() * 9 / 10].ms, over(1.0), over(10.0));
  for (std::size_t i = times.size(); i-- > times.size() - std::min<std::size_t>(5, times.size());)
    std::printf("  %8.3f ms  df1 %g df2 %g F %.6g\n", times[i].ms, times[i].input.df1, times[i].input.df2,
                times[i].input.F);
}

// Both limits over the reference table's typical rows.
void intervalsOverTheTable() {
  std::vector<Timed> times;
  for (const EffectSizeRow& r : kEffectSizeRows) {
    if (r.df1 > 20 || r.df1 < 1 || r.df2 > 1000 || r.df2 < 2 || r.level != 0.9) continue;
    const morvith::FTestEffectSize e(r.df1, r.df2, r.F);
    times.push_back({bestOfThree([&] { benchmark::DoNotOptimize(e.interval()); }), {r.df1, r.df2, r.F}});
  }
  summarize("interval, reference table's typical F tests", times);
}

// The grid: the F whose p-value is p, as a six-digit text.
std::vector<Input> grid(int firstDf1) {
  std::vector<Input> inputs;
  const double df2s[] = {2, 3, 4, 5, 6, 8, 10, 12, 15, 20, 30, 40, 60, 100, 200, 500, 1000};
  const double ps[] = {0.5, 0.2, 0.1, 0.05, 0.02, 0.01, 1e-3, 1e-4, 1e-5, 1e-6, 1e-8, 1e-10, 1e-11, 1e-12};
  for (int df1 = firstDf1; df1 <= 20; ++df1)
    for (double df2 : df2s)
      for (double p : ps) {
        const QString typed = QLocale::c().toString(morvith::FDistribution(df1, df2).upperQuantile(p), 'g', 6);
        inputs.push_back({double(df1), df2, QLocale::c().toDouble(typed)});
      }
  return inputs;
}

void overTheGrid() {
  std::vector<Timed> intervals, presses;
  for (const Input& in : grid(1)) {
    const morvith::FTestEffectSize e(in.df1, in.df2, in.F);
    intervals.push_back({bestOfThree([&] { benchmark::DoNotOptimize(e.interval()); }), in});
  }
  summarize("interval, grid df1 1..20, df2 2..1000, p .5..1e-12", intervals);
  const QLocale c = QLocale::c();
  for (const Input& in : grid(2)) {
    const QString df1 = c.toString(in.df1, 'g', 17), df2 = c.toString(in.df2, 'g', 17), F = c.toString(in.F, 'g', 6);
    presses.push_back({bestOfThree([&] { benchmark::DoNotOptimize(Varnholt::pressP(df1, df2, F)); }), in});
  }
  summarize("F -> p press, grid df1 2..20, df2 2..1000, p .5..1e-12", presses);
}

void registerAll() {
  const Input singles[] = {{5, 10, 3.5}, {3, 36, 2.0},      {20, 1000, 1.5},
                           {5, 10, 0.1}, {6, 3, 1.33748e8}, {20, 4, 1.48324e6}};
  for (const Input& in : singles) {
    char name[120];
    std::snprintf(name, sizeof name, "interval/df1=%g/df2=%g/F=%g", in.df1, in.df2, in.F);
    registerTimed(name, [in] { return morvith::FTestEffectSize(in.df1, in.df2, in.F).interval().upper; });
  }
  registerTimed("pressP/5/10/3.5", [] { return Varnholt::pressP("5", "10", "3.5").upper; });
}

}  // namespace

int main(int argc, char** argv) {
  QLocale::setDefault(QLocale::c());
  intervalsOverTheTable();
  overTheGrid();
  registerAll();
  return runRegisteredBenchmarks(argc, argv);
}
