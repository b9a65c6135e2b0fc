// TAdaptiveGL: adaptive 9-point Gauss-Legendre quadrature over a callable object,
// with a settable tolerance. For a plain function at the fixed tolerance 1e-14
// see function_gl.h; the chief header adaptive_gl.h brings in all of them.
#pragma once

#include "integration/refinement.h"

namespace adapInt {

// TAdaptiveGL<T> integrates a callable object over a finite interval [a, b].
// Each piece is estimated by the 9-point rule and halved until the estimate
// handed down for it agrees with the sum of its halves to acc relative, or the
// estimates are below acc in absolute value, and the piece is shorter than 1.
// Accuracy: about acc relative for smooth integrands; the absolute floor accepts
// any piece whose estimates are below acc, so integrals near acc in size are only
// good to about acc absolute. Cost: 18 evaluations per refinement call, at least
// in proportion to b - a (no piece of length >= 1 is accepted).
// Returns the integral, -(integral over [b, a]) for a > b, and 0 for a = b with a
// finite value of f there. Raises RefinementStalled where refinement could only
// repeat itself (f NaN or infinite on a stretch, NaN or infinite bounds, acc <= 0
// or NaN); an exception from f reaches the caller unchanged.
// The callable is held by a non-owning pointer: it must outlive every integral.
template <Integrand T>
class TAdaptiveGL {
 public:
  double acc;
  T* f;

  TAdaptiveGL(T& vf, double vacc) : acc(vacc), f(&vf) {}
  TAdaptiveGL(const TAdaptiveGL&) = default;
  TAdaptiveGL& operator=(const TAdaptiveGL&) = default;
  virtual ~TAdaptiveGL() = default;

  double integral(double a, double b) {
    double s = 0.0;
    calcIntegral(s, a, b);
    return s;
  }

  void calcIntegral(double& s0, double a, double b) { detail::refine(*f, acc, s0, a, b); }

  double Gauss_Legendre(double a, double b) { return detail::gauss_legendre(*f, a, b); }
};

}  // namespace adapInt
