// The work of one closed-form quantile search (beta_quantile.h): where it
// started, how it ended and what it evaluated, so that tests and benchmarks
// hold the costs by counts instead of by timing (ClosedFormWork reports it).
#pragma once

#include "fdist/detail/incomplete_beta.h"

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

}  // namespace morvith::detail
