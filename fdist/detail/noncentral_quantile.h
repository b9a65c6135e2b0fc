// The noncentral F's quantile search: the ln F at which a tail of the
// Poisson mixture (poisson_mixture.h) reaches a target, for
// NoncentralFDistribution's quantile and upperQuantile, which settle the
// targets at the edges before calling it.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "fdist/basic_f_distribution.h"
#include "fdist/detail/limits.h"
#include "fdist/detail/loop_bound.h"
#include "fdist/detail/noncentral_work.h"
#include "fdist/detail/poisson_mixture.h"
#include "fdist/detail/root_bracket.h"
#include "fdist/exception.h"

namespace morvith::detail {

// The range of the iterates x = ln F: e^x rounds to 0 below
// ln(2^-1075) = -745.13, and above the largest quantile F overflows.
inline constexpr double kNoncentralLowest = -745.8;
inline constexpr double kNoncentralHighest = kLogLargestQuantile;

// The search's start: Patnaik's approximation X ~ ((df1 + lambda) / df1)
// F(h, df2), h = (df1 + lambda)^2 / (df1 + 2 lambda), at the target tail,
// in ln F and inside the iterates' range.
inline double patnaikStart(const PoissonMixture& mix, double target, bool upper) {
  const double df1 = mix.df1, lambda = mix.lambda;
  const double h = (df1 + lambda) * (df1 + lambda) / (df1 + 2.0 * lambda);
  double x;
  try {
    const FDistribution patnaik(std::min(h, FDistribution::kMaxDegreesOfFreedom), mix.df2);
    const double start = upper ? patnaik.upperQuantile(target) : patnaik.quantile(target);
    x = std::log((df1 + lambda) / df1) + std::log(start);
    if (!std::isfinite(x)) x = 0.0;
  } catch (const QuantileOverflow&) {
    x = kLogLargestQuantile;
  }
  return std::clamp(x, kNoncentralLowest, kNoncentralHighest);
}

// What the search knows between its steps: the bracket (the root, or beyond
// an edge not yet tried), whether each edge was tried, |g| at the bracket's
// ends once tried, and the last point and exact slope for the secant.
struct NoncentralQuantileState {
  RootBracket bracket{kNoncentralLowest, kNoncentralHighest};
  bool loTried = false, hiTried = false;
  double gLo = std::numeric_limits<double>::infinity(), gHi = std::numeric_limits<double>::infinity();
  double previousX = std::numeric_limits<double>::infinity(), previousG = 0.0, previousSlope = 0.0;
};

// One evaluated iterate: the point, its mode anchor, ln T there and the
// residual g = ln T - ln target.
struct NoncentralQuantilePoint {
  PoissonMixture::At point;
  PoissonMixture::Anchor mode;
  double lnT, g;
};

// The next iterate, and whether it came from a Newton or secant step that
// the bracket holds (else a bisection or an edge's try).
struct NoncentralQuantileStep {
  double next;
  bool newton, secant;
};

// The step from an iterate. The exact slope from the density at the first
// point; after that the secant through the last two points, which ln T's
// smoothness makes nearly as good (order 1.6) at half the cost, while it
// agrees with the last exact slope to within a factor of two. A step beyond
// an edge not yet tried tries that edge: one evaluation settles an answer
// beyond the doubles; another step that leaves the bracket bisects it.
inline NoncentralQuantileStep noncentralQuantileStep(const PoissonMixture& mix, NoncentralQuantileState& s,
                                                     const NoncentralQuantilePoint& here, bool upper,
                                                     NoncentralQuantileWork* work) {
  const double x = here.point.x, g = here.g;
  double slope = (g - s.previousG) / (x - s.previousX);
  const bool secant = slope / s.previousSlope > 0.5 && slope / s.previousSlope < 2.0;
  if (!secant) {
    slope = (upper ? -1.0 : 1.0) * std::exp(mix.densityWalk(here.point, here.mode).logFDensity - here.lnT);
    s.previousSlope = slope;
    if (work) ++work->densities;
  }
  s.previousX = x;
  s.previousG = g;
  double next = x - g / slope;
  const bool newton = s.bracket.holds(next);
  if (!newton) {
    const RootBracket& b = s.bracket;
    const bool edge = (next > b.hi && b.hi == kNoncentralHighest && !s.hiTried) ||
                      (next < b.lo && b.lo == kNoncentralLowest && !s.loTried);
    next = !edge ? b.midpoint() : next > b.hi ? b.hi : b.lo;
    if (work) ++(edge ? work->edgeTries : work->bisections);
  } else if (work) {
    ++(secant ? work->secantSteps : work->newtonSteps);
  }
  return {next, newton, secant};
}

// The F at which the lower (upper = false) or upper tail of the mixture
// equals target (0 < target <= 1/2): Newton's method on ln T(x) - ln target
// with the exact density, kept inside a bracket (bisection where a step
// leaves it), from patnaikStart. Iterates stay in [ln 2^-1076,
// ln(DBL_MAX / 2)]: a root below gives 0 and one above raises
// QuantileOverflow, each decided by one evaluation at that edge. Among the
// subnormals the search stops once a step stays on the same F or reaches the
// F at the bracket's other end, so the answer lies within a spacing of the
// root. Bisection alone would close the bracket to its last ulps in 64
// steps; after 100 without it throws LoopBound.
inline double noncentralQuantile(const PoissonMixture& mix, double target, bool upper, NoncentralQuantileWork* work) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  NoncentralTailWork* tailWork = work ? &work->tailWork : nullptr;
  const double lnTarget = std::log(target);
  double x = patnaikStart(mix, target, upper);
  NoncentralQuantileState s;
  for (int i = 0;; ++i) {
    if (i == 100) throw LoopBound{"the quantile search did not converge."};
    // At the F the search would return, so its tail is the one reported:
    // a subnormal e^x keeps only the bits above 2^-1074, so x moves to
    // ln F, where cdf(F) takes it (else a search among the subnormals sees
    // a tail that does not move with x and steps below the spacing of F).
    const double F = std::exp(x);
    if (F > 0.0 && F < std::numeric_limits<double>::min()) x = std::log(F);
    const PoissonMixture::At point{x, F};
    const PoissonMixture::Anchor mode = mix.anchorAt(std::floor(mix.mu()), point);
    if (work) ++work->tails, ++tailWork->anchors;
    const double lnT = mix.tailWalk(point, upper, mode, tailWork).logSum;
    const double g = lnT - lnTarget;
    // ln T rises with x for the lower tail and falls for the upper one.
    const bool below = (g < 0.0) != upper;
    s.bracket.narrow(x, below);
    (below ? s.gLo : s.gHi) = std::fabs(g);
    s.loTried = s.loTried || x == kNoncentralLowest;
    s.hiTried = s.hiTried || x == kNoncentralHighest;
    // A root beyond an edge: F would overflow, or round to 0.
    if (s.bracket.lo == kNoncentralHighest) throw QuantileOverflow();
    if (s.bracket.hi == kNoncentralLowest) return 0.0;
    if (g == 0.0 || s.bracket.hi - s.bracket.lo <= 4e-16 * std::max(1.0, std::fabs(x))) break;
    const NoncentralQuantileStep step = noncentralQuantileStep(mix, s, {point, mode, lnT, g}, upper, work);
    // A step that stays on this F, or lands on the F of the bracket's
    // other end, is below the spacing of the doubles (among the subnormals
    // a whole ulp is 1e-6 of F or more): the root is as close as F can be,
    // and of the two ends the one nearer the target in ln T is returned
    // (not the lower edge, whose F is 0: a root above it has a subnormal).
    const double nextF = std::exp(step.next);
    if (nextF == F) break;
    const bool loEnd = s.gLo < kInf && s.bracket.lo > kNoncentralLowest, hiEnd = s.gHi < kInf;
    if ((loEnd && nextF == std::exp(s.bracket.lo)) || (hiEnd && nextF == std::exp(s.bracket.hi))) {
      x = loEnd && (!hiEnd || s.gLo <= s.gHi) ? s.bracket.lo : s.bracket.hi;
      break;
    }
    const double size = step.next - x;
    x = step.next;
    // After a Newton step from |g| < 1e-9 the error is about g^2: below the
    // tail's own rounding. A secant step leaves g times the slope's relative
    // error, so it ends the search only from |g| < 1e-12.
    const double enough = step.secant ? 1e-12 : 1e-9;
    if (step.newton && (std::fabs(g) < enough || std::fabs(size) <= 1e-15 * std::max(1.0, std::fabs(x)))) break;
  }
  if (x > kLogLargestQuantile) throw QuantileOverflow();
  return std::exp(x);
}

}  // namespace morvith::detail
