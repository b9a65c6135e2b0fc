// What stays fixed over one closed-form quantile search (beta_quantile.h):
// the half degrees of freedom, their logarithms and the constant part of the
// log density of ln F (density_of_ln_f.h), formed once per search.
#pragma once

#include <cmath>

#include "fdist/detail/incomplete_beta.h"

namespace morvith::detail::quantile {

struct Shape {
  double a, b, w;
  double lnA, lnB;
  double lnWOverA, lnWOverB;
  double lnN;                 // N = ab/w
  double logDensityConstant;  // ln N - g(a) - g(b) + g(w)
};

// The shape of df1 and df2, from the search's g(a), g(b), g(w): three
// logarithms and a log1p, nothing that over- or underflows for df in
// [1e-300, 1e10].
inline Shape shapeOf(double df1, double df2, const beta::GammaTerms& gamma) {
  Shape s{};
  s.a = 0.5 * df1;
  s.b = 0.5 * df2;
  s.w = s.a + s.b;
  s.lnA = std::log(s.a);
  s.lnB = std::log(s.b);
  // ln(w/a) and ln(w/b) without the cancellation of ln w - ln a where b << a.
  s.lnWOverA = s.b <= s.a ? std::log1p(s.b / s.a) : std::log(s.w) - s.lnA;
  s.lnWOverB = s.a <= s.b ? std::log1p(s.a / s.b) : std::log(s.w) - s.lnB;
  // ln N = ln a + ln b - ln w = ln a - ln(w/b), which never underflows.
  const double lnN = s.lnA - s.lnWOverB;
  s.lnN = lnN;
  s.logDensityConstant = lnN - gamma.a - gamma.b + gamma.w;
  return s;
}

}  // namespace morvith::detail::quantile
