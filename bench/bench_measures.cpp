// Counts that the suite allows but does not hold, measured on seeded random
// inputs through the library's public calls and printed:
//  - adjacent doubles: how often FDistribution's tails (or their logarithms)
//    move against F from one double F to the next, with df over the whole
//    accepted range as the property harnesses draw them (the suite holds that
//    they never do where both df are below 1e-3);
//  - the quadrature in ln F run as its own calls (quadratureQuantile,
//    quadratureUpperQuantile): the density evaluations per quantile, the
//    quantiles that end at the search's cap of 60 steps (which raises), and,
//    by the library's own assertion, kept on in this program, that every
//    panel's step toward the knee reaches its 1 % margin.
// Reports figures only; about 20 s on the development machine.
// Run: build/dev/bench/bench_measures
#undef NDEBUG  // the library's assertions are part of what this program checks

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <limits>
#include <tuple>
#include <vector>

#include "fdist/f_distribution.h"
#include "test_support.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// How far v went against F from before to after, where a rising value should
// not fall (rising) or a falling one rise: 0 where it moved with F or stayed.
double against(double before, double after, bool rising) {
  return std::fmax(rising ? before - after : after - before, 0.0);
}

double ulp(double v) { return std::nextafter(std::fabs(v), kInf) - std::fabs(v); }

double seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The pairs that moved against F and the farthest move, with its inputs.
struct Moves {
  long pairs = 0, beyondOne = 0;
  double most = 0.0, df1 = 0.0, df2 = 0.0, F = 0.0;
  void add(double by, double vdf1, double vdf2, double vF) {
    if (by == 0.0) return;
    ++pairs;
    beyondOne += by > 1.0;
    if (by > most) most = by, df1 = vdf1, df2 = vdf2, F = vF;
  }
  void print(const char* what, const char* unit) const {
    std::printf("  %s: %ld pairs, %ld by more than 1 %s, the farthest by %.3g (%s)\n", what, pairs, beyondOne, unit,
                most, name(df1, df2, F).c_str());
  }
};

// Pairs of adjacent doubles F < G: df1 and df2 as RandomInputs::df draws them
// (half from 1e-300, half from 1e-3, to 1e10), F log-uniform from 1e-300 to
// 1e300. A pair moves against F where P or ln P falls, or Q or ln Q rises.
// A tail's move is given in its ulps and in eps T max(1, s), s = |d ln T /
// d ln F|: one ulp of F moves ln T by about s eps, and the tails are accurate
// to a few eps s where s is large; a log tail's move in its ulps.
void adjacentDoubles(long pairs) {
  const auto start = std::chrono::steady_clock::now();
  const double eps = std::numeric_limits<double>::epsilon();
  RandomInputs random(20261222);
  Moves tailUlps, tailRounding, logUlps;
  long moved = 0, bothTiny = 0, movedBothTiny = 0;
  for (long i = 0; i < pairs; ++i) {
    const double df1 = random.df(), df2 = random.df(), F = random.logUniform(1e-300, 1e300);
    const double G = std::nextafter(F, kInf);
    const morvith::FDistribution f(df1, df2);
    const morvith::Tails t = f.both(F), u = f.both(G);
    const morvith::LogTails l = f.logBoth(F), m = f.logBoth(G);
    double byUlps = 0.0, byRounding = 0.0;
    for (const auto& [before, after, rising] :
         {std::tuple{t.lower, u.lower, true}, std::tuple{t.upper, u.upper, false}}) {
      const double back = against(before, after, rising);
      if (back == 0.0) continue;
      byUlps = std::max(byUlps, back / ulp(before));
      const double s = tailSensitivity(logFDensity(df1, df2, F), F, before);
      byRounding = std::max(byRounding, back / (eps * before * std::fmax(1.0, s)));
    }
    const double byLogUlps =
        std::max(against(l.lower, m.lower, true) / ulp(l.lower), against(l.upper, m.upper, false) / ulp(l.upper));
    tailUlps.add(byUlps, df1, df2, F);
    tailRounding.add(byRounding, df1, df2, F);
    logUlps.add(byLogUlps, df1, df2, F);
    const bool tiny = df1 < 1e-3 && df2 < 1e-3;
    bothTiny += tiny;
    if (byUlps == 0.0 && byLogUlps == 0.0) continue;
    ++moved;
    movedBothTiny += tiny;
  }
  std::printf("adjacent doubles: %ld of %ld pairs move a tail against F (%ld of the %ld where both df < 1e-3)\n", moved,
              pairs, movedBothTiny, bothTiny);
  tailUlps.print("P or Q", "ulp");
  tailRounding.print("P or Q", "eps T max(1, s)");
  logUlps.print("ln P or ln Q", "ulp");
  std::printf("  %.1f s\n", seconds(start));
}

// Quantiles of the quadrature on random inputs: half of them at a pair of the
// degrees of freedom people type, half over the whole range; targets
// log-uniform from 1e-300 to 1/2, a quarter of them given as 1 minus that,
// half of all on the upper tail.
void quadratureQuantiles(long quantiles) {
  const auto start = std::chrono::steady_clock::now();
  RandomInputs random(20261223);
  std::vector<double> evaluations;
  evaluations.reserve(static_cast<std::size_t>(quantiles));
  long overflows = 0, answered = 0, capped = 0;
  double most = 0.0, mostDf1 = 0.0, mostDf2 = 0.0, mostTarget = 0.0;
  bool mostUpper = false;
  for (long i = 0; i < quantiles; ++i) {
    const bool typed = i % 2 == 1, upper = i % 4 >= 2;
    const double df1 = typed ? random.commonDf() : random.df(), df2 = typed ? random.commonDf() : random.df();
    const double small = random.logUniform(1e-300, 0.5);
    const double target = random.unit() < 0.25 ? 1.0 - small : small;
    const morvith::BasicFDistribution<morvith::EvaluationCount> f(df1, df2);
    try {
      upper ? f.quadratureUpperQuantile(target) : f.quadratureQuantile(target);
      ++answered;
    } catch (const morvith::QuantileOverflow&) {
      ++overflows;
    } catch (const morvith::Exception&) {
      ++capped;  // "The quantile search did not converge."
    }
    const double n = static_cast<double>(f.counter().evaluations);
    evaluations.push_back(n);
    if (n > most) most = n, mostDf1 = df1, mostDf2 = df2, mostTarget = target, mostUpper = upper;
  }
  std::printf("quadrature quantiles: %ld of %ld answered, %ld QuantileOverflow, %ld at the cap of 60 steps\n", answered,
              quantiles, overflows, capped);
  std::printf("  density evaluations per quantile: median %.0f, at most %.0f (df1 %.17g df2 %.17g, %s tail %.17g)\n",
              median(evaluations), most, mostDf1, mostDf2, mostUpper ? "upper" : "lower", mostTarget);
  std::printf("  every panel's step toward the knee reached its 1 %% margin (asserted)\n");
  std::printf("  %.1f s\n", seconds(start));
}

}  // namespace

int main() {
  adjacentDoubles(4000000);
  quadratureQuantiles(3000000);
}
