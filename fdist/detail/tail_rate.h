// The tail model of the density of ln F, e^H with -H' = D: the rate r of the
// closed-form estimate T ~ e^H / (Z r), the curvature -H'' it is built from,
// and the curvature of ln T that the quantile searches' Halley steps take.
// Used to start searches (log_f_quadrature.h, the closed-form quantile search)
// and to place the noncentral F's sums; the tails themselves come from
// incomplete_beta.h or the quadrature.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

namespace morvith::detail {

// The curvature -H'' of the log density of ln F where -H' = D, for the half
// degrees of freedom a and b and w = a + b: (a + D)(b - D)/w = w z (1 - z),
// z = aF/(aF + b). Clamped at 0, which rounding can cross near the ends of
// D's range (-a, b).
inline double logDensityCurvature(double a, double b, double w, double D) {
  return std::max((a + D) * (b - D) / w, 0.0);
}

// How the term 8c/pi of the rate is rounded: as the constant 8/pi times c
// (eightOverPiFirst, the quadrature's search start and the noncentral F's
// placement) or as 8c divided by pi (eightCFirst, the closed-form search's
// model). The two differ in a last bit now and then; each search keeps the
// form its answers were made with.
enum class RateRounding { eightOverPiFirst, eightCFirst };

// The rate r = (|D| + sqrt(D^2 + 8c/pi))/2 of the tail estimate T ~ e^H /
// (Z r) at a point with -H' = D and curvature c = -H'' >= 0 (from
// logDensityCurvature): exact for an exponential tail (c = 0) wherever D^2
// is a normal double (below |D| = 1.5e-154 it underflows and r comes out as
// |D|/2), within a few per cent for a Gaussian one. A model, good enough to
// start a search from, never a tail's value.
template <RateRounding rounding>
inline double tailRate(double D, double c) {
  if constexpr (rounding == RateRounding::eightOverPiFirst)
    return 0.5 * (std::fabs(D) + std::sqrt(D * D + 8.0 / std::numbers::pi * c));
  else
    return 0.5 * (std::fabs(D) + std::sqrt(D * D + 8 * c / std::numbers::pi));
}

// The curvature d^2 ln T / d(ln F)^2 of the lower tail (upper false) or the
// upper tail, from its rate r = |d ln T / d ln F| = e^H / T and D: -r(D + r)
// for the lower tail, r(D - r) for the upper one (exact, from T' = +-e^H and
// H' = -D).
inline double logTailCurvature(double r, double D, bool upper) { return upper ? r * (D - r) : -r * (D + r); }

}  // namespace morvith::detail
