// The quantiles of the central F distribution in closed form: Newton-Halley
// in ln F on the tails of incomplete_beta.h, with nothing to set up:
// FDistribution's quantiles. For many quantiles of the same degrees of
// freedom, PreparedFDistribution may be faster.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>

#include "fdist/detail/density_of_ln_f.h"
#include "fdist/detail/incomplete_beta.h"
#include "fdist/detail/limits.h"
#include "fdist/detail/normal_quantile.h"
#include "fdist/detail/paulson_start.h"
#include "fdist/detail/quantile_shape.h"
#include "fdist/detail/quantile_work.h"
#include "fdist/detail/root_bracket.h"
#include "fdist/detail/root_iteration.h"
#include "fdist/detail/tail_edges.h"
#include "fdist/detail/tail_rate.h"

namespace morvith::detail {

namespace quantile {

inline constexpr double kSmallest = std::numeric_limits<double>::denorm_min();
// ln of kSmallest: the lowest ln F an iterate may take.
inline constexpr double kLogSmallest = -744.4400719213812;
inline constexpr double kMaxStep = 750;  // in ln F, per step
inline constexpr int kMaxTailEvaluations = 100;
inline constexpr int kModelSteps = 8;  // Newton steps on the tail model, at most

// e^lnF, with the ends of the iterates' range where lnF reaches them.
inline double fromLog(double lnF) {
  if (lnF <= kLogSmallest) return kSmallest;
  if (lnF >= kLogLargestQuantile) return kLargestQuantile;
  return std::exp(lnF);
}

// The check a root passes before it is returned, on the last tail the search
// evaluated, g = ln(T/target) there, and the final step from it in ln F: the
// tail met the target to 1e-5 (the stop takes Newton's step below 1e-10 and
// Halley's, whose error is of order g^3, below 1e-5), or the step was below
// the spacing of the doubles at F (the tail there changes faster than F can
// follow), or the answer is one of two neighbouring subnormals whose tails lie
// on either side of the target. Anything else (an iterate that merely
// repeated, far from the target) is no root, and the caller answers by its
// guard instead.
inline bool answerConfirmed(double g, bool stepBelowSpacing, bool bracketedByNeighbours) {
  return std::fabs(g) <= 1e-5 || stepBelowSpacing || bracketedByNeighbours;
}

// What one search aims at, on the tail it solves (at most 1/2), and what it
// shares between its phases: g(a), g(b), g(w), the series' differences and the
// shape, formed only when the tail model or the density's slope off the
// fraction's path first needs it.
struct Aim {
  double df1, df2, target, lnTarget;
  bool upper;
  double sigma;  // the sign of d ln T/d ln F
  beta::GammaTerms gamma;
  beta::SeriesDifferences series;
  std::optional<Shape> shapeOnce;

  Aim(double vdf1, double vdf2, double vtarget, bool vupper)
      : df1(vdf1),
        df2(vdf2),
        target(vtarget),
        lnTarget(std::log(vtarget)),
        upper(vupper),
        sigma(vupper ? -1.0 : 1.0),
        gamma(beta::gammaTermsOf(0.5 * vdf1, 0.5 * vdf2)) {}

  const Shape& shape() {
    if (!shapeOnce) shapeOnce = shapeOf(df1, df2, gamma);
    return *shapeOnce;
  }
};

// Paulson's start (its z is the lower tail's normal quantile), or F = 1 where
// its quadratic has no root on the target's side.
inline double paulsonStart(const Aim& aim, QuantileWork& work) {
  const double z = aim.upper ? normalUpperQuantile(aim.target) : -normalUpperQuantile(aim.target);
  const double paulsonF = paulson(aim.df1, aim.df2, z);
  work.start = paulsonF > 0 ? QuantileStart::paulson : QuantileStart::centre;
  return paulsonF > 0 ? paulsonF : 1.0;
}

// The model phase's search, on rootIteration in ln F: g = ln(dens/r) -
// ln target with the slope sigma r; its stops are its own (the model met, or
// no finite rate) and end in settled points; the bound is kModelSteps.
struct ModelSearch {
  Aim& aim;
  QuantileWork& work;
  double F;  // the iterate's F: the start as given, then e^(ln F) of each move
  RootBracket bracket{kLogSmallest, kLogLargestQuantile};

