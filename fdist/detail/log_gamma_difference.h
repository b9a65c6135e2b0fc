// ln Gamma(s + p) - ln Gamma(s) for a small increment p, with every part a
// multiple of p: the normalisation of the incomplete beta function's power
// series where one half degree of freedom is below 1. For p of order s or
// larger, lgamma's own difference loses nothing and is simpler.
#pragma once

#include <cmath>

#include "fdist/detail/log_value.h"
#include "fdist/detail/stirling.h"

namespace morvith::detail {

// Delta(s, p) = ln Gamma(s + p) - ln Gamma(s) = p ln(W) + rest, where W is
// the shifted argument s + n + p below. The p ln W part is left to the caller,
// which combines the p ln W of two differences with p ln u in one logarithm.
struct LogGammaDifference {
  double shiftedArgument;  // W = s + n + p, n = ceil(12 - s) below 12, else 0
  double rest;             // Delta(s, p) - p ln W
};

// Delta(s, p) for s > 0 and 0 <= p < 1 (s up to about 1e10), by Stirling's
// series at s + n >= 12 and the product of the n shifted factors:
//   Delta(s + n, p) = p ln W + S L(r) - log1p(r)/2 + sigma(W) - sigma(S),
// with S = s + n, r = p/S, L(r) = log1p(r) - r, sigma Stirling's series
// (its first six terms, stirling.h), and its
// difference formed term by term as W^-m - S^-m = -(p/(S W)) h_m,
// h_m = sum_{j<m} W^-j S^-(m-1-j), so that nothing of order 1 cancels; then
//   Delta(s, p) = Delta(s + n, p) - log1p(m), 1 + m = prod_j (1 + p/(s + j)),
// with m carried as m + r_j + m r_j. Accuracy: a few ulps of p relative to the
// parts (Stirling's series truncated at S >= 12 leaves below 1e-17 p/S^13);
// where s is far below p the result is -ln(1 + p/s) + O(p), as it should be.
// Cost: at most 12 multiplicative steps, one log, two log1p. p = 0 gives 0.
inline LogGammaDifference logGammaDifference(double s, double p) {
  double shiftProduct = 0;  // m, with 1 + m = prod_j (1 + p / (s + j))
  double base = s;
  if (s < 12.0) {
    const int n = static_cast<int>(std::ceil(12.0 - s));
    for (int j = 0; j < n; ++j) {
      const double r = p / (s + j);
      shiftProduct += r + shiftProduct * r;
    }
    base = s + n;  // rounding of a tiny s here changes Delta(base, p) by ~1e-17 p
  }
  const double W = base + p;
  const double r = p / base;
  // h_m for m = 1, 3, ..., 11, weighted by Stirling's coefficients.
  const double invW = 1.0 / W, invBase = 1.0 / base;
  double h = 1.0, powW = 1.0, weighted = 0.0;
  for (int m = 1; m <= 11; ++m) {
    if (m > 1) {
      powW *= invW;  // W^-(m-1)
      h = powW + h * invBase;
    }
    if (m % 2 == 1) weighted += kStirlingCoefficients[m / 2].value() * h;
  }
  const double sigmaDifference = -(p * invBase * invW) * weighted;
  const double rest = base * log1pmx(r) - 0.5 * std::log1p(r) + sigmaDifference - std::log1p(shiftProduct);
  return {W, rest};
}

}  // namespace morvith::detail
