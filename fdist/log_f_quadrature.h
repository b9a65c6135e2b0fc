// The F distribution's tails by quadrature in x = ln F, where the density is
// smooth and log-concave for every degrees of freedom. FDistribution
// (distribution.h) is built on it; use that rather than this directly.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "integration/fixed_gl.h"

namespace morvith {

// L(y) = log1p(y) - y for y >= -1, to a few ulps and without cancellation.
// For |y| < 1/2, with u = y / (2 + y), L = -y u + 2 u^3 (1/3 + u^2/5 + u^4/7 + ...),
// the series cut where its next term is below 1e-17 of the sum (3 to 18 terms,
// by the size of u^2, in Horner's form); otherwise log1p(y) - y, which cancels
// little there. L(-1) = -inf; NaN gives NaN.
inline double log1pmx(double y) {
  if (!(std::fabs(y) < 0.5)) return std::log1p(y) - y;
  static constexpr double kOdd[18] = {1.0 / 3,  1.0 / 5,  1.0 / 7,  1.0 / 9,  1.0 / 11, 1.0 / 13,
                                      1.0 / 15, 1.0 / 17, 1.0 / 19, 1.0 / 21, 1.0 / 23, 1.0 / 25,
                                      1.0 / 27, 1.0 / 29, 1.0 / 31, 1.0 / 33, 1.0 / 35, 1.0 / 37};
  const double u = y / (2.0 + y);
  const double u2 = u * u;  // at most 1/9
  const int terms = u2 < 1e-6 ? 3 : u2 < 1e-4 ? 5 : u2 < 1e-2 ? 9 : 18;
  double sum = kOdd[terms - 1];
  for (int k = terms - 2; k >= 0; --k) sum = sum * u2 + kOdd[k];
  return -y * u + 2.0 * u * u2 * sum;
}

// The logarithm of a positive quantity too large or too small for a double:
// value = exp(log). Tails and integrals are carried this way so that nothing
// underflows before the end.
struct LogValue {
  double log;
};

// The sum of two such quantities, without leaving the logarithms.
inline LogValue operator+(LogValue x, LogValue y) {
  const double top = std::max(x.log, y.log);
  if (top == -std::numeric_limits<double>::infinity()) return x;
  return {top + std::log(std::exp(x.log - top) + std::exp(y.log - top))};
}

// Both tails at one point, each to full relative accuracy.
struct Tails {
  double lower;  // P(X <= F)
  double upper;  // P(X > F)
};

// With a = df1/2, b = df2/2 and x = ln F, the density of ln F is C e^H(x) with
//   H(x) = a L(y1) + b L(y2),  y1 = z/zs - 1,  y2 = w/ws - 1,
// z = a e^x / (a e^x + b), w = 1 - z, zs = a/(a+b), ws = b/(a+b) (the linear
// parts of a ln(z/zs) + b ln(w/ws) cancel exactly, so nothing large cancels
// near the mode for any size of a and b). H is strictly concave with its
// maximum H(0) = 0 at F = 1; H'(x) = -D with D = (a+b)(z - zs), running from a
// (x -> -inf) to -b (x -> +inf), and -H''(x) = (a+b) z w, largest at the knee
// x = ln(b/a) where z = 1/2. Beyond the cut-offs knee -+ (ln(a+b) + 39.2) H is
// linear to within 1e-17, so the tails beyond them are closed.
//
// A tail is integrated in the panels of each monotone stretch between the
// breakpoints (cut-offs, mode, knee, the point itself), downhill from the
// stretch's high end, with one fixed 24-point Gauss-Legendre rule per panel.
// A panel may fall by at most 40 in H (bounded from the slope and the largest
// curvature on it), bends by at most 80 (curvature times length squared) and
// is at most max(10, half its distance to the knee) long,
// since e^H has its nearest singularities at knee +- i pi. A stretch stops
// once H is 38 below the largest value of the tail (e^-38 = 3.1e-17).
// Accuracy: within about 1e-13 relative for tails down to 1e-300 and beyond
// (measured against mpmath at 60 digits, and against a plan of four times
// shorter panels on 80,000 inputs), plus what the rounding of x itself brings:
// x carries an absolute error of about 1.1e-16 |x|, which moves the tail by
// |H'| times that, and H's own rounding grows with |H| in the far tails. Cost: both tails at a point, or one, at most about 250
// density evaluations (about 180 at the median over ordinary degrees of
// freedom); each evaluation is one exponential, one expm1 or exp, and a
// logarithm only far from the mode. Preconditions: 1e-300 <= df1, df2 <= 1e10
// (checked by FDistribution).
class LogFQuadrature {
 public:
  LogFQuadrature(double df1, double df2)
      : a(0.5 * df1),
        b(0.5 * df2),
        knee(std::log(b) - std::log(a)),
        bBelowA(b < a),
        ratio(bBelowA ? b / a : a / b),
        lnRatio1p(std::log1p(ratio)),
        cutLower(knee - std::max(std::log(a + b) + 39.2, 0.0)),
        cutUpper(knee + std::max(std::log(a + b) + 39.2, 0.0)) {}

