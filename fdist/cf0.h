// The unnormalised F density and its form after the substitution x = tan t.
// These are the integrands of CCum_F (cum_f.h).
#pragma once

#include <cmath>

#include "fdist/exception.h"

namespace morvith {

// f(x) = x^(df1/2 - 1) (1 + df1 x / df2)^(-(df1 + df2)/2), through logarithms and
// one exponential. Relative rounding error up to about df2 * 5e-17, since
// 1 + df1 x / df2 is rounded before its logarithm is scaled by (df1 + df2)/2.
// Raises "df1 should be at least 2." on every call with df1 < 2 (NaN passes).
// Both fields are left unset by the constructor: the owner assigns them.
class CF0 {
 public:
  double df1;
  double df2;

  double operator()(double x) const {
    if (df1 < 2.0) throw Exception("df1 should be at least 2.");
    const double A = std::log(x) * (df1 * 0.5 - 1.0);
    const double B = A - std::log((df1 * x) / df2 + 1.0) * ((df2 + df1) * 0.5);
    return std::exp(B);
  }
};

// g(t) = f(tan t) / cos^2 t, carrying (0, inf) onto (0, pi/2).
class CF0tan {
 public:
  double df1;
  double df2;
  CF0 f0;

  CF0tan(double vdf1, double vdf2) : df1(vdf1), df2(vdf2), f0{vdf1, vdf2} {}

  double operator()(double t) const {
    const double c = std::cos(t);
    return f0(std::tan(t)) / (c * c);
  }
};

}  // namespace morvith
