// Both tails of the F distribution, their logarithms and sensitivities, from
// mpmath at 50 digits and more (made by make_beta_reference.py at the exact
// double inputs), for the closed-form tails' tests.
#pragma once

struct BetaRow {
  const char* regime;  // ordinary, non-integer, large-df, small-df2, extreme-tail, tiny-df, named, centre, random
  double df1, df2, F;
  double P, Q;                        // P(X <= F), P(X > F); 0 where below 1e-307
  double lnP, lnQ;                    // their natural logarithms
  double sensitivityP, sensitivityQ;  // |d ln P / d ln F| and |d ln Q / d ln F|
};

#include "reference/beta_reference.inc"
inline constexpr BetaRow kBetaRows[] = {BETA_REFERENCE_ROWS};
