// The tail table's lookups on a fixture of three hand-made panels whose ln T
// is linear in x (so every expected value is exact): which panel holds x, the
// tail there, and the x of a target for a lower and an upper table, at the
// panels' shared ends, beyond the table, at the median end and at a table
// clamped at the largest quantile.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "fdist/detail/limits.h"
#include "fdist/detail/tail_table.h"

namespace {

using morvith::detail::TablePanel;
using morvith::detail::TailTable;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A panel on [u, v] with ln T = c + k x: in s = (x - m) / h, c + k m + k h s.
TablePanel linearPanel(double u, double v, double c, double k) {
  TablePanel p{};
  p.u = u;
  p.v = v;
  p.m = 0.5 * (u + v);
  p.h = 0.5 * (v - u);
  p.power[0] = c + k * p.m;
  p.power[1] = k * p.h;
  p.slope[0] = k * p.h;  // d ln T / ds as a Chebyshev series: a constant
  p.lnTu = c + k * u;
  p.lnTv = c + k * v;
  return p;
}

// A lower tail rising from ln T = -40 at x = -8 to -8 at x = 0 (slopes 2, 4,
// 8), and an upper one falling from -8 at 0 to -40 at 8 (slopes -8, -4, -2):
// every value below is exact in double.
TailTable lowerTable() { return {linearPanel(-8, -4, -24, 2), linearPanel(-4, -2, -16, 4), linearPanel(-2, 0, -8, 8)}; }
TailTable upperTable() { return {linearPanel(0, 2, -8, -8), linearPanel(2, 4, -16, -4), linearPanel(4, 8, -24, -2)}; }

TEST(TailTable, FindsThePanelThatHoldsX) {
  const TailTable table = lowerTable();
  struct Case {
    double x;
    int panel;  // -1: none
  } cases[] = {{-8, 0},      {-7, 0}, {-4, 0},    {-3.5, 1},    {-2, 1},
               {-1e-300, 2}, {0, 2},  {-8.5, -1}, {1e-300, -1}, {kNaN, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    const TablePanel* p = morvith::detail::findPanel(table, c.x);
    EXPECT_EQ(p ? static_cast<int>(p - table.data()) : -1, c.panel);
  }
  EXPECT_EQ(morvith::detail::findPanel(TailTable{}, 0.0), nullptr);
}

TEST(TailTable, TailFromThePanelsPolynomial) {
  const TailTable table = lowerTable();
  struct Case {
    double x;
    std::optional<double> lnT;
  } cases[] = {{-8, -40}, {-7, -38}, {-4, -32}, {-3, -28}, {-1, -16}, {0, -8}, {-9, std::nullopt}, {1, std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    double lnT = 1.0;  // left as it is where the table does not hold x
    EXPECT_EQ(morvith::detail::lnTailFromTable(table, c.x, lnT), c.lnT.has_value());
    EXPECT_EQ(lnT, c.lnT.value_or(1.0));
  }
}

TEST(TailTable, XOfATargetInALowerAndAnUpperTable) {
  struct Case {
    const char* name;
    bool upper, nearEndIsMedian;
    double lnTarget;
    std::optional<double> x;
  } cases[] = {
      {"lower, inside a panel", false, false, -28, -3},
      {"lower, a shared end", false, false, -32, -4},
      {"lower, the far end", false, false, -40, -8},
      {"lower, beyond the far end", false, true, -41, std::nullopt},
      {"lower, past the near end", false, false, -5, std::nullopt},
      {"lower, past the median end", false, true, -5, 0},
      {"upper, inside a panel", true, false, -28, 3},
      {"upper, the far end", true, false, -40, 8},
      {"upper, beyond the far end", true, true, -41, std::nullopt},
      {"upper, past the near end", true, false, -5, std::nullopt},
      {"upper, past the median end", true, true, -5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TailTable table = c.upper ? upperTable() : lowerTable();
    EXPECT_EQ(morvith::detail::lnQuantileFromTable(table, c.lnTarget, c.upper, c.nearEndIsMedian), c.x);
  }
  EXPECT_EQ(morvith::detail::lnQuantileFromTable(TailTable{}, -1.0, true, true), std::nullopt);
}

// An upper table that ends at ln 8.9e307: every target beyond its far end
// lies above the largest quantile.
TEST(TailTable, UpperTableClampedAtTheLargestQuantile) {
  TailTable table = upperTable();
  table.push_back(linearPanel(8, morvith::detail::kLogLargestQuantile, -24, -2));
  const double far = table.back().lnTv;
  EXPECT_EQ(morvith::detail::lnQuantileFromTable(table, far - 1.0, true, true), kInf);
  EXPECT_EQ(morvith::detail::lnQuantileFromTable(table, far, true, true), morvith::detail::kLogLargestQuantile);
  // Inside the last panel the answer is the line's, to rounding.
  const std::optional<double> x = morvith::detail::lnQuantileFromTable(table, -41.0, true, true);
  ASSERT_TRUE(x);
  EXPECT_NEAR(*x, 8.5, 1e-12);
}

}  // namespace
