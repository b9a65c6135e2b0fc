// The bracket a safeguarded Newton search keeps around its root: each
// evaluation moves one end to the point, by the sign of the function there,
// and a step that leaves the bracket is replaced by a bisection. Shared by the
// noncentral F's quantile search (in ln F), its noncentrality finder (in
// lambda) and the closed-form search's model phase (in ln F, through
// bracketedMove).
#pragma once

#include <cmath>

namespace morvith::detail {

struct RootBracket {
  double lo, hi;  // the root lies in [lo, hi]

  // After an evaluation at x: below (the function has not reached the root's
  // sign yet) moves lo to x, else hi.
  void narrow(double x, bool below) {
    if (below)
      lo = x;
    else
      hi = x;
  }

  // Whether a proposed step lands inside, and is a number.
  bool holds(double next) const { return std::isfinite(next) && next >= lo && next <= hi; }
  bool holdsStrictly(double next) const { return std::isfinite(next) && next > lo && next < hi; }

  double midpoint() const { return 0.5 * (lo + hi); }
  // The geometric midpoint, for a positive variable spanning decades (lo is
  // taken as at least 1e-300), as a product of square roots, which stays
  // normal where lo hi would underflow.
  double geometricMidpoint() const { return std::sqrt(std::fmax(lo, 1e-300)) * std::sqrt(hi); }
};

}  // namespace morvith::detail
