// The F distribution's tails by quadrature in x = ln F, where the density is
// smooth and log-concave for every degrees of freedom: FDistribution's guard
// (basic_f_distribution.h), the noncentral F's central log-density and the
// prepared table's shape. Use those rather than this directly.
#pragma once

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "fdist/detail/log_f_integrand.h"
#include "fdist/detail/log_value.h"
#include "fdist/detail/tail_rate.h"
#include "fdist/tails.h"
#include "integration/fixed_gl.h"

namespace morvith {

// With a = df1/2, b = df2/2 and x = ln F, the density of ln F is C e^H(x),
// H and D = -H' as detail::LogFIntegrand defines them (H concave, H(0) = 0
// at F = 1, D from -a to b); -H''(x) = (a+b) z w, largest at the knee
// x = ln(b/a) where z = 1/2. Beyond the cut-offs knee -+ (ln(a+b) + 39.2) H is
// linear to within 1e-17, so the tails beyond them are closed.
//
// A tail is integrated in the panels of each monotone stretch between the
// breakpoints (cut-offs, mode, knee, the point itself), downhill from the
// stretch's high end, with one fixed 24-point Gauss-Legendre rule per panel.
// A panel may fall by at most 40 in H (bounded from the slope and the largest
// curvature on it), bends by at most 80 (curvature times length squared) and
// is at most max(10, half its distance to the knee) long, since e^H has its
// nearest singularities at knee +- i pi. A stretch stops once H is 38 below the
// largest value of the tail (e^-38 = 3.1e-17 of it). The bounds come from the
// 24-point rule's relative error on one panel (tests/test_integrator.cpp):
//   e^(-c t) on [0, 1]:        c = 40: 7.9e-17,  c = 60: 1.5e-14,  c = 80: 2.1e-11
//   e^(-B t^2 / 2) on [-1/2, 1/2]:  B = 80: 3.0e-16,  B = 160: 1.1e-10
// so a fall of 40 and a bend of 80 keep every panel at rounding level, and
// twice either costs digits.
//
// Accuracy: within about 1e-13 relative for tails down to 1e-300 and beyond
// (against mpmath at 60 digits; a plan of four times shorter panels agrees
// to 2e-13 beyond the rounding below, which tests/test_log_f_quadrature.cpp
// holds on random inputs over the whole range; the README gives the
// measured figures), plus what the rounding of x itself brings:
// x carries an absolute error of about 1.1e-16 |x|, which moves the tail by
// |H'| times that, and H's own rounding grows with |H| in the far tails.
// Cost: both tails at a point, or one, at most about 250 density evaluations,
// which the tests count (the README gives the median); each evaluation
// is one exponential, one expm1 or exp, and a logarithm only far from the mode.
// Preconditions: 1e-300 <= df1, df2 <= 1e10 (checked by FDistribution); they
// bound the curvature by (a+b)/4 <= 5e9, so every panel is at least 8e-9 long
// and a stretch always advances (asserted).
//
// panelScale shortens every panel bound by that factor (fall and length
// linearly, bend by its square); 1 is the plan above, and a smaller scale only
// serves to check it.
template <class Counter = NoCount>
class BasicLogFQuadrature {
 public:
  using LogValue = detail::LogValue;

  BasicLogFQuadrature(double df1, double df2, double panelScale = 1.0)
      : a(0.5 * df1),
        b(0.5 * df2),
        integrand_(a, b),
        knee_(integrand_.knee()),
        cutLower_(knee_ - std::max(std::log(a + b) + kCutBeyondLog, 0.0)),
        cutUpper_(knee_ + std::max(std::log(a + b) + kCutBeyondLog, 0.0)),
        maxFall_(kMaxFall * panelScale),
        maxBend_(kMaxBend * panelScale * panelScale),
        panelNearKnee_(kPanelNearKnee * panelScale),
        kneeFraction_(kKneeFraction * panelScale) {}

  // The value of H and of D = -H' at x.
  using Point = detail::LogFPoint;

  // H and D at x, by LogFIntegrand::at (counted where Counter counts).
  Point at(double x) const {
    count_();
    return integrand_.at(x);
  }

  // The integrand itself, for callers that need H without the quadrature.
  const detail::LogFIntegrand& integrand() const { return integrand_; }

