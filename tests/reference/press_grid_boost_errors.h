// Where Boost.Math's fisher_f is off or throws at an input of the presses'
// grid (test_press_grid.cpp): the true value, from mpmath at 50 digits (made
// by make_press_grid_boost_errors.py, and equal to a closed form at each row
// so far), which stands in for Boost's there, and what Boost gives.
#pragma once

struct PressBoostError {
  bool quantile;  // p -> F (x is p), else F -> p (x is F)
  const char* df1;
  const char* df2;
  const char* x;
  double truth;       // the quantile or P(X <= F), the double nearest the true value
  const char* boost;  // Boost's value to 17 digits, or how it fails
};

#include "reference/press_grid_boost_errors.inc"
inline constexpr PressBoostError kPressBoostErrors[] = {PRESS_GRID_BOOST_ERRORS};
