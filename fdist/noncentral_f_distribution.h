// NoncentralFDistribution: the noncentral F distribution (df1, df2 and a
// noncentrality lambda >= 0) as a library object, for the power of F tests and
// confidence limits of effect sizes: density, both tails and their logarithms,
// both quantiles, mean, variance, the power at a level, and the noncentrality
// that puts an observed F at a given tail. Built on the central tails in
// closed form (detail/incomplete_beta.h) and the central log-density H
// (detail/log_f_integrand.h), summed by the Poisson-mixture walk of
// detail/poisson_mixture.h; for lambda = 0 it is FDistribution.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "fdist/basic_f_distribution.h"
#include "fdist/detail/loop_bound.h"
#include "fdist/detail/noncentral_quantile.h"
#include "fdist/detail/noncentral_work.h"
#include "fdist/detail/noncentrality_finder.h"
#include "fdist/detail/poisson_mixture.h"
#include "fdist/detail/tail_edges.h"
#include "fdist/exception.h"
#include "fdist/tails.h"

namespace morvith {

// The noncentral F distribution with df1 numerator and df2 denominator degrees
// of freedom (each from 1e-300 to 1e10, as FDistribution takes them) and
// noncentrality lambda from 0 to 1e8: X = (U / df1) / (V / df2) with U
// noncentral chi-squared (df1, lambda) and V central chi-squared (df2). The
// constructor raises FDistribution's messages for the degrees of freedom,
// "lambda should be 0 or more." for lambda < 0 or NaN and "lambda > 1e8:
// noncentrality above 1e8 is not supported." above the range (infinity
// included; beyond 1e8 the Poisson mixture needs more terms than a call should
// take).
//
// Method: with a = df1/2, b = df2/2, mu = lambda/2 and Poisson weights
// w_j = e^-mu mu^j / j!, P(X <= F) = sum_j w_j P_j where P_j is the lower tail
// of the central F(df1 + 2j, df2) at F_j = F a / (a + j); Q_j = 1 - P_j; the
// differences t_j = P_j - P_(j+1) = Q_(j+1) - Q_j satisfy
// t_(j+1) = t_j z (a+b+j)/(a+j+1), z = df1 F / (df1 F + df2), and (a+j) t_j is
// the density of ln F_j, which the central quadrature holds as e^H / Z. One
// central evaluation at an anchor j (both tails in closed form at F_j, one
// rounded product, and H at ln F_j) gives P_j, Q_j and t_j; the tail is then summed outwards
// from the anchor through ratio recurrences: by additions on the side where
// its terms w_j T_j grow (upwards for the upper tail), by subtractions on the
// other, where they fall, until the geometric bound on the rest is below
// 1e-17 of the sum. The anchor is the Poisson mode; where the largest term
// lies more than 100 nats above the anchor's (far tails at large lambda, where
// the anchor's own tail, say e^-18000, would carry an absolute error of
// eps |ln T| into every term), or a term ratio leaves the doubles (z at or near
// underflow), the sum is anchored again near that term. Both tails: the one
// smaller at the anchor is summed and the other is its complement, unless the
// sum exceeds 1/2, when both are summed. The density (F f(F) = sum_j w_j (a+j)
// t_j) and d Q / d mu (= sum_j w_j t_j) are purely multiplicative chains from
// the same anchor. Everything is carried in logarithms with a rescaled running
// term (detail/scaled_sum.h), so the logarithms of the tails are finite far
// below the doubles; the weights' logarithms come from detail/poisson_weight.h
// and the largest term's index from detail/unimodal_peak.h.
//
// Accuracy, which the tests hold against mpmath at 80 digits (tests/reference:
// df1 1 to 1000, df2 1 to 1e4, lambda 0 to 2e4, with far lower tails to
// 1e-300 at lambda 1e3 to 1e4 and df2 = 1e4, and far tails summed from a
// second anchor; the README gives the measured figures): both tails, wherever
// they are at least 1e-300, to 3e-13 relative (3e-14 for |ln F| <= 10),
// 3 eps |d ln T / d ln F| (what the input's last ulps move a tail by) or
// 5 eps |ln T| (what the central tail at an anchor carries into every term),
// whichever is largest; the density to 5e-13; quantiles to 2e-13 relative in
// F; power(alpha) down to alpha = 1e-20 as the upper tail at the critical
// value F is (3e-14, or 3 eps |d ln Q / d ln F| there where larger: an ulp of
// F moves the power by eps times that); findNoncentrality to 2e-15 +
// 8 eps max(1, |ln T|) / c of mpmath's lambda, c = lambda |d ln T / d lambda|
// and T the smaller tail at the root (a tail's rounding moves the root by
// about eps |ln T| / c), for q from 1e-100 to 1 - 1e-10.
// Where df1 is tiny the central tails are taken at ln F_j = ln F - ln(1 +
// j/a), whose rounding (eps ln(1 + j/a), up to 690 eps at df1 = 1e-300)
// widens the doubt of a tail as ln F's own does. Far outside the table, at
// df2 below 1e-170 and tails below 1e-200, the logarithm of a tail wanders
// by up to 2e-11 as F moves by ulps, where the index of its second anchor
// steps with F: quantiles there come back to their targets within 4e-11,
// which the random harness allows there (the README gives the measured
// figures).
//
// Cost: every loop has a bound from its mathematics (written where it stands)
// past which it raises Exception naming the call and its input, which no input
// is known to reach. The work behind a tail: one central tail in closed form
// (a few continued-fraction pairs; where F_j leaves the doubles, a tail
// integral of at most about 250 density evaluations) at the mode, one more
// where the sum is
// anchored again near its largest term (and one for each of at most eight
// restarts, and one for j = 0 where a + b < 1), a peak search of at most 64
// doublings and 120 ternary steps on closed-form estimates, and a walk of
// terms from about 44 nats below the largest term, at index j, to 39 nats
// beyond it: about 20 sqrt(j) terms, since the Poisson weights alone bend
// ln w_j by 1/j (below 60 + 12 sqrt(mu) by subtractions); the density the
// same walk and no integral; a quantile at most 100 tails and densities (a
// few as a rule, and one at an edge of the doubles decides an answer of 0 or
// QuantileOverflow); the noncentrality finder at most 200 steps (the README
// gives the counts measured). TailWork and QuantileWork (the overloads of both, logBoth,
// quantile and upperQuantile that take one) report a call's anchors,
// re-anchorings, Poisson terms and search steps, so that tests hold these
// costs by counts. Every call answers within 100 ms in an optimised build: the
// random harness (tests/test_noncentral_f_distribution.cpp, lambda to 1e8, F
// from 1e-300 to 1e300) holds that bound under its watchdog; the README gives
// the measured times.
// Nothing is allocated, nothing is kept between calls.
class NoncentralFDistribution {
 public:
  static constexpr double kMaxNoncentrality = detail::kMaxNoncentrality;

