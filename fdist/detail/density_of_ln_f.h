// The density of ln F at F, as its logarithm with its slope, for the
// closed-form quantile search's tail model (beta_quantile.h). For the density
// of F itself see betaLogDensity (incomplete_beta.h); for the quadrature's
// H see log_f_quadrature.h.
#pragma once

#include <cfloat>
#include <cmath>

#include "fdist/detail/incomplete_beta.h"
#include "fdist/detail/quantile_shape.h"

namespace morvith::detail::quantile {

// The logarithm of the density of ln F, and D = ab(F - 1)/(aF + b), the
// negated derivative of that logarithm.
struct DensityOfLnF {
  double log;
  double D;
};

// dens = N e^E with E = H - g(a) - g(b) + g(w) and H = a L(y1) + b L(y2), as
// the tails' prefactor has it. Formed from ln t where t = aF/b is beyond
// 1e+-290 or F subnormal, so that nothing over- or underflows. Good to a few
// ulps of max(1, |H|), far more than a Newton step needs. A logarithm or
// two, an exponential and two log1p; F > 0 finite.
inline DensityOfLnF densityOfLnF(const Shape& s, double F) {
  const double a = s.a, b = s.b, w = s.w;
  const double lnF = std::log(F);
  const double lnT = lnF + s.lnA - s.lnB;
  if (!(std::fabs(lnT) < 667.0) || F < DBL_MIN) {
    // ln(1 + t) from whichever of t and 1/t is below 1.
    const double ln1pT = lnT < 0 ? std::log1p(std::exp(lnT)) : lnT + std::log1p(std::exp(-lnT));
    const double H = a * (lnT - ln1pT + s.lnWOverA) + b * (s.lnWOverB - ln1pT);
    // D = -a(1 - F)/(1 + t) below t = 1 and b(F - 1)/(F + b/a) above, so
    // that neither t nor 1/F overflows.
    const double D = lnT < 0 ? -a * (1 - F) / (1 + std::exp(lnT)) : b * (F - 1) / (F + b / a);
    return {s.logDensityConstant + H, D};
  }
  const double t = std::exp(lnT);
  const double x = t / (1 + t), y = 1 / (1 + t);
  const double y1 = (F - 1) * y, y2 = (1 - F) / F * x;
  // 1 + y1 = F w/(aF + b) and 1 + y2 = w/(aF + b) from the factor that stays
  // <= 2, so that a tiny 1 + y keeps its relative accuracy.
  const double onePlusY1 = a >= b ? x * (w / a) : F * y * (w / b);
  const double onePlusY2 = a >= b ? x / F * (w / a) : y * (w / b);
  const auto L = [](double yi, double onePlus) { return yi < -0.5 ? std::log(onePlus) - yi : log1pmx(yi); };
  return {s.logDensityConstant + a * L(y1, onePlusY1) + b * L(y2, onePlusY2), a * y1};
}

}  // namespace morvith::detail::quantile
