// A sum of positive terms far outside the doubles, carried as a normal double
// times e^scale, and the running term that feeds it (multiplyScaled): for
// series whose terms follow by ratios and whose logarithm is wanted. Where
// the terms are doubles throughout, add them plainly; where each term is known
// only by its logarithm, LogValue (log_value.h) adds them.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace morvith::detail {

// term * e^scale times ratio (finite, >= 0), the size moved into scale
// whenever the term leaves [1e-250, 1e250], so no product overflows or
// underflows: one multiplication, and two logarithms each time the term
// crosses 500 nats. A zero ratio or term gives 0 on the same scale.
inline void multiplyScaled(double& term, double& scale, double ratio) {
  constexpr double kRescale = 1e250;
  const double next = term * ratio;
  if ((next <= kRescale && next >= 1.0 / kRescale) || !(ratio > 0.0) || !(term > 0.0)) {
    term = next;
    return;
  }
  scale += std::log(term) + std::log(ratio);
  term = 1.0;
}

// A running sum of terms, each given as term * e^termScale, carried as
// sum * e^scale with sum a normal double, and its largest term. A term on the
// sum's own scale, nearly every term, is added without a transcendental call,
// and so is one on the scale of the term before (the factor between the two
// scales is kept); the sum's scale moves to a term that exceeds 1e250 on it
// (three exponentials and a logarithm), so the sum stays below 1e250 times the
// number of terms. Each addition rounds to
// half an ulp of the sum (a term below an ulp of it rounds away); nothing
// overflows, and the sum underflows only through terms that do.
// A walk can be given a limit: aboveLimit() tells once a term exceeds
// e^limit, so a walk that would climb too far can stop early.
struct ScaledSum {
  static constexpr double kRescale = 1e250;     // the sum's range before its size moves into its scale
  static constexpr double kNegligible = 1e-17;  // a rest below this of the sum is negligible

  double sum = 0.0, scale = 0.0;
  double peak = 0.0;         // the largest term, on the sum's scale
  double limit;              // aboveLimit() once a term exceeds e^limit
  double limitOnScale;       // e^(limit - scale)
  double cachedScale = 0.0;  // a term scale and its factor e^(cachedScale - scale)
  double cachedFactor = 1.0;

  explicit ScaledSum(double logLimit = std::numeric_limits<double>::infinity())
      : limit(logLimit), limitOnScale(std::exp(logLimit)) {}

  // e^(termScale - scale).
  double factor(double termScale) {
    if (termScale == scale) return 1.0;
    if (termScale != cachedScale) {
      cachedScale = termScale;
      cachedFactor = std::exp(termScale - scale);
    }
    return cachedFactor;
  }
  // Adds term * e^termScale; a term that is not > 0 (0 or NaN) is skipped.
  void add(double term, double termScale) {
    if (!(term > 0.0)) return;
    double value = term * factor(termScale);
    if (!(value <= kRescale)) {  // keep the sum a normal double: move its scale to this term
      const double newScale = std::log(term) + termScale;
      const double shrink = std::exp(scale - newScale);
      sum *= shrink;
      peak *= shrink;
      scale = newScale;
      limitOnScale = std::exp(limit - scale);
      cachedScale = scale;
      cachedFactor = 1.0;
      value = term * std::exp(termScale - scale);
    }
    sum += value;
    peak = std::max(peak, value);
  }
  bool aboveLimit() const { return peak > limitOnScale; }
  // ln of the sum: -inf while nothing has been added.
  double log() const { return std::log(sum) + scale; }
  // Whether a rest of size rest * e^restScale is below 1e-17 of the sum.
  bool negligible(double rest, double restScale) { return rest * factor(restScale) < kNegligible * sum; }
};

}  // namespace morvith::detail