  RootPoint at(double lnF) {
    const Shape& s = aim.shape();
    const DensityOfLnF d = densityOfLnF(s, F);
    const double r = tailRate<RateRounding::eightCFirst>(d.D, logDensityCurvature(s.a, s.b, s.w, d.D));
    const double g = d.log - std::log(r) - aim.lnTarget;
    // Settled where the model met the target, or its density or rate is no
    // finite positive number.
    const bool settled = !(r > 0) || !std::isfinite(r) || !std::isfinite(d.log) || std::fabs(g) < 1e-3;
    if (!settled) bracket.narrow(lnF, aim.sigma * g < 0);
    return {g, aim.sigma * r, 0, settled};
  }

  RootStep step(double lnF, const RootPoint& p) const {
    double size = p.g / p.slope;
    if (p.g < 0) {
      const double lnT = p.g + aim.lnTarget;
      const double logStep = std::log(lnT / aim.lnTarget) * lnT / p.slope;
      // The model stands for the requested tail only on its own side of
      // the mode of ln F's density (F = 1); beyond it, it is the other tail.
      const bool ownSide = aim.sigma * (lnF - logStep) < 0;
      if (std::fabs(logStep) > std::fabs(size) && ownSide && bracket.holdsStrictly(lnF - logStep)) size = logStep;
    }
    return {std::clamp(size, -kMaxStep, kMaxStep), false};
  }

  RootMove move(double lnF, double size) {
    const double next = bracketedMove(bracket, lnF, size).next;
    F = fromLog(next);
    ++work.modelSteps;
    // A step below the spacing of ln F is evaluated again, at e^(ln F).
    return {next, next == lnF ? RootMoveKind::evaluateFirst : RootMoveKind::step};
  }
};

// The model phase, for targets below 1e-2: up to kModelSteps Newton steps on
// the tail model T ~ dens/r from F, solved inside a bracket in ln F, since a
// Newton step from the near side may overshoot far (bisection where a step
// leaves it). On the far side (T below the target) ln T falls like
// -e^(-k ln F) where the tail is set by the smaller half degree of freedom
// against a large other one, and a Newton step in ln F moves by only about 1
// there; a step in ln(-ln T), exact for that shape, is taken when it goes
// further and stays inside the bracket. Stops once the model meets the
// target to 1e-3 (it is good to a few per cent: no need to solve it closer),
// or where the density or the rate is not a finite positive number. Returns
// the F to start the tails' iteration from.
inline double modelStart(Aim& aim, double F, QuantileWork& work) {
  work.start = QuantileStart::tailModel;
  ModelSearch search{aim, work, F};
  rootIteration(search, std::log(F), RootRule{kModelSteps, 0, 0});
  return search.F;
}

// The iteration on the closed-form tails, as a RootSearch in F (its steps
// are taken in ln F): g = ln(T/target), the slope sigma r with r = dens/T,
// the curvature of ln T; the flat step where the requested tail is 1; the
// ends of [4.9e-324, DBL_MAX/2], each tried once before the search answers
// beyond it; a swing between two neighbouring doubles settles the answer.
// It keeps what the exits need to confirm the answer.
struct TailSearch {
  Aim& aim;
  QuantileWork& work;
  // At the last point: the requested tail, its logarithm and rate, and ln F.
  double T = 0, lnT = 0, r = 0, g = 0, lnF = 0;
  // The iterate before, and its |g| and g; the last move, for the exits.
  double previousF = 0, previousG = 0, previousSignedG = 0;
  double lastF = 1, lastNext = 0, lastStep = 0;
  bool swingBracketed = false;

  RootPoint at(double F) {
    BetaWork tailWork;
    const beta::TailsAndLogs tl =
        beta::evaluate(beta::TailRequest{aim.df1, aim.df2, F, true, &aim.gamma, &aim.series}, tailWork);
    ++work.tailEvaluations;
    work.lastTailPath = tailWork.path;
    T = aim.upper ? tl.tails.upper : tl.tails.lower;
    lnT = aim.upper ? tl.logs.upper : tl.logs.lower;
    g = T >= DBL_MIN && aim.target >= DBL_MIN ? std::log(T / aim.target) : lnT - aim.lnTarget;
    if (g == 0) return {g, 0, 0};
    // The slope from the tails' own evaluation: density / T, the density
    // p K times the direct tail on the fraction's path, else N e^E.
    const double directT = tl.directIsLower ? tl.tails.lower : tl.tails.upper;
    r = tl.densityOverDirect > 0 && directT >= DBL_MIN && T >= DBL_MIN
            ? tl.densityOverDirect * (directT / T)
            : std::exp(aim.shape().lnN + tl.eHi + tl.eLo - lnT);
    return {g, aim.sigma * r, logTailCurvature(r, tl.D, aim.upper)};
  }

