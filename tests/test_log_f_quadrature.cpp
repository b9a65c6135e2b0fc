// The quadrature in ln F behind FDistribution's guard: its stated costs, counted
// through the evaluation hook over the reference table, and its panel plan
// against one of four times shorter panels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>

#include "fdist/f_distribution.h"
#include "reference/f_reference.h"
#include "test_support.h"

namespace {

using CountingFDistribution = morvith::BasicFDistribution<morvith::EvaluationCount>;

TEST(LogFQuadrature, EvaluationsOverTheReferenceTableStayWithinTheStatedCosts) {
  // The maxima are the headers' figures (about 250 a tail, 1,600 a
  // quantile). The totals are this build's counts over the table plus 5 %:
  // a change of the panel plan, the stop or the search that costs more shows
  // here, and the stated figures then need measuring again.
  struct Method {
    const char* name;
    long most, total;
    std::function<void(const CountingFDistribution&, double)> call;
  };
  const Method methods[] = {
      {"both tails", 260, 13500, [](const CountingFDistribution& f, double F) { f.quadratureBoth(F); }},
      {"quantile", 1600, 24100, [](const CountingFDistribution& f, double p) { f.quadratureQuantile(p); }},
      {"upperQuantile", 1600, 19700, [](const CountingFDistribution& f, double q) { f.quadratureUpperQuantile(q); }},
  };
  for (const Method& m : methods) {
    SCOPED_TRACE(m.name);
    long most = 0, total = 0;
    auto count = [&](double df1, double df2, double v) {
      const CountingFDistribution f(df1, df2);
      try {
        m.call(f, v);
      } catch (const morvith::QuantileOverflow&) {
      }
      most = std::max(most, f.counter().evaluations);
      total += f.counter().evaluations;
    };
    if (m.most == 260) {
      for (const CdfRow& r : kCdfRows) count(r.df1, r.df2, r.F);
    } else {
      for (const QuantileRow& r : kQuantileRows) count(r.df1, r.df2, r.p);
      for (const UpperQuantileRow& r : kUpperQuantileRows) count(r.df1, r.df2, r.q);
    }
    EXPECT_GT(most, 0);
    EXPECT_LE(most, m.most);
    EXPECT_LE(total, m.total);
    std::printf("%s: at most %ld evaluations, %ld in all\n", m.name, most, total);
  }
}

TEST(LogFQuadrature, PanelPlanAgreesWithFourTimesShorterPanels) {
  // Random degrees of freedom over the whole accepted range and F from 1e-300
  // to 1e300: the smaller tail of today's plan and of a plan with every panel
  // bound four times shorter agree to 2e-13 relative (each is within about
  // 1e-13 of the truth, and the shorter panels are not always the closer)
  // wherever it is at least 1e-300, beyond what the rounding of H leaves in
  // either (the reference tests' model of it: H is of size
  // |d ln T / d ln F| |x| far out).
  // FDIST_PLAN_CASES=80000 runs the full comparison.
  const long cases = fromEnvironment("FDIST_PLAN_CASES", 2000);
  RandomInputs random(fromEnvironment("FDIST_PLAN_SEED", 4));
  auto df = [&] { return random.df(); };
  double worst = 0.0;
  long beyondMethod = 0;
  for (long i = 0; i < cases; ++i) {
    const double df1 = df(), df2 = df(), x = std::log(random.logUniform(1e-300, 1e300));
    const morvith::Tails plan = morvith::LogFQuadrature(df1, df2).tails(x);
    const morvith::Tails finer = morvith::LogFQuadrature(df1, df2, 0.25).tails(x);
    const double want = std::min(finer.lower, finer.upper);
    if (want < 1e-300) continue;
    const double got = plan.lower < plan.upper ? plan.lower : plan.upper;
    const double relative = std::fabs(got - want) / want;
    const double tolerance =
        tailTolerance(2e-13, tailSensitivity(logFDensity(df1, df2, std::exp(x)), std::exp(x), want), std::exp(x), 2);
    worst = std::max(worst, relative);
    if (relative > 1e-13) ++beyondMethod;
    ASSERT_LE(relative, tolerance) << "df1 " << df1 << " df2 " << df2 << " x " << x;
  }
  std::printf("%ld cases: largest relative difference %.2e; %ld beyond 1e-13, within their rounding\n", cases, worst,
              beyondMethod);
}

}  // namespace
