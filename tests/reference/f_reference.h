// The F distribution reference table (mpmath at 60 digits, made by
// make_f_reference.py), for the tests and the benchmarks.
#pragma once

struct CdfRow {
  double df1, df2, F, P, Q, density;
  double sensitivityP, sensitivityQ;  // |d ln P / d ln F| and |d ln Q / d ln F|
  const char* shown;                  // P with five decimals, or nullptr
};
struct QuantileRow {
  double df1, df2, p, F;
  const char* shown;  // F with five decimals, or nullptr
};
struct UpperQuantileRow {
  double df1, df2, q, F;  // P(X > F) = q
};
struct LogTailRow {
  double df1, df2, F, lnP, lnQ;  // ln P(X <= F), ln P(X > F)
};

#include "reference/f_reference.inc"
inline constexpr CdfRow kCdfRows[] = {F_REFERENCE_CDF};
inline constexpr QuantileRow kQuantileRows[] = {F_REFERENCE_QUANTILE};
inline constexpr UpperQuantileRow kUpperQuantileRows[] = {F_REFERENCE_UPPER_QUANTILE};
inline constexpr LogTailRow kLogTailRows[] = {F_REFERENCE_LOG};
