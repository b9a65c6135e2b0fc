// Temme's expansion of the incomplete beta function: G_k values from the exact
// coefficients and both tails from mpmath (made by make_temme_reference.py),
// for tests/test_temme_expansion.cpp.
#pragma once

struct TemmeGRow {
  int k;
  double rho, eta;
  double G;      // G_k(rho, eta), exact in the table's rationals, rounded
  double scale;  // the sum of |terms|: the size of its rounding
};

struct TemmeTailRow {
  double df1, df2, F;
  double a, b, H, eHi, eLo;  // temmeTails' inputs at the exact doubles
  bool above;                // F > 1
  double P, Q;               // both tails, mpmath
};

#include "reference/temme_reference.inc"
inline constexpr TemmeGRow kTemmeGRows[] = {TEMME_G_ROWS};
inline constexpr TemmeTailRow kTemmeTailRows[] = {TEMME_TAIL_ROWS};
