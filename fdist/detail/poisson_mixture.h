// The Poisson-mixture walk of the noncentral F: its tails, the density of
// ln F and d Q / d mu as sums over Poisson weights of central F terms, each
// summed outwards from one central evaluation (an anchor) by ratio
// recurrences. NoncentralFDistribution (noncentral_f_distribution.h) is the
// API over it; its comment gives the method, the accuracy and the costs.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "fdist/detail/incomplete_beta.h"
#include "fdist/detail/log_f_integrand.h"
#include "fdist/detail/log_value.h"
#include "fdist/detail/loop_bound.h"
#include "fdist/detail/noncentral_work.h"
#include "fdist/detail/poisson_weight.h"
#include "fdist/detail/scaled_sum.h"
#include "fdist/detail/stirling.h"
#include "fdist/detail/tail_rate.h"
#include "fdist/detail/unimodal_peak.h"
#include "fdist/log_f_quadrature.h"
#include "fdist/tails.h"

namespace morvith::detail {

// The sums of the noncentral F with df1, df2 and noncentrality lambda, taken
// as checked by NoncentralFDistribution. A loop past the bound its
// mathematics gives it throws LoopBound; the public call names itself.
class PoissonMixture {
 public:
  using TailWork = NoncentralTailWork;

  PoissonMixture(double vdf1, double vdf2, double vlambda) : df1(vdf1), df2(vdf2), lambda(vlambda) {}

  const double df1;
  const double df2;
  const double lambda;

  // A point of evaluation: x = ln F and F itself (F = e^x where the search
  // works in x).
  struct At {
    double x, F;
  };
  static At at(double F) { return {std::log(F), F}; }

  double a() const { return 0.5 * df1; }
  double b() const { return 0.5 * df2; }
  double mu() const { return 0.5 * lambda; }

  // One central evaluation at Poisson index j: the tails of F(df1 + 2j, df2)
  // at F_j, ln t_j and the weight ln w_j.
  struct Anchor {
    double j, lnW, lnP, lnQ, lnT;
  };
  // The central tails at the anchor come from the closed forms
  // (detail/incomplete_beta.h) at F_j itself, and t_j from the density of
  // ln F_j (the quadrature's H at x_j = ln F_j, one evaluation, no integral).
  // x_j lies up to half an ulp of |x_j| (5.7e-14 at |x_j| = 610) from ln F_j
  // itself; times the central density's slope D (about a + j far down) that
  // would be 6e-12 of t_j. The rounding, delta = ln F_j - x_j, is found to
  // about 2e-16 as (F_j - e^x_j) / e^x_j, and ln t_j is moved by it to first
  // order, by H' delta = -D delta. Where F_j is no rounded product (beyond
  // 1e+-300) the tails are taken at e^x_j, which rounds x_j as F_j's own
  // rounding would; where even e^x_j leaves the doubles (|x_j| > 709) the
  // quadrature integrates them at x_j, the other normalised by the first as
  // FDistribution's quadrature does.
  // Without tails (the density's chain needs only t_j) no tail is taken.
  Anchor anchorAt(double j, At x, bool withTails = true) const {
    const double aj = 0.5 * (df1 + 2.0 * j), bj = 0.5 * df2;  // the central pair's half degrees of freedom
    double Fj;
    const double xj = logFj(j, x, Fj);
    const double ex = std::exp(xj);
    const bool exInDoubles = ex > 0.0 && ex < kLargest;
    const double delta = Fj > 0.0 && exInDoubles ? (Fj - ex) / ex : 0.0;
    const LogFPoint point = LogFIntegrand(aj, bj).at(xj);
    const double lnZ = logWholeIntegral(aj, bj);
    const double lnT = point.H - lnZ - std::log(a() + j) - point.D * delta;
    if (!withTails) return {j, logPoisson(j, mu()), 0.0, 0.0, lnT};
    if (Fj > 0.0 || exInDoubles) {
      const LogTails tails = betaLogTails(df1 + 2.0 * j, df2, Fj > 0.0 ? Fj : ex);
      return {j, logPoisson(j, mu()), tails.lower, tails.upper, lnT};
    }
    const LogPair far = quadratureTails(df1 + 2.0 * j, point, lnZ);
    return {j, logPoisson(j, mu()), far.lnP, far.lnQ, lnT};
  }

