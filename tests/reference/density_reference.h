// The F density's logarithm and its slope in ln F, from mpmath at 60 digits
// (made by make_density_reference.py at the exact double inputs), for the
// density's tests: degrees of freedom from 1e-300 to 1e10, F from the
// smallest subnormal to the largest double.
#pragma once

struct DensityRow {
  const char* regime;  // grid, body, named, random
  double df1, df2, F;
  double lnDensity;  // ln f(F)
  double slope;      // d ln f / d ln F
};

#include "reference/density_reference.inc"
inline constexpr DensityRow kDensityRows[] = {DENSITY_REFERENCE_ROWS};
