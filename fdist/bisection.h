// TBisection: bracketing bisection for f(x) = c, used by the p -> F calculation.
#pragma once

#include <cmath>
#include <concepts>

#include "fdist/exception.h"

namespace morvith {

// Finds x with f(x) = c inside the bracket [L_b, U_b] by bisection. s is +1 for
// an f that increases through the root, -1 for one that decreases; L_b lies
// where (f - c) s <= 0 and U_b where it is > 0 (their order is not checked).
// Checks once, f(L_b) first, then f(U_b), that (f(U_b) - c)(f(L_b) - c) is not
// above 0 (0 and NaN pass), and raises "上限と下限の組み合わせが不適切です。"
// otherwise. Each step halves the bracket; it stops once
// |U_b - L_b| < |U_b| acc or |L_b| + |U_b| < 1e-14 (a NaN stops it too).
// Root = the midpoint of the final bounds, written only on a normal return.
// Cost: 2 + n evaluations for n steps, about log2(width / (|root| acc)); ends
// for finite bounds whose sum does not overflow and acc > 2^-52.
template <class T>
  requires std::invocable<T&, double>
void TBisection(T& f, double s, double c, double L_b, double U_b, double& Root, double acc) {
  const double fl = f(L_b) - c;
  const double fu = f(U_b) - c;
  if (fu * fl > 0.0) throw Exception("上限と下限の組み合わせが不適切です。");
  do {
    const double mid = (L_b + U_b) * 0.5;
    if ((f(mid) - c) * s > 0.0)
      U_b = mid;
    else
      L_b = mid;
  } while (std::fabs(U_b - L_b) >= std::fabs(U_b) * acc && std::fabs(L_b) + std::fabs(U_b) >= 1e-14);
  Root = (L_b + U_b) * 0.5;
}

}  // namespace morvith