  struct Sum {
    double logSum;   // ln of the tail
    bool abandoned;  // a term rose beyond the limit the walk was given, or by more than e^709 in one step
  };

  // The tail at x = ln F. The sum is anchored at the Poisson mode and walked
  // both ways, unless a term rises more than 100 nats above the mode's. Then
  // the mode's own tail is so small that
  // eps |ln T| of it would spoil every term, and the walk from the mode would
  // be long: the sum is anchored where the terms have risen to about 44 nats
  // below the largest (on the mode's side, found by bisection on the estimate,
  // at most 64 halvings of the distance) and walked by additions only; the
  // terms beyond that anchor on the mode's side are below about e^-44 of the
  // largest.
  Sum tailWalk(At x, bool upper, const Anchor& mode, TailWork* work) const {
    const Walk walk{x, upper, zAt(x), logZAt(x), work};
    const Sum fromMode = walkFromMode(mode, walk);
    if (!fromMode.abandoned) return fromMode;
    const double peak = estimatedPeak(x, upper, false, work);
    auto estimate = [&](double j) {
      if (work) ++work->estimates;
      return estimatedLogTerm(j, x, upper, false);
    };
    const double atPeak = estimate(peak);
    // Between the mode and the peak the estimate rises: bisect for the last j
    // still 44 nats below the peak.
    double near = mode.j, far = peak;  // estimate(near) < target <= estimate(far)
    const double target = atPeak - kBelowPeakNats;
    for (int i = 0; std::fabs(far - near) > 1.0; ++i) {
      if (i > 64) throw LoopBound{"the search for the anchor passed its bound."};
      const double mid = std::floor(0.5 * (near + far));
      if (mid == near || mid == far) break;
      if (estimate(mid) < target)
        near = mid;
      else
        far = mid;
    }
    // Where the terms climb steeply (by hundreds of nats a step, z near
    // underflow), near's term lies far below e^-44 of the peak: its own tail,
    // e^-500 say, would carry eps |ln T| into the sum, so the anchor moves one
    // step on, and what it leaves out is below e^-88 of the peak.
    if (far != near && estimate(near) < atPeak - 2.0 * kBelowPeakNats) near = far;
    if (work) ++work->anchors, ++work->reanchorings;
    return walkFromAnchor(anchorAt(near, x), walk);
  }

  LogTails logTailsAt(At x, TailWork* work) const {
    const Anchor mode = anchorAt(std::floor(mu()), x);
    if (work) ++work->anchors;
    const bool upperFirst = mode.lnQ <= mode.lnP;
    const double first = tailWalk(x, upperFirst, mode, work).logSum;
    double other;
    if (first <= -std::log(2.0)) {
      other = log1mexp(first);
    } else {
      other = tailWalk(x, !upperFirst, mode, work).logSum;
    }
    return upperFirst ? LogTails{other, first} : LogTails{first, other};
  }

  // ln(F f(F)) = ln sum_j w_j (a+j) t_j and ln dQ/dmu = ln sum_j w_j t_j at x,
  // from the given anchor: a purely multiplicative chain both ways, ended like
  // the tails' walks (within stepsUpFrom terms upwards, at j = 0 downwards). A
  // ratio beyond the largest double (z at or near underflow, downwards)
  // abandons a walk with a limit, and restarts one without at the next index,
  // as walkTail does.
  struct Density {
    double logFDensity, logDQdMu;
  };
  // The density's chain is purely multiplicative, so it is anchored at its
  // largest term wherever that lies more than 100 nats above the mode's.
  Density densityWalk(At x, const Anchor& mode) const {
    const Density fromMode = densityFrom(mode, x, std::log(a() + mode.j) + kReanchorNats);
    if (fromMode.logFDensity < kInf) return fromMode;
    return densityFrom(anchorAt(estimatedPeak(x, false, true), x, false), x);
  }
  Density densityWalk(At x) const { return densityWalk(x, anchorAt(std::floor(mu()), x, false)); }

 private:
  static constexpr double kInf = std::numeric_limits<double>::infinity();
  static constexpr double kLargest = std::numeric_limits<double>::max();
  static constexpr double kReanchorNats = 100.0;  // a peak this far above the mode's term gets an anchor of its own
  static constexpr double kBelowPeakNats = 44.0;  // that anchor's term below the peak (e^-44 = 7.8e-20)
  static constexpr int kMaxRestarts = 8;          // see walkFromAnchor

