// The F distribution where PreparedFDistribution changes method (mpmath at 60
// digits, made by make_prepared_reference.py): the far tails, where its
// tables end and its closed forms beyond the cut-offs take over; the medians
// of the spread, where its two tables meet; and the complements of the closed
// forms between 63/64 and 255/256.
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
// F is the double nearest the median.
inline constexpr FarTailRow kMedianRows[] = {PREPARED_REFERENCE_MEDIAN};
// F beyond a cut-off where the larger tail lies in (63/64, 255/256].
inline constexpr FarTailRow kComplementRows[] = {PREPARED_REFERENCE_COMPLEMENT};
