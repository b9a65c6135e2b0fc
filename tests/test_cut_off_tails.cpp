// The closed-form tails beyond the cut-offs of x = ln F: the smaller tail and
// the x of a target, against Boost.Math's incomplete beta function and its
// inverse in long double, at ordinary pairs (the tail on the cut-off's side)
// and flat ones (its complement), and where they answer nothing.
#include <gtest/gtest.h>

#include <boost/math/special_functions/beta.hpp>
#include <cmath>
#include <optional>

#include "fdist/detail/cut_off_tails.h"
#include "fdist/detail/limits.h"
#include "fdist/detail/stirling.h"
#include "fdist/log_f_quadrature.h"
#include "test_support.h"

namespace {

using morvith::detail::CutOffTails;
using Wide = long double;

CutOffTails cutOffsOf(const morvith::LogFQuadrature& q) {
  return CutOffTails(q, morvith::detail::logWholeIntegral(q.a, q.b));
}

// ln of the lower tail I_z(a, b) and the upper I_w(b, a) at x = ln F, with
// z = a e^x / (a e^x + b) and w = b / (a e^x + b), by Boost.Math.
Wide lnLower(Wide a, Wide b, Wide x) { return std::log(boost::math::ibeta(a, b, a / (a + b * std::exp(-x)))); }
Wide lnUpper(Wide a, Wide b, Wide x) { return std::log(boost::math::ibeta(b, a, b / (a * std::exp(x) + b))); }

// The flattest pairs, whose tails beyond a cut-off lie near 1/2 (Boost.Math's
// incomplete beta loses digits at such small parameters): x beyond a cut-off
// and both tails' logarithms there, from mpmath at 50 digits
// (tests/reference/make_cut_off_reference.py).
struct FlatRow {
  double df1, df2, x;
  Wide lnLower, lnUpper;
};
constexpr FlatRow kFlatRows[] = {
    {0.001, 0.002, -33.5, -0.42256086013187264422L, -1.0652733607811949168L},
    {0.001, 0.002, 34.5, -0.38898122070565393362L, -1.132418319920978036L},
    {0.002, 0.0005, 32.0, -1.5767328794865617029L, -0.23148971404622726369L},
    {0.002, 0.0005, 36.0, -1.5729030217152982288L, -0.23248971404622726371L},
    {0.002, 0.0005, -40.0, -1.6480512072147180199L, -0.21371877811780937612L},
    {0.0005, 0.002, -33.0, -0.23173971404622726369L, -1.5757736796362618495L},
    {0.0005, 0.002, 45.0, -0.21253108529622368106L, -1.65305120721471802L},
};

// Points beyond either cut-off (by the offset from it, outwards) at ordinary
// pairs, whose tail there is the smaller (against Boost.Math), and the flat
// rows, where it may be the complement: the smaller tail within 1e-14
// absolute in its logarithm (relative, for logarithms of at most 1) and the
// side it is on.
TEST(CutOffTails, SmallerTailMatchesTheIncompleteBeta) {
  struct Case {
    double df1, df2;
    bool beyondUpper;
    double offset;
  };
  const Case cases[] = {{2, 2, false, 1e-6}, {2, 2, true, 1e-6},   {5, 10, false, 1.0},   {5, 10, true, 3.0},
                        {30, 1, false, 0.5}, {0.5, 50, true, 2.0}, {1e4, 1e4, false, 0.1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(name(c.df1, c.df2, c.offset) + (c.beyondUpper ? " beyond the upper cut-off" : " below the lower"));
    const morvith::LogFQuadrature q(c.df1, c.df2);
    const double x = c.beyondUpper ? q.upperCut() + c.offset : q.lowerCut() - c.offset;
    const std::optional<morvith::detail::SmallerTail> got = cutOffsOf(q).smallerTail(x);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->upper, c.beyondUpper);
    const double want = static_cast<double>(c.beyondUpper ? lnUpper(q.a, q.b, x) : lnLower(q.a, q.b, x));
    EXPECT_NEAR(got->lnSmall, want, 1e-14 * std::fmax(1.0, std::fabs(want)));
  }
  for (const FlatRow& r : kFlatRows) {
    SCOPED_TRACE(name(r.df1, r.df2, r.x));
    const morvith::LogFQuadrature q(r.df1, r.df2);
    ASSERT_TRUE(r.x < q.lowerCut() || r.x > q.upperCut());
    const std::optional<morvith::detail::SmallerTail> got = cutOffsOf(q).smallerTail(r.x);
    ASSERT_TRUE(got);
    const bool upper = r.lnUpper < r.lnLower;
    EXPECT_EQ(got->upper, upper);
    EXPECT_NEAR(got->lnSmall, static_cast<double>(upper ? r.lnUpper : r.lnLower), 1e-14);
  }
}

TEST(CutOffTails, NothingBetweenTheCutOffsAboveTheLargestQuantileOrForALossyComplement) {
  const morvith::LogFQuadrature ordinary(5, 10);
  const CutOffTails cut = cutOffsOf(ordinary);
  for (double x : {ordinary.lowerCut() + 1e-9, 0.0, ordinary.upperCut() - 1e-9,
                   std::nextafter(morvith::detail::kLogLargestQuantile, 1e300)}) {
    SCOPED_TRACE(x);
    EXPECT_FALSE(cut.smallerTail(x));
  }
  // df1 = 1e-5 beside df2 = 1e-3: the lower tail beyond the lower cut-off is
  // about b / (a + b) = 0.99 > 63/64, whose complement would lose 7 bits.
  const morvith::LogFQuadrature flat(1e-5, 1e-3);
  EXPECT_GT(static_cast<double>(lnLower(flat.a, flat.b, flat.lowerCut() - 1.0)), std::log(63.0 / 64.0));
  EXPECT_FALSE(cutOffsOf(flat).smallerTail(flat.lowerCut() - 1.0));
}

// The x of a target on either side, on the own side's line or as the other
// side's complement: at ordinary pairs against Boost.Math's inverse,
// x = ln(b z / (a w)) with z = I^-1_T(a, b) for the lower tail (w = 1 - z) and
// w = I^-1_T(b, a) for the upper; at the flat rows, the row's x for either of
// its smaller tail. A relative error e in a tail moves x by e / slope (slope a below
// the lower cut-off, b above the upper one), so the tolerance is 1e-14 / slope
// plus a few ulps of x; +inf where neither line meets the target.
TEST(CutOffTails, XOfATargetMatchesTheInverseIncompleteBeta) {
  struct Case {
    double df1, df2, target;
    bool upper, met;
  };
  // Targets beyond a cut-off's tail (4.7e-18 at (2, 2), about 1e-5 at
  // (0.5, 50)), and two inside both cut-offs.
  const Case cases[] = {{2, 2, 1e-20, false, true},   {2, 2, 1e-25, true, true},   {0.5, 50, 1e-10, false, true},
                        {50, 0.5, 1e-12, true, true}, {5, 10, 1e-40, true, false}, {2, 2, 1e-5, false, false},
                        {2, 2, 0.5, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(name(c.df1, c.df2, c.target) + (c.upper ? " upper" : " lower"));
    const morvith::LogFQuadrature q(c.df1, c.df2);
    const Wide got = cutOffsOf(q).lnQuantile(c.target, std::log(c.target), c.upper);
    if (!c.met) {
      EXPECT_EQ(got, std::numeric_limits<Wide>::infinity());
      continue;
    }
    const Wide a = q.a, b = q.b;
    const Wide inverse =
        c.upper ? boost::math::ibeta_inv(b, a, (Wide)c.target) : boost::math::ibeta_inv(a, b, (Wide)c.target);
    const Wide z = c.upper ? 1 - inverse : inverse, w = c.upper ? inverse : 1 - inverse;
    const Wide want = std::log(b * z / (a * w));
    const double slope = want < q.lowerCut() ? q.a : q.b;
    EXPECT_NEAR(static_cast<double>(got), static_cast<double>(want), 1e-14 / slope + 1e-15 * std::fabs(want));
  }
  for (const FlatRow& r : kFlatRows) {
    const morvith::LogFQuadrature q(r.df1, r.df2);
    const double slope = r.x < q.lowerCut() ? q.a : q.b;
    // The smaller tail, a target of at most 1/2 as the calls pass it: on its
    // own side's line, or the complement of the other side's.
    const bool upper = r.lnUpper < r.lnLower;
    SCOPED_TRACE(name(r.df1, r.df2, r.x) + (upper ? " upper" : " lower"));
    const double lnTarget = static_cast<double>(upper ? r.lnUpper : r.lnLower);
    const Wide got = cutOffsOf(q).lnQuantile(std::exp(lnTarget), lnTarget, upper);
    EXPECT_NEAR(static_cast<double>(got), r.x, 1e-14 / slope + 1e-15 * std::fabs(r.x));
  }
}

}  // namespace
