// The prepared distribution's table of one tail: its panels of ln T in
// x = ln F and the two lookups a call makes (a tail at x, the x of a target).
// The builder is tail_table_builder.h; the distribution prepared_f_distribution.h.
#pragma once

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <vector>

#include "fdist/detail/chebyshev.h"
#include "fdist/detail/limits.h"

namespace morvith::detail {

// ln T on [u, v] = m -+ h as a polynomial in s = (x - m) / h (its
// Chebyshev series turned into powers of s, evaluated by Estrin's scheme:
// the series' coefficients fall so fast that the powers' sum loses nothing
// that matters), its derivative's Chebyshev series, and ln T at both ends.
struct TablePanel {
  double u, v, m, h;
  double lnTu, lnTv;
  std::array<double, kChebyshevPoints> power;  // the polynomial in powers of s
  std::array<double, kChebyshevPoints> slope;  // Chebyshev coefficients of d ln T / ds
};

// One tail's panels, ascending in x and adjacent.
using TailTable = std::vector<TablePanel>;

// The panel of a table that holds x, or nullptr (x outside the table, or NaN).
inline const TablePanel* findPanel(const TailTable& table, double x) {
  if (table.empty() || !(x >= table.front().u && x <= table.back().v)) return nullptr;
  const auto it =
      std::lower_bound(table.begin(), table.end(), x, [](const TablePanel& p, double v) { return p.v < v; });
  return it == table.end() ? &table.back() : &*it;
}

// ln T at x from the table into lnT: one panel lookup and one polynomial of
// degree 16; false, lnT untouched, where the table does not hold x. (An out
// parameter rather than an optional: on the tails' hot path, the optional's
// chain through the distribution's calls made a call measurably slower.)
inline bool lnTailFromTable(const TailTable& table, double x, double& lnT) {
  const TablePanel* p = findPanel(table, x);
  if (!p) return false;
  lnT = estrin(p->power, (x - p->m) / p->h);
  return true;
}

// The x at which the table's ln T equals lnTarget, by Newton's method on the
// panel's polynomial (solveOnPanel); ln T falls with x for the upper tail and
// rises for the lower one. Returns that x where the target lies between the
// table's far and near ends' values or, where nearEndIsMedian, anywhere past
// the far end (a target between the median end's value and ln 1/2, a few ulps,
// takes the end panel, whose search stops at the end); +inf for an upper target
// below a table clamped at the largest quantile, 8.9e307 (every such target
// lies beyond it); nothing otherwise (an empty table, or a target beyond its
// far end).
inline std::optional<double> lnQuantileFromTable(const TailTable& table, double lnTarget, bool upper,
                                                 bool nearEndIsMedian) {
  if (table.empty()) return std::nullopt;
  const double lnTfar = upper ? table.back().lnTv : table.front().lnTu;
  const double lnTnear = upper ? table.front().lnTu : table.back().lnTv;
  if (lnTarget >= lnTfar && (lnTarget <= lnTnear || nearEndIsMedian)) {
    const auto it = upper ? std::lower_bound(table.begin(), table.end(), lnTarget,
                                             [](const TablePanel& p, double v) { return p.lnTv > v; })
                          : std::lower_bound(table.begin(), table.end(), lnTarget,
                                             [](const TablePanel& p, double v) { return p.lnTv < v; });
    const TablePanel& p = it == table.end() ? (upper ? table.front() : table.back()) : *it;
    return p.m + p.h * solveOnPanel(p.power, p.slope, p.lnTu, p.lnTv, lnTarget);
  }
  if (upper && lnTarget < lnTfar && table.back().v >= kLogLargestQuantile)
    return std::numeric_limits<double>::infinity();
  return std::nullopt;
}

}  // namespace morvith::detail