  // The most terms a walk by additions (or the density's chain upwards) can
  // take from index j before its stop must have fired. Upwards the term ratio
  // is rho_j = (mu/(j+1))(1 + s_j) with s_j < r_(j-1) <= 1 + b/(a+j) after the
  // first step (s_(j+1) = r_j s_j / (1 + s_j) < r_j), so rho_j <= 2 mu/(j+1) +
  // mu b/((a+j)(j+1)) < 1/2 once j >= J = 8 mu + 2 sqrt(mu b) + 2 (the density's
  // ratio mu r_j (a+j+1) / ((j+1)(a+j)) obeys the same bound); from there the
  // terms halve, and 57 halvings put the geometric rest below 1e-17 of the
  // sum. Downwards a walk ends at j = 0.
  double stepsUpFrom(double j) const {
    const double m = mu();
    return std::max(8.0 * m + 2.0 * std::sqrt(m * b()) + 2.0 - j, 0.0) + 80.0;
  }

  // Both central tails at x_j where e^x_j leaves the doubles (|x_j| > 709):
  // the quadrature of F(dfj, df2) integrates the far one, normalised by ln Z,
  // and the near one is its complement, or both are integrated and
  // normalised by their sum where the far one exceeds 1/2, as FDistribution's
  // quadrature does.
  struct LogPair {
    double lnP, lnQ;
  };
  LogPair quadratureTails(double dfj, const LogFPoint& point, double lnZ) const {
    const LogFQuadrature quadrature(dfj, df2);
    const bool farIsUpper = point.x > 0.0;
    const double lnFar = quadrature.tail(point, farIsUpper).log - lnZ;
    if (lnFar <= -std::log(2.0)) {
      const double lnNear = log1mexp(lnFar);
      return farIsUpper ? LogPair{lnNear, lnFar} : LogPair{lnFar, lnNear};
    }
    const LogValue lower = quadrature.tail(point, false), upper = quadrature.tail(point, true);
    const double lnSum = (lower + upper).log;
    return {lower.log - lnSum, upper.log - lnSum};
  }

  // z = df1 F / (df1 F + df2), as products and a quotient of F itself (a few
  // ulps; the form through x = ln F would carry eps |ln(df1 F / df2)| into
  // every ratio of the walk) unless df1 F leaves the normal doubles, and its
  // logarithm from x, without overflow; z may round to 0 or 1.
  double zAt(At x) const {
    const double t = df1 * x.F;
    if (t < 1e300 && t > 1e-300) return t / (t + df2);
    return 1.0 / (1.0 + std::exp(-(x.x + std::log(df1) - std::log(df2))));
  }
  double logZAt(At x) const {
    const double u = -(x.x + std::log(df1) - std::log(df2));
    return -(std::max(u, 0.0) + std::log1p(std::exp(-std::fabs(u))));
  }
  // ln F_j = ln(F a / (a + j)): the logarithm of one rounded product (an
  // error of about 1.5 eps, so the central tail at the anchor moves by that
  // many ulps times its |d ln T / d ln F|) while F_j is a normal double, and
  // else ln F - ln(1 + j/a), whose rounding is eps |ln F_j| or so.
  // Fj is set to F_j where it is that rounded product (F at j = 0), else to 0.
  double logFj(double j, At x, double& Fj) const {
    Fj = j == 0.0 ? x.F : x.F * (a() / (a() + j));
    if (j == 0.0) return x.x;
    if (Fj > 1e-300 && Fj < 1e300) return std::log(Fj);
    Fj = 0.0;
    return x.x - std::log1p(j / a());
  }
  // t_(j+1) / t_j.
  double tRatio(double j, double z) const { return z * ((a() + b() + j) / (a() + j + 1.0)); }
  // t / (t_(j+1) / t_j) for t >= 0, through logarithms where the ratio is too
  // small to divide by (z at or near underflow).
  double dividedByRatio(double t, double j, double z, double lnZ) const {
    const double r = tRatio(j, z);
    if (r > 1e-280) return t / r;
    return std::exp(std::log(t) - lnZ - std::log((a() + b() + j) / (a() + j + 1.0)));
  }