  // The value of H and of D = -H' at x.
  struct Point {
    double x, H, D;
  };

  Point at(double x) const {
    // e^x - 1 and e^x (for x <= 0), or 1 - e^-x and e^-x (for x > 0), each to
    // full relative accuracy with one transcendental call.
    const bool positive = x > 0.0;
    double E, om;  // E = e^-|x|, om = 1 - E
    if (std::fabs(x) < 0.5) {
      om = -std::expm1(-std::fabs(x));
      E = 1.0 - om;
    } else {
      E = std::exp(-std::fabs(x));
      om = 1.0 - E;
    }
    // D, y1 and y2 by whichever form neither overflows nor cancels.
    double D, y1, y2;
    if (!positive) {
      // D = a b (e^x - 1) / (a e^x + b)
      if (!bBelowA) {
        y1 = -om / (ratio * E + 1.0);
        D = a * y1;
        y2 = -ratio * y1;
      } else if (E + ratio > 1e-290) {
        y2 = om / (E + ratio);
        D = -b * y2;
        y1 = -ratio * y2;
      } else {
        D = -a * om / (1.0 + std::exp(x - knee));
        y1 = D / a;
        y2 = -D / b;
      }
    } else {
      if (bBelowA) {
        y2 = -om / (1.0 + ratio * E);
        D = -b * y2;
        y1 = -ratio * y2;
      } else if (ratio + E > 1e-290) {
        y1 = om / (ratio + E);
        D = a * y1;
        y2 = -ratio * y1;
      } else {
        D = b * om / (1.0 + std::exp(knee - x));
        y1 = D / a;
        y2 = -D / b;
      }
    }
    const bool series1 = std::fabs(y1) < 0.5, series2 = std::fabs(y2) < 0.5;
    double G = 0.0;  // ln((a e^x + b) / (a + b)) = -ln(w/ws) = x - ln(z/zs)
    if (!series1 || !series2) G = logMeanRatio(x, positive, E);
    const double termA = series1 ? a * log1pmx(y1) : a * (x - G) - D;
    const double termB = series2 ? b * log1pmx(y2) : -b * G + D;
    return {x, termA + termB, D};
  }

  // The integral of e^H over (-inf, x] (upper = false) or [x, inf) (upper =
  // true), as its logarithm; x = -inf or +inf gives an empty tail (log -inf).
  LogValue tail(const Point& p, bool upper) const {
    const double x = p.x;
    if (upper ? x == kInf : x == -kInf) return {-kInf};
    // The largest H on the tail: at the mode if the tail holds it, else at x.
    const double top = (upper ? x < 0.0 : x > 0.0) ? 0.0 : p.H;
    double sum = 0.0;  // integral of e^(H - top)
    const double lo = upper ? x : -kInf, hi = upper ? kInf : x;
    // Closed tails beyond the cut-offs, where H is linear with slope a or -b.
    if (lo < cutLower) {
      const double end = std::min(hi, cutLower);
      const Point e = end == x ? p : at(end);
      sum += std::exp(e.H - top) * (lo == -kInf ? 1.0 : -std::expm1(-a * (end - lo))) / a;
    }
    if (hi > cutUpper) {
      const double start = std::max(lo, cutUpper);
      const Point s = start == x ? p : at(start);
      sum += std::exp(s.H - top) * (hi == kInf ? 1.0 : -std::expm1(-b * (hi - start))) / b;
    }
    // The monotone stretches between the breakpoints inside [cutLower, cutUpper].
    double breaks[5];
    int n = 0;
    breaks[n++] = std::max(lo, cutLower);
    // The knee only guides the panels' lengths: where it lies next to the mode
    // or the point it is no breakpoint, so no stretch is needlessly short.
    const bool kneeApart = std::fabs(knee) > kKneeMerge && std::fabs(knee - x) > kKneeMerge;
    for (double inner : {std::min(0.0, knee), std::max(0.0, knee)})
      if ((inner == 0.0 || kneeApart) && inner > breaks[n - 1] && inner < std::min(hi, cutUpper))
        breaks[n++] = inner;
    breaks[n++] = std::min(hi, cutUpper);
    for (int i = 0; i + 1 < n; ++i) {
      const double u = breaks[i], v = breaks[i + 1];
      if (!(u < v)) continue;
      // Downhill from the end nearer the mode.
      const bool fromRight = v <= 0.0;
      const double startX = fromRight ? v : u;
      const Point s = startX == x ? p : at(startX);
      sum += downhill(s, fromRight ? u : v, top);
    }
    return {top + std::log(sum)};
  }

  // The integral of e^H over the whole line, as its logarithm.
  LogValue total() const {
    const Point mode = at(0.0);
    return tail(mode, false) + tail(mode, true);
  }

