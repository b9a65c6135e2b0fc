// The continued fraction of the regularised incomplete beta function
// I_u(p, q), on the side where it converges fast, formed so that it keeps
// its accuracy where p >> q and u -> 1 and where p and q are tiny: the
// closed-form tails' main method (incomplete_beta.h).
#pragma once

#include <cmath>

#include "fdist/detail/continued_fraction.h"

namespace morvith::detail::beta {

// The side of the fraction at one F: I_u(p, q) with w = p + q, v = 1 - u,
// and p - w u formed by the caller without cancellation.
struct FractionSide {
  double p, q, w, u, v;
  double pMinusWU;  // p - w u
};

// The continued fraction's value K and its work.
struct Fraction {
  double value = 1;
  double valueMinus1 = 0;  // K - 1, to its own relative accuracy where d1 is small
  int pairs = 0;
  bool converged = true;
  // ln K, from K - 1 where that is small.
  double logValue() const { return std::fabs(valueMinus1) < 0.5 ? std::log1p(valueMinus1) : std::log(value); }
};

// K = 1 + d1/(1 + d2/(1 + ...)) with I_u(p, q) = (q/w) e^E / K, by the
// modified Lentz method (lentzFraction), on the side where u <= (p + 1)/(w + 2):
//   d_{2m+1} = -(p+m)(w+m)u / ((p+2m)(p+2m+1)),  d_{2m} = m(q-m)u / ((p+2m-1)(p+2m)).
// Where p >> q and u -> 1, d_{2m+1} -> -1, so 1 + d_{2m+1} is formed exactly as
//   ((p+m)(p - w u + m v) + p(2m+1) + m(3m+2)) / ((p+2m)(p+2m+1)).
// Stops when both factors of a pair are within 2.5e-16 of 1. Where
// |d1| = w u/(p + 1) < 1/4, the method runs on K2 = 1 + d2/(1 + d3/(...)) and
// K = 1 + d1/K2, which keeps K - 1 to its relative accuracy: for tiny p and
// q, K is 1 + O(w) while Lentz's factors are 1 + O(u), and their product
// would carry ulps of 1 that move with u, making a flat tail rise and fall.
// Cost: one pair per 2 steps, about 7 N^(1/3) pairs at the mean for
// N = pq/w, a few tens away from it. Returns the last value with
// converged = false if maxPairs pass first.
inline Fraction continuedFraction(const FractionSide& side, int maxPairs) {
  const double p = side.p, q = side.q, w = side.w, u = side.u, v = side.v, pMinusWU = side.pMinusWU;
  const bool shifted = 4 * w * u < p + 1;  // |d1| = w u/(p + 1) < 1/4
  // K's factors move by |d1/K| times K2's, so K2 needs only 2.5e-16 / |d1| of
  // its own for K's 2.5e-16; where w < 1e-3 it is taken to 2.5e-16 still, so
  // that K - 1 moves smoothly with u where the tails are nearly flat.
  const double tolerance = shifted && w >= 1e-3 ? std::fmin(1e-3, 2.5e-16 * (p + 1) / (w * u)) : 2.5e-16;
  // Block m: d_{2m+1} (i = 0) and d_{2m+2} (i = 1).
  const auto term = [&](int m, int i) {
    const double md = m;
    if (i == 0) {
      const double odd = (p + 2 * md) * (p + 2 * md + 1);
      const double dOdd = -(p + md) * (w + md) * u / odd;
      return FractionTerm{dOdd, ((p + md) * (pMinusWU + md * v) + p * (2 * md + 1) + md * (3 * md + 2)) / odd};
    }
    const double n = md + 1;
    const double dEven = n * (q - n) * u / ((p + 2 * n - 1) * (p + 2 * n));
    return FractionTerm{dEven, 1.0 + dEven};
  };
  const FractionValue K = lentzFraction<2>(term, shifted ? 1 : 0, {tolerance, maxPairs});
  if (!shifted) return Fraction{K.value, K.value - 1.0, K.blocks, K.converged};
  const double km1 = -w * u / ((p + 1) * K.value);  // d1 / K2
  return Fraction{1.0 + km1, km1, K.blocks, K.converged};
}

}  // namespace morvith::detail::beta
