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

#include "fdist/detail/incomplete_beta.h"
#include "fdist/detail/limits.h"
#include "fdist/detail/log_value.h"
#include "fdist/detail/tail_edges.h"
#include "fdist/detail/tail_rate.h"

namespace morvith::detail {

// Where a quantile search started, and how it ended.
enum class QuantileStart {
  edge,       // the target settled the answer: no search
  paulson,    // target >= 1e-2: Paulson's cube-root normal approximation
  centre,     // target >= 1e-2, but Paulson's quadratic has no root on its side: F = 1
  tailModel,  // target < 1e-2: Newton steps on the closed-form tail model dens/r
};
enum class QuantileEnd {
  edge,   // the target settled the answer
  root,   // converged by the stopping rule
  below,  // a second step below the smallest subnormal: returned 0
  above,  // a second step above DBL_MAX/2: returned +inf
  cap,    // kMaxTailEvaluations passed first: returned the last iterate
};

// The work of one quantile search, so that tests and benchmarks hold the
// costs by counts instead of by timing.
struct QuantileWork {
  QuantileStart start = QuantileStart::edge;
  QuantileEnd end = QuantileEnd::edge;
  int tailEvaluations = 0;                 // calls of the closed-form tails (each gives T and ln T)
  int halleySteps = 0;                     // steps with Halley's factor in (1/2, 2)
  int newtonSteps = 0;                     // plain Newton steps (the factor outside that range)
  int flatSteps = 0;                       // moves of ln F by max(1, |ln F|) where the requested tail was exactly 1
  int modelSteps = 0;                      // Newton steps on the tail model (elementary functions only)
  BetaPath lastTailPath = BetaPath::edge;  // the path of the last tail evaluated
  // Whether the last tail evaluated vouches for the answer (answerConfirmed).
  bool confirmed = true;
};

namespace quantile {

inline constexpr double kSmallest = std::numeric_limits<double>::denorm_min();
inline constexpr double kLargest = kLargestQuantile;
// ln of kSmallest: the lowest ln F an iterate may take.
inline constexpr double kLogSmallest = -744.4400719213812;
inline constexpr double kMaxStep = 750;  // in ln F, per step
inline constexpr int kMaxTailEvaluations = 100;
inline constexpr int kModelSteps = 8;  // Newton steps on the tail model, at most

// What stays fixed over one search: the half degrees of freedom and the
// constant part of the log density of ln F.
struct Shape {
  double a, b, w;
  double lnA, lnB;
  double lnWOverA, lnWOverB;
  double lnN;                 // N = ab/w
  beta::GammaTerms gamma;     // g(a), g(b), g(w)
  double logDensityConstant;  // ln N - g(a) - g(b) + g(w)
};

inline Shape shapeOf(double df1, double df2, const beta::GammaTerms& gamma) {
  Shape s{};
  s.a = 0.5 * df1;
  s.b = 0.5 * df2;
  s.w = s.a + s.b;
  s.lnA = std::log(s.a);
  s.lnB = std::log(s.b);
  // ln(w/a) and ln(w/b) without the cancellation of ln w - ln a where b << a.
  s.lnWOverA = s.b <= s.a ? std::log1p(s.b / s.a) : std::log(s.w) - s.lnA;
  s.lnWOverB = s.a <= s.b ? std::log1p(s.a / s.b) : std::log(s.w) - s.lnB;
  // ln N = ln a + ln b - ln w = ln a - ln(w/b), which never underflows.
  const double lnN = s.lnA - s.lnWOverB;
  s.lnN = lnN;
  s.gamma = gamma;
  s.logDensityConstant = lnN - s.gamma.a - s.gamma.b + s.gamma.w;
  return s;
}

// The density of ln F at F, as its logarithm, and D = ab(F - 1)/(aF + b), the
// negated derivative of that logarithm: dens = N e^E with E = H - g(a) - g(b)
// + g(w) and H = a L(y1) + b L(y2), as the tails' prefactor has it. Formed
// from ln t where t = aF/b is beyond 1e+-290 or F subnormal, so that nothing
// over- or underflows. Good to a few ulps of max(1, |H|), far more than a
// Newton step needs.
struct Density {
  double log;
  double D;
};

inline Density densityAt(const Shape& s, double F) {
  const double a = s.a, b = s.b, w = s.w;
  const double lnF = std::log(F);
  const double lnT = lnF + s.lnA - s.lnB;
  if (!(std::fabs(lnT) < 667.0) || F < DBL_MIN) {
    // ln(1 + t) from whichever of t and 1/t is below 1.
    const double ln1pT = lnT < 0 ? std::log1p(std::exp(lnT)) : lnT + std::log1p(std::exp(-lnT));
    const double H = a * (lnT - ln1pT + s.lnWOverA) + b * (s.lnWOverB - ln1pT);
    // D = -a(1 - F)/(1 + t) below t = 1 and b(F - 1)/(F + b/a) above, so
    // that neither t nor 1/F overflows.
    const double D = lnT < 0 ? -a * (1 - F) / (1 + std::exp(lnT)) : b * (F - 1) / (F + b / a);
    return {s.logDensityConstant + H, D};
  }
  const double t = std::exp(lnT);
  const double x = t / (1 + t), y = 1 / (1 + t);
  const double y1 = (F - 1) * y, y2 = (1 - F) / F * x;
  // 1 + y1 = F w/(aF + b) and 1 + y2 = w/(aF + b) from the factor that stays
  // <= 2, so that a tiny 1 + y keeps its relative accuracy.
  const double onePlusY1 = a >= b ? x * (w / a) : F * y * (w / b);
  const double onePlusY2 = a >= b ? x / F * (w / a) : y * (w / b);
  const auto L = [](double yi, double onePlus) { return yi < -0.5 ? std::log(onePlus) - yi : log1pmx(yi); };
  return {s.logDensityConstant + a * L(y1, onePlusY1) + b * L(y2, onePlusY2), a * y1};
}

// The upper-tail normal quantile x with Q(x) = p for 0 < p <= 1/2, by
// Abramowitz and Stegun 26.2.23 (|error| < 4.5e-4).
inline double normalUpperQuantile(double p) {
  const double t = std::sqrt(-2 * std::log(p));
  return t - (2.515517 + t * (0.802853 + t * 0.010328)) / (1 + t * (1.432788 + t * (0.189269 + t * 0.001308)));
}

// Paulson's approximation: u = F^(1/3) solves (A u - B)/sqrt(c2 u^2 + c1) = z,
// c1 = 2/(9 df1), c2 = 2/(9 df2), A = 1 - c2, B = 1 - c1, z the normal
// quantile of the lower tail. The root of the squared equation on z's side,
// where the leading coefficient and the discriminant are positive; else 0.
inline double paulson(double df1, double df2, double z) {
  const double c1 = 2 / (9 * df1), c2 = 2 / (9 * df2);
  const double A = 1 - c2, B = 1 - c1;
  const double lead = A * A - z * z * c2;
  const double disc = A * B * A * B - lead * (B * B - z * z * c1);
  if (!(lead > 0) || !(disc > 0)) return 0;
  const double u = (A * B + (z > 0 ? 1 : -1) * std::sqrt(disc)) / lead;
  if (!(u > 0) || (A * u - B) * z < 0) return 0;
  const double F = u * u * u;
  return F >= kSmallest && F <= kLargest ? F : 0;
}

// e^lnF, with the ends of the iterates' range where lnF reaches them.
inline double fromLog(double lnF) {
  if (lnF <= kLogSmallest) return kSmallest;
  if (lnF >= kLogLargestQuantile) return kLargest;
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
// Iteration: Newton-Halley on g = ln(T/target) in ln F, one closed-form tail
// per step, with the exact slope r = |d ln T/d ln F| = dens/T (which is p K on
// the continued fraction's side) and the curvature -r(D + r) for P, r(D - r)
// for Q; Halley's factor is used while it lies in (1/2, 2). A step moves F as
// F e^-step, never by more than 750 in ln F, so that F keeps its relative
// accuracy however large |ln F| is. g is ln(T/target) from the ratio of two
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
// Accuracy, against exact quantiles from mpmath over 819 reference rows with a
// root in the doubles: at most 1.1e-15 relative where r >= 1, 2.9e-15 where
// r >= 0.5, and 8.7 eps / min(1, r) everywhere (median 1.4e-16); where r is
// small (tiny df, r down to 5.6e-4) the tails' own rounding of an ulp or two
// moves F by that over r, up to 1.5e-13 on the rows.
// Cost: tail evaluations (each as betaTails, with the logarithms); 2 at the
// median and 6 at most over 1,211 reference rows; 2 at the median and 15 at
// most over 3,000,000 random quantiles across the whole range (three seeds of
// the property run); the model's steps cost a few logarithms each. The
// README gives the measured times (bench_single_call).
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
  const double sigma = upper ? -1.0 : 1.0;  // the sign of d ln T/d ln F
  const double lnTarget = std::log(target);
  // g(a), g(b), g(w) serve every tail of the search; the logarithms of the
  // shape only the tail model and the density's slope off the fraction's path.
  const beta::GammaTerms gamma = beta::gammaTermsOf(0.5 * df1, 0.5 * df2);
  beta::SeriesDifferences series;
  std::optional<Shape> shapeOnce;
  const auto shape = [&]() -> const Shape& {
    if (!shapeOnce) shapeOnce = shapeOf(df1, df2, gamma);
    return *shapeOnce;
  };

  // Paulson's start (its z is the lower tail's normal quantile).
  const double z = upper ? normalUpperQuantile(target) : -normalUpperQuantile(target);
  const double paulsonF = paulson(df1, df2, z);
  double F = paulsonF > 0 ? paulsonF : 1.0;
  work.start = paulsonF > 0 ? QuantileStart::paulson : QuantileStart::centre;
  if (target < 1e-2) {
    // The model is solved inside a bracket in ln F, since a Newton step from
    // the near side may overshoot far. On the far side (T below the target)
    // ln T falls like -e^(-k ln F) where the tail is set by the smaller half
    // degree of freedom against a large other one, and a Newton step in
    // ln F moves by only about 1 there; a step in ln(-ln T), exact for that
    // shape, is taken when it goes further and stays inside the bracket.
    work.start = QuantileStart::tailModel;
    double lnF = std::log(F), lo = kLogSmallest, hi = kLogLargestQuantile;
    for (int i = 0; i < kModelSteps; ++i) {
      const Density d = densityAt(shape(), F);
      const double c = logDensityCurvature(shape().a, shape().b, shape().w, d.D);
      const double r = tailRate<RateRounding::eightCFirst>(d.D, c);
      if (!(r > 0) || !std::isfinite(r) || !std::isfinite(d.log)) break;
      const double g = d.log - std::log(r) - lnTarget;
      // The model is good to a few per cent: no need to solve it closer.
      if (std::fabs(g) < 1e-3) break;
      (sigma * g < 0 ? lo : hi) = lnF;
      double step = g / (sigma * r);
      if (g < 0) {
        const double lnT = g + lnTarget;
        const double logStep = std::log(lnT / lnTarget) * lnT / (sigma * r);
        // The model stands for the requested tail only on its own side of
        // the mode of ln F's density (F = 1); beyond it, it is the other tail.
        const bool ownSide = sigma * (lnF - logStep) < 0;
        if (std::fabs(logStep) > std::fabs(step) && ownSide && lo < lnF - logStep && lnF - logStep < hi) step = logStep;
      }
      double next = lnF - std::clamp(step, -kMaxStep, kMaxStep);
      if (!(lo < next && next < hi)) next = 0.5 * (lo + hi);
      lnF = next;
      F = fromLog(lnF);
      ++work.modelSteps;
    }
  }

  double previousF = 0, previousG = 0;  // the iterate before F, and its |g|
  double previousSignedG = 0;
  for (;;) {
    if (work.tailEvaluations == kMaxTailEvaluations) {
      work.end = QuantileEnd::cap;
      work.confirmed = false;
      return F;
    }
    BetaWork tailWork;
    const beta::TailsAndLogs tl = beta::evaluate(df1, df2, F, tailWork, &gamma, true, &series);
    ++work.tailEvaluations;
    work.lastTailPath = tailWork.path;
    const double T = upper ? tl.tails.upper : tl.tails.lower;
    const double lnT = upper ? tl.logs.upper : tl.logs.lower;
    const double g = T >= DBL_MIN && target >= DBL_MIN ? std::log(T / target) : lnT - lnTarget;
    if (g == 0) {
      work.end = QuantileEnd::root;
      work.confirmed = true;
      return F;
    }
    const double lnF = std::log(F);
    // The slope from the tails' own evaluation: density / T, the density
    // p K times the direct tail on the fraction's path, else N e^E.
    const double directT = tl.directIsLower ? tl.tails.lower : tl.tails.upper;
    const double r = tl.densityOverDirect > 0 && directT >= DBL_MIN && T >= DBL_MIN
                         ? tl.densityOverDirect * (directT / T)
                         : std::exp(shape().lnN + tl.eHi + tl.eLo - lnT);
    double step = 0;
    bool halley = false;
    if (lnT == 0 || !(r > 0) || !std::isfinite(r)) {
      // The requested tail is 1 to the last bit: move toward the target.
      step = sigma * (g > 0 ? 1 : -1) * std::max(1.0, std::fabs(lnF));
      ++work.flatSteps;
    } else {
      const double newton = g / (sigma * r);
      const double curvature = logTailCurvature(r, tl.D, upper);
      const double factor = 1 / (1 - g * curvature / (2 * r * r));
      halley = factor > 0.5 && factor < 2;
      // Where Halley would take more than twice Newton's step on the far side
      // (ln T falling ever faster away from the root, as for a tiny half degree
      // of freedom against a large one), twice Newton's step is taken: Newton's
      // tangent of the concave ln T falls short there, and moves by about 1 in
      // ln F a step.
      step = halley ? newton * factor : (factor >= 2 && g < 0 ? 2 * newton : newton);
      ++(halley ? work.halleySteps : work.newtonSteps);
    }
    step = std::clamp(step, -kMaxStep, kMaxStep);
    const bool last = std::fabs(g) < 1e-10 || (halley && std::fabs(g) < 1e-5);
    const double lnNext = lnF - step;
    if (lnNext < kLogSmallest) {
      if (F == kSmallest) {
        work.end = QuantileEnd::below;
        work.confirmed = sigma * g > 0;  // the requested tail at the smallest F is beyond the target
        return 0;
      }
      F = kSmallest;
      continue;
    }
    if (lnNext > kLogLargestQuantile) {
      if (F == kLargest) {
        work.end = QuantileEnd::above;
        work.confirmed = sigma * g < 0;  // the requested tail at the largest F falls short of it
        return std::numeric_limits<double>::infinity();
      }
      F = kLargest;
      continue;
    }
    // F e^-step keeps F's relative accuracy however large |ln F| is. Beyond
    // 700 in ln F e^-step itself over- or underflows while F e^-step is still
    // inside the range, and the factor is taken in two halves there (one
    // rounding only elsewhere, which matters among subnormals). Rounding at
    // the ends of the range must not leave it.
    const double half = std::exp(-0.5 * step);
    const double next = std::clamp(std::fabs(step) < 700 ? F * std::exp(-step) : F * half * half, kSmallest, kLargest);
    // Among subnormals the step can be below the spacing of the doubles, or
    // swing between two neighbours: the root is then as close as F can be.
    // An iterate that repeats but is no neighbour is no root: the search goes
    // on (and stops at its cap if it never leaves the cycle).
    const bool swing = next == previousF && (next == std::nextafter(F, 0.0) || next == std::nextafter(F, kLargest));
    if (last || next == F || swing) {
      work.end = QuantileEnd::root;
      const double spacing = (std::nextafter(F, kLargest) - F) / F;  // relative, at least 2^-52
      work.confirmed = answerConfirmed(g, next == F && std::fabs(step) <= spacing, swing && g * previousSignedG < 0);
      if (last) return next;
      return next == F || std::fabs(g) <= previousG ? F : previousF;
    }
    previousF = F;
    previousG = std::fabs(g);
    previousSignedG = g;
    F = next;
  }
}

inline double betaQuantile(double df1, double df2, double target, bool upper) {
  QuantileWork work;
  return betaQuantile(df1, df2, target, upper, work);
}

}  // namespace morvith::detail
