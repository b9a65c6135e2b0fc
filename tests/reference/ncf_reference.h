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
  double F, density;  // the central critical value at alpha and the noncentral density there
};
struct NoncentralityRow {
  double df1, df2, F, q, lambda;  // P(X > F; lambda) = q
  double sensitivity;             // lambda |d ln T / d lambda| at the root, T the smaller tail
};

#include "reference/ncf_reference.inc"
inline constexpr NoncentralCdfRow kNoncentralCdfRows[] = {NCF_REFERENCE_CDF};
inline constexpr NoncentralQuantileRow kNoncentralQuantileRows[] = {NCF_REFERENCE_QUANTILE};
inline constexpr NoncentralPowerRow kNoncentralPowerRows[] = {NCF_REFERENCE_POWER};
inline constexpr NoncentralityRow kNoncentralityRows[] = {NCF_REFERENCE_NONCENTRALITY};
inline constexpr NoncentralCdfRow kNoncentralAnchorRows[] = {NCF_REFERENCE_ANCHORS};
