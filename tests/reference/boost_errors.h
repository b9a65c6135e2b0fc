// Where Boost.Math's fisher_f (default policy) is off by more than 1e-11
// relative on the common-region sweep (test_common_region.cpp): Boost's value
// and the exact one, from mpmath at 50 digits and more (made by
// make_boost_errors.py, which lists the inputs the whole sweep found). The
// presses' grid (test_press_grid.cpp) takes its exact values from here too,
// by the call a press makes and its argument.
#pragma once

#include <limits>

struct BoostError {
  const char* what;  // "quantile" (x = p), "upperQuantile" (x = q), "cdf" or "upperTail" (x = F)
  double df1, df2, x;
  double boost;  // Boost's value, or kBoostRaised
  double exact;  // the double nearest the exact value
};

// Boost raised an exception instead of giving a value.
inline constexpr double kBoostRaised = std::numeric_limits<double>::quiet_NaN();

#include "reference/boost_errors.inc"
inline constexpr BoostError kBoostErrors[] = {BOOST_ERROR_ROWS};