  // One tail's walk at x = ln F: which tail (Q for upper, else P), z and ln z
  // at x, and the work it is counted in.
  struct Walk {
    At x;
    bool upper;
    double z, lnZ;
    TailWork* work;
  };

  // The tail sum_j w_j T_j (T = Q for upper, else P), walked outwards from the
  // anchor A at x = ln F.
  // By additions on the side where the terms grow from the anchor (addTerms),
  // then, from the mode, the other side by subtractions (subtractTerms). A
  // term ratio beyond the largest double (z at or near underflow, or a
  // central tail at j near 0 with a + j tiny) means the next term outweighs
  // all before it by more than e^709; so does a term above e^100 of the
  // mode's: the walk from the mode is then abandoned (the caller re-anchors
  // near the peak).
  Sum walkFromMode(const Anchor& A, const Walk& walk) const {
    ScaledSum run(kReanchorNats);
    run.add(1.0, 0.0);
    const double lnTA = walk.upper ? A.lnQ : A.lnP;
    const double tOverT = std::exp(A.lnT - lnTA);  // t_A / T_A
    const Climb climb = addTerms(A, walk, tOverT, run);
    if (climb.overflow || climb.aboveLimit) return {kInf, true};
    if (!addZeroTerm(A, walk, climb.j, lnTA, run)) return {kInf, true};
    subtractTerms(A, walk, tOverT, run);
    return {A.lnW + lnTA + run.log(), false};
  }

  // The same tail by additions only, from an anchor near the peak. Where a
  // term ratio leaves the doubles the walk starts afresh with the next index
  // as its anchor. Each such restart climbs more than 709 nats towards a peak
  // at most 44 nats (and the estimate's error) above the first anchor, so two
  // suffice; after kMaxRestarts it raises.
  Sum walkFromAnchor(Anchor A, const Walk& walk) const {
    for (int restart = 0;; ++restart) {
      if (restart > kMaxRestarts) throw LoopBound{"the tail's terms kept rising by more than e^709 a step."};
      ScaledSum run(kInf);
      run.add(1.0, 0.0);
      const double lnTA = walk.upper ? A.lnQ : A.lnP;
      const double tOverT = std::exp(A.lnT - lnTA);  // t_A / T_A
      const Climb climb = addTerms(A, walk, tOverT, run);
      if (climb.aboveLimit) return {kInf, true};
      if (climb.overflow) {
        A = anchorAt(climb.j, walk.x);
        if (walk.work) ++walk.work->anchors, ++walk.work->restarts;
        continue;
      }
      if (!addZeroTerm(A, walk, climb.j, lnTA, run)) return {kInf, true};
      return {A.lnW + lnTA + run.log(), false};
    }
  }

  // Where a walk by additions ended: the index reached (the next one where a
  // ratio left the doubles), and whether a ratio did or a term passed the
  // sum's limit.
  struct Climb {
    double j;
    bool overflow, aboveLimit;
  };
  // The walk by additions, into run (terms relative to the anchor's): upwards
  // for the upper tail (Q_(j+1) = Q_j + t_j, s = t_j / Q_j, term ratio
  // (mu/(j+1))(1 + s), s_(j+1) = r_j s / (1 + s)), downwards for the lower one
  // (P_(j-1) = P_j + t_(j-1), s = t_(j-1) / P_j, term ratio (j/mu)(1 + s),
  // s_(j-1) = s / (r_(j-2) (1 + s))). Sums carry no cancellation and the ratio
  // recurrences damp rounding. The walk ends once the ratio is below 1 and the
  // geometric rest below 1e-17 of the sum, within stepsUpFrom terms upwards.
  Climb addTerms(const Anchor& A, const Walk& walk, double tOverT, ScaledSum& run) const {
    const bool upper = walk.upper;
    const double m = mu(), z = walk.z, lnZ = walk.lnZ;
    double term = 1.0, scale = 0.0, j = A.j;
    double s = upper ? tOverT : (A.j > 0.0 ? dividedByRatio(tOverT, A.j - 1.0, z, lnZ) : 0.0);
    const double maxSteps = upper ? stepsUpFrom(A.j) : A.j;
    for (double step = 0.0; upper || j > 0.0; step += 1.0) {
      if (step > maxSteps) throw LoopBound{"the tail's walk by additions passed its bound."};
      const double ratio = upper ? (m / (j + 1.0)) * (1.0 + s) : (j / m) * (1.0 + s);
      if (!(ratio <= kLargest)) return {j + (upper ? 1.0 : -1.0), true, false};
      multiplyScaled(term, scale, ratio);
      if (walk.work) ++walk.work->terms;
      if (upper) {
        s = tRatio(j, z) * s / (1.0 + s);
        j += 1.0;
      } else {
        j -= 1.0;
        s = j > 0.0 ? dividedByRatio(s / (1.0 + s), j - 1.0, z, lnZ) : 0.0;
      }
      run.add(term, scale);
      if (run.aboveLimit()) return {j, false, true};
      if (!(term > 0.0) || (ratio < 1.0 && run.negligible(term * ratio / (1.0 - ratio), scale))) break;
    }
    return {j, false, false};
  }