  RootStep step(double F, const RootPoint& p) {
    lnF = std::log(F);
    RootStep s{};
    if (lnT == 0 || !(r > 0) || !std::isfinite(r)) {
      // The requested tail is 1 to the last bit: move toward the target.
      s = {aim.sigma * (p.g > 0 ? 1 : -1) * std::max(1.0, std::fabs(lnF)), false};
      ++work.flatSteps;
    } else {
      // Where Halley would take more than twice Newton's step on the far side
      // (ln T falling ever faster away from the root, as for a tiny half
      // degree of freedom against a large one), twice Newton's step is taken:
      // Newton's tangent of the concave ln T falls short there, and moves by
      // about 1 in ln F a step.
      s = newtonHalleyStep<HalleyRounding::residualFirst>(p, true);
      ++(s.halley ? work.halleySteps : work.newtonSteps);
    }
    s.size = std::clamp(s.size, -kMaxStep, kMaxStep);
    return s;
  }

  RootMove move(double F, double step) {
    const double lnNext = lnF - step;
    if (lnNext < kLogSmallest) {
      if (F == kSmallest) return {0, RootMoveKind::beyondLow};
      return {kSmallest, RootMoveKind::evaluateFirst};
    }
    if (lnNext > kLogLargestQuantile) {
      if (F == kLargestQuantile) return {std::numeric_limits<double>::infinity(), RootMoveKind::beyondHigh};
      return {kLargestQuantile, RootMoveKind::evaluateFirst};
    }
    // F e^-step keeps F's relative accuracy however large |ln F| is. Beyond
    // 700 in ln F e^-step itself over- or underflows while F e^-step is still
    // inside the range, and the factor is taken in two halves there (one
    // rounding only elsewhere, which matters among subnormals). Rounding at
    // the ends of the range must not leave it.
    double next;
    if (std::fabs(step) < 700) {
      next = F * std::exp(-step);
    } else {
      const double half = std::exp(-0.5 * step);
      next = F * half * half;
    }
    next = std::clamp(next, kSmallest, kLargestQuantile);
    // Among subnormals the step can be below the spacing of the doubles, or
    // swing between two neighbours: the root is then as close as F can be.
    // An iterate that repeats but is no neighbour is no root: the search goes
    // on (and stops at its cap if it never leaves the cycle).
    const bool swing =
        next == previousF && (next == std::nextafter(F, 0.0) || next == std::nextafter(F, kLargestQuantile));
    lastF = F;
    lastNext = next;
    lastStep = step;
    swingBracketed = swing && g * previousSignedG < 0;
    const double answer = std::fabs(g) <= previousG ? F : previousF;
    previousF = F;
    previousG = std::fabs(g);
    previousSignedG = g;
    return {next, swing ? RootMoveKind::settled : RootMoveKind::step, answer};
  }

