// The work counters of the closed-form tails: which way betaTails answered
// and how many steps it took, for the tests and benchmarks that hold costs by
// counts rather than by timing.
#pragma once

namespace morvith::detail {

// Which way betaTails answered.
enum class BetaPath {
  edge,      // F <= 0, F = +inf or NaN: no evaluation
  fraction,  // the continued fraction gave the direct tail, the other is 1 - T
  series,    // the fraction's tail was above 1/2 with p < 1: both from the series
  temme,     // near the mean of N = ab/w > 100: both from Temme's expansion
};

// The path taken and the counts of its steps.
struct BetaWork {
  BetaPath path = BetaPath::edge;
  int pairs = 0;               // pairs of continued-fraction steps taken
  int seriesTerms = 0;         // terms of the small-p series
  bool converged = true;       // false: the fraction stopped at its cap
  bool farComplement = false;  // 1 - T taken with T > 0.98 and p >= 1 (never seen)
  bool extremeSetup = false;   // t beyond 1e+-290 or F subnormal: the prefactor from logarithms
};

}  // namespace morvith::detail
