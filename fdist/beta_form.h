// BetaFormCdf: the F distribution function and its upper tail for any positive
// degrees of freedom and any F, by quadrature in the Beta coordinate of X.
// FDistribution (f_cdf.h) uses it wherever direct quadrature of the density
// (CCum_F) is inaccurate or slow; use FDistribution rather than this directly.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "integration/callable_gl.h"

namespace morvith {

// L(y) = log1p(y) - y for y >= -1, to a few ulps and without cancellation.
// For |y| < 1/2, with u = y / (2 + y), L = -y u + 2 u^3 (1/3 + u^2/5 + u^4/7 + ...)
// summed until a term is below 1e-17 of the sum (at most about 18 terms);
// otherwise log1p(y) - y, which cancels little there. L(-1) = -inf; NaN gives NaN.
inline double log1pmx(double y) {
  if (!(std::fabs(y) < 0.5)) return std::log1p(y) - y;
  const double u = y / (2.0 + y);
  const double u2 = u * u;
  double sum = 0.0;
  double power = 1.0;
  for (int n = 3;; n += 2) {
    const double term = power / n;
    sum += term;
    if (term < 1e-17 * sum) break;
    power *= u2;
  }
  return -y * u + 2.0 * u * u2 * sum;
}

// The lower and upper tail probabilities at one point.
struct Tails {
  double lower;  // P(X <= F)
  double upper;  // P(X > F)
};

// P(X <= F) = I_z(a, b) with a = df1/2, b = df2/2, z = df1 F / (df1 F + df2),
// computed as the integral of beta(x) = x^(a-1) (1-x)^(b-1) from the anchor at
// the mean zs = a/(a+b) towards the nearer end, relative to beta at the anchor,
// divided by the whole integral (the normalisation, computed once here).
// Each side integral S is computed in one of two forms:
//  - far-end form (half-df k <= 8): p = p0 u^s with s = 4/min(k, 1), which
//    removes the singularity of a half-df below 1 and lets the refinement stop
//    at u = 0 on the absolute floor; for s > 32 the layer of width 16/s next to
//    u = 1, where the integrand changes, is a piece of its own;
//  - anchor form (k > 8): the distance d from the anchor, with the log of the
//    integrand written as -lambda d + (k-1) L(-d/p0) + ... so nothing cancels,
//    truncated where it falls below e^-50 of its value at the anchor.
// Where the tail beyond the point is the larger one, the other tail is
// integrated as the far side plus the stretch from the point to the mean.
// Accuracy: about 3e-14 absolute in each tail, and the smaller tail to about
// 1e-13 relative, for df1 from 2 to 1e10, df2 from 1e-300 to 1e10 and every F
// in [0, inf].
// Cost: at most about 2,800 evaluations for the normalisation and as many per
// tail (measured over df1 2 to 1e10, df2 1e-300 to 1e10, F 5e-324 to 1.8e308).
// Precondition: df1 and df2 finite and positive. At the ends: F <= 0 (or a z
// that underflows to 0) gives lower 0; F = +inf (w = 0) gives upper 0; a NaN F
// gives NaN in both.
class BetaFormCdf {
 public:
  BetaFormCdf(double df1, double df2)
      : a(0.5 * df1),
        b(0.5 * df2),
        zs(a / (a + b)),
        ws(b / (a + b)),
        belowMean(zs * sideOverAnchor(a, b - 1.0, zs, ws)),
        aboveMean(ws * sideOverAnchor(b, a - 1.0, ws, zs)),
        total(belowMean + aboveMean) {}

  Tails tails(double F) const {
    if (std::isnan(F)) return {F, F};
    if (!(F > 0.0)) return {0.0, 1.0};
    // z and w each to full relative accuracy (w is never formed as 1 - z),
    // with the logarithm of either where it underflows.
    const double df1 = 2.0 * a, df2 = 2.0 * b;
    double z, w, lnz, lnw;
    if (F <= 1.0) {
      const double t = df1 * F;
      z = t / (t + df2);
      w = df2 / (t + df2);
      lnz = (t >= kTiny ? std::log(t) : std::log(df1) + std::log(F)) - std::log(t + df2);
      lnw = -std::log1p(t / df2);
    } else {
      const double u = df2 / F;
      z = df1 / (df1 + u);
      w = u / (df1 + u);
      lnz = -std::log1p(u / df1);
      lnw = (u >= kTiny ? std::log(u) : std::log(df2) - std::log(F)) - std::log(df1 + u);
    }
    if (lnz == -kInf) return {0.0, 1.0};
    if (lnw == -kInf) return {1.0, 0.0};
    // The side of the anchor, judged on the coordinate below 1/2 (the other
    // may round to 1).
    const bool lowerSide = zs <= 0.5 ? z <= zs : w >= ws;
    const double rho = logRatioToAnchor(z, w, lnz, lnw);
    // The tail beyond the point is integrated from it; where that tail is the
    // larger one (the mean lies far from the median, as for a tiny df2), the
    // other tail is integrated too, as the whole far side plus the stretch
    // between the point and the mean, instead of being 1 minus a number near 1.
    // The computed tail is kept in [0, 1] (rounding can take it a few ulps
    // out), and a zero is +0.
    if (lowerSide) {
      const double lower = unit(fromAnchor(rho, z, lnz, a, b - 1.0, w));
      if (lower <= 0.5) return {lower, 1.0 - lower};
      const double upper = unit((aboveMean + toMean(a, b - 1.0, zs, ws, lnz)) / total);
      return {1.0 - upper, upper};
    }
    const double upper = unit(fromAnchor(rho, w, lnw, b, a - 1.0, z));
    if (upper <= 0.5) return {1.0 - upper, upper};
    const double lower = unit((belowMean + toMean(b, a - 1.0, ws, zs, lnw)) / total);
    return {lower, 1.0 - lower};
  }

