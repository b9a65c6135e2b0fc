// Both tails of the central F distribution, and their logarithms, from the
// regularised incomplete beta function in closed form: a continued fraction
// and, where one half degree of freedom is below 1 and its tail above 1/2, a
// power series; no quadrature and nothing to set up: FDistribution's tails.
// For many calls with the same degrees of freedom, PreparedFDistribution may
// be faster still.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "fdist/detail/beta_fraction.h"
#include "fdist/detail/beta_setup.h"
#include "fdist/detail/beta_work.h"
#include "fdist/detail/compensated_sum.h"
#include "fdist/detail/gamma_scaled_log.h"
#include "fdist/detail/log_split.h"
#include "fdist/detail/small_p_series.h"
#include "fdist/detail/temme_expansion.h"
#include "fdist/tails.h"

namespace morvith::detail {

namespace beta {

// Both tails and their logarithms, as betaTails and betaLogTails return them,
// and what a quantile search needs of the same evaluation: the prefactor's
// exponent E = eHi + eLo, which with ln N (N = ab/w) is the logarithm of the
// density of ln F, and D = ab(F - 1)/(aF + b), the negated slope of that
// logarithm (both 0 at the edges). On the continued fraction's path the
// density is also p K times the direct tail: densityOverDirect = p K there
// (0 on the other paths), with the direct tail the lower one if directIsLower.
struct TailsAndLogs {
  Tails tails;
  LogTails logs;
  double eHi = 0, eLo = 0, D = 0;
  double densityOverDirect = 0;
  bool directIsLower = true;
};

// Below this w = a + b both tails are flat: over every F of the doubles each
// changes by less than 1e-6 of itself (by about w |ln F| at most), while its
// value is q/w or p/w to within that.
inline constexpr double kFlatBelow = 1e-10;

// ln(q/w) + c with w = p + q, ln(q/w) as -log1p(p/q), which keeps its relative
// accuracy where q/w is near 1; the form flatTails uses for both tails.
inline double withShare(double q, double p, double c) {
  CompensatedSum sum;
  sum.add(-std::log1p(p / q));
  sum.add(c);
  return sum.value();
}

// The slots of a TailsAndLogs that the direct tail (the fraction's side) and
// the other fill, and whether the logarithms are wanted.
struct SideTails {
  double& direct;
  double& other;
  double& lnDirect;
  double& lnOther;
  bool withLogs;
};
inline SideTails sideTailsOf(TailsAndLogs& r, bool lowerSide, bool withLogs) {
  return {lowerSide ? r.tails.lower : r.tails.upper, lowerSide ? r.tails.upper : r.tails.lower,
          lowerSide ? r.logs.lower : r.logs.upper, lowerSide ? r.logs.upper : r.logs.lower, withLogs};
}

// Both tails where w < kFlatBelow, from the direct one as T = (q/w) e^c (c
// tiny, of order w |ln u|): T = q/w + (q/w) expm1(c) and the other
// 1 - T = p/w - (q/w) expm1(c), their logarithms ln(q/w) + c and
// ln(p/w) + log1p(-(q/p) expm1(c)). Each is a rounded constant plus a small
// correction that moves with F in the tail's own direction, so the tails
// never rise or fall against F by the ulps that a product of factors near 1
// would leave; and both the fraction's side and the series' give the same
// constants, so the tails stay monotone where the path changes. Accurate to
// about an ulp. Returns false, writing nothing, where the other tail would
// cancel (never seen; the caller then answers as elsewhere).
inline bool flatTails(const FractionSide& side, double c, const SideTails& out) {
  const double p = side.p, q = side.q, w = side.w;
  const double qOverW = q / w, pOverW = p / w, em1 = std::expm1(c);
  const double correction = qOverW * em1;
  if (correction > 0.5 * pOverW) return false;
  out.direct = qOverW + correction;
  out.other = pOverW - correction;
  if (out.withLogs) {
    out.lnDirect = withShare(q, p, c);
    out.lnOther = withShare(p, q, std::log1p(-(q / p) * em1));
  }
  return true;
}

// What evaluate is asked: the point, whether the logarithms are wanted
// (without them they are left 0: the tails alone save two or three
// logarithms), and what a caller evaluating many tails of one pair (a
// quantile search) keeps between calls: gamma, where given, holds
// gammaTermsOf(df1/2, df2/2), and series keeps the small-p series' log-gamma
// differences.
struct TailRequest {
  double df1, df2, F;
  bool withLogs = true;
  const GammaTerms* gamma = nullptr;
  SeriesDifferences* series = nullptr;
};

// The direct tail T = (q/w) e^E / K on the fraction's side, and ln T where
// asked for or where T is below the smallest normal double (else 0).
struct DirectTail {
  double value, logValue;
};
inline DirectTail directTailOf(const FractionSide& side, double eHi, double eLo, const Fraction& K, bool withLogs) {
  // q/w as mantissa and exponent (it can be subnormal).
  int eq = 0, ew = 0;
  const double mq = std::frexp(side.q, &eq), mw = std::frexp(side.w, &ew);
  DirectTail T{std::ldexp(mq / mw * std::exp(eHi) * (1 + eLo) / K.value, eq - ew), 0};
  // ln T = ln(q/w) + E - ln K. Where T is below the smallest normal double,
  // e^E and the scaling by q/w would each round to the few digits of a
  // subnormal before the division by K, so T is e^(ln T) instead, rounded once.
  if (withLogs || T.value < DBL_MIN) {
    const LogSplit lnQOverW = LogSplit{static_cast<double>(eq - ew), std::log(mq / mw)};
    CompensatedSum sum;
    sum.addLog(1.0, lnQOverW);
    sum.add(eHi);
    sum.add(eLo - K.logValue());
    T.logValue = sum.value();
    if (T.value < DBL_MIN) T.value = std::exp(T.logValue);
  }
  return T;
}

// Both tails from the small-p series, for p < 1 where the fraction's tail is
// above 1/2.
inline void seriesTails(const Setup& s, const TailRequest& request, const SideTails& out, BetaWork& work) {
  const FractionSide& side = s.side;
  const bool flat = s.w < kFlatBelow;
  const SeriesPoint at{side.p, side.q, side.u, s.lowerSide ? s.lnX : s.lnY, s.extreme};
  const Series sum = smallPSeries(at, flat, request.series);
  work.path = BetaPath::series;
  work.seriesTerms = sum.terms;
  if (flat && flatTails(side, sum.logValue, out)) return;
  const double lnI = flat ? withShare(side.q, side.p, sum.logValue) : sum.logValue;
  out.direct = std::exp(lnI);
  out.other = -std::expm1(lnI);
  if (out.withLogs) {
    out.lnDirect = lnI;
    out.lnOther = std::log(out.other);
  }
}

// Both tails away from Temme's region: the direct one from the continued
// fraction and the other as 1 - T, or both from the series.
inline void fractionTails(const Setup& s, const TailRequest& request, TailsAndLogs& r, BetaWork& work) {
  const FractionSide& side = s.side;
  // Where both half degrees of freedom are tiny, both tails are nearly
  // constant fractions q/w and p/w of the whole: see flatTails.
  const bool flat = s.w < kFlatBelow;
  // Where u < 1e-280 the fraction's terms are below 1e-270: K = 1.
  Fraction K;
  if (!(s.tinyT || s.hugeT)) K = continuedFraction(side, 400);
  work.path = BetaPath::fraction;
  work.extremeSetup = s.extreme;
  work.pairs = K.pairs;
  work.converged = K.converged;
  const DirectTail T = directTailOf(side, r.eHi, r.eLo, K, request.withLogs);
  const SideTails out = sideTailsOf(r, s.lowerSide, request.withLogs);
  if (side.p < 1 && T.value > 0.5) return seriesTails(s, request, out, work);
  r.densityOverDirect = side.p * K.value;
  r.directIsLower = s.lowerSide;
  if (flat && flatTails(side, r.eHi + (r.eLo - K.logValue()), out)) return;
  work.farComplement = T.value > 0.98;
  out.direct = T.value;
  out.other = 1 - T.value;
  if (request.withLogs) {
    out.lnDirect = T.logValue;
    out.lnOther = std::log1p(-T.value);
  }
}

// Both tails, their logarithms and what a quantile search needs, as
// betaTails documents them; work receives the path and the counts.
inline TailsAndLogs evaluate(const TailRequest& request, BetaWork& work) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const double F = request.F;
  work = BetaWork{};
  if (std::isnan(F) || std::isnan(request.df1) || std::isnan(request.df2)) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return {{nan, nan}, {nan, nan}};
  }
  if (F <= 0) return {{0, 1}, {-inf, 0}};
  if (F == inf) return {{1, 0}, {0, -inf}};