  const double df1;
  const double df2;
  const double lambda;

  NoncentralFDistribution(double vdf1, double vdf2, double vlambda)
      : df1(vdf1),
        df2(vdf2),
        lambda(checkedNoncentrality(vlambda)),
        central_(vdf1, vdf2),
        mixture_(vdf1, vdf2, lambda) {}

  // The density at F. Returns 0 for F < 0 or F = +inf and NaN for NaN; at
  // F = 0 it is +inf for df1 < 2, e^(-lambda/2) for df1 = 2 and 0 for df1 > 2.
  double pdf(double F) const {
    if (lambda == 0.0 || std::isnan(F) || F <= 0.0 || F == kInf) {
      if (F == 0.0 && df1 == 2.0) return std::exp(-0.5 * lambda);
      return central_.pdf(F);
    }
    return named("pdf", F, [&] { return std::exp(mixture_.densityWalk(at(F)).logFDensity - std::log(F)); });
  }

  // P(X <= F): 0 for F <= 0, 1 for F = +inf, NaN for NaN.
  double cdf(double F) const { return tails(F, "cdf").lower; }
  // P(X > F): 1 for F <= 0, 0 for F = +inf, NaN for NaN.
  double upperTail(double F) const { return tails(F, "upperTail").upper; }
  // Both tails at once, for the cost of one.
  Tails both(double F) const { return tails(F, "both"); }

