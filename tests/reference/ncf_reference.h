// The noncentral F reference table (mpmath at 80 digits, made by
// make_ncf_reference.py), for the tests and the benchmarks.
#pragma once

struct NoncentralCdfRow {
  double df1, df2, lambda, F, P, Q, density;
};
struct NoncentralQuantileRow {
  double df1, df2, lambda, target;
  bool upper;  // the target is P(X > F), else P(X <= F)
  double F;
};
struct NoncentralPowerRow {
  double df1, df2, lambda, alpha, power;
};
struct NoncentralityRow {
  double df1, df2, F, q, lambda;  // P(X > F; lambda) = q
};

#include "reference/ncf_reference.inc"
inline constexpr NoncentralCdfRow kNoncentralCdfRows[] = {NCF_REFERENCE_CDF};
inline constexpr NoncentralQuantileRow kNoncentralQuantileRows[] = {NCF_REFERENCE_QUANTILE};
inline constexpr NoncentralPowerRow kNoncentralPowerRows[] = {NCF_REFERENCE_POWER};
inline constexpr NoncentralityRow kNoncentralityRows[] = {NCF_REFERENCE_NONCENTRALITY};
