// CCum_F: the F distribution function by direct quadrature of the density, the
// calculator's first way of computing. For inputs outside its accurate range use
// FDistribution (basic_f_distribution.h); the calculator's own rule for which way a
// press takes is in app/press_method.h.
#pragma once

#include <numbers>

#include "fdist/cf0.h"
#include "integration/callable_gl.h"

namespace morvith {

inline double sqr(double v) { return v * v; }

// P(X <= F) for X ~ F(df1, df2). The constructor integrates g = CF0tan over
// [0, pi/2] and keeps coef = 1 / integral; each call integrates f = CF0 over
// [0, F] and returns coef * integral, both with TAdaptiveGL at 1e-14.
// Accuracy: about 1e-12 for df2 >= 2 while the total integral of f is well
// above 1e-14 (df1 <= 12, or df1 <= 30 with df2 >= 10). Larger df1 lose digits
// to the absolute floor of the integrator, and the total underflows near
// df1 = df2 = 1022 (coef = inf). Cost: tens to thousands of density
// evaluations for the constructor with df2 >= 2, far more for df2 < 2 or df2 in
// the thousands; each call at least 36 * 2^ceil(log2 F) evaluations for F >= 1.
// Raises "df1 should be at least 2." from the constructor for df1 < 2.
class CCum_F {
 public:
  double df1;
  double df2;
  CF0 f0;
  double coef;

  CCum_F(double vdf1, double vdf2) : df1(vdf1), df2(vdf2), f0{vdf1, vdf2}, coef(0.0) {
    CF0tan g(vdf1, vdf2);
    coef = 1.0 / totalIntegral(g);
  }

  double operator()(double F) { return coef * integralTo(f0, F); }

  // The two integrations, over any integrand that computes what CF0tan and
  // CF0 compute (a counting wrapper, for instance).
  template <class Tangent>
  static double totalIntegral(Tangent& g) {
    adapInt::TAdaptiveGL<Tangent> gl(g, 1e-14);
    return gl.integral(0.0, std::numbers::pi / 2.0);
  }

  template <class Density>
  static double integralTo(Density& f, double F) {
    adapInt::TAdaptiveGL<Density> gl(f, 1e-14);
    return gl.integral(0.0, F);
  }
};

}  // namespace morvith