  const Setup s = setupAt(request.df1, request.df2, F);
  const FractionSide& side = s.side;
  // E = H - g(p) - g(q) + g(w), the same on both sides.
  CompensatedSum E = s.H;
  const GammaTerms* gamma = request.gamma;
  const GammaSum g = gamma ? GammaSum{gamma->sumHi, gamma->sumLo} : gammaSumOf(s.a, s.b);
  E.add(g.hi);
  E.add(g.lo);
  TailsAndLogs r;
  r.eHi = E.value();
  r.eLo = E.lo - (r.eHi - E.hi);
  r.D = s.lowerSide ? -side.pMinusWU : side.pMinusWU;
  // Near the mean of large N, where the fraction would take 7 N^(1/3) pairs.
  const double N = side.p / s.w * side.q;
  if (!s.extreme && N > 100 && side.pMinusWU * side.pMinusWU < 16 * N) {
    work.path = BetaPath::temme;
    r.tails = temmeTails(s.a, s.b, std::min(s.H.value(), 0.0), r.eHi, r.eLo, F > 1);
    if (request.withLogs) r.logs = {std::log(r.tails.lower), std::log(r.tails.upper)};
    return r;
  }
  fractionTails(s, request, r, work);
  return r;
}

// ln f(F), the logarithm of the F density at a finite F > 0, from the
// tails' setup: ln N + E - ln F with E = H - g(a) - g(b) + g(w), N = ab/w,
// ln N - ln F formed with the exponents of a or b and of F apart so that they
// cancel exactly, and everything summed as hi + lo. H is formed from F itself
// (t = aF/b, log1pmx or split logarithms), never from ln F, whose rounding
// would move H by |dH/d ln F| ulps of ln F.
inline double logDensity(double df1, double df2, double F) {
  const Setup s = setupAt(df1, df2, F);
  CompensatedSum sum = s.H;
  const GammaSum g = gammaSumOf(s.a, s.b);
  sum.add(g.hi);
  sum.add(g.lo);
  // ln N = ln(min(a, b)) - log1p(min/max).
  const double small = std::min(s.a, s.b), large = std::max(s.a, s.b);
  sum.addLog(1.0, logSplit(small) - logSplit(F));
  sum.add(-std::log1p(small / large));
  return sum.value();
}

}  // namespace beta

