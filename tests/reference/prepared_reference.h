// The far tails of the F distribution (mpmath at 60 digits, made by
// make_prepared_reference.py): where PreparedFDistribution's tables end and
// its closed forms beyond the cut-offs take over.
#pragma once

struct FarTailRow {
  double df1, df2, F, P, Q;
  double sensitivityP, sensitivityQ;  // |d ln P / d ln F| and |d ln Q / d ln F|
};
struct FarQuantileRow {
  double df1, df2, target;
  int upper;  // 1: P(X > F) = target, 0: P(X <= F) = target
  double F;
};

#include "reference/prepared_reference.inc"
inline constexpr FarTailRow kFarTailRows[] = {PREPARED_REFERENCE_FAR_TAIL};
inline constexpr FarQuantileRow kFarQuantileRows[] = {PREPARED_REFERENCE_FAR_QUANTILE};
