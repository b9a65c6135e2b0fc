// The noncentrality finder: the lambda at which the noncentral F's upper tail
// at an observed F reaches a given q, for NoncentralFDistribution's
// findNoncentrality (and so the effect sizes' confidence limits).
#pragma once

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

#include "fdist/basic_f_distribution.h"
#include "fdist/detail/loop_bound.h"
#include "fdist/detail/noncentral_work.h"
#include "fdist/detail/poisson_mixture.h"
#include "fdist/detail/root_bracket.h"
#include "fdist/detail/root_iteration.h"
#include "fdist/exception.h"
#include "fdist/tails.h"

namespace morvith::detail {

// The finder's bracket on lambda (g(lo) < 0 <= g(hi)), g at lambda = 0, and
// whether its one step in ln lambda was taken.
struct NoncentralityBracket {
  RootBracket bracket{0.0, std::numeric_limits<double>::infinity()};
  double gAtZero = 0.0;
  bool steppedInLog = false;
};

// The next lambda where Newton's step next from l leaves the bracket. From
// above, where the central tail lies more than a factor e below the target,
// T grows about as lambda does over decades and ln T bends like ln lambda:
// Newton's tangent in lambda crosses 0, and the geometric midpoint from 0
// lies 150 decades down, from where Newton climbs a decade or two a step (80
// steps at df1 = 1e-300). The first such step is taken in ln lambda instead,
// which that bend leaves nearly exact. Nearer the target T is close to
// linear in lambda up to the root, where the midpoint's tiny lambda puts
// Newton's next step on the root. With no upper end yet, lambda is
// quadrupled.
inline double noncentralityOutsideStep(NoncentralityBracket& b, double l, double next, double g, double slope,
                                       NoncentralitySearch& count) {
  const double inLog = l * std::exp(-g / (l * slope));
  if (next <= b.bracket.lo && b.gAtZero < -1.0 && !b.steppedInLog && b.bracket.holdsStrictly(inLog)) {
    b.steppedInLog = true;
    return inLog;
  }
  count.bisections += b.bracket.hi < std::numeric_limits<double>::infinity();
  return b.bracket.hi == std::numeric_limits<double>::infinity() ? 4.0 * l : b.bracket.geometricMidpoint();
}

// The finder on rootIteration (root_iteration.h): Newton's step on
// g = +-(ln T(lambda) - ln target) with the exact slope from the density's
// derivative in mu, kept inside the bracket by noncentralityOutsideStep. Its
// stops are its own (the iteration's rule is never met): the bracket as
// narrow as the doubles, or the largest noncentrality with its tail still
// short of the target (settled points), or a step below 1e-13 lambda (a
// settled move).
struct NoncentralityFinderSearch {
  double df1, df2;
  PoissonMixture::At x;
  bool upper;
  double lnTarget, sign;
  NoncentralityBracket b;
  NoncentralitySearch& count;
  // The last point evaluated: its mixture, mode anchor, ln T, g and slope,
  // and whether it was the largest noncentrality, short of the target.
  std::optional<PoissonMixture> mix{};
  PoissonMixture::Anchor mode{};
  double lnT = 0.0, g = 0.0, slope = 0.0;
  bool beyondRange = false;

  // A lambda beyond the largest is brought back into range first: to it,
  // or to the bracket's midpoint once the bracket has an upper end.
  RootPoint at(double& l) {
    if (l > kMaxNoncentrality)
      l = b.bracket.hi == std::numeric_limits<double>::infinity() ? kMaxNoncentrality : b.bracket.midpoint();
    ++count.steps;
    mix.emplace(df1, df2, l);
    mode = mix->modeAnchor(x, nullptr);
    lnT = mix->tailWalk(x, upper, mode, nullptr).logSum;
    g = sign * (lnT - lnTarget);
    b.bracket.narrow(l, g < 0.0);
    const bool closed =
        b.bracket.hi < std::numeric_limits<double>::infinity() && b.bracket.hi - b.bracket.lo <= 1e-15 * b.bracket.hi;
    beyondRange = !closed && l == kMaxNoncentrality && g < 0.0;
    return {g, 0.0, 0.0, closed || beyondRange};
  }

  RootStep step(double, const RootPoint&) {
    slope = 0.5 * std::exp(mix->densityWalk(x, mode).logDQdMu - lnT);  // |d ln T / d lambda|
    return {g / slope, false};
  }

  RootMove move(double l, double size) {
    const double next = l - size;
    // A step below 1e-13 l ends the search before the bracket is
    // consulted (its new end may be l itself). g carries the tail's
    // rounding, up to about 1e-14 where lambda is large and the walk
    // long, so steps below that only wander within it; and a Newton
    // step of 1e-13 l leaves an error of the order of its square, far
    // below the rounding.
    if (std::fabs(next - l) <= 1e-13 * l) return {next, RootMoveKind::settled, next};
    if (!b.bracket.holdsStrictly(next)) return {noncentralityOutsideStep(b, l, next, g, slope, count)};
    return {next};
  }
};

// A confidence limit's noncentrality: the root, or the largest noncentrality
// where the root lies beyond it.
struct NoncentralityLimit {
  double lambda;
  bool beyondRange;
};

// The noncentrality lambda >= 0 with P(X > F; lambda) = q, or kMaxNoncentrality
// with beyondRange where the tail there still falls short of q; see
// NoncentralFDistribution::findNoncentrality for the method, its accuracy
// and its other failures. count gets the steps and the geometric bisections.
inline NoncentralityLimit noncentralityLimit(double df1, double df2, double F, double q, NoncentralitySearch& count) {
  if (!(F > 0.0) || F == std::numeric_limits<double>::infinity()) throw Exception("F should be positive and finite.");
  if (!(q > 0.0 && q < 1.0)) throw Exception("q should lie between 0 and 1.");
  const bool upper = q <= 0.5;  // the tail solved on: the smaller at the root
  const double lnTarget = upper ? std::log(q) : std::log1p(-q);
  const PoissonMixture::At x = PoissonMixture::at(F);
  const LogTails atZero = FDistribution(df1, df2).logBoth(F);
  // Q rises with lambda and P falls: g = +-(ln T - ln target) rises either way.
  const double sign = upper ? 1.0 : -1.0;
  NoncentralityBracket b;
  b.gAtZero = sign * ((upper ? atZero.upper : atZero.lower) - lnTarget);
  if (b.gAtZero >= 0.0) return {0.0, false};
  const double start = std::max(1.0, df1 * F - df1);  // the lambda whose mean is F, a rough start
  NoncentralityFinderSearch search{df1, df2, x, upper, lnTarget, sign, b, count};
  RootOutcome outcome;
  try {
    outcome = rootIteration(search, start, RootRule{200, 0.0, 0.0});
  } catch (const LoopBound& e) {
    char where[200];
    std::snprintf(where, sizeof where, "findNoncentrality(%.17g, %.17g, %.17g, %.17g): ", df1, df2, F, q);
    throw Exception(where + std::string(e.what));
  }
  if (outcome.end == RootEnd::cap) throw Exception("The noncentrality search did not converge.");
  return {outcome.u, search.beyondRange};
}

// The same as a root alone: Exception where it lies beyond kMaxNoncentrality.
inline double findNoncentrality(double df1, double df2, double F, double q, NoncentralitySearch& count) {
  const NoncentralityLimit limit = noncentralityLimit(df1, df2, F, q, count);
  if (limit.beyondRange) throw Exception("The noncentrality for this F and q is larger than 1e8.");
  return limit.lambda;
}

}  // namespace morvith::detail
