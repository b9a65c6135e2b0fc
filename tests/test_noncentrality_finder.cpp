// The noncentrality finder (detail/noncentrality_finder.h), through
// NoncentralFDistribution::findNoncentrality: lambda against the mpmath
// reference table, its step counts and its errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "fdist/f_distribution.h"
#include "reference/ncf_reference.h"
#include "test_support.h"
#include "watchdog.h"

namespace {

using morvith::NoncentralFDistribution;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The finder at the upper tail q of (df1, df2, lambda) at an F drawn a
// factor lo to hi from the mean (at most 1e6); not run where q is below 1e-300
// or rounds to 1.
struct FinderRun {
  bool ran = false;
  double F = 0.0, q = 0.0, found = 0.0;
  NoncentralFDistribution::NoncentralitySearch search;
};
FinderRun runFinder(double df1, double df2, double lambda, double lo, double hi, RandomInputs& random) {
  const NoncentralFDistribution d(df1, df2, lambda);
  FinderRun run;
  run.F = std::min(d.mean(), 1e6) * random.logUniform(lo, hi);
  run.q = d.upperTail(run.F);
  if (run.q < 1e-300 || run.q == 1.0) return run;
  run.ran = true;
  run.found = NoncentralFDistribution::findNoncentrality(df1, df2, run.F, run.q, &run.search);
  return run;
}

// The found lambda puts F back at its q: the upper tail within 1e-12 of q,
// or the lower within 1e-12 of 1 - q (exact for q > 1/2).
void expectTailAtTarget(double df1, double df2, const FinderRun& run) {
  const morvith::Tails back = NoncentralFDistribution(df1, df2, run.found).both(run.F);
  if (run.q <= 0.5)
    EXPECT_NEAR(back.upper, run.q, 1e-12 * run.q);
  else
    EXPECT_NEAR(back.lower, 1.0 - run.q, 1e-12 * (1.0 - run.q));
}

TEST(NoncentralF, NoncentralityFinderMatchesTheReferenceTable) {
  // q from 1e-10 to 1 - 1e-10 (and 1e-100, 2.4e-99 and 1e-20), within 12
  // steps (the search raises after 200). The forward error in lambda is the
  // search's stop, 2e-15, plus what the tail's rounding, about
  // eps max(1, |ln T|) in ln T, moves the root by: that over
  // c = lambda |d ln T / d lambda| (from the reference), which is 0.02 to 0.3
  // on the last rows, where T is flat in lambda; held to 2e-15 +
  // kRounding eps max(1, |ln T|) / c. The flat rows' Newton steps leave the
  // bracket, so they take geometric bisections.
  constexpr double kEps = std::numeric_limits<double>::epsilon();
  constexpr double kRounding = 8.0;
  int bisections = 0, flatSteps = 0;
  std::map<int, int> searchesBySteps;
  double worstWellConditioned = 0.0, worstRatio = 0.0;
  for (const NoncentralityRow& r : kNoncentralityRows) {
    SCOPED_TRACE(name(r.df1, r.df2, r.q, r.F));
    NoncentralFDistribution::NoncentralitySearch search;
    const double got = NoncentralFDistribution::findNoncentrality(r.df1, r.df2, r.F, r.q, &search);
    const double lnT = r.q <= 0.5 ? std::log(r.q) : std::log1p(-r.q);
    const double tol = 2e-15 + kRounding * kEps * std::fmax(1.0, std::fabs(lnT)) / r.sensitivity;
    const double relative = std::fabs(got - r.lambda) / r.lambda;
    if (r.sensitivity >= 1.0) worstWellConditioned = std::max(worstWellConditioned, relative);
    worstRatio = std::max(worstRatio, relative / tol);
    EXPECT_NEAR(got, r.lambda, tol * r.lambda)
        << "relative " << (got - r.lambda) / r.lambda << ", tolerance " << tol << ", c " << r.sensitivity;
    EXPECT_LE(search.steps, 12);
    ++searchesBySteps[search.steps];
    bisections += search.bisections;
    if (r.sensitivity < 1.0) flatSteps += search.steps;
  }
  EXPECT_GE(bisections, 1);
  // Where T is flat in lambda (c < 1) its rounding keeps Newton's steps from
  // settling: the search ends once a step falls below 1e-13 lambda or its
  // bracket has closed to 1e-15 of it: 30 steps over those rows, held within
  // 10 % both ways (a stop left looser ends them sooner).
  EXPECT_NEAR(flatSteps, 30, 3.0) << "steps over the rows flat in lambda";
  std::printf("noncentrality: within %.3g relative where c >= 1 (%.2f of the tolerance at worst)\n",
              worstWellConditioned, worstRatio);
  const auto commonest = std::max_element(searchesBySteps.begin(), searchesBySteps.end(),
                                          [](const auto& x, const auto& y) { return x.second < y.second; });
  std::printf("noncentrality: %zu rows, %d to %d steps, %d the most common (%d rows)\n", std::size(kNoncentralityRows),
              searchesBySteps.begin()->first, searchesBySteps.rbegin()->first, commonest->first, commonest->second);
  // Random inputs: the lambda found puts F at the tail it was asked for (the
  // smaller of the two, to 1e-12 relative) within 30 steps: far from the
  // 200 after which the search raises "did not converge", which no input is
  // known to reach.
  RandomInputs random(20261221);
  for (int i = 0; i < 200; ++i) {
    const double df1 = random.logUniform(0.5, 1e4), df2 = random.logUniform(0.5, 1e4),
                 lambda = random.logUniform(1e-2, 1e4);
    const FinderRun run = runFinder(df1, df2, lambda, 0.3, 3.0, random);
    if (!run.ran) continue;
    SCOPED_TRACE(name(df1, df2, lambda, run.F));
    EXPECT_LE(run.search.steps, 30);
    if (run.found == 0.0) continue;  // the central tail already reaches it (lambda tiny)
    expectTailAtTarget(df1, df2, run);
  }
  // Flat in lambda and noisy: df1 from 1e3 to 1e5 against df2 from 0.5 to
  // 100 and lambda from 0.5 to 100 (c well below 1), where Newton's steps
  // bounce on the tail's rounding above 1e-13 lambda, leave the bracket and
  // are replaced by geometric bisections until the bracket has closed to
  // 1e-15: those bisections are held within 10 % of this build's count both
  // ways (a bracket stop of 1e-13 takes 15 % of them away, and returns a
  // lambda anywhere in a bracket 100 times wider; the rounding moves the
  // count too: a build with fused multiply-adds takes 362), the steps within
  // 3 %, and every answer puts F back at its q.
  RandomInputs flat(20270104);
  int flatSearches = 0, flatRandomSteps = 0, flatBisections = 0;
  for (int i = 0; i < 300; ++i) {
    const double df1 = flat.logUniform(1e3, 1e5), df2 = flat.logUniform(0.5, 100), lambda = flat.logUniform(0.5, 100);
    const FinderRun run = runFinder(df1, df2, lambda, 0.5, 2.0, flat);
    if (!run.ran) continue;
    SCOPED_TRACE(name(df1, df2, lambda, run.F));
    ++flatSearches;
    flatRandomSteps += run.search.steps;
    flatBisections += run.search.bisections;
    if (run.found == 0.0) continue;
    expectTailAtTarget(df1, df2, run);
  }
  std::printf("flat in lambda: %d searches, %d steps, %d geometric bisections\n", flatSearches, flatRandomSteps,
              flatBisections);
  EXPECT_NEAR(flatBisections, 388, 0.10 * 388) << "geometric bisections over the flat searches";
  EXPECT_NEAR(flatRandomSteps, 1666, 0.03 * 1666) << "steps over the flat searches";
  // Domain errors: F at +inf, 0 or NaN, q at 0, 1 or NaN.
  for (auto [F, q] : {std::pair{kInf, 0.5}, std::pair{0.0, 0.5}, std::pair{kNaN, 0.5}, std::pair{3.0, 0.0},
                      std::pair{3.0, 1.0}, std::pair{3.0, kNaN}}) {
    SCOPED_TRACE(name(5, 10, F, q));
    EXPECT_THROW(NoncentralFDistribution::findNoncentrality(5, 10, F, q), morvith::Exception);
  }
  // A noncentrality beyond 1e8 is refused by name.
  try {
    NoncentralFDistribution::findNoncentrality(1, 1e4, 1e9, 0.5);
    ADD_FAILURE() << "no error";
  } catch (const morvith::Exception& e) {
    EXPECT_STREQ(e.what(), "The noncentrality for this F and q is larger than 1e8.");
  }
}

}  // namespace