// Both tails of the central F distribution with df1 and df2 degrees of
// freedom at F: P = I_x(a, b) and Q = I_y(b, a), a = df1/2, b = df2/2,
// x = aF/(aF + b), y = 1 - x. Near the mean of large N = ab/(a + b) (N > 100,
// |D| < 4 sqrt(N), D = ab(F - 1)/(aF + b)), both by Temme's uniform
// expansion; otherwise by the continued fraction of the incomplete beta
// function on the side where it converges fast (t (b + 1) <= a + 1, t = aF/b,
// or the other), with the prefactor (q/w) e^E, E = a L(y1) + b L(y2) - g(p) -
// g(q) + g(w) carried as hi + lo, and the other tail as 1 - T, which loses at
// most a factor 50 for T <= 0.98; except that for p < 1 and T > 1/2 both come
// from the small-p series. Where t is beyond 1e+-290 or F is subnormal, the
// prefactor is formed from logarithms (the extreme setup).
// Where a + b < 1e-10 both tails are q/w and p/w plus a correction (see
// flatTails), monotone in F through every change of side or method.
// Accuracy, held against mpmath over the rows of every regime of
// make_beta_reference.py (the seams between the methods, unequal pairs,
// tails down to the smallest subnormal and tiny degrees of freedom among
// them) as FDistribution states it: 2.5e-13 relative, or 3.5 eps
// |d ln T/d ln F| where that is larger, since the rounding of t = aF/b, y and
// the factors of 1 + y1 is each an ulp or so of the slope D, which reaches
// the thousands in the deep tails of large df; a tail below the smallest
// normal double within 2 units of its last place beyond that. The README
// gives the measured figures, path by path.
// P + Q = 1 to rounding (2.3e-16).
// Cost: pairs of the fraction (each a few multiplications and two divisions):
// median 3 and at most 75 over the rows, which the tests hold, capped at 400;
// the series up to about 80 terms, Temme's expansion a fixed handful (the
// README gives
// the measured counts and times, the latter from bench_single_call).
// Returns (0, 1) for F <= 0, (1, 0) for F = +inf, NaN for NaN inputs; df1 and
// df2 are taken as given (in [1e-300, 1e10], unchecked). work receives the
// path taken and the counts; work.converged is false if the fraction reached
// its 400 pairs, and the tails are then the last value.
inline Tails betaTails(double df1, double df2, double F, BetaWork& work) {
  return beta::evaluate({df1, df2, F, false}, work).tails;
}
inline Tails betaTails(double df1, double df2, double F) {
  BetaWork work;
  return betaTails(df1, df2, F, work);
}

// ln P and ln Q as betaTails computes them, finite for every F > 0 however
// small the tails: on the fraction's side ln T = ln(q/w) + E - ln K and the
// other log1p(-T); on the series path ln I and ln(-expm1(ln I)); on Temme's
// the logarithms of its tails, which are above 1e-5 there. Accuracy over the
// rows: 1e-14 max(1, |ln T|), held (the README gives the measured figure).
// Returns (-inf, 0) for F <= 0, (0, -inf) for
// F = +inf, NaN for NaN inputs.
inline LogTails betaLogTails(double df1, double df2, double F, BetaWork& work) {
  return beta::evaluate({df1, df2, F}, work).logs;
}
inline LogTails betaLogTails(double df1, double df2, double F) {
  BetaWork work;
  return betaLogTails(df1, df2, F, work);
}

// The natural logarithm of the F density, ln f(F) = ln(x^a y^b / (B(a, b) F))
// with x and y as for betaTails, for a finite F > 0 (the caller settles the
// rest): from the tails' prefactor, formed from F directly. Accuracy against
// mpmath over the rows of make_density_reference.py (degrees of freedom from
// 1e-300 to 1e10, F from the smallest subnormal to the largest double): the
// 1e-14 max(1, |ln f|) that FDistribution::logPdf states and the tests hold
// (the README gives the measured figure).
// Cost: as the prefactor of one tail (one or two logarithms, log1p, three
// scaled log-gammas), no continued fraction.
inline double betaLogDensity(double df1, double df2, double F) { return beta::logDensity(df1, df2, F); }

}  // namespace morvith::detail