  // The work of one tail, for tests and benchmarks that hold the stated costs
  // by counts instead of by timing: anchors, re-anchorings, restarts, the
  // estimates that place a second anchor and the Poisson terms walked
  // (detail/noncentral_work.h says what each counts).
  using TailWork = detail::NoncentralTailWork;
  // both and logBoth, answering as the calls without work do, and setting
  // work to that call's work (all zero where no sum is walked: lambda = 0,
  // F <= 0, F = +inf or NaN).
  Tails both(double F, TailWork& work) const { return tails(F, "both", &(work = TailWork{})); }
  LogTails logBoth(double F, TailWork& work) const { return logTails(F, "logBoth", &(work = TailWork{})); }

  // The natural logarithms of both tails: finite for every F > 0, however far
  // below the doubles a tail lies; -inf / 0 at F <= 0, 0 / -inf at +inf.
  double logCdf(double F) const { return logTails(F, "logCdf").lower; }
  double logUpperTail(double F) const { return logTails(F, "logUpperTail").upper; }
  LogTails logBoth(double F) const { return logTails(F, "logBoth"); }

  // The F with P(X <= F) = p: 0 for p <= 0, +inf for p >= 1, NaN for NaN;
  // raises QuantileOverflow when F would exceed 8.9e307. A root among the
  // subnormals comes back within one spacing (2^-1074) of it, and 0 where it
  // lies below about 2^-1075. Above the median the upper tail is solved for
  // 1 - p.
  double quantile(double p) const { return quantileOf(p, false, nullptr); }

  // The F with P(X > F) = q: +inf for q <= 0, 0 for q >= 1, NaN for NaN;
  // raises QuantileOverflow when F would exceed 8.9e307.
  double upperQuantile(double q) const { return quantileOf(q, true, nullptr); }

  // The work of one quantile search (detail/noncentral_quantile.h): the
  // steps, each one tail evaluation, by kind (Newton, secant, bisection, a
  // try at an edge of the doubles), the densities taken, and the work of all
  // its tails summed (detail/noncentral_work.h).
  using QuantileWork = detail::NoncentralQuantileWork;
  // quantile and upperQuantile, answering as the calls without work do, and
  // setting work to that call's work (all zero where no search runs:
  // lambda = 0 or a target at an edge).
  double quantile(double p, QuantileWork& work) const { return quantileOf(p, false, &(work = QuantileWork{})); }
  double upperQuantile(double q, QuantileWork& work) const { return quantileOf(q, true, &(work = QuantileWork{})); }

  // df2 (df1 + lambda) / (df1 (df2 - 2)) for df2 > 2; +inf for df2 <= 2.
  double mean() const { return df2 > 2.0 ? df2 * (df1 + lambda) / (df1 * (df2 - 2.0)) : kInf; }

  // 2 (df2/df1)^2 ((df1 + lambda)^2 + (df1 + 2 lambda)(df2 - 2)) /
  // ((df2 - 2)^2 (df2 - 4)) for df2 > 4; +inf for 2 < df2 <= 4; NaN for
  // df2 <= 2, where the mean is already infinite.
  double variance() const {
    if (df2 <= 2.0) return std::numeric_limits<double>::quiet_NaN();
    if (df2 <= 4.0) return kInf;
    const double ratio = df2 / df1, d = df2 - 2.0;
    return 2.0 * ratio * ratio * ((df1 + lambda) * (df1 + lambda) + (df1 + 2.0 * lambda) * d) / (d * d * (df2 - 4.0));
  }

  // The power of the level-alpha F test against this alternative: P(X > F_crit)
  // with F_crit = FDistribution(df1, df2).upperQuantile(alpha), summed as the
  // upper tail itself (never 1 - cdf), so a power of 1e-18 keeps its digits.
  // alpha outside (0, 1) gives the tail at the central quantile's edge value
  // (0 or 1).
  double power(double alpha) const { return upperTail(central_.upperQuantile(alpha)); }

