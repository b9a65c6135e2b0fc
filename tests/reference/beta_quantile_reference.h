// Exact quantiles of the F distribution, from mpmath at 80 digits (made by
// make_beta_quantile_reference.py, by Newton's method in ln F on that
// precision's own tails, at the exact double inputs), for the closed-form
// quantile search's tests.
#pragma once

struct BetaQuantileRow {
  const char* regime;  // ordinary, non-integer, large-df, small-df2, extreme-tail, tiny-df, upper, random
  double df1, df2;
  double target;       // the requested tail
  bool upper;          // false: P(X <= F) = target; true: P(X > F) = target
  int kind;            // 0: a root F in the doubles; -1: below 4.9e-324; +1: above DBL_MAX/2
  double F;            // the double nearest the root (kind 0)
  double Frel;         // (root - F)/F, the part the double cannot hold
  double sensitivity;  // |d ln T / d ln F| at the root
};

#include "reference/beta_quantile_reference.inc"
inline constexpr BetaQuantileRow kBetaQuantileRows[] = {BETA_QUANTILE_REFERENCE_ROWS};
