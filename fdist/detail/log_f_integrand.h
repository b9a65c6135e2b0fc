// The log-integrand H of the F density in x = ln F, and D = -H': the one
// definition behind the quadrature's integrand (log_f_quadrature.h) and the
// prepared table's long double H. For a tail or a quantile use the
// distributions; this only evaluates the shape.
#pragma once

#include <algorithm>
#include <cmath>
#include <concepts>

#include "fdist/detail/log_value.h"

namespace morvith::detail {

// H and D at one x = ln F.
struct LogFPoint {
  double x, H, D;
};

// With a = df1/2, b = df2/2 and x = ln F, the density of ln F is C e^H(x) with
//   H(x) = a L(y1) + b L(y2),  L(y) = ln(1 + y) - y,  y1 = z/zs - 1,  y2 = w/ws - 1,
// z = a e^x / (a e^x + b), w = 1 - z, zs = a/(a+b), ws = b/(a+b) (the linear
// parts of a ln(z/zs) + b ln(w/ws) cancel exactly, so nothing large cancels
// near the mode for any size of a and b). H is strictly concave with its
// maximum H(0) = 0 at F = 1, and D = -H' = (a+b)(z - zs) runs from -a
// (x -> -inf) to b (x -> +inf).
//
// Both forms below evaluate at u = -|x| for the mirrored pair, by
// H_{a,b}(x) = H_{b,a}(-x) and D_{a,b}(x) = -D_{b,a}(-x): on the side u <= 0,
// with p the half degrees of freedom of the numerator and q of the
// denominator, E = e^u, om = 1 - E,
//   y1 = -q om / (p E + q),  y2 = p om / (p E + q),  D = p y1 = -q y2,
//   G = ln((p E + q) / (p + q)) = u - ln(z/zs) = -ln(w/ws),
// and each term p L(y1), q L(y2) by L's series (log1pmx) where |y| < 1/2, else
// from G: p L(y1) = p (u - G) - D, q L(y2) = -q G + D. The two forms differ
// only in how they round E, om, y and G, and give different bits: keep each
// caller on its own.
//
// Variants: both take x = ln F. There is no form from F itself: a caller that
// holds F rather than ln F (the incomplete beta's prefactor, the beta
// quantile's density) forms H its own way so that the rounding of ln F stays
// out of it; such a form belongs here as a further named function, with its
// operation order written down like these.
class LogFIntegrand {
 public:
  LogFIntegrand(double a, double b)
      : a_(a),
        b_(b),
        knee_(std::log(b) - std::log(a)),
        bBelowA_(b < a),
        ratio_(bBelowA_ ? b / a : a / b),
        lnRatio1p_(std::log1p(ratio_)) {}