  double lower(double F) const { return tails(F).lower; }
  double upper(double F) const { return tails(F).upper; }

 private:
  double a, b;    // half degrees of freedom
  double zs, ws;  // the mean of the Beta variable and its complement
  double belowMean, aboveMean;  // the integral of beta / beta(zs) over [0, zs], [zs, 1]
  double total;                 // and over [0, 1]

  static constexpr double kTiny = std::numeric_limits<double>::min();
  static constexpr double kInf = std::numeric_limits<double>::infinity();

  static double unit(double p) { return std::clamp(p, 0.0, 1.0) + 0.0; }

  // The integral of (x/p0)^(k-1) ((1-x)/q0)^e dx from the point p (given by its
  // logarithm lnp) up to the anchor p0, with x = p0 e^-(Lambda sigma), sigma in
  // [0, 1], Lambda = ln(p0/p): the integrand p0 Lambda e^(-k Lambda sigma)
  // (1 - r expm1(-Lambda sigma))^e, r = p0/q0, is smooth on every scale of x.
  static double toMean(double k, double e, double p0, double q0, double lnp) {
    const double Lambda = std::log(p0) - lnp;
    const double r = p0 / q0;
    auto h = [k, e, r, Lambda](double sigma) {
      const double lambda = Lambda * sigma;
      return std::exp(-k * lambda + e * std::log1p(-r * std::expm1(-lambda)));
    };
    adapInt::TAdaptiveGL<decltype(h)> gl(h, 1e-14);
    return p0 * Lambda * gl.integral(0.0, 1.0);
  }

  // The tail beyond the point p: beta(p)/beta(zs) * S(k, e, p, q) / total.
  // Where p is subnormal or 0 its logarithm carries the product.
  double fromAnchor(double rho, double p, double lnp, double k, double e, double q) const {
    const double scaled = sideOverAnchor(k, e, p, q);
    if (p >= kTiny) return std::exp(rho) * p * scaled / total;
    return std::exp(rho + lnp) * scaled / total;
  }

  // ln(beta(z) / beta(zs)). The offset d from the anchor is formed from the
  // coordinate below 1/2, and the tangent terms are summed into one slope.
  double logRatioToAnchor(double z, double w, double lnz, double lnw) const {
    const double d = zs <= 0.5 ? z - zs : ws - w;
    const double y1 = d / zs, y2 = -d / ws;
    const bool small1 = std::fabs(y1) < 0.5, small2 = std::fabs(y2) < 0.5;
    const double logz = small1 ? 0.0 : (z >= kTiny ? std::log(z / zs) : lnz - std::log(zs));
    const double logw = small2 ? 0.0 : (w >= kTiny ? std::log(w / ws) : lnw - std::log(ws));
    if (b >= 1.0) {
      const double L1 = small1 ? log1pmx(y1) : logz - y1;
      const double L2 = small2 ? log1pmx(y2) : logw - y2;
      const double first = a == 1.0 ? 0.0 : (a - 1.0) * L1;
      return first + (b - 1.0) * L2 + d * ((a + b) * (a - b) / (a * b));
    }
    const double ln1 = small1 ? std::log1p(y1) : logz;
    const double ln2 = small2 ? std::log1p(y2) : logw;
    const double first = a == 1.0 ? 0.0 : (a - 1.0) * ln1;
    return first + (b - 1.0) * ln2;
  }

  // S(k, e, p0, q0) / p0, where S is the integral of (p/p0)^(k-1) (q/q0)^e dp
  // from the anchor p = p0 to p = 0, and q = 1 - p and q0 = 1 - p0 are both
  // passed accurately.
  // Near the end (|e| p0/q0 < 1e-17) the factor (q/q0)^e is 1 to within
  // rounding and S / p0 = 1/k exactly; the quadrature forms would overflow there.
  static double sideOverAnchor(double k, double e, double p0, double q0) {
    if (std::fabs(e) * (p0 / q0) < 1e-17) return 1.0 / k;
    return k <= 8.0 ? sideFarEnd(k, e, p0, q0) : sideAnchored(k, e, p0, q0);
  }

