// The F distribution's tails in closed form, through the dispatcher
// (detail/incomplete_beta.h, over the fraction, the series and Temme's
// expansion, each with a test file of its own): both
// tails and their logarithms against mpmath over every regime, the edges of
// the domain, the work done, and a random spread over the whole range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "fdist/detail/incomplete_beta.h"
#include "reference/beta_reference.h"
#include "test_support.h"

namespace {

using morvith::detail::betaLogTails;
using morvith::detail::BetaPath;
using morvith::detail::betaTails;
using morvith::detail::BetaWork;

constexpr double kEps = std::numeric_limits<double>::epsilon();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kSmallestSubnormal = std::numeric_limits<double>::denorm_min();

const char* pathName(BetaPath path) {
  switch (path) {
    case BetaPath::edge:
      return "edge";
    case BetaPath::fraction:
      return "fraction";
    case BetaPath::series:
      return "series";
    case BetaPath::temme:
      return "temme";
  }
  return "?";
}

// Errors per path, printed after the table's test: relative, and in units of
// eps max(1, |d ln T / d ln F|), which separates the method's error from the
// input's own sensitivity.
struct Scores {
  std::vector<double> relative, inSensitivityUnits, logError, pairs, seriesTerms;
  double largestRelative = 0;  // over both tails
  void print(const char* name) const {
    if (relative.empty()) return;
    std::printf(
        "%-25s both tails: relative max %.3g; the %4zu smaller tails: relative max %.3g median %.3g;"
        " eps max(1, sens) max %.3g median %.3g;"
        " log tails max %.3g of max(1, |ln T|); pairs median %.0f max %.0f; series terms median %.0f max %.0f\n",
        name, largestRelative, relative.size(), *std::max_element(relative.begin(), relative.end()), median(relative),
        *std::max_element(inSensitivityUnits.begin(), inSensitivityUnits.end()), median(inSensitivityUnits),
        *std::max_element(logError.begin(), logError.end()), median(pairs),
        *std::max_element(pairs.begin(), pairs.end()), median(seriesTerms),
        *std::max_element(seriesTerms.begin(), seriesTerms.end()));
  }
};

// Both tails within 2.5e-13 relative (1e-14 on the paths of Temme's expansion
// and the small-p series), or 3.5 eps |d ln T / d ln F| where that is larger,
// wherever the reference tail is a normal double; below the smallest normal
// double, within 2 units of the subnormals' last place (4.9e-324) beyond that
// relative tolerance; log tails within 1e-14 max(1, |ln T|), or the same
// 3.5 eps |d ln T / d ln F| (an error of the tail of that relative size is one
// of the log of that absolute size); |P + Q - 1| <= 2.3e-16; every fraction
// converged.
TEST(BetaTails, MatchTheReferenceTable) {
  std::map<std::string, Scores> byPath;
  for (const BetaRow& row : kBetaRows) {
    SCOPED_TRACE(::testing::Message() << row.regime << " (" << row.df1 << ", " << row.df2 << ", " << row.F << ")");
    BetaWork work;
    const morvith::Tails tails = betaTails(row.df1, row.df2, row.F, work);
    const morvith::LogTails logs = betaLogTails(row.df1, row.df2, row.F);
    EXPECT_TRUE(work.converged);
    EXPECT_LE(std::fabs(tails.lower + tails.upper - 1), 2.3e-16);
    Scores& scores = byPath[std::string(pathName(work.path)) + (work.extremeSetup ? " (extreme setup)" : "")];
    scores.pairs.push_back(work.pairs);
    scores.seriesTerms.push_back(work.seriesTerms);
    const struct {
      const char* name;
      double expected, computed, sensitivity, expectedLog, computedLog;
    } sides[] = {{"P", row.P, tails.lower, row.sensitivityP, row.lnP, logs.lower},
                 {"Q", row.Q, tails.upper, row.sensitivityQ, row.lnQ, logs.upper}};
    for (const auto& s : sides) {
      // 3.5 eps: the rounding of t = aF/b, y and the factors of 1 + y1 in the
      // prefactor is up to about that many ulps of D = d ln(density) / d ln F
      // (3.3 at (4252.05, 1281256.89) and F = 0.407, a row of the table).
      const double sensitivityTol = 3.5 * kEps * s.sensitivity;
      // Temme's expansion and the series are held to what they measure,
      // below 3e-15 over the table.
      const double floor = work.path == BetaPath::fraction ? 2.5e-13 : 1e-14;
      if (s.expected < DBL_MIN) {
        const double tol = 2 * kSmallestSubnormal + std::max(floor, sensitivityTol) * s.expected;
        const double difference = std::fabs(s.computed - s.expected);
        EXPECT_LE(difference, tol) << s.name << " below the normal doubles: expected " << s.expected << ", computed "
                                   << s.computed << ", difference " << difference << ", tolerance " << tol;
      } else {
        const double relative = std::fabs(s.computed - s.expected) / s.expected;
        const double tol = std::max(floor, sensitivityTol);
        EXPECT_LE(relative, tol) << s.name << ": expected " << s.expected << ", computed " << s.computed
                                 << ", relative difference " << relative << ", tolerance " << tol;
        scores.largestRelative = std::max(scores.largestRelative, relative);
        // The statistics follow the smaller tail of each row: the larger is
        // often exactly 1, which says little about the method.
        if (s.expected <= 0.5) {
          scores.relative.push_back(relative);
          scores.inSensitivityUnits.push_back(relative / (kEps * std::max(1.0, s.sensitivity)));
        }
      }
      EXPECT_TRUE(std::isfinite(s.computedLog)) << s.name;
      const double logDifference = std::fabs(s.computedLog - s.expectedLog);
      const double logTol = std::max(1e-14 * std::max(1.0, std::fabs(s.expectedLog)), sensitivityTol);
      scores.logError.push_back(logDifference / std::max(1.0, std::fabs(s.expectedLog)));
      EXPECT_LE(logDifference, logTol) << "ln " << s.name << ": expected " << s.expectedLog << ", computed "
                                       << s.computedLog << ", difference " << logDifference << ", tolerance " << logTol;
    }
  }
  for (const auto& [name, scores] : byPath) scores.print(name.c_str());
}

// The edges are settled at entry, without evaluation.
TEST(BetaTails, EdgesOfTheDomain) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct Case {
    const char* name;
    double F, lower, upper, lnLower, lnUpper;
  } cases[] = {
      {"F = 0", 0.0, 0, 1, -kInf, 0},
      {"F < 0", -3.0, 0, 1, -kInf, 0},
      {"F = -inf", -kInf, 0, 1, -kInf, 0},
      {"F = +inf", kInf, 1, 0, 0, -kInf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BetaWork work;
    const morvith::Tails t = betaTails(3, 7, c.F, work);
    const morvith::LogTails l = betaLogTails(3, 7, c.F);
    EXPECT_EQ(work.path, BetaPath::edge);
    EXPECT_EQ(t.lower, c.lower);
    EXPECT_EQ(t.upper, c.upper);
    EXPECT_EQ(l.lower, c.lnLower);
    EXPECT_EQ(l.upper, c.lnUpper);
  }
  for (const double F : {nan, 1.0}) {
    for (const auto& df : {std::pair{nan, 2.0}, std::pair{2.0, nan}, std::pair{2.0, 2.0}}) {
      if (!std::isnan(F) && !std::isnan(df.first) && !std::isnan(df.second)) continue;
      const morvith::Tails t = betaTails(df.first, df.second, F);
      const morvith::LogTails l = betaLogTails(df.first, df.second, F);
      EXPECT_TRUE(std::isnan(t.lower) && std::isnan(t.upper) && std::isnan(l.lower) && std::isnan(l.upper));
    }
  }
}

// The closed forms where they exist: P = F/(1 + F) for df = (2, 2), and for
// df1 = 2, Q = (1 + t)^-b with t = F/b, here (2, 2b); and x^a for df2 = 2. They
// hold the setups' handling of huge and tiny t and of subnormal F, where the
// table's rows are few. Relative tolerances.
TEST(BetaTails, ClosedForms) {
  const struct Case {
    const char* name;
    double df1, df2, F;
    double expectedLower;  // NaN where only the upper tail is known
    double expectedUpper;
    double tol;
  } cases[] = {
      {"(2, 2) at 1", 2, 2, 1.0, 0.5, 0.5, 1e-15},
      {"(2, 2) at 1e-300", 2, 2, 1e-300, 1e-300, 1.0, 1e-15},
      {"(2, 2) at 1e300", 2, 2, 1e300, 1.0, 1e-300, 1e-15},
      {"(2, 2) subnormal", 2, 2, 4e-320, 4e-320, 1.0, 1e-3},  // F itself carries 3 digits
      {"(2, 2e6) near 1", 2, 2e6, 1.000001, std::nan(""), std::exp(-1e6 * std::log1p(1.000001 / 1e6)), 1e-13},
      {"(2, 20) at 3", 2, 20, 3.0, std::nan(""), std::exp(-10 * std::log1p(0.3)), 1e-15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const morvith::Tails t = betaTails(c.df1, c.df2, c.F);
    if (!std::isnan(c.expectedLower)) {
      EXPECT_NEAR(t.lower / c.expectedLower, 1.0, c.tol) << "expected " << c.expectedLower << ", computed " << t.lower;
    }
    EXPECT_NEAR(t.upper / c.expectedUpper, 1.0, c.tol) << "expected " << c.expectedUpper << ", computed " << t.upper;
  }
}

// Which path answers, and pairs of the fraction within the bounds measured
// on it: a few tens away from the mean of large N = pq/w, none where Temme's
// expansion or the extreme setup answers.
TEST(BetaTails, PathsAndWork) {
  const struct Case {
    const char* name;
    double df1, df2, F;
    BetaPath path;
    int maxPairs;
  } cases[] = {
      {"ordinary", 5, 7, 2, BetaPath::fraction, 15},
      {"small p, far side", 0.02, 10, 0.3, BetaPath::series, 10},
      {"tiny p, both tails near 1", 2e-300, 3, 1.0, BetaPath::series, 10},
      {"large df, deep tail", 2e6, 2e6, 1.05, BetaPath::fraction, 40},
      {"t below 1e-290: no pairs", 4, 6, 1e-295, BetaPath::fraction, 0},
      {"t above 1e290: no pairs", 4, 6, 1e295, BetaPath::fraction, 0},
      {"centre of N = 5e5", 2e6, 2e6, 1.0, BetaPath::temme, 0},
      {"centre of N = 2.5e9", 1e10, 1e10, 1.00005, BetaPath::temme, 0},
      {"N = 5e5 beyond 4 standard deviations", 2e6, 2e6, 1.006, BetaPath::fraction, 40},
      {"N = 50 at the centre", 200, 200, 1.0, BetaPath::fraction, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BetaWork work;
    betaTails(c.df1, c.df2, c.F, work);
    EXPECT_EQ(work.path, c.path) << pathName(work.path);
    EXPECT_TRUE(work.converged);
    EXPECT_LE(work.pairs, c.maxPairs);
    EXPECT_FALSE(work.farComplement);
  }
}

// A random spread over the whole accepted range (df log-uniform over
// 1e-300..1e10 for half the cases, 1e-3..1e10 for the rest; F log-uniform over
// 1e-300..1e300): no NaN, nothing outside [0, 1], |P + Q - 1| <= 2.3e-16, log
// tails finite, <= 0 and agreeing with the tails where those are normal, every
// fraction converged. The paths and pair counts are printed.
TEST(BetaTails, RandomSpreadKeepsTheContract) {
  std::mt19937_64 rng(20261220);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto logUniform = [&](double lo, double hi) {
    return std::exp(std::log(lo) + unit(rng) * (std::log(hi) - std::log(lo)));
  };
  std::map<std::string, int> paths;
  std::vector<double> pairs;
  int farComplements = 0;
  constexpr int kCases = 100000;
  for (int i = 0; i < kCases; ++i) {
    const double dfLow = i % 2 == 0 ? 1e-300 : 1e-3;
    const double df1 = logUniform(dfLow, 1e10), df2 = logUniform(dfLow, 1e10), F = logUniform(1e-300, 1e300);
    BetaWork work;
    const morvith::Tails t = betaTails(df1, df2, F, work);
    const morvith::LogTails l = betaLogTails(df1, df2, F);
    ++paths[pathName(work.path)];
    pairs.push_back(work.pairs);
    farComplements += work.farComplement;
    const bool ok = t.lower >= 0 && t.lower <= 1 && t.upper >= 0 && t.upper <= 1 &&
                    std::fabs(t.lower + t.upper - 1) <= 2.3e-16 && std::isfinite(l.lower) && std::isfinite(l.upper) &&
                    l.lower <= 0 && l.upper <= 0 && work.converged;
    bool logsAgree = true;
    for (const auto& [tail, lnTail] : {std::pair{t.lower, l.lower}, std::pair{t.upper, l.upper}})
      if (tail >= 1e-300) logsAgree &= std::fabs(std::log(tail) - lnTail) <= 1e-13 * std::max(1.0, std::fabs(lnTail));
    if (!ok || !logsAgree) {
      ADD_FAILURE() << "(" << df1 << ", " << df2 << ", " << F << "): P " << t.lower << ", Q " << t.upper << ", ln P "
                    << l.lower << ", ln Q " << l.upper << ", converged " << work.converged;
      break;
    }
  }
  std::printf("random spread: %d cases;", kCases);
  for (const auto& [name, count] : paths) std::printf(" %s %d", name.c_str(), count);
  std::printf("; pairs median %.0f max %.0f; 1 - T with T > 0.98 and p >= 1: %d\n", median(pairs),
              *std::max_element(pairs.begin(), pairs.end()), farComplements);
}

// The centre of large df, where Temme's expansion answers: df log-uniform over
// 200..1e10, F at z uniform in [-4.5, 4.5] standard deviations of ln F, under
// the contract as above.
TEST(BetaTails, CentreSpreadKeepsTheContract) {
  std::mt19937_64 rng(4242);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::map<std::string, int> paths;
  for (int i = 0; i < 20000; ++i) {
    const double df1 = std::exp(std::log(200.0) + unit(rng) * std::log(1e10 / 200));
    const double df2 = std::exp(std::log(200.0) + unit(rng) * std::log(1e10 / 200));
    const double F = std::exp((-4.5 + 9 * unit(rng)) * std::sqrt(2 / df1 + 2 / df2));
    BetaWork work;
    const morvith::Tails t = betaTails(df1, df2, F, work);
    ++paths[pathName(work.path)];
    const bool ok = t.lower >= 0 && t.lower <= 1 && t.upper >= 0 && t.upper <= 1 &&
                    std::fabs(t.lower + t.upper - 1) <= 2.3e-16 && work.converged;
    if (!ok) {
      ADD_FAILURE() << "(" << df1 << ", " << df2 << ", " << F << "): P " << t.lower << ", Q " << t.upper;
      break;
    }
  }
  std::printf("centre spread: 20000 cases;");
  for (const auto& [name, count] : paths) std::printf(" %s %d", name.c_str(), count);
  std::printf("\n");
}

// Temme's expansion against the continued fraction at the boundary between
// them, D = ab(F - 1)/(aF + b) = +-4 sqrt(N), N = ab/(a + b) > 100: just
// inside it the expansion answers, just outside the fraction, and the two
// independent methods must agree to a few eps of the tails' sensitivity
// (plus the change over the step of a few ulps itself).
TEST(BetaTails, TemmeMeetsTheFractionAtTheBoundary) {
  std::mt19937_64 rng(77);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  double largest = 0;  // in units of eps times the sensitivity's bound
  for (int i = 0; i < 2000; ++i) {
    const double df1 = std::exp(std::log(250.0) + unit(rng) * std::log(1e10 / 250));
    const double df2 = std::exp(std::log(250.0) + unit(rng) * std::log(1e10 / 250));
    const double a = df1 / 2, b = df2 / 2, N = a / (a + b) * b;
    if (N <= 101) continue;
    const double D = (i % 2 == 0 ? 4 : -4) * std::sqrt(N);
    const double Fb = b * (a + D) / (a * (b - D));  // D(Fb) = D
    const double step = 4 * kEps;                   // a few ulps, past the rounding of the boundary's test
    const double inside = Fb * (D > 0 ? 1 - step : 1 + step), outside = Fb * (D > 0 ? 1 + step : 1 - step);
    BetaWork workIn, workOut;
    const morvith::Tails tIn = betaTails(df1, df2, inside, workIn);
    const morvith::Tails tOut = betaTails(df1, df2, outside, workOut);
    SCOPED_TRACE(::testing::Message() << "(" << df1 << ", " << df2 << ") at F = " << Fb);
    ASSERT_EQ(workIn.path, BetaPath::temme);
    ASSERT_EQ(workOut.path, BetaPath::fraction);
    // The smaller tail.
    const double small = D > 0 ? tIn.upper : tIn.lower, smallOut = D > 0 ? tOut.upper : tOut.lower;
    // |d ln T/d ln F| for the far tail at z = 4 is about |D|(z + 1/z)/z, below 1.1 |D| + 5.
    const double sensitivity = 1.1 * std::fabs(D) + 5;
    const double tol = (3 * kEps + 2 * step) * sensitivity + 4 * kEps;
    largest = std::max(largest, std::fabs(smallOut / small - 1) / (kEps * sensitivity));
    EXPECT_LE(std::fabs(smallOut / small - 1), tol)
        << "Temme " << small << ", fraction " << smallOut << ", relative difference " << smallOut / small - 1
        << ", tolerance " << tol;
  }
  std::printf("Temme against the fraction at the boundary: largest difference %.3g eps (1.1 |D| + 5)\n", largest);
}

}  // namespace
