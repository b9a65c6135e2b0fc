// The safeguarded root iteration of the library's quantile searches, in the
// manner of Boost's tools/roots: Newton's step on a residual g with its exact
// slope, Halley's correction where it is safe, the search's own safeguard
// (a fallback step where the slope carries nothing, a bracket with bisection,
// the ends of its range), a stop rule on |g| and a bound on the evaluations.
// The closed-form quantile search and its model phase (beta_quantile.h), the
// quadrature's (basic_f_distribution.h), the noncentral F's
// (noncentral_quantile.h), its noncentrality finder (noncentrality_finder.h)
// and the prepared table's panel solve (chebyshev.h) run on it. For a bracketed root with no slope, see
// bisection.h; for the bracket itself, root_bracket.h.
#pragma once

#include <cmath>
#include <concepts>

#include "fdist/detail/root_bracket.h"

namespace morvith::detail {

// What a search's function gives at an iterate u: the residual g(u) whose
// root is sought, its slope g'(u) and its curvature g''(u) (0 where unknown:
// Halley's factor is then 1), and whether the search's own stop holds there
// before any step (its bracket closed on u, or its model met): u answers.
struct RootPoint {
  double g, slope, curvature;
  bool settled = false;
};

// A step: the iterate moves to u - size; halley says that Halley's factor lay
// in (1/2, 2) and was taken, so that the error after it is of order g^3.
struct RootStep {
  double size;
  bool halley;
};

// How Halley's factor 1/(1 - g g''/(2 g'^2)) is rounded: from the residual,
// g g'' / (2 g' g') (residualFirst, the closed-form search's), or from
// Newton's step n = g/g', n g'' / (2 g') (newtonFirst, the quadrature's). The
// two differ in a last bit now and then, and residualFirst's square of the
// slope underflows below |g'| of about 1.5e-154 (tiny degrees of freedom),
// where its factor falls outside that range and the step is Newton's (with Newton's
// stricter stop); each search keeps the form its answers were made with.
enum class HalleyRounding { residualFirst, newtonFirst };

// Newton's step g/g' at a point, times Halley's factor where that lies in
// (1/2, 2). Outside that range Newton's step alone, or, with
// twiceWhereBelow, twice it where g < 0 and the factor is 2 or more: for a
// concave residual falling ever faster below its root (a log tail of a tiny
// half degree of freedom against a large one), whose tangent falls short.
// One division and a few products; no check: a slope of 0, an infinite or a
// NaN one gives a step that is not finite, which the caller's safeguard
// replaces.
template <HalleyRounding rounding>
RootStep newtonHalleyStep(const RootPoint& p, bool twiceWhereBelow = false) {
  const double newton = p.g / p.slope;
  double factor;
  if constexpr (rounding == HalleyRounding::residualFirst)
    factor = 1 / (1 - p.g * p.curvature / (2 * p.slope * p.slope));
  else
    factor = 1.0 / (1.0 - newton * p.curvature / (2.0 * p.slope));
  if (factor > 0.5 && factor < 2) return {newton * factor, true};
  return {twiceWhereBelow && factor >= 2 && p.g < 0 ? 2 * newton : newton, false};
}

// What a step did to the iterate, as the search's move says.
enum class RootMoveKind {
  step,           // next is the new iterate
  evaluateFirst,  // next is evaluated before any stop: the end of the range a step left, or an
                  // iterate the search rounded where it evaluated it
  beyondLow,      // a second step below the range's lower end: the root lies below it
  beyondHigh,     // likewise above its upper end
  settled,        // the iterate can come no closer (neighbouring doubles): answer is the root
};
struct RootMove {
  double next;
  RootMoveKind kind = RootMoveKind::step;
  double answer = 0;  // with settled
};

// The stop rule and the bound: the iteration stops after the step from a
// point with |g| < newtonStop, or < halleyStop where that step was Halley's;
// at most maxEvaluations evaluations.
struct RootRule {
  int maxEvaluations;
  double newtonStop, halleyStop;
};

enum class RootEnd {
  root,   // g = 0, the stop rule, an iterate that no longer moves, or a settled move
  below,  // the move said the root lies below the range
  above,  // likewise above it
  cap,    // maxEvaluations passed first: u is the last iterate
};
struct RootOutcome {
  double u;
  RootEnd end;
  int evaluations;
  double g;  // at the last point evaluated (0 with cap before any)
};

// A search on which rootIteration runs: at(u) evaluates the residual, step
// gives the step there (newtonHalleyStep with the search's safeguard: the
// fallback where the slope carries nothing, a bound on its size), and move
// applies it (keeping the iterate in the search's range or bracket, with
// bracketedMove or the search's own edges). The calls come in that order at
// each point, so a search may keep what at() found for step() and move().
// at() may take the iterate by reference and move it onto the point it
// evaluates (the nearest F it can represent, or back into its range): the
// iteration goes on from there.
// A bracketed search (Newton kept inside a bracket, bisection where a step
// leaves it) narrows its RootBracket in at() by the sign of g and moves with
// bracketedMove; a secant or other approximate slope goes into
// RootPoint::slope with curvature 0 (Newton's step alone); a stop on the
// bracket's width is a settled point, one on the step's size a settled move
// (a search whose stops are all its own passes a rule of zeros).
template <class S>
concept RootSearch = requires(S& s, double u, const RootPoint& p, double size) {
  { s.at(u) } -> std::same_as<RootPoint>;
  { s.step(u, p) } -> std::same_as<RootStep>;
  { s.move(u, size) } -> std::same_as<RootMove>;
};

// The iteration from u: at each point g = 0, or a settled point, is a root
// at once; else the
// search's step, then its move. An evaluateFirst move is evaluated there before
// any stop; a move beyond it ends with below or above; else the iteration
// stops with the stepped iterate where the stop rule holds, with u where the
// step left it in place, with the move's answer where it settled.
// Cost: one evaluation per step, at most rule.maxEvaluations; returns cap
// with the last iterate beyond that.
template <RootSearch S>
RootOutcome rootIteration(S& search, double u, const RootRule& rule) {
  double g = 0;
  for (int n = 0;; ++n) {
    if (n == rule.maxEvaluations) return {u, RootEnd::cap, n, g};
    const RootPoint p = search.at(u);
    g = p.g;
    if (g == 0 || p.settled) return {u, RootEnd::root, n + 1, g};
    const RootStep s = search.step(u, p);
    const bool last = std::fabs(g) < rule.newtonStop || (s.halley && std::fabs(g) < rule.halleyStop);
    const RootMove m = search.move(u, s.size);
    switch (m.kind) {
      case RootMoveKind::beyondLow:
        return {m.next, RootEnd::below, n + 1, g};
      case RootMoveKind::beyondHigh:
        return {m.next, RootEnd::above, n + 1, g};
      case RootMoveKind::evaluateFirst:
        u = m.next;
        continue;
      default:
        break;
    }
    if (last) return {m.next, RootEnd::root, n + 1, g};
    if (m.next == u) return {u, RootEnd::root, n + 1, g};
    if (m.kind == RootMoveKind::settled) return {m.answer, RootEnd::root, n + 1, g};
    u = m.next;
  }
}

// A move kept strictly inside a bracket: u - size where that lies inside and
// is a number, else the bracket's midpoint (bisection). The bracket is the
// search's, narrowed by it at each point (RootBracket::narrow).
inline RootMove bracketedMove(const RootBracket& bracket, double u, double size) {
  const double next = u - size;
  return {bracket.holdsStrictly(next) ? next : bracket.midpoint()};
}

}  // namespace morvith::detail
