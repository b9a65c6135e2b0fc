// detail/small_p_series.h: ln I_u(p, q) for p < 1 against the closed forms
// for q = 1 and q = 2 and against Boost.Math's ibeta in long double; the
// relative form for tiny p and q; ln u in place of u; the differences kept
// between calls.
#include <gtest/gtest.h>

#include <boost/math/special_functions/beta.hpp>
#include <cmath>
#include <limits>

#include "fdist/detail/log_split.h"
#include "fdist/detail/small_p_series.h"

namespace {

using morvith::detail::logSplit;
using morvith::detail::beta::SeriesDifferences;
using morvith::detail::beta::SeriesPoint;
using morvith::detail::beta::smallPSeries;

constexpr double kEps = std::numeric_limits<double>::epsilon();

// ln I_u(p, q): for q = 1, p ln u; for q = 2, p ln u + log1p(p v); otherwise
// Boost's ibeta in long double. On the series' side, q u < p + 1.
long double expectedLogI(double p, double q, double u) {
  const long double lp = p, lu = u;
  if (q == 1) return lp * std::log(lu);
  if (q == 2) return lp * std::log(lu) + std::log1p(lp * (1 - lu));
  return std::log(boost::math::ibeta(lp, static_cast<long double>(q), lu));
}

TEST(SmallPSeries, MatchesClosedFormsAndIbeta) {
  const struct Case {
    const char* name;
    double p, q, u;
    double tol;  // relative to |ln I|
  } cases[] = {
      {"(0.5, 1) at 0.3", 0.5, 1, 0.3, 8 * kEps},       {"(0.5, 2) at 0.3", 0.5, 2, 0.3, 8 * kEps},
      {"(1e-3, 2) at 0.45", 1e-3, 2, 0.45, 8 * kEps},   {"(1e-300, 2) at 0.3", 1e-300, 2, 0.3, 8 * kEps},
      {"(0.9, 0.3) at 0.6", 0.9, 0.3, 0.6, 8 * kEps},   {"(0.25, 7.5) at 0.1", 0.25, 7.5, 0.1, 8 * kEps},
      {"(0.02, 10) at 0.09", 0.02, 10, 0.09, 8 * kEps},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto sum = smallPSeries(SeriesPoint{c.p, c.q, c.u, logSplit(c.u), false}, false);
    const double expected = static_cast<double>(expectedLogI(c.p, c.q, c.u));
    const double difference = std::fabs(sum.logValue - expected), tol = c.tol * std::fabs(expected);
    EXPECT_LE(difference, tol) << "expected " << expected << ", computed " << sum.logValue << ", difference "
                               << difference << ", tolerance " << tol;
    EXPECT_GT(sum.terms, 0);
    EXPECT_LE(sum.terms, 80);
  }
}

// With relative, c = ln I - ln(q/w), every part a multiple of p: for q = 2,
// c = p ln u + log1p(p v) + log1p(p/2), to a few ulps of its parts however
// small p is (at u = 0.3 the parts cancel to 1/300 of themselves); and ln u
// given apart for a subnormal u (useLnU).
TEST(SmallPSeries, RelativeFormAndLogOfU) {
  const struct Case {
    const char* name;
    double p, u;
    bool useLnU;
  } cases[] = {
      {"p = 1e-12", 1e-12, 0.3, false},
      {"p = 1e-300", 1e-300, 0.3, false},
      {"u subnormal", 1e-12, 1e-310, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto lnU = logSplit(c.u);
    const auto sum = smallPSeries(SeriesPoint{c.p, 2, c.useLnU ? 0.0 : c.u, lnU, c.useLnU}, true);
    const long double p = c.p, lnULong = std::log(static_cast<long double>(c.u));
    const double expected =
        static_cast<double>(p * lnULong + std::log1p(p * (1 - static_cast<long double>(c.u))) + std::log1p(p / 2));
    const double tol = 8 * kEps * c.p * (std::fabs(static_cast<double>(lnULong)) + 2);
    EXPECT_NEAR(sum.logValue, expected, tol) << "relative " << (sum.logValue - expected) / expected;
  }
}

// The differences kept for one pair are reused while (p, q) stays and
// recomputed when it changes; the answers are the same bits as without them.
TEST(SmallPSeries, KeptDifferencesGiveTheSameBits) {
  SeriesDifferences kept;
  for (const double q : {7.5, 7.5, 3.0}) {
    SCOPED_TRACE(q);
    const SeriesPoint at{0.25, q, 0.1, logSplit(0.1), false};
    const auto with = smallPSeries(at, false, &kept);
    const auto without = smallPSeries(at, false);
    EXPECT_EQ(with.logValue, without.logValue);
    EXPECT_EQ(kept.p, 0.25);
    EXPECT_EQ(kept.q, q);
  }
}

}  // namespace