  // The lower tail's walk stops on a geometric rest, which assumes the
  // ratios keep falling; r_0 = z (a+b)/(a+1) alone breaks that where
  // a + b < 1 (r_0 / r_1 is about 2 (a + b)), and P_0 can then exceed the
  // terms above it by hundreds of nats (P_0 near 1 beside P_1 near e^-500
  // for a tiny a): j = 0 is then taken from a central evaluation of its
  // own, where the walk by additions ended at j > 0. Elsewhere
  // r_0 / r_1 >= 1/2 and the rest's bound holds. False where that term
  // passes the sum's limit.
  bool addZeroTerm(const Anchor& A, const Walk& walk, double j, double lnTA, ScaledSum& run) const {
    if (walk.upper || !(j > 0.0) || !(a() + b() < 1.0)) return true;
    const Anchor first = anchorAt(0.0, walk.x);
    if (walk.work) ++walk.work->anchors;
    run.add(1.0, first.lnW + first.lnP - (A.lnW + lnTA));
    return !run.aboveLimit();
  }

  // The other side of the mode by subtractions in absolute form
  // (T_next = T_j - t, relative to the anchor's T), where the terms and the
  // weights fall away from the Poisson mode, so each subtraction's rounding
  // stays below eps of the anchor's term; the weights alone fall below e^-72
  // of the mode's within 60 + 12 sqrt(mu) steps, where the stop must have
  // fired.
  void subtractTerms(const Anchor& A, const Walk& walk, double tOverT, ScaledSum& run) const {
    const bool upper = walk.upper;
    const double m = mu(), z = walk.z, lnZ = walk.lnZ;
    double weight = 1.0, weightScale = 0.0;  // w_j / w_A
    double tail = 1.0;                       // T_j / T_A
    // t_(j-1) / T_A going down (upper), t_j / T_A going up (lower)
    double t = upper ? (A.j > 0.0 ? dividedByRatio(tOverT, A.j - 1.0, z, lnZ) : 0.0) : tOverT;
    double j = A.j;
    const double maxDown = 60.0 + 12.0 * std::sqrt(m);
    for (double step = 0.0; !upper || j > 0.0; step += 1.0) {
      if (step > maxDown) throw LoopBound{"the tail's walk by subtractions passed its bound."};
      tail -= t;
      if (!(tail > 0.0)) break;
      const double ratio = upper ? j / m : m / (j + 1.0);
      multiplyScaled(weight, weightScale, ratio);
      if (walk.work) ++walk.work->terms;
      if (upper) {
        j -= 1.0;
        if (j > 0.0) t = dividedByRatio(t, j - 1.0, z, lnZ);
      } else {
        t *= tRatio(j, z);
        j += 1.0;
      }
      run.add(weight * tail, weightScale);
      if (!(weight > 0.0)) break;
      if (ratio < 1.0 && run.negligible(weight * tail * ratio / (1.0 - ratio), weightScale)) break;
    }
  }
  // An estimate, within a few nats, of the logarithm of the term w_j T_j
  // (density = false) or w_j (a+j) t_j (density = true) at a whole j, from
  // one evaluation of H: the central tail by its closed form e^H / (Z r)
  // (detail::tailRate; about 1 on the side of the central mode that
  // holds it), but never below e^H / (Z b) for the upper tail or e^H / (Z a)
  // for the lower one, which hold exactly since H falls no faster than b to
  // the right and a to the left (the Gaussian form is far too small for a
  // half degree of freedom near 0, whose tail is long and flat). It only
  // places the anchor.
  double estimatedLogTerm(double j, At x, bool upper, bool density) const {
    const double aj = 0.5 * (df1 + 2.0 * j), bj = 0.5 * df2;
    const LogFPoint point = LogFIntegrand(aj, bj).at(x.x - std::log1p(j / a()));
    double logTail = point.H - logWholeIntegral(aj, bj);  // of the density of ln F_j
    if (!density) {
      const bool beyondMode = upper ? point.x > 0.0 : point.x < 0.0;
      const double curvature = logDensityCurvature(aj, bj, aj + bj, point.D);
      const double rate = std::min(tailRate<RateRounding::eightOverPiFirst>(point.D, curvature), upper ? bj : aj);
      logTail = beyondMode ? std::min(logTail - std::log(rate), 0.0) : 0.0;
    }
    return logPoisson(j, mu()) + logTail;
  }

