// The effect-size reference table (mpmath at 50 digits, made by
// make_effect_size_reference.py): partial eta squared, Cohen's f and the
// confidence limits of eta squared of F tests, for the tests and the benchmark.
#pragma once

struct EffectSizeRow {
  double df1, df2, F, level;
  double eta2, cohensF;
  double lambdaLower, lambdaUpper;        // the noncentrality limits (1e8 where beyond the range)
  double etaLower, etaUpper;              // their eta squared
  double conditionLower, conditionUpper;  // |d ln T / d ln eta^2| at each limit, 0 where it is 0 or beyond
  bool lowerBeyond, upperBeyond;
};

#include "reference/effect_size_reference.inc"
inline constexpr EffectSizeRow kEffectSizeRows[] = {EFFECT_SIZE_REFERENCE};
