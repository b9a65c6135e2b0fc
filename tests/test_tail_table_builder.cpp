// The tail tables' construction: a table built directly against Boost.Math's
// incomplete beta function (its ends, its panels' adjacency, ln T inside and
// at the panels' ends), the given-up paths, and, through
// PreparedFDistribution, the tables' size and setup work and the fallback of
// a given-up table.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/math/special_functions/beta.hpp>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <iterator>

#include "fdist/detail/stirling.h"
#include "fdist/detail/tail_table_builder.h"
#include "fdist/f_distribution.h"
#include "test_support.h"

namespace {

using morvith::FDistribution;
using morvith::PreparedFDistribution;
using morvith::detail::TailTable;
using morvith::detail::TailTableBuilder;

// The degrees of freedom of the benchmark's spread: every pair of these.
constexpr double kSpread[] = {0.01, 0.1, 0.5, 1, 2, 5, 10, 30, 100, 1e3, 1e6, 1e10};

// ln T at x = ln F by Boost.Math in long double: the lower tail I_z(a, b) with
// z = a e^x / (a e^x + b), the upper I_w(b, a) with w = b / (a e^x + b).
double referenceLnTail(double df1, double df2, double x, bool upper) {
  const long double a = 0.5L * df1, b = 0.5L * df2, e = std::exp((long double)x);
  const long double T =
      upper ? boost::math::ibeta(b, a, b / (a * e + b)) : boost::math::ibeta(a, b, a * e / (a * e + b));
  return static_cast<double>(std::log(T));
}

// Tables of both tails, from a cut-off (or where the tail is near 1e-300) to
// F = 1, built directly: they cover their span exactly, their panels are
// adjacent, and ln T at the panels' ends and midpoints matches Boost.Math
// within 2e-14 of |ln T| plus the rounding of its own reference input.
TEST(TailTableBuilder, TablesMatchTheIncompleteBetaAcrossTheirSpan) {
  struct Case {
    double df1, df2, lo, hi;
    bool upper;
  };
  const Case cases[] = {{2, 2, -39.0, 0.0, false},   {2, 2, 0.0, 39.0, true},    {5, 10, -30.0, 0.0, false},
                        {5, 10, 0.0, 60.0, true},    {30, 1, -20.0, 0.0, false}, {0.5, 50, 0.0, 700.0, true},
                        {1e4, 1e4, -0.3, 0.0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(name(c.df1, c.df2, c.upper ? c.hi : c.lo));
    const morvith::LogFQuadrature quadrature(c.df1, c.df2);
    TailTableBuilder builder(quadrature, morvith::detail::logWholeIntegral(quadrature.a, quadrature.b), {});
    TailTable table;
    ASSERT_TRUE(builder.build(table, {c.lo, c.hi, c.upper}));
    ASSERT_FALSE(table.empty());
    EXPECT_EQ(table.front().u, c.lo);
    EXPECT_EQ(table.back().v, c.hi);
    EXPECT_GE(builder.collocations(), static_cast<long>(table.size()));
    for (std::size_t i = 0; i < table.size(); ++i) {
      const auto& p = table[i];
      if (i + 1 < table.size()) {
        EXPECT_EQ(p.v, table[i + 1].u) << "panel " << i;
      }
      double atMidpoint = 0.0;
      ASSERT_TRUE(morvith::detail::lnTailFromTable(table, p.m, atMidpoint));
      const struct { double x, got; } points[] = {{p.u, p.lnTu}, {p.v, p.lnTv}, {p.m, atMidpoint}};
      for (const auto& q : points) {
        const double want = referenceLnTail(c.df1, c.df2, q.x, c.upper);
        // Boost's tail at the double x; the table's at the same x.
        const double tolerance = 2e-14 * std::fmax(1.0, std::fabs(want));
        EXPECT_NEAR(q.got, want, tolerance) << "panel " << i << " x " << q.x;
      }
    }
  }
}

// An empty span builds an empty table; a table given up leaves the one passed
// in as it was.
TEST(TailTableBuilder, EmptySpansAndGivenUpTables) {
  const morvith::LogFQuadrature quadrature(5, 10);
  const double lnZ = morvith::detail::logWholeIntegral(quadrature.a, quadrature.b);
  TailTableBuilder builder(quadrature, lnZ, {});
  TailTable table;
  EXPECT_TRUE(builder.build(table, {0.0, 0.0, false}));
  EXPECT_TRUE(table.empty());
  EXPECT_EQ(builder.collocations(), 0);
  ASSERT_TRUE(builder.build(table, {-30.0, 0.0, false}));
  const TailTable built = table;
  for (const morvith::PreparedTableLimits limits :
       {morvith::PreparedTableLimits{3, 30}, morvith::PreparedTableLimits{4000, 0}}) {
    SCOPED_TRACE(limits.maxPanels);
    TailTableBuilder limited(quadrature, lnZ, limits);
    EXPECT_FALSE(limited.build(table, {0.0, 60.0, true}));
    ASSERT_EQ(table.size(), built.size());
    EXPECT_EQ(table.front().u, built.front().u);
    EXPECT_EQ(table.back().lnTv, built.back().lnTv);
  }
}

TEST(TailTableBuilder, TableSizeAndSetupWorkStayBounded) {
  // Panels (and collocations tried, 17 evaluations of H each) per pair, with
  // the counts measured: a table that ran past its 1e-300 ends towards the
  // cut-offs (hundreds of panels at (1e6, 1e6)) or a panel test that never
  // settles would exceed the upper bounds; one with fewer panels than the
  // lower bound has kept panels longer than the fit check on the last four
  // coefficients allows (a check on the last two keeps 17 to 32 panels over
  // the spread, 18 at (0.01, 0.01)).
  struct Case {
    double df1, df2;
    std::size_t minPanels, maxPanels;  // measured: minPanels + 2
    long maxCollocations;
  };
  const Case cases[] = {
      {0.01, 0.01, 20, 30, 40},
      {0.01, 5, 25, 36, 46},
      {5, 0.01, 25, 36, 46},
      {1, 1, 24, 36, 46},
      {5, 10, 32, 44, 58},
      {30, 30, 34, 44, 58},
      {30, 10, 36, 46, 62},
      {100, 1e4, 29, 40, 54},
      {1e4, 1e4, 20, 36, 48},
      {1e6, 1e6, 24, 36, 48},
      {1e10, 1e10, 22, 36, 48},
      {1e10, 0.01, 20, 32, 42},
      {2, 1e8, 21, 40, 54},
      // Steep panels whose end nodes once sat an ulp off the calls' map: the
      // panels shrank to nothing until the table was given up.
      {1000, 1e-5, 22, 32, 44},
      {1000, 1e-20, 20, 30, 40},
      {1e-20, 1000, 20, 30, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(name(c.df1, c.df2, 0));
    const PreparedFDistribution prepared(c.df1, c.df2);
    EXPECT_LE(prepared.panels(), c.maxPanels);
    EXPECT_GE(prepared.panels(), c.minPanels);
    EXPECT_LE(prepared.collocations(), c.maxCollocations);
    EXPECT_GE(prepared.collocations(), static_cast<long>(prepared.panels()));
    // The heap memory held: the tables' vectors hold no spare capacity.
    EXPECT_EQ(prepared.tableBytes(), prepared.panels() * 320);
  }
  // Over all 144 pairs of the spread (the test prints the measured counts):
  std::size_t fewest = 1000, largest = 0, fewestBytes = 1 << 30, mostBytes = 0;
  long least = 1000, most = 0;
  for (double df1 : kSpread)
    for (double df2 : kSpread) {
      const PreparedFDistribution prepared(df1, df2);
      fewest = std::min(fewest, prepared.panels());
      largest = std::max(largest, prepared.panels());
      fewestBytes = std::min(fewestBytes, prepared.tableBytes());
      mostBytes = std::max(mostBytes, prepared.tableBytes());
      least = std::min(least, prepared.collocations());
      most = std::max(most, prepared.collocations());
    }
  std::printf("the %zu pairs of the spread: %zu to %zu panels, %zu to %zu bytes, %ld to %ld collocations\n",
              std::size(kSpread) * std::size(kSpread), fewest, largest, fewestBytes, mostBytes, least, most);
  EXPECT_GE(fewest, 20u);
  EXPECT_LE(largest, 40u);
  EXPECT_LE(most, 56);
}

TEST(TailTableBuilder, GivenUpTablesLeaveEveryCallToFDistribution) {
  // Too many panels, or a panel still above tolerance after its attempts:
  // the table is dropped and each answer is FDistribution's, bit for bit.
  // At (5, 10) some panel needs a second attempt (collocations > panels), so
  // no attempt beyond the first gives the table up.
  ASSERT_GT(PreparedFDistribution(5, 10).collocations(), static_cast<long>(PreparedFDistribution(5, 10).panels()));
  const FDistribution exact(5, 10);
  for (const morvith::PreparedTableLimits limits :
       {morvith::PreparedTableLimits{3, 30}, morvith::PreparedTableLimits{4000, 0}}) {
    SCOPED_TRACE(limits.maxPanels);
    const PreparedFDistribution prepared(5, 10, limits);
    EXPECT_EQ(prepared.panels(), 0u);
    EXPECT_EQ(prepared.tableBytes(), 0u);
    for (double F : {1e-30, 0.2, 1.0, 3.3, 50.0, 1e40}) {
      EXPECT_TRUE(prepared.tailFallsBack(F));
      EXPECT_EQ(prepared.both(F).lower, exact.both(F).lower);
      EXPECT_EQ(prepared.logUpperTail(F), exact.logUpperTail(F));
    }
    for (double p : {1e-200, 0.05, 0.5, 0.95}) {
      EXPECT_TRUE(prepared.quantileFallsBack(p));
      EXPECT_EQ(prepared.quantile(p), exact.quantile(p));
      EXPECT_EQ(prepared.upperQuantile(p), exact.upperQuantile(p));
    }
  }
}

}  // namespace