  static double sideFarEnd(double k, double e, double p0, double q0) {
    const double s = 4.0 / std::min(k, 1.0);
    const double r = p0 / q0;
    if (e < 0.0 && r * s > kThinLayer) return farEndWithThinLayer(k, e, s, r);
    auto g = [s, k, e, r](double u) {
      const double lnu = std::log(u);
      double v = (s * k - 1.0) * lnu;
      if (e != 0.0) v += e * std::log1p(-r * std::expm1(s * lnu));  // 1 - u^s stays exact near 1
      return s * std::exp(v);
    };
    adapInt::TAdaptiveGL<decltype(g)> gl(g, 1e-14);
    if (s <= 32.0) return gl.integral(0.0, 1.0);
    const double layer = 1.0 - 16.0 / s;
    return gl.integral(0.0, layer) + gl.integral(layer, 1.0);
  }

  // Where the anchor's coordinate is near 1 (r = p0/q0 large) and e < 0, the
  // factor (1 + r (1 - u^s))^e falls from 1 within a layer of width about
  // 1/(r s) next to u = 1, and is about r^e beyond it. That factor r^e is taken
  // out, so the integrand is of order 1 and its logarithm carries no large
  // constant whose rounding would defeat the tolerance. The integrand is
  // written in v = 1 - u, passed exactly, so that the layer can be narrower than
  // the spacing of doubles next to 1; between v0 and V = 1/s the variable is
  // changed to v = V exp(-L sigma), sigma in [0, 1], L = ln(V/v0), which spreads
  // every scale of v evenly. Below v0 = max(e^-40 / (r s), 2^-970) (v stays a
  // normal double) the integrand is s (1/r + s v)^e to within rounding, whose
  // integral is closed.
  static constexpr double kThinLayer = 1e4;

  static double farEndWithThinLayer(double k, double e, double s, double r) {
    auto near1 = [s, k, e, r](double v) {
      const double lnu = std::log1p(-v);
      return s * std::exp((s * k - 1.0) * lnu + e * std::log(1.0 / r - std::expm1(s * lnu)));
    };
    auto g = [&near1](double u) { return near1(1.0 - u); };
    const double V = 1.0 / s;
    const double v0 = std::max(std::exp(-40.0 - std::log(r)) * V, 0x1p-970);
    const double L = std::log(V / v0);
    const double ep1 = e + 1.0;  // 0 where the half-df e + 1 is below rounding
    const double rsv0 = std::log1p(r * s * v0);
    const double below = ep1 == 0.0 ? rsv0 : std::exp(-ep1 * std::log(r)) * std::expm1(ep1 * rsv0) / ep1;
    // (the integral of s (1/r + s v)^e over [0, v0])
    // v times the integrand, as v^(e+1) (1/(r v) + (1 - u^s)/v)^e: neither
    // factor's logarithm is large, so its rounding stays below the tolerance.
    auto logScale = [s, k, e, r, ep1, V, L](double sigma) {
      const double v = V * std::exp(-L * sigma);
      const double lnu = std::log1p(-v);
      const double xOverV = -std::expm1(s * lnu) / v;
      return L * s *
             std::exp((s * k - 1.0) * lnu + ep1 * std::log(v) + e * std::log(1.0 / (r * v) + xOverV));
    };
    adapInt::TAdaptiveGL<decltype(g)> bulk(g, 1e-14);
    adapInt::TAdaptiveGL<decltype(logScale)> layer(logScale, 1e-14);
    const double layerStart = s > 32.0 ? 1.0 - 16.0 / s : 0.0;
    const double sum = (layerStart > 0.0 ? bulk.integral(0.0, layerStart) : 0.0) +
                       bulk.integral(layerStart, 1.0 - V) + layer.integral(0.0, 1.0) + below;
    return std::exp(e * std::log(r)) * sum;
  }

  static double sideAnchored(double k, double e, double p0, double q0) {
    const double K = 50.0;  // truncate where the integrand is below e^-K of its start
    const double lambda = e >= 0.0 ? (k - 1.0) / p0 - e / q0 : (k - 1.0) / p0;
    double D = p0;
    // On [0, D] the log-integrand lies below -lambda d - kappa d^2 / 2; two
    // passes tighten D with the curvature bound of the shorter range.
    for (int pass = 0; pass < 2; ++pass) {
      const double kappa = (k - 1.0) / (p0 * p0) + (e >= 0.0 ? e / (q0 * (q0 + D)) : 0.0);
      D = std::min(D, 2.0 * K / (lambda + std::hypot(lambda, std::sqrt(2.0 * kappa * K))));
    }
    auto h = [D, k, e, p0, q0, lambda](double t) {
      const double d = D * t;
      double v = -lambda * d + (k - 1.0) * log1pmx(-d / p0);
      v += e >= 0.0 ? e * log1pmx(d / q0) : e * std::log1p(d / q0);
      return std::exp(v);
    };
    adapInt::TAdaptiveGL<decltype(h)> gl(h, 1e-14);
    return D / p0 * gl.integral(0.0, 1.0);
  }
};

}  // namespace morvith