  // The integral of e^H over (-inf, x] (upper = false) or [x, inf) (upper =
  // true), as its logarithm; x = -inf or +inf gives an empty tail (log -inf).
  LogValue tail(const Point& point, bool upper) const {
    const double x = point.x;
    if (upper ? x == kInf : x == -kInf) return {-kInf};
    // The largest H on the tail: at the mode if the tail holds it, else at x.
    const double top = (upper ? x < 0.0 : x > 0.0) ? 0.0 : point.H;
    double sum = 0.0;  // integral of e^(H - top)
    const double lo = upper ? x : -kInf, hi = upper ? kInf : x;
    // Closed tails beyond the cut-offs, where H is linear with slope a or -b.
    if (lo < cutLower_) {
      const double end = std::min(hi, cutLower_);
      const Point e = end == x ? point : at(end);
      sum += std::exp(e.H - top) * (lo == -kInf ? 1.0 : -std::expm1(-a * (end - lo))) / a;
    }
    if (hi > cutUpper_) {
      const double start = std::max(lo, cutUpper_);
      const Point s = start == x ? point : at(start);
      sum += std::exp(s.H - top) * (hi == kInf ? 1.0 : -std::expm1(-b * (hi - start))) / b;
    }
    // The monotone stretches between the breakpoints inside [cutLower, cutUpper].
    double breaks[5];
    int n = 0;
    breaks[n++] = std::max(lo, cutLower_);
    // The knee only guides the panels' lengths: where it lies next to the mode
    // or the point it is no breakpoint, so no stretch is needlessly short.
    const bool kneeApart = std::fabs(knee_) > kKneeMerge && std::fabs(knee_ - x) > kKneeMerge;
    for (double inner : {std::min(0.0, knee_), std::max(0.0, knee_)})
      if ((inner == 0.0 || kneeApart) && inner > breaks[n - 1] && inner < std::min(hi, cutUpper_)) breaks[n++] = inner;
    breaks[n++] = std::min(hi, cutUpper_);
    for (int i = 0; i + 1 < n; ++i) {
      const double u = breaks[i], v = breaks[i + 1];
      if (!(u < v)) continue;
      // Downhill from the end nearer the mode.
      const bool fromRight = v <= 0.0;
      const double startX = fromRight ? v : u;
      const Point s = startX == x ? point : at(startX);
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
    const Point point = at(x);
    const double d = tail(point, true).log - tail(point, false).log;  // ln(U / L)
    // e^-|d| never overflows, and the smaller tail keeps its digits down to the
    // smallest subnormal.
    const double e = std::exp(-std::fabs(d));
    const double larger = 1.0 / (1.0 + e), smaller = e / (1.0 + e);
    return d > 0.0 ? Tails{smaller, larger} : Tails{larger, smaller};
  }

  // Both tails at x = ln F as logarithms, from the same two integrals: with
  // d = ln(U / L), the larger tail is -ln(1 + e^-|d|) and the smaller one
  // -|d| - ln(1 + e^-|d|), so the smaller keeps its digits however far below
  // the doubles it lies (a larger tail within 1e-308 of 1 gives 0).
  LogTails logTails(double x) const {
    const Point point = at(x);
    const double d = tail(point, true).log - tail(point, false).log;
    const double s = std::log1p(std::exp(-std::fabs(d)));
    const double smaller = -std::fabs(d) - s;
    return d > 0.0 ? LogTails{smaller, -s} : LogTails{-s, smaller};
  }

  // The curvature -H'' from D: (a + D)(b - D) / (a + b) = (a+b) z w
  // (detail::logDensityCurvature).
  double curvature(double D) const { return detail::logDensityCurvature(a, b, a + b, D); }

  // The rate r of the closed-form tail estimate T ~ e^H / (Z r) at a point
  // (detail::tailRate); used to start searches.
  double tailRate(const Point& point) const {
    return detail::tailRate<detail::RateRounding::eightOverPiFirst>(point.D, curvature(point.D));
  }

  // The knee ln(b/a) and the cut-offs beyond which H is linear.
  double kneeX() const { return knee_; }
  double lowerCut() const { return cutLower_; }
  double upperCut() const { return cutUpper_; }

  // The evaluations so far, where Counter counts them.
  const Counter& counter() const { return count_; }

  const double a, b;  // half degrees of freedom, fixed at construction like the plan they give

 private:
  static constexpr double kInf = std::numeric_limits<double>::infinity();
  // The panel bounds and the stop, justified by the table above.
  static constexpr double kMaxBend = 80.0;        // curvature times length squared
  static constexpr double kMaxFall = 40.0;        // of H over one panel
  static constexpr double kNegligible = 38.0;     // below the tail's largest H
  static constexpr double kPanelNearKnee = 10.0;  // longest panel within 20 of the knee
  static constexpr double kKneeFraction = 0.5;    // further out: half the distance to the knee
  // A knee this close to the mode or the point is no breakpoint of its own.
  static constexpr double kKneeMerge = 0.5;
  // Beyond knee +- (ln(a+b) + 39.2) the curvature (a+b) z w is below e^-39.2
  // (a+b) of its size at the knee's scale, so H is linear to within 1e-17.
  static constexpr double kCutBeyondLog = 39.2;
  detail::LogFIntegrand integrand_;
  double knee_;  // ln(b/a)
  double cutLower_, cutUpper_;
  double maxFall_, maxBend_, panelNearKnee_, kneeFraction_;  // the plan, scaled
  [[no_unique_address]] Counter count_;

  // The longest step d from a point of slope |H'| = slope and curvature here
  // towards the knee whose fall stays below maxFall and whose bend stays below
  // maxBend. The curvature grows by at most e^d on the way (and never exceeds
  // (a+b)/4), so the fall is at most slope d + M (e^d - 1 - d), whose root is
  // found by Newton's method from above (a convex function): ln(2 + 2 maxFall
  // / M) and the quadratic step both lie above it, and from above Newton's
  // iterates stay above the root until they reach it, within a few steps.
  // Every point between the mode and the knee has a curvature of at least
  // ab/(a+b) >= 2.5e-301, so 2 maxFall / M and M e^d stay finite and the
  // iterates reach the 1 % margin within the loop's 12 steps (asserted;
  // bench/bench_measures.cpp keeps the assertions on over random quantiles,
  // and the README gives how many). Should they not, the step is the bound
  // that holds for the largest curvature anywhere, never a NaN.
  double stepTowardKnee(double slope, double here, double quadraticStep) const {
    const double cap = 0.25 * (a + b);
    const double global = std::min(fallStep(slope, cap), std::sqrt(maxBend_ / cap));
    double d = std::min(quadraticStep, std::log(2.0 + 2.0 * maxFall_ / here));
    bool feasible = false;
    for (int i = 0; i < 12 && !feasible; ++i) {
      const double grow = std::expm1(d);
      const double excess = slope * d + here * (grow - d) - maxFall_;
      feasible = excess <= 0.01 * maxFall_;
      if (!feasible) d -= excess / (slope + here * grow);
    }
    assert(feasible && "Newton's iterates from above always reach the fall bound");
    if (!feasible) return global;
    // The bend M e^d d^2 <= maxBend: d + 2 ln d - ln(maxBend / M) is concave
    // and increasing, so a Newton step from above lands below its root: the
    // step then satisfies both bounds.
    const double target = std::log(maxBend_ / here);
    if (d + 2.0 * std::log(d) > target) d -= (d + 2.0 * std::log(d) - target) / (1.0 + 2.0 / d);
    return std::max(d, global);
  }

  // The longest step whose fall slope d + M d^2 / 2 stays below maxFall.
  double fallStep(double slope, double M) const {
    return 2.0 * maxFall_ / (slope + std::sqrt(slope * slope + 2.0 * maxFall_ * M));
  }

  // The integral of e^(H - top) from s.x to end, where H falls from s.x on.
  double downhill(Point s, double end, double top) const {
    const double dir = end > s.x ? 1.0 : -1.0;
    auto integrand = [this, top](double t) { return std::exp(at(t).H - top); };
    double sum = 0.0;
    while (s.x != end) {
      const double slope = std::fabs(s.D);
      const double distance = std::fabs(knee_ - s.x);
      const bool towardKnee = (knee_ - s.x) * dir > 0.0;
      // Away from the knee the curvature falls, so the fall is at most
      // slope d + M d^2 / 2 with M its value here. The curvature M also bounds
      // the length by sqrt(maxBend / M): where H turns from flat to steep
      // within one panel, the fall alone would allow a panel on which e^H is
      // far from any polynomial.
      const double here = curvature(s.D);
      double step = std::min(fallStep(slope, here), std::sqrt(maxBend_ / here));
      if (towardKnee) step = stepTowardKnee(slope, here, step);
      step = std::min(step, std::max(panelNearKnee_, kneeFraction_ * distance));
      const double t = std::fabs(end - s.x) <= step ? end : s.x + dir * step;
      // Every step is at least the global bound (8e-9 for a + b <= 1e10),
      // far above an ulp of any x the stretches reach.
      assert(t != s.x && "a panel of no length: degrees of freedom beyond 1e10?");
      sum += std::fabs(adapInt::gaussLegendre24(integrand, s.x, t));
      if (t == end) break;
      s = at(t);
      if (s.H - top < -kNegligible) break;
    }
    return sum;
  }
};

using LogFQuadrature = BasicLogFQuadrature<>;

}  // namespace morvith