  // Whether the last tail vouches for a root the iteration returned
  // (answerConfirmed): the relative spacing of the doubles at F is at least
  // 2^-52.
  bool rootConfirmed() const {
    const double spacing = (std::nextafter(lastF, kLargestQuantile) - lastF) / lastF;
    return answerConfirmed(g, lastNext == lastF && std::fabs(lastStep) <= spacing, swingBracketed);
  }
};

// The exits: how the iteration ended, into the work's end and whether the
// last tail vouches for the answer, and the answer (0 below the range, +inf
// above it, the last iterate at the cap).
inline double answerOf(const RootOutcome& outcome, const TailSearch& search, QuantileWork& work) {
  switch (outcome.end) {
    case RootEnd::cap:
      work.end = QuantileEnd::cap;
      work.confirmed = false;
      return outcome.u;
    case RootEnd::below:
      work.end = QuantileEnd::below;
      work.confirmed = search.aim.sigma * outcome.g > 0;  // the requested tail at the smallest F is beyond the target
      return 0;
    case RootEnd::above:
      work.end = QuantileEnd::above;
      work.confirmed = search.aim.sigma * outcome.g < 0;  // the requested tail at the largest F falls short of it
      return std::numeric_limits<double>::infinity();
    case RootEnd::root:
      break;
  }
  work.end = QuantileEnd::root;
  work.confirmed = outcome.g == 0 || search.rootConfirmed();
  return outcome.u;
}

}  // namespace quantile

// The quantile of the central F distribution with df1 and df2 degrees of
// freedom: the F at which the lower tail P (upper false) or the upper tail Q
// (upper true) equals target. A target above 1/2 is solved as the other
// tail's 1 - target, which is exact there, so that every search aims at a
// tail <= 1/2 and compares it to full relative accuracy.
// Start: for a target >= 1e-2, Paulson's cube-root approximation with the
// normal quantile of Abramowitz and Stegun 26.2.23 (F = 1 where its quadratic
// has no root on the right side); below 1e-2, up to 8 Newton steps on the
// closed-form tail model T ~ dens/r, r = (|D| + sqrt(D^2 + 8c/pi))/2,
// c = (a + D)(b - D)/w, from Paulson's value (or 1), with dens the exact
// density of ln F: elementary functions only.
// Iteration (rootIteration, root_iteration.h): Newton-Halley on g =
// ln(T/target) in ln F, one closed-form tail per step, with the exact slope
// r = |d ln T/d ln F| = dens/T (which is p K on the continued fraction's
// side) and the curvature -r(D + r) for P, r(D - r) for Q; Halley's factor
// is used while it lies in (1/2, 2). A step moves F as F e^-step, never by
// more than 750 in ln F, so that F keeps its relative accuracy however large
// |ln F| is. g is ln(T/target) from the ratio of two
// normal doubles, not the difference of two logarithms near -700. The search
// takes its last step and stops once |g| < 1e-10, or < 1e-5 when that step is
// Halley's (its error is then of order g^3). Where the requested tail is
// exactly 1 (the other underflowed), the slope carries no information and
// ln F moves by max(1, |ln F|) toward the target instead.
// The model's Newton steps are kept in a bracket in ln F, and on the far
// side (T below the target) take a step in ln(-ln T) where that goes further
// and stays on the requested tail's side of F = 1 (the mode of ln F's
// density, beyond which the model stands for the other tail): there ln T can
// fall like -e^(-ln F) (a small half degree of freedom against a large one),
// and a step in ln F would move by about 1 at a time.
// Every answer is vouched for by the last tail evaluated (answerConfirmed;
// work.confirmed): a root only where that tail met the target, 0 or +inf only
// where the tail at the end of the range lay beyond it. An iterate that
// repeats far from the target is no root: the search goes on.
// Accuracy, against exact quantiles from mpmath over the reference rows with a
// root in the doubles: as FDistribution states it, 2e-14 relative where the
// tail changes by at least about 2 % per 1 % of F, and 4 eps / r where r is
// small (tiny df), since the tails' own rounding of an ulp or two moves F by
// that over r; the tests hold it (the README gives the measured figures).
// Cost: tail evaluations (each as betaTails, with the logarithms); 2 at the
// median and 6 at most over the reference rows, which the tests hold, capped
// at 100; the model's steps cost a few logarithms each. The README gives the
// counts measured over random quantiles and the times (bench_single_call).
// Returns NaN for a NaN target; for the lower tail 0 at target <= 0 and +inf at
// >= 1, for the upper the reverse (quantileAtEdge). Iterates stay in
// [4.9e-324, DBL_MAX/2]: a second step below returns 0, a second step above
// returns +inf (where the exact root is beyond the doubles; a scalar caller
// turns +inf into QuantileOverflow). df1 and df2 are taken as given (in
// [1e-300, 1e10], unchecked). If 100 tail evaluations pass without meeting
// the stop, the last iterate is returned with work.end = QuantileEnd::cap
// and work.confirmed false.
inline double betaQuantile(double df1, double df2, double target, bool upper, QuantileWork& work) {
  using namespace quantile;
  work = QuantileWork{};
  if (const auto edge = quantileAtEdge(target, upper)) return *edge;
  if (target > 0.5) {
    target = 1 - target;  // exact for target in (1/2, 1)
    upper = !upper;
  }
  Aim aim(df1, df2, target, upper);
  double F = paulsonStart(aim, work);
  if (target < 1e-2) F = modelStart(aim, F, work);
  TailSearch search{aim, work};
  const RootOutcome outcome = rootIteration(search, F, RootRule{kMaxTailEvaluations, 1e-10, 1e-5});
  return answerOf(outcome, search, work);
}

inline double betaQuantile(double df1, double df2, double target, bool upper) {
  QuantileWork work;
  return betaQuantile(df1, df2, target, upper, work);
}

}  // namespace morvith::detail
