// The power series of the regularised incomplete beta function I_u(p, q)
// for p < 1, in logarithms, where the continued fraction's tail is above 1/2
// and its complement would cancel: the closed-form tails' second method
// (incomplete_beta.h).
#pragma once

#include <cmath>

#include "fdist/detail/compensated_sum.h"
#include "fdist/detail/log_gamma_difference.h"
#include "fdist/detail/log_split.h"

namespace morvith::detail::beta {

// The small-p series: ln I_u(p, q) for p < 1 on the fraction's side, as
//   ln I = p ln u + Delta(q, p) - Delta(1, p) + log1p(p S),
//   S = sum_{n>=1} c_n/(p + n), c_n = c_{n-1} (n - q) u / n, c_0 = 1,
// with every part a multiple of p (logGammaDifference), the p ln W of both
// differences joined to p ln u as p ln(u W_q / W_1). lnU is ln u, used
// instead of u where u is beyond the doubles' reach (useLnU). The sum stops
// when a term is below 1e-17 |S| or 0; since q u < p + 1 < 2 and u < 2/3 on
// this side it takes at most about 80 terms (capped at 2000). Accurate to a
// few ulps of |ln I| with ln I itself from a handful of roundings. With
// relative, the series returns c = ln I - ln(q/w) instead, by
// Delta(q, p) = Delta(q + 1, p) + ln(q/w): every part of c is a multiple of p,
// so that c keeps its relative accuracy where it is tiny (both p and q tiny,
// where I is q/w to all its digits).
struct Series {
  double logValue = 0;
  int terms = 0;
};
// Delta(q, p) and Delta(1, p) of the last series, kept by a caller that
// evaluates many tails of one pair (a quantile search), keyed by (p, q).
struct SeriesDifferences {
  double p = 0, q = 0;
  LogGammaDifference dq{}, d1{};
};
// Where the series is taken: p, q and u, and ln u for where u is beyond the
// doubles' reach (useLnU).
struct SeriesPoint {
  double p, q, u;
  LogSplit lnU;
  bool useLnU;
};
inline Series smallPSeries(const SeriesPoint& at, bool relative, SeriesDifferences* kept = nullptr) {
  const double p = at.p, q = at.q, u = at.u;
  double S = 0, c = 1;
  int terms = 0;
  for (int n = 1; n <= 2000; ++n) {
    c *= (n - q) * u / n;
    const double term = c / (p + n);
    S += term;
    terms = n;
    if (term == 0 || std::fabs(term) <= 1e-17 * std::fabs(S)) break;
  }
  SeriesDifferences local;
  SeriesDifferences& differences = kept ? *kept : local;
  if (differences.p != p || differences.q != q)
    differences = {p, q, logGammaDifference(relative ? q + 1.0 : q, p), logGammaDifference(1.0, p)};
  const LogGammaDifference& dq = differences.dq;
  const LogGammaDifference& d1 = differences.d1;
  CompensatedSum lnI;
  const double ratio = dq.shiftedArgument / d1.shiftedArgument;
  if (at.useLnU) {
    lnI.addLog(p, at.lnU);
    lnI.addProduct(p, std::log(ratio));
  } else {
    lnI.addLog(p, logSplit(u * ratio));
  }
  lnI.add(dq.rest);
  lnI.add(-d1.rest);
  lnI.add(std::log1p(p * S));
  return {lnI.value(), terms};
}

}  // namespace morvith::detail::beta
