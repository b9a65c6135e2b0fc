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
#include "fdist/detail/root_iteration.h"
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

// The search on rootIteration (root_iteration.h), in x = ln F with residual
// g = ln T(x) - ln target: Newton's step with the exact density at the first
// point, after that the secant through the last two points, which ln T's
// smoothness makes nearly as good (order 1.6) at half the cost, while it
// agrees with the last exact slope to within a factor of two. The steps are
// kept inside a bracket: a step beyond an edge not yet tried tries that edge
// (one evaluation settles an answer beyond the doubles), another step that
// leaves the bracket bisects it. Its stops are its own (the iteration's rule
// is never met) and end in settled points and moves.
struct NoncentralQuantileSearch {
  const PoissonMixture& mix;
  bool upper;
  double lnTarget;
  NoncentralQuantileWork* work;
  NoncentralTailWork* tailWork = work ? &work->tailWork : nullptr;

  // The bracket (the root, or beyond an edge not yet tried), whether each
  // edge was tried, and |g| at the bracket's ends once tried.
  RootBracket bracket{kNoncentralLowest, kNoncentralHighest};
  bool loTried = false, hiTried = false;
  double gLo = std::numeric_limits<double>::infinity(), gHi = std::numeric_limits<double>::infinity();
  // The last point evaluated: F = e^x, its mode anchor, ln T and g.
  PoissonMixture::At point{};
  PoissonMixture::Anchor mode{};
  double lnT = 0.0, g = 0.0;
  // The previous point and the last exact slope, for the secant.
  double previousX = std::numeric_limits<double>::infinity(), previousG = 0.0, previousSlope = 0.0;
  bool secant = false;

  // The tail at the F the search would return, so that its tail is the one
  // reported: a subnormal e^x keeps only the bits above 2^-1074, so x moves
  // to ln F, where cdf(F) takes it (else a search among the subnormals sees
  // a tail that does not move with x and steps below the spacing of F).
  // A root beyond the upper edge raises QuantileOverflow here.
  RootPoint at(double& x) {
    const double F = std::exp(x);
    if (F > 0.0 && F < std::numeric_limits<double>::min()) x = std::log(F);
    point = {x, F};
    mode = mix.modeAnchor(point, tailWork);
    if (work) ++work->tails;
    lnT = mix.tailWalk(point, upper, mode, tailWork).logSum;
    g = lnT - lnTarget;
    // ln T rises with x for the lower tail and falls for the upper one.
    const bool below = (g < 0.0) != upper;
    bracket.narrow(x, below);
    (below ? gLo : gHi) = std::fabs(g);
    loTried = loTried || x == kNoncentralLowest;
    hiTried = hiTried || x == kNoncentralHighest;
    if (bracket.lo == kNoncentralHighest) throw QuantileOverflow();
    // Settled on x: a root below the lower edge (F rounds to 0), or a
    // bracket as narrow as the doubles.
    return {g, 0.0, 0.0,
            bracket.hi == kNoncentralLowest || bracket.hi - bracket.lo <= 4e-16 * std::max(1.0, std::fabs(x))};
  }

  // Newton's step g / slope, with the secant's slope where it agrees with
  // the last exact one, else the density's.
  RootStep step(double x, const RootPoint&) {
    double slope = (g - previousG) / (x - previousX);
    secant = slope / previousSlope > 0.5 && slope / previousSlope < 2.0;
    if (!secant) {
      slope = (upper ? -1.0 : 1.0) * std::exp(mix.densityWalk(point, mode).logFDensity - lnT);
      previousSlope = slope;
      if (work) ++work->densities;
    }
    previousX = x;
    previousG = g;
    return {g / slope, false};
  }

  RootMove move(double x, double size) {
    double next = x - size;
    const bool newton = bracket.holds(next);
    if (!newton) {
      const bool edge = (next > bracket.hi && bracket.hi == kNoncentralHighest && !hiTried) ||
                        (next < bracket.lo && bracket.lo == kNoncentralLowest && !loTried);
      next = !edge ? bracket.midpoint() : next > bracket.hi ? bracket.hi : bracket.lo;
      if (work) ++(edge ? work->edgeTries : work->bisections);
    } else if (work) {
      ++(secant ? work->secantSteps : work->newtonSteps);
    }
    // A step that stays on this F, or lands on the F of the bracket's
    // other end, is below the spacing of the doubles (among the subnormals
    // a whole ulp is 1e-6 of F or more): the root is as close as F can be,
    // and of the two ends the one nearer the target in ln T is returned
    // (not the lower edge, whose F is 0: a root above it has a subnormal).
    const double nextF = std::exp(next);
    if (nextF == point.F) return settledAt(x);
    const bool loEnd = gLo < std::numeric_limits<double>::infinity() && bracket.lo > kNoncentralLowest;
    const bool hiEnd = gHi < std::numeric_limits<double>::infinity();
    if ((loEnd && nextF == std::exp(bracket.lo)) || (hiEnd && nextF == std::exp(bracket.hi)))
      return settledAt(loEnd && (!hiEnd || gLo <= gHi) ? bracket.lo : bracket.hi);
    // After a Newton step from |g| < 1e-9 the error is about g^2: below the
    // tail's own rounding. A secant step leaves g times the slope's relative
    // error, so it ends the search only from |g| < 1e-12.
    const double enough = secant ? 1e-12 : 1e-9;
    if (newton && (std::fabs(g) < enough || std::fabs(next - x) <= 1e-15 * std::max(1.0, std::fabs(next))))
      return settledAt(next);
    // An iterate equal to a rounded one is evaluated again at its own F.
    return {next, next == x ? RootMoveKind::evaluateFirst : RootMoveKind::step};
  }

  static RootMove settledAt(double x) { return {x, RootMoveKind::settled, x}; }
};

// The F at which the lower (upper = false) or upper tail of the mixture
// equals target (0 < target <= 1/2): NoncentralQuantileSearch from
// patnaikStart. Iterates stay in [ln 2^-1076, ln(DBL_MAX / 2)]: a root below
// gives 0 and one above raises QuantileOverflow, each decided by one
// evaluation at that edge. Among the subnormals the search stops once a step
// stays on the same F or reaches the F at the bracket's other end, so the
// answer lies within a spacing of the root. Bisection alone would close the
// bracket to its last ulps in 64 steps; after 100 evaluations without it
// throws LoopBound.
inline double noncentralQuantile(const PoissonMixture& mix, double target, bool upper, NoncentralQuantileWork* work) {
  NoncentralQuantileSearch search{mix, upper, std::log(target), work};
  const RootOutcome outcome = rootIteration(search, patnaikStart(mix, target, upper), RootRule{100, 0.0, 0.0});
  if (outcome.end == RootEnd::cap) throw LoopBound{"the quantile search did not converge."};
  if (outcome.u > kLogLargestQuantile) throw QuantileOverflow();
  return std::exp(outcome.u);
}

}  // namespace morvith::detail