  // Both tails at x = ln F, normalised by each other: P = L / (L + U).
  Tails tails(double x) const {
    const Point p = at(x);
    const double d = tail(p, true).log - tail(p, false).log;  // ln(U / L)
    // e^-|d| never overflows, and the smaller tail keeps its digits down to the
    // smallest subnormal.
    const double e = std::exp(-std::fabs(d));
    const double larger = 1.0 / (1.0 + e), smaller = e / (1.0 + e);
    return d > 0.0 ? Tails{smaller, larger} : Tails{larger, smaller};
  }

  // The curvature -H'' from D: (a + D)(b - D) / (a + b) = (a+b) z w.
  double curvature(double D) const { return std::max((a + D) * (b - D) / (a + b), 0.0); }

  double a, b;  // half degrees of freedom

 private:
  static constexpr double kInf = std::numeric_limits<double>::infinity();
  static constexpr double kMaxBend = 80.0;     // curvature times length squared
  static constexpr double kMaxFall = 40.0;     // of H over one panel
  static constexpr double kNegligible = 38.0;  // below the tail's largest H
  static constexpr double kPanelNearKnee = 10.0;  // longest panel within 20 of the knee
  static constexpr double kKneeMerge = 0.5;

  double knee;       // ln(b/a)
  bool bBelowA;
  double ratio;      // min(b/a, a/b)
  double lnRatio1p;  // ln(1 + ratio)
  double cutLower, cutUpper;

  static double softplus(double t) {  // ln(1 + e^t)
    return std::max(t, 0.0) + std::log1p(std::exp(-std::fabs(t)));
  }

  // ln((a e^x + b) / (a + b)) from E = e^-|x|, with one logarithm where the
  // sum stays a normal double, through the knee otherwise.
  double logMeanRatio(double x, bool positive, double E) const {
    if (!positive) {
      if (!bBelowA) return std::log1p(ratio * E) - lnRatio1p;
      if (E + ratio > 1e-290) return std::log(E + ratio) - lnRatio1p;
    } else {
      if (bBelowA) return x + std::log1p(ratio * E) - lnRatio1p;
      if (ratio + E > 1e-290) return x + std::log(ratio + E) - lnRatio1p;
    }
    return (bBelowA ? knee : 0.0) + softplus(x - knee) - lnRatio1p;
  }

  // The integral of e^(H - top) from s.x to end, where H falls from s.x on.
  double downhill(Point s, double end, double top) const {
    const double dir = end > s.x ? 1.0 : -1.0;
    auto integrand = [this, top](double t) { return std::exp(at(t).H - top); };
    double sum = 0.0;
    while (s.x != end) {
      const double slope = std::fabs(s.D);
      const double distance = std::fabs(knee - s.x);
      const bool towardKnee = (knee - s.x) * dir > 0.0;
      // Longest step d whose fall stays below kMaxFall. Away from the knee the
      // curvature falls, so the fall is at most slope d + M d^2 / 2 with M its
      // value here; towards it the curvature grows by at most e^d (and never
      // exceeds (a+b)/4), so the fall is also at most slope d + M (e^d - 1 - d),
      // whose root is found by Newton's method from above (a convex function).
      const double here = curvature(s.D);
      auto quadratic = [slope](double M) {
        return 2.0 * kMaxFall / (slope + std::sqrt(slope * slope + 2.0 * kMaxFall * M));
      };
      // The curvature M on a step also bounds its length by sqrt(kMaxBend / M):
      // where H turns from flat to steep within one panel, the fall alone
      // would allow a panel on which e^H is far from any polynomial.
      double step = std::min(quadratic(here), std::sqrt(kMaxBend / here));
      if (towardKnee) {
        // ln(2 + 2 kMaxFall / M) lies above the root, and so does the
        // quadratic step; from above, Newton's iterates stay above the root
        // of this convex function until they reach it.
        double d = std::min(step, std::log(2.0 + 2.0 * kMaxFall / here));
        bool feasible = false;
        for (int i = 0; i < 12 && !feasible; ++i) {
          const double grow = std::expm1(d);
          const double excess = slope * d + here * (grow - d) - kMaxFall;
          feasible = excess <= 0.01 * kMaxFall;
          if (!feasible) d -= excess / (slope + here * grow);
        }
        // The bend M e^d d^2 <= kMaxBend: d + 2 ln d - ln(kMaxBend / M) is
        // concave and increasing, so a Newton step from above lands below its
        // root: the step then satisfies both bounds.
        const double target = std::log(kMaxBend / here);
        if (d + 2.0 * std::log(d) > target) d -= (d + 2.0 * std::log(d) - target) / (1.0 + 2.0 / d);
        const double cap = 0.25 * (a + b);
        const double global = std::min(quadratic(cap), std::sqrt(kMaxBend / cap));
        step = feasible ? std::max(d, global) : global;
      }
      const double longest = std::max(kPanelNearKnee, 0.5 * distance);
      step = std::min(step, longest);
      const double t = std::fabs(end - s.x) <= step ? end : s.x + dir * step;
      sum += std::fabs(adapInt::gaussLegendre24(integrand, s.x, t));
      if (t == end) break;
      s = at(t);
      if (s.H - top < -kNegligible) break;
    }
    return sum;
  }
};

}  // namespace morvith
