// A fixed 24-point Gauss-Legendre rule over one panel, for integrands whose
// panels are planned in advance (the F distribution's tails in ln F). For an
// integral whose accuracy must be found by refinement use TAdaptiveGL.
#pragma once

#include "integration/detail/gauss_legendre_24_table.h"
#include "integration/refinement.h"

namespace adapInt {

// The 24-point Gauss-Legendre estimate of the integral of f over [a, b]: 24
// calls of f at interior points, in ascending order for a < b. Exact for
// polynomials of degree <= 47; for f analytic inside the ellipse with foci a, b
// and semi-axis sum rho (b - a)/2 the error falls like rho^-48. Returns
// -(estimate over [b, a]) for a > b and 0 for a = b. No refinement, no check:
// the caller chooses panels on which the rule is accurate.
template <Integrand F>
double gaussLegendre24(F& f, double a, double b) {
  return detail::gauss_legendre_rule(f, a, b, detail::gl24_node, detail::gl24_weight);
}

}  // namespace adapInt
