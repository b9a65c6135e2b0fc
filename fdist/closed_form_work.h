// A counter policy for FDistribution that reports the closed-form work of its
// calls, so that tests and benchmarks hold the stated costs by counts instead
// of by timing.
#pragma once

#include "fdist/detail/beta_work.h"
#include "fdist/detail/quantile_work.h"
#include "fdist/tails.h"

namespace morvith {

// BasicFDistribution<ClosedFormWork>: the density evaluations as
// EvaluationCount counts them (the quadrature, wherever it answers),
// the calls the quadrature answered, and the work of the last closed-form
// tail (path, continued-fraction pairs, series terms) and of the last
// closed-form quantile search (start, end, tail evaluations, steps).
struct ClosedFormWork : EvaluationCount {
  mutable long quadratureCalls = 0;
  mutable detail::BetaWork lastTail;
  mutable detail::QuantileWork lastQuantile;
  void quadrature() const noexcept { ++quadratureCalls; }
  void tail(const detail::BetaWork& work) const noexcept { lastTail = work; }
  void quantile(const detail::QuantileWork& work) const noexcept { lastQuantile = work; }
};

}  // namespace morvith