  // The noncentrality lambda >= 0 with P(X > F; lambda) = q for the given
  // degrees of freedom and 0 < F < inf, 0 < q < 1: the limit of a confidence
  // interval for lambda (and so for effect sizes) from an observed F. Returns
  // 0 where the central tail at F already reaches q. Newton's method in lambda
  // on the logarithm of the tail that is the smaller at the root (ln Q for
  // q <= 1/2, ln P above, so q = 1 - 1e-10 is solved as ln P = ln 1e-10 and
  // keeps its digits), with d ln Q / d lambda = sum_j w_j t_j / (2 Q) and
  // d ln P / d lambda = -sum_j w_j t_j / (2 P), kept inside a bracket
  // (geometric bisection where a step leaves it, or once a step in
  // ln lambda where the tail bends like ln lambda), ending on a step below
  // 1e-13 lambda or a bracket closed to 1e-15 of it: a few steps of one
  // noncentral tail and one density walk each (at most 12 on the reference
  // rows, which the tests hold; the README gives the counts), to a forward
  // error of about 4e-16 relative where c = lambda |d ln T / d lambda| >= 1 and |ln T| is
  // small, and about eps |ln T| / c beyond (the tail's own rounding). Raises
  // Exception for F <= 0, F = +inf or NaN, q outside (0, 1), where the
  // lambda sought exceeds 1e8, and after 200 steps (bisection alone halves
  // the bracket's ratio in fewer).
  // search, where given, counts the steps and the geometric bisections (a
  // step in ln lambda is a step, not a bisection).
  using NoncentralitySearch = detail::NoncentralitySearch;
  static double findNoncentrality(double df1, double df2, double F, double q, NoncentralitySearch* search = nullptr) {
    NoncentralitySearch unused;
    return detail::findNoncentrality(df1, df2, F, q, search ? *search : unused);
  }

 private:
  static constexpr double kInf = std::numeric_limits<double>::infinity();

  FDistribution central_;
  detail::PoissonMixture mixture_;

  // A loop that ran past the bound its mathematics gives it throws LoopBound;
  // the public call that reached it names itself and its input.
  using LoopBound = detail::LoopBound;

  template <class Fn>
  auto named(const char* call, double value, Fn fn) const -> decltype(fn()) {
    try {
      return fn();
    } catch (const LoopBound& e) {
      char where[200];
      std::snprintf(where, sizeof where, "NoncentralFDistribution(%.17g, %.17g, %.17g).%s(%.17g): ", df1, df2, lambda,
                    call, value);
      throw Exception(where + std::string(e.what));
    }
  }

  // The quantile of the lower (upper false) or upper tail: the central
  // distribution's at lambda = 0, the edges' rules, and the mixture's search on
  // the smaller of the two tails.
  double quantileOf(double target, bool upper, QuantileWork* work) const {
    if (lambda == 0.0) return upper ? central_.upperQuantile(target) : central_.quantile(target);
    if (const auto edge = detail::quantileAtEdge(target, upper)) return *edge;
    return named(upper ? "upperQuantile" : "quantile", target, [&] {
      return target <= 0.5 ? detail::noncentralQuantile(mixture_, target, upper, work)
                           : detail::noncentralQuantile(mixture_, 1.0 - target, !upper, work);
    });
  }

  Tails tails(double F, const char* call, TailWork* work = nullptr) const {
    if (lambda == 0.0) return central_.both(F);
    const LogTails l = logTails(F, call, work);
    // The larger tail, at least 1/2, is 1 minus the smaller to rounding, so the
    // two add to 1.
    const double smaller = std::exp(std::min(l.lower, l.upper));
    return l.lower < l.upper ? Tails{smaller, 1.0 - smaller} : Tails{1.0 - smaller, smaller};
  }

  LogTails logTails(double F, const char* call, TailWork* work = nullptr) const {
    if (lambda == 0.0 || std::isnan(F) || F <= 0.0 || F == kInf) return central_.logBoth(F);
    return named(call, F, [&] { return mixture_.logTailsAt(at(F), work); });
  }

  static double checkedNoncentrality(double l) {
    if (!(l >= 0.0)) throw Exception("lambda should be 0 or more.");
    if (l > kMaxNoncentrality) throw Exception("lambda > 1e8: noncentrality above 1e8 is not supported.");
    return l;
  }

  static detail::PoissonMixture::At at(double F) { return detail::PoissonMixture::at(F); }
};

}  // namespace morvith
