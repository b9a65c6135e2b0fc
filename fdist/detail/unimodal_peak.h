// The largest value of a unimodal function over the whole numbers j >= 0:
// a search by doubling steps from a starting point and a ternary search of the
// bracket it finds. For the index of the largest term of a series whose terms
// rise to one peak and fall, as Poisson mixtures' do.
#pragma once

#include <algorithm>
#include <cmath>
#include <concepts>

#include "fdist/detail/loop_bound.h"

namespace morvith::detail {

// The whole j in [lo, hi] (whole lo <= hi) where a unimodal f is largest, by
// ternary search: each step keeps at most two thirds of the range plus one,
// so 120 steps cover any range below 2^64; then at most three values are
// compared. Two evaluations of f a step. Throws
// LoopBound past 120 steps, which no range of doubles reaches.
template <std::invocable<double> Fn>
double wholeArgmax(double lo, double hi, Fn f) {
  for (int i = 0; hi - lo > 2.0; ++i) {
    if (i > 120) throw LoopBound{"the search for the largest term passed its bound."};
    const double m1 = std::floor(lo + (hi - lo) / 3.0), m2 = std::ceil(hi - (hi - lo) / 3.0);
    if (f(m1) < f(m2))
      lo = m1 + 1.0;
    else
      hi = m2 - 1.0;
  }
  double best = lo;
  for (double j = lo + 1.0; j <= hi; j += 1.0)
    if (f(j) > f(best)) best = j;
  return best;
}

// The whole j >= 0 where a unimodal f is largest, searched from a whole
// j0 >= 0 towards larger j (direction 1), smaller j (-1) or, for direction 0,
// the side where f rises from j0 (j0 itself where it rises on neither). Steps
// of floor(sqrt(j0)) + 1, the spread of a Poisson weight about its mode,
// doubled each time, bracket the peak between the last two points f rose to
// and the first where it fell (or 0, where f still rises there); wholeArgmax
// then finds it. Cost: up to 3 evaluations to choose a side, one a doubling,
// and the ternary search over the last bracket. The caller's f must stop
// rising within 64 doublings (a step of 2^64 (sqrt(j0) + 1)); past that, and
// past the ternary search's own bound, it throws LoopBound. A NaN from f
// counts as a fall.
template <std::invocable<double> Fn>
double unimodalPeak(double j0, int direction, Fn f) {
  const double atStart = f(j0);
  double dir = direction;
  if (direction == 0) {
    if (f(j0 + 1.0) > atStart)
      dir = 1.0;
    else if (j0 > 0.0 && f(j0 - 1.0) > atStart)
      dir = -1.0;
    else
      return j0;
  }
  double before = j0, best = j0, atBest = atStart, step = std::floor(std::sqrt(j0)) + 1.0;
  for (int i = 0;; ++i) {
    if (i > 64) throw LoopBound{"the search for the largest term passed its bound."};
    const double j = std::max(best + dir * step, 0.0);
    const double atJ = f(j);
    if (!(atJ > atBest)) return wholeArgmax(std::min(before, j), std::max(before, j), f);
    if (j == 0.0) return wholeArgmax(0.0, best, f);  // still rising at 0: the peak lies in [0, best]
    before = best;
    best = j;
    atBest = atJ;
    step *= 2.0;
  }
}

}  // namespace morvith::detail