  // Where the largest term lies: above the Poisson mode for the upper tail,
  // below it for the lower tail, either side for the density (the side where
  // the estimate rises from the mode). Steps of sqrt(mu) + 1, doubled each
  // time, from the mode bracket the peak between the last two points the
  // estimate rose to and the first where it fell; the terms fall
  // faster than any geometric sequence beyond the index J of stepsUpFrom, so
  // 64 doublings always pass the peak (unimodalPeak, which ends with a
  // ternary search).
  double estimatedPeak(At x, bool upper, bool density, TailWork* work = nullptr) const {
    const double j0 = std::floor(mu());
    auto f = [&](double j) {
      if (work) ++work->estimates;
      return estimatedLogTerm(j, x, upper, density);
    };
    const double peak = unimodalPeak(j0, density ? 0 : (upper ? 1 : -1), f);
    // For a half degree of freedom a near 0 the central tail at j = 0 differs
    // from those at j >= 1 (where a + j >= 1) by hundreds of nats: j = 0 can
    // hold the largest term of the lower tail or the density beside a peak
    // further up, so it is compared on its own.
    if (!upper || density) return f(0.0) > f(peak) ? 0.0 : peak;
    return peak;
  }

  Density densityFrom(Anchor A, At x, double limit = kInf) const {
    const double m = mu(), aa = a(), z = zAt(x);
    for (int restart = 0;; ++restart) {
      if (restart > kMaxRestarts) throw LoopBound{"the density's terms kept rising by more than e^709 a step."};
      ScaledSum density(limit), slope;
      density.add(aa + A.j, 0.0);
      slope.add(1.0, 0.0);
      double restartAt = -1.0;
      for (const bool up : {true, false}) {
        double term = 1.0, scale = 0.0, j = A.j;  // term = w_j t_j / (w_A t_A)
        const double maxSteps = up ? stepsUpFrom(A.j) : A.j;
        for (double step = 0.0; up || j > 0.0; step += 1.0) {
          if (step > maxSteps) throw LoopBound{"the density's walk passed its bound."};
          const double ratio = up ? (m / (j + 1.0)) * tRatio(j, z) : (j / m) / tRatio(j - 1.0, z);
          j += up ? 1.0 : -1.0;
          if (!(ratio <= kLargest)) {
            restartAt = j;
            break;
          }
          multiplyScaled(term, scale, ratio);
          density.add(term * (aa + j), scale);
          slope.add(term, scale);
          if (!(term > 0.0)) break;
          if (density.aboveLimit()) return {kInf, kInf};
          // The density's terms carry a + j as well: their ratio is at most
          // ratio (1 + 1/(a + j)) on the way up.
          const double ratioOfDensity = up ? ratio * (1.0 + 1.0 / (aa + j)) : ratio;
          if (ratioOfDensity < 1.0 &&
              density.negligible(term * (aa + j) * ratioOfDensity / (1.0 - ratioOfDensity), scale))
            break;
        }
        if (restartAt >= 0.0) break;
      }
      if (restartAt < 0.0) {
        const double base = A.lnW + A.lnT;
        return {base + density.log(), base + slope.log()};
      }
      if (limit < kInf) return {kInf, kInf};
      A = anchorAt(restartAt, x, false);
    }
  }
};

}  // namespace morvith::detail