  // H and D at x in double, for every x and every a, b from 5e-301 to 5e9, at
  // one exponential (expm1 for |x| < 1/2, exp further out) and, only where a
  // term is far from the mode, one logarithm. Accuracy: a few ulps of
  // max(1, |H|) and of |D| for ordinary pairs; through the knee, e^(u - k)
  // carries the rounding of k = ln(b/a), about eps (|x| + |k|) relative
  // (tests/test_log_f_integrand.cpp holds both). The operation order: with r = min(a, b) / max(a, b)
  // (precomputed, with ln(1 + r)),
  //   E, om: om = -expm1(u), E = 1 - om for u > -1/2; E = exp(u), om = 1 - E
  //     further out (each to full relative accuracy);
  //   q >= p: y1 = -om / (r E + 1), D = p y1, y2 = -r y1,
  //     G = log1p(r E) - ln(1 + r);
  //   q < p:  y2 = om / (E + r), D = -q y2, y1 = -r y2,
  //     G = log(E + r) - ln(1 + r);
  //   q < p and E + r <= 1e-290 (the sum too near the subnormal range to keep
  //     its digits once multiplied by up to 5e9), through the knee
  //     k = ln(q/p) on this side: D = -p om / (1 + e^(u - k)), y1 = D / p,
  //     y2 = -D / q, G = k + softplus(u - k) - ln(1 + r);
  //   H = termP + termQ, summed in that order; D's sign restored for x > 0.
  LogFPoint at(double x) const {
    const bool mirrored = x > 0.0;
    const double p = mirrored ? b_ : a_, q = mirrored ? a_ : b_;
    const bool qBelowP = mirrored ? !bBelowA_ : bBelowA_;
    const double u = mirrored ? -x : x;  // u <= 0
    const double uKnee = mirrored ? -knee_ : knee_;
    double E, om;
    if (u > -0.5) {
      om = -std::expm1(u);
      E = 1.0 - om;
    } else {
      E = std::exp(u);
      om = 1.0 - E;
    }
    const bool viaKnee = qBelowP && !(E + ratio_ > kSmallestSum);
    double D, y1, y2;
    if (!qBelowP) {
      y1 = -om / (ratio_ * E + 1.0);
      D = p * y1;
      y2 = -ratio_ * y1;
    } else if (!viaKnee) {
      y2 = om / (E + ratio_);
      D = -q * y2;
      y1 = -ratio_ * y2;
    } else {
      D = -p * om / (1.0 + std::exp(u - uKnee));
      y1 = D / p;
      y2 = -D / q;
    }
    const bool series1 = std::fabs(y1) < 0.5, series2 = std::fabs(y2) < 0.5;
    double G = 0.0;  // needed only where a term is far from the mode
    if (!series1 || !series2) {
      if (!qBelowP)
        G = std::log1p(ratio_ * E) - lnRatio1p_;
      else if (!viaKnee)
        G = std::log(E + ratio_) - lnRatio1p_;
      else
        G = uKnee + softplus(u - uKnee) - lnRatio1p_;
    }
    const double termP = series1 ? p * log1pmx(y1) : p * (u - G) - D;
    const double termQ = series2 ? q * log1pmx(y2) : -q * G + D;
    return {x, termP + termQ, mirrored ? -D : D};
  }

  // H at x in T (double or long double), by the direct order below; the
  // prepared table takes it in long double, so that its H carries none of the
  // double form's rounding (a few ulps of |H|, hundreds in the far tails).
  // Long double's range needs no detour through the knee; in double this form
  // has no guard near the subnormal range (use at() there). The order:
  //   om = -expm1(u), E = exp(u) (both, for every u), den = p E + q,
  //   y1 = -q om / den, y2 = p om / den, D = p y1,
  //   G = log1p(-s) with s = p om / (p + q) where s < 1/2, else
  //     log(den) - log(p + q);
  //   H = termP + termQ, each term by L's series in T where |y| < 1/2, else
  //     from G. p and q are the doubles a, b widened to T.
  template <class T>
  T directH(T x) const {
    static_assert(std::same_as<T, double> || std::same_as<T, long double>, "H in double or long double");
    const bool mirrored = x > T(0);
    const T p = mirrored ? b_ : a_, q = mirrored ? a_ : b_;
    const T u = mirrored ? -x : x;
    const T om = -std::expm1(u), E = std::exp(u);
    const T den = p * E + q;
    const T y1 = -q * om / den, y2 = p * om / den, D = p * y1;
    const T shrink = p * om / (p + q);  // 1 - (p E + q) / (p + q)
    const T G = shrink < T(0.5) ? std::log1p(-shrink) : std::log(den) - std::log(p + q);
    const T termP = std::fabs(y1) < T(0.5) ? p * series(y1) : p * (u - G) - D;
    const T termQ = std::fabs(y2) < T(0.5) ? q * series(y2) : -q * G + D;
    return termP + termQ;
  }

  // The knee ln(b/a), where -H'' = (a+b) z w is largest (z = 1/2).
  double knee() const { return knee_; }

 private:
  // Below this, E + r is too near the subnormal range (2.2e-308) for its
  // quotient and logarithm to keep full relative digits once multiplied by
  // half degrees of freedom up to 5e9; D and G are then formed through the
  // knee, e^(x - knee), which never underflows there.
  static constexpr double kSmallestSum = 1e-290;

  double a_, b_;
  double knee_;  // ln(b/a)
  bool bBelowA_;
  double ratio_;      // min(b/a, a/b)
  double lnRatio1p_;  // ln(1 + ratio)

  static double series(double y) { return log1pmx(y); }
  static long double series(long double y) { return log1pmxLong(y); }

  static double softplus(double t) {  // ln(1 + e^t)
    return std::max(t, 0.0) + std::log1p(std::exp(-std::fabs(t)));
  }
};

}  // namespace morvith::detail
