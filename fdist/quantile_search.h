// The p -> F search: widen a bracket around the quantile, then bisect it.
#pragma once

#include <concepts>

#include "fdist/bisection.h"

namespace morvith {

// The F at which an increasing cumulative function P reaches p (0 < p < 1).
// Lower search: halve a bound from 1e-9 (first point 5e-10) while P >= p.
// Upper search: double a bound from 1 (first point 2) while P <= p. Both go on
// on equality, so P(lower) < p < P(upper); TBisection then closes the bracket
// to 1e-12 relative (or below 1e-14 absolute, for quantiles under about 5e-15).
// Cost: a + b + 2 + n evaluations of P, 45 for a quantile near 1.
// Precondition: P reaches p at a finite point and falls below p above 0; the
// searches do not end otherwise.
template <class Cdf>
  requires std::invocable<Cdf&, double>
double TQuantile(Cdf& P, double p) {
  double lower = 1e-9;
  do {
    lower *= 0.5;
  } while (P(lower) >= p);
  double upper = 1.0;
  do {
    upper *= 2.0;
  } while (p >= P(upper));
  double root = 0.0;
  TBisection(P, 1.0, p, lower, upper, root, 1e-12);
  return root;
}

}  // namespace morvith
