// The work counts of the noncentral F's calls: a tail's anchors and Poisson
// terms, a quantile search's steps, the noncentrality finder's steps. Tests
// and benchmarks hold the stated costs by these counts instead of by timing;
// NoncentralFDistribution names them TailWork, QuantileWork and
// NoncentralitySearch.
#pragma once

namespace morvith::detail {

// The work of one tail: the central evaluations taken as anchors (the Poisson
// mode's; one where the sum is anchored again near its largest term, counted
// also as a re-anchoring; one for each restart past a term ratio beyond the
// doubles, counted also as a restart; one for j = 0 where a + b < 1), the
// closed-form estimates of terms that place a second anchor (the peak search
// and the bisection below the peak), and the Poisson terms walked, by
// additions and by subtractions, over both walks where both tails are summed
// (a walk from the mode abandoned for a second anchor counts the terms it
// took).
struct NoncentralTailWork {
  int anchors = 0, reanchorings = 0, restarts = 0, estimates = 0;
  long terms = 0;
};

// The work of one quantile search: the steps, each one tail evaluation, by
// kind (Newton on the exact slope from a density, secant through the last two
// points, bisection where a step leaves the bracket, and a try at an edge of
// the doubles), the densities taken, and the work of all its tails summed.
// The last evaluation takes no step.
struct NoncentralQuantileWork {
  int tails = 0, densities = 0, newtonSteps = 0, secantSteps = 0, bisections = 0, edgeTries = 0;
  NoncentralTailWork tailWork;
};

// The noncentrality finder's steps and its geometric bisections (a step in
// ln lambda is a step, not a bisection).
struct NoncentralitySearch {
  int steps = 0, bisections = 0;
};

}  // namespace morvith::detail
