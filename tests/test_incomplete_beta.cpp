// The F distribution's tails in closed form (detail/incomplete_beta.h and
// detail/temme_expansion.h): both
// tails and their logarithms against mpmath over every regime, the edges of
// the domain, the work done, and a random spread over the whole range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "fdist/detail/incomplete_beta.h"
#include "fdist/detail/log_gamma_difference.h"
#include "reference/beta_reference.h"

namespace {

using morvith::detail::BetaPath;
using morvith::detail::BetaWork;
using morvith::detail::betaLogTails;
using morvith::detail::betaTails;

constexpr double kEps = std::numeric_limits<double>::epsilon();
constexpr double kInf = std::numeric_limits<double>::infinity();

const char* pathName(BetaPath path) {
  switch (path) {
    case BetaPath::edge: return "edge";
    case BetaPath::fraction: return "fraction";
    case BetaPath::series: return "series";
    case BetaPath::temme: return "temme";
  }
  return "?";
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Errors per path, printed after the table's test: relative, and in units of
// eps max(1, |d ln T / d ln F|), which separates the method's error from the
// input's own sensitivity.
struct Scores {
  std::vector<double> relative, inSensitivityUnits, logError, pairs, seriesTerms;
  void print(const char* name) const {
    if (relative.empty()) return;
    std::printf("%-25s %4zu tails: relative max %.3g median %.3g; eps max(1, sens) max %.3g median %.3g;"
                " log tails max %.3g of max(1, |ln T|); pairs median %.0f max %.0f; series terms median %.0f max %.0f\n",
                name, relative.size(), *std::max_element(relative.begin(), relative.end()), median(relative),
                *std::max_element(inSensitivityUnits.begin(), inSensitivityUnits.end()), median(inSensitivityUnits),
                *std::max_element(logError.begin(), logError.end()), median(pairs),
                *std::max_element(pairs.begin(), pairs.end()), median(seriesTerms),
                *std::max_element(seriesTerms.begin(), seriesTerms.end()));
  }
};

// Both tails within 2.5e-13 relative, or 3 eps |d ln T / d ln F| where that is
// larger, wherever the reference tail is at least 1e-300; log tails within
// 1e-14 max(1, |ln T|), or the same 3 eps |d ln T / d ln F| (an error of the
// tail of that relative size is one of the log of that absolute size);
// |P + Q - 1| <= 2.3e-16; every fraction converged.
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
      const double sensitivityTol = 3 * kEps * s.sensitivity;
      if (s.expected >= 1e-300) {
        const double relative = std::fabs(s.computed - s.expected) / s.expected;
        const double tol = std::max(2.5e-13, sensitivityTol);
        EXPECT_LE(relative, tol) << s.name << ": expected " << s.expected << ", computed " << s.computed
                                 << ", relative difference " << relative << ", tolerance " << tol;
        scores.relative.push_back(relative);
        scores.inSensitivityUnits.push_back(relative / (kEps * std::max(1.0, s.sensitivity)));
      }
      EXPECT_TRUE(std::isfinite(s.computedLog)) << s.name;
      const double logDifference = std::fabs(s.computedLog - s.expectedLog);
      const double logTol = std::max(1e-14 * std::max(1.0, std::fabs(s.expectedLog)), sensitivityTol);
      scores.logError.push_back(logDifference / std::max(1.0, std::fabs(s.expectedLog)));
      EXPECT_LE(logDifference, logTol) << "ln " << s.name << ": expected " << s.expectedLog << ", computed "
                                       << s.computedLog << ", difference " << logDifference << ", tolerance "
                                       << logTol;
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

// ln Gamma(s + p) - ln Gamma(s) against lgamma where p is large enough for
// lgamma's difference to hold many digits, and against its first-order terms
// p psi(s) where p is far below anything lgamma could resolve.
TEST(LogGammaDifference, AgreesWithLgammaAndItsDerivative) {
  const struct Case {
    const char* name;
    double s, p, expected, tol;  // absolute tolerance
  } cases[] = {
      {"s = 1, p = 0.5", 1.0, 0.5, std::lgamma(1.5), 5e-16},
      {"s = 30, p = 0.75", 30.0, 0.75, std::lgamma(30.75) - std::lgamma(30.0), 5e-14},
      {"s = 1e-3, p = 0.5", 1e-3, 0.5, std::lgamma(0.501) - std::lgamma(1e-3), 1e-14},
      // p psi(1) = -gamma p, and p psi(12) with psi(12) = H_11 - gamma.
      {"s = 1, p = 1e-200", 1.0, 1e-200, -0.57721566490153286e-200, 1e-215},
      {"s = 12, p = 1e-200", 12.0, 1e-200, (3.0198773448773449 - 0.57721566490153286) * 1e-200, 1e-215},
      // s far below p: ln(s/(s + p)) + O(p).
      {"s = 1e-300, p = 1e-290", 1e-300, 1e-290, std::log(1e-300 / (1e-300 + 1e-290)), 1e-14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto d = morvith::detail::logGammaDifference(c.s, c.p);
    const double value = c.p * std::log(d.shiftedArgument) + d.rest;
    EXPECT_NEAR(value, c.expected, c.tol);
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
  constexpr int kCases = 100000;
  for (int i = 0; i < kCases; ++i) {
    const double dfLow = i % 2 == 0 ? 1e-300 : 1e-3;
    const double df1 = logUniform(dfLow, 1e10), df2 = logUniform(dfLow, 1e10), F = logUniform(1e-300, 1e300);
    BetaWork work;
    const morvith::Tails t = betaTails(df1, df2, F, work);
    const morvith::LogTails l = betaLogTails(df1, df2, F);
    ++paths[pathName(work.path)];
    pairs.push_back(work.pairs);
    const bool ok = t.lower >= 0 && t.lower <= 1 && t.upper >= 0 && t.upper <= 1 &&
                    std::fabs(t.lower + t.upper - 1) <= 2.3e-16 && std::isfinite(l.lower) &&
                    std::isfinite(l.upper) && l.lower <= 0 && l.upper <= 0 && work.converged;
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
  std::printf("; pairs median %.0f max %.0f\n", median(pairs), *std::max_element(pairs.begin(), pairs.end()));
}

}  // namespace
