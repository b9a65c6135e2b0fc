// The Poisson-mixture sums of the noncentral F: its tails, the density of
// ln F and d Q / d mu, each summed outwards from an anchor
// (poisson_mixture_terms.h) by ratio recurrences. NoncentralFDistribution
// (noncentral_f_distribution.h) is the API over it; its comment gives the
// method, the accuracy and the costs.
#pragma once

#include <cmath>
#include <limits>

#include "fdist/detail/log_value.h"
#include "fdist/detail/loop_bound.h"
#include "fdist/detail/noncentral_work.h"
#include "fdist/detail/poisson_mixture_terms.h"
#include "fdist/detail/scaled_sum.h"
#include "fdist/tails.h"

namespace morvith::detail {

// The largest noncentrality the mixture is summed for.
inline constexpr double kMaxNoncentrality = 1e8;

// The sums for df1, df2 and noncentrality lambda, taken as checked by
// NoncentralFDistribution. A loop past the bound its mathematics gives it
// throws LoopBound; the public call names itself.
class PoissonMixture : public PoissonMixtureTerms {
 public:
  using TailWork = NoncentralTailWork;
  using PoissonMixtureTerms::PoissonMixtureTerms;

  // The anchor at the Poisson mode, where every walk starts (counted in work).
  Anchor modeAnchor(At x, TailWork* work) const {
    if (work) ++work->anchors;
    return anchorAt(std::floor(mu()), x);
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
    const Anchor mode = modeAnchor(x, work);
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
  // as walkFromAnchor does.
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
      if (climb.overflow) {
        A = anchorAt(climb.j, walk.x);
        if (walk.work) ++walk.work->anchors, ++walk.work->restarts;
        continue;
      }
      addZeroTerm(A, walk, climb.j, lnTA, run);  // a sum without a limit never passes it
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