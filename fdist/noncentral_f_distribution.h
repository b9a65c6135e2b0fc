// NoncentralFDistribution: the noncentral F distribution (df1, df2 and a
// noncentrality lambda >= 0) as a library object, for the power of F tests and
// confidence limits of effect sizes: density, both tails and their logarithms,
// both quantiles, mean, variance, the power at a level, and the noncentrality
// that puts an observed F at a given tail. Built on the central tails in
// closed form (detail/incomplete_beta.h) and the central log-density of the
// quadrature in ln F (log_f_quadrature.h); for lambda = 0 it is FDistribution.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "fdist/basic_f_distribution.h"
#include "fdist/detail/incomplete_beta.h"
#include "fdist/detail/limits.h"
#include "fdist/detail/log_value.h"
#include "fdist/detail/loop_bound.h"
#include "fdist/detail/poisson_weight.h"
#include "fdist/detail/root_bracket.h"
#include "fdist/detail/scaled_sum.h"
#include "fdist/detail/stirling.h"
#include "fdist/detail/tail_edges.h"
#include "fdist/detail/unimodal_peak.h"
#include "fdist/exception.h"
#include "fdist/log_f_quadrature.h"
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
// Accuracy, measured against mpmath at 80 digits (tests/reference: df1 1 to
// 1000, df2 1 to 1e4, lambda 0 to 2e4, with far lower tails to 1e-300 at
// lambda 1e3 to 1e4 and df2 = 1e4, and far tails summed from a second
// anchor): both tails within 5.8e-13 relative wherever they are at least
// 1e-300 (that at a lower tail of 1e-288, 3.9 eps |ln T|; 2.1e-13 elsewhere),
// and the tests hold them to 3e-13 (3e-14 for |ln F| <= 10),
// 3 eps |d ln T / d ln F| (what the input's last ulps move a tail by) or
// 5 eps |ln T| (what the central tail at an anchor carries into every term),
// whichever is largest; the density within 3.2e-13 (held to 5e-13);
// quantiles within 6.8e-14 relative in F (held to 2e-13); power(alpha)
// within 1.4e-14 down to alpha = 1e-20, held as the upper tail at the
// critical value F is (3e-14, or 3 eps |d ln Q / d ln F| there where larger:
// an ulp of F moves the power by eps times that); findNoncentrality within
// 3.6e-16 of mpmath's lambda where c = lambda |d ln T / d lambda| >= 1, T the
// smaller tail at the root, for q from 1e-10 to 1 - 1e-10 (3.6e-15 at
// q = 1e-100, where the tail's rounding alone, eps |ln T| / c, is 5.9e-15),
// and within 2e-15 + 8 eps max(1, |ln T|) / c in general (a tail's rounding
// moves the root by about eps |ln T| / c: 1.7e-13 at c = 0.01), for q from
// 1e-100 to 1 - 1e-10.
// Where df1 is tiny the central tails are taken at ln F_j = ln F - ln(1 +
// j/a), whose rounding (eps ln(1 + j/a), up to 690 eps at df1 = 1e-300)
// widens the doubt of a tail as ln F's own does. Far outside the table, at
// df2 below 1e-170 and tails below 1e-200, the logarithm of a tail wanders
// by up to 2e-11 (1.6e-11 measured) as F moves by ulps, where the index of
// its second anchor steps with F: quantiles there come back to their
// targets within 4e-11 (3 of 1,000,000 random cases needed more than 1e-12,
// the largest 3.9e-11).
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
// QuantileOverflow); the noncentrality finder at most 200 steps (2 to 9
// measured over the reference tables and both limits of a grid of typical
// F tests). TailWork and QuantileWork (the overloads of both, logBoth,
// quantile and upperQuantile that take one) report a call's anchors,
// re-anchorings, Poisson terms and search steps, so that tests hold these
// costs by counts. Every call answers within 100 ms in an optimised build: the
// random harness (tests/test_noncentral_f_distribution.cpp, lambda to 1e8, F
// from 1e-300 to 1e300) holds that bound under its watchdog; the README gives
// the measured times.
// Nothing is allocated, nothing is kept between calls.
class NoncentralFDistribution {
 public:
  static constexpr double kMaxNoncentrality = 1e8;

  const double df1;
  const double df2;
  const double lambda;

  NoncentralFDistribution(double vdf1, double vdf2, double vlambda)
      : df1(vdf1), df2(vdf2), lambda(checkedNoncentrality(vlambda)), central_(vdf1, vdf2) {}

  // The density at F. Returns 0 for F < 0 or F = +inf and NaN for NaN; at
  // F = 0 it is +inf for df1 < 2, e^(-lambda/2) for df1 = 2 and 0 for df1 > 2.
  double pdf(double F) const {
    if (lambda == 0.0 || std::isnan(F) || F <= 0.0 || F == kInf) {
      if (F == 0.0 && df1 == 2.0) return std::exp(-mu());
      return central_.pdf(F);
    }
    return named("pdf", F, [&] { return std::exp(densityWalk(at(F)).logFDensity - std::log(F)); });
  }

  // P(X <= F): 0 for F <= 0, 1 for F = +inf, NaN for NaN.
  double cdf(double F) const { return tails(F, "cdf").lower; }
  // P(X > F): 1 for F <= 0, 0 for F = +inf, NaN for NaN.
  double upperTail(double F) const { return tails(F, "upperTail").upper; }
  // Both tails at once, for the cost of one.
  Tails both(double F) const { return tails(F, "both"); }

  // The work of one tail, for tests and benchmarks that hold the stated costs
  // by counts instead of by timing: the central evaluations taken as anchors
  // (the Poisson mode's; one where the sum is anchored again near its largest
  // term, counted also as a re-anchoring; one for each restart past a term
  // ratio beyond the doubles, counted also as a restart; one for j = 0 where
  // a + b < 1), the closed-form estimates of terms that place a second anchor
  // (the peak search and the bisection below the peak), and the Poisson terms
  // walked, by additions and by subtractions, over both walks where both
  // tails are summed (a walk from the mode abandoned for a second anchor
  // counts the terms it took).
  struct TailWork {
    int anchors = 0, reanchorings = 0, restarts = 0, estimates = 0;
    long terms = 0;
  };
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
  double quantile(double p) const { return quantileOf(p, nullptr); }

  // The F with P(X > F) = q: +inf for q <= 0, 0 for q >= 1, NaN for NaN;
  // raises QuantileOverflow when F would exceed 8.9e307.
  double upperQuantile(double q) const { return upperQuantileOf(q, nullptr); }

  // The work of one quantile search (see solve): the steps, each one tail
  // evaluation, by kind (Newton on the exact slope from a density, secant
  // through the last two points, bisection where a step leaves the bracket,
  // and a try at an edge of the doubles), the densities taken, and the work
  // of all its tails summed. The last evaluation takes no step.
  struct QuantileWork {
    int tails = 0, densities = 0, newtonSteps = 0, secantSteps = 0, bisections = 0, edgeTries = 0;
    TailWork tailWork;
  };
  // quantile and upperQuantile, answering as the calls without work do, and
  // setting work to that call's work (all zero where no search runs:
  // lambda = 0 or a target at an edge).
  double quantile(double p, QuantileWork& work) const { return quantileOf(p, &(work = QuantileWork{})); }
  double upperQuantile(double q, QuantileWork& work) const { return upperQuantileOf(q, &(work = QuantileWork{})); }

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
  // 1e-13 lambda or a bracket closed to 1e-15 of it: 2 to 9 steps of one
  // noncentral tail and one density walk each (over the reference tables and
  // both limits of a grid of typical F tests, df1 1 to 20, df2 2 to 1000,
  // p from .5 to 1e-12; 6 the most common), to a forward error of about
  // 4e-16 relative where c = lambda |d ln T / d lambda| >= 1 and |ln T| is
  // small, and about eps |ln T| / c beyond (the tail's own rounding). Raises
  // Exception for F <= 0, F = +inf or NaN, q outside (0, 1), where the
  // lambda sought exceeds 1e8, and after 200 steps (bisection alone halves
  // the bracket's ratio in fewer).
  // search, where given, counts the steps and the geometric bisections (a
  // step in ln lambda is a step, not a bisection).
  struct NoncentralitySearch {
    int steps = 0, bisections = 0;
  };
  static double findNoncentrality(double df1, double df2, double F, double q, NoncentralitySearch* search = nullptr) {
    NoncentralitySearch unused;
    NoncentralitySearch& count = search ? *search : unused;
    if (!(F > 0.0) || F == kInf) throw Exception("F should be positive and finite.");
    if (!(q > 0.0 && q < 1.0)) throw Exception("q should lie between 0 and 1.");
    const bool upper = q <= 0.5;  // the tail solved on: the smaller at the root
    const double lnTarget = upper ? std::log(q) : std::log1p(-q);
    const At x = at(F);
    const FDistribution central(df1, df2);
    const LogTails atZero = central.logBoth(F);
    // Q rises with lambda and P falls: g = +-(ln T - ln target) rises either way.
    const double sign = upper ? 1.0 : -1.0;
    const double gAtZero = sign * ((upper ? atZero.upper : atZero.lower) - lnTarget);
    if (gAtZero >= 0.0) return 0.0;
    detail::RootBracket bracket{0.0, kInf};   // g(lo) < 0 <= g(hi)
    double l = std::max(1.0, df1 * F - df1);  // the lambda whose mean is F, a rough start
    bool steppedInLog = false;
    try {
      for (int i = 0; i < 200; ++i) {
        if (l > kMaxNoncentrality) l = bracket.hi == kInf ? kMaxNoncentrality : bracket.midpoint();
        ++count.steps;
        const NoncentralFDistribution d(df1, df2, l);
        const Anchor mode = d.anchorAt(std::floor(d.mu()), x);
        const double lnT = d.tailWalk(x, upper, mode, nullptr).logSum;
        const double g = sign * (lnT - lnTarget);
        bracket.narrow(l, g < 0.0);
        if (g == 0.0 || (bracket.hi < kInf && bracket.hi - bracket.lo <= 1e-15 * bracket.hi)) return l;
        if (l == kMaxNoncentrality && g < 0.0)
          throw Exception("The noncentrality for this F and q is larger than 1e8.");
        const double slope = 0.5 * std::exp(d.densityWalk(x, mode).logDQdMu - lnT);  // |d ln T / d lambda|
        double next = l - g / slope;
        // A step below 1e-13 l ends the search before the bracket is
        // consulted (its new end may be l itself). g carries the tail's
        // rounding, up to about 1e-14 where lambda is large and the walk
        // long, so steps below that only wander within it; and a Newton
        // step of 1e-13 l leaves an error of the order of its square, far
        // below the rounding.
        if (std::fabs(next - l) <= 1e-13 * l) return next;
        if (!bracket.holdsStrictly(next)) {
          // From above, where the central tail lies more than a factor e
          // below the target, T grows about as lambda does over decades and
          // ln T bends like ln lambda: Newton's tangent in lambda crosses 0,
          // and the geometric midpoint from 0 lies 150 decades down, from
          // where Newton climbs a decade or two a step (80 steps at
          // df1 = 1e-300). The first such step is taken in ln lambda
          // instead, which that bend leaves nearly exact. Nearer the target
          // T is close to linear in lambda up to the root, where the
          // midpoint's tiny lambda puts Newton's next step on the root.
          const double inLog = l * std::exp(-g / (l * slope));
          if (next <= bracket.lo && gAtZero < -1.0 && !steppedInLog && bracket.holdsStrictly(inLog)) {
            steppedInLog = true;
            next = inLog;
          } else {
            count.bisections += bracket.hi < kInf;
            next = bracket.hi == kInf ? 4.0 * l : bracket.geometricMidpoint();
          }
        }
        l = next;
      }
    } catch (const LoopBound& e) {
      char where[200];
      std::snprintf(where, sizeof where, "findNoncentrality(%.17g, %.17g, %.17g, %.17g): ", df1, df2, F, q);
      throw Exception(where + std::string(e.what));
    }
    throw Exception("The noncentrality search did not converge.");
  }

 private:
  static constexpr double kInf = std::numeric_limits<double>::infinity();
  static constexpr double kLargest = std::numeric_limits<double>::max();
  static constexpr double kReanchorNats = 100.0;  // a peak this far above the mode's term gets an anchor of its own
  static constexpr double kBelowPeakNats = 44.0;  // that anchor's term below the peak (e^-44 = 7.8e-20)
  static constexpr int kMaxRestarts = 8;          // see walkTail

  FDistribution central_;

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

  double quantileOf(double p, QuantileWork* work) const {
    if (lambda == 0.0) return central_.quantile(p);
    if (const auto edge = detail::quantileAtEdge(p, false)) return *edge;
    return named("quantile", p, [&] { return p <= 0.5 ? solve(p, false, work) : solve(1.0 - p, true, work); });
  }
  double upperQuantileOf(double q, QuantileWork* work) const {
    if (lambda == 0.0) return central_.upperQuantile(q);
    if (const auto edge = detail::quantileAtEdge(q, true)) return *edge;
    return named("upperQuantile", q, [&] { return q <= 0.5 ? solve(q, true, work) : solve(1.0 - q, false, work); });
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
    return named(call, F, [&] { return logTailsAt(at(F), work); });
  }

  static double checkedNoncentrality(double l) {
    if (!(l >= 0.0)) throw Exception("lambda should be 0 or more.");
    if (l > kMaxNoncentrality) throw Exception("lambda > 1e8: noncentrality above 1e8 is not supported.");
    return l;
  }

  // A point of evaluation: x = ln F and F itself (F = e^x where the search
  // works in x).
  struct At {
    double x, F;
  };
  static At at(double F) { return {std::log(F), F}; }

  double a() const { return 0.5 * df1; }
  double b() const { return 0.5 * df2; }
  double mu() const { return 0.5 * lambda; }

  // The most terms a walk by additions (or the density's chain upwards) can
  // take from index j before its stop must have fired. Upwards the term ratio
  // is rho_j = (mu/(j+1))(1 + s_j) with s_j < r_(j-1) <= 1 + b/(a+j) after the
  // first step (s_(j+1) = r_j s_j / (1 + s_j) < r_j), so rho_j <= 2 mu/(j+1) +
  // mu b/((a+j)(j+1)) < 1/2 once j >= J = 8 mu + 2 sqrt(mu b) + 2 (the density's
  // ratio mu r_j (a+j+1) / ((j+1)(a+j)) obeys the same bound); from there the
  // terms halve, and 57 halvings put the geometric rest below 1e-17 of the
  // sum. Downwards a walk ends at j = 0.
  double stepsUpFrom(double j) const {
    const double m = mu();
    return std::max(8.0 * m + 2.0 * std::sqrt(m * b()) + 2.0 - j, 0.0) + 80.0;
  }

  // One central evaluation at Poisson index j: the tails of F(df1 + 2j, df2)
  // at F_j, ln t_j and the weight ln w_j.
  struct Anchor {
    double j, lnW, lnP, lnQ, lnT;
  };
  // The central tails at the anchor come from the closed forms
  // (detail/incomplete_beta.h) at F_j itself, and t_j from the density of
  // ln F_j (the quadrature's H at x_j = ln F_j, one evaluation, no integral).
  // x_j lies up to half an ulp of |x_j| (5.7e-14 at |x_j| = 610) from ln F_j
  // itself; times the central density's slope D (about a + j far down) that
  // would be 6e-12 of t_j. The rounding, delta = ln F_j - x_j, is found to
  // about 2e-16 as (F_j - e^x_j) / e^x_j, and ln t_j is moved by it to first
  // order, by H' delta = -D delta. Where F_j is no rounded product (beyond
  // 1e+-300) the tails are taken at e^x_j, which rounds x_j as F_j's own
  // rounding would; where even e^x_j leaves the doubles (|x_j| > 709) the
  // quadrature integrates them at x_j, the other normalised by the first as
  // FDistribution's quadrature does.
  // Without tails (the density's chain needs only t_j) no tail is taken.
  Anchor anchorAt(double j, At x, bool withTails = true) const {
    const LogFQuadrature quadrature(df1 + 2.0 * j, df2);
    double Fj;
    const double xj = logFj(j, x, Fj);
    const double ex = std::exp(xj);
    const bool exInDoubles = ex > 0.0 && ex < kLargest;
    const double delta = Fj > 0.0 && exInDoubles ? (Fj - ex) / ex : 0.0;
    const auto point = quadrature.at(xj);
    const double lnZ = detail::logWholeIntegral(quadrature.a, quadrature.b);
    const double lnT = point.H - lnZ - std::log(a() + j) - point.D * delta;
    if (!withTails) return {j, detail::logPoisson(j, mu()), 0.0, 0.0, lnT};
    if (Fj > 0.0 || exInDoubles) {
      const LogTails tails = detail::betaLogTails(df1 + 2.0 * j, df2, Fj > 0.0 ? Fj : ex);
      return {j, detail::logPoisson(j, mu()), tails.lower, tails.upper, lnT};
    }
    const bool farIsUpper = xj > 0.0;
    const double lnFar = quadrature.tail(point, farIsUpper).log - lnZ;
    double lnP, lnQ;
    if (lnFar <= -std::log(2.0)) {
      const double lnNear = detail::log1mexp(lnFar);
      lnP = farIsUpper ? lnNear : lnFar;
      lnQ = farIsUpper ? lnFar : lnNear;
    } else {
      const detail::LogValue lower = quadrature.tail(point, false), upper = quadrature.tail(point, true);
      const double lnSum = (lower + upper).log;
      lnP = lower.log - lnSum;
      lnQ = upper.log - lnSum;
    }
    return {j, detail::logPoisson(j, mu()), lnP, lnQ, lnT};
  }

  // z = df1 F / (df1 F + df2), as products and a quotient of F itself (a few
  // ulps; the form through x = ln F would carry eps |ln(df1 F / df2)| into
  // every ratio of the walk) unless df1 F leaves the normal doubles, and its
  // logarithm from x, without overflow; z may round to 0 or 1.
  double zAt(At x) const {
    const double t = df1 * x.F;
    if (t < 1e300 && t > 1e-300) return t / (t + df2);
    return 1.0 / (1.0 + std::exp(-(x.x + std::log(df1) - std::log(df2))));
  }
  double logZAt(At x) const {
    const double u = -(x.x + std::log(df1) - std::log(df2));
    return -(std::max(u, 0.0) + std::log1p(std::exp(-std::fabs(u))));
  }
  // ln F_j = ln(F a / (a + j)): the logarithm of one rounded product (an
  // error of about 1.5 eps, so the central tail at the anchor moves by that
  // many ulps times its |d ln T / d ln F|) while F_j is a normal double, and
  // else ln F - ln(1 + j/a), whose rounding is eps |ln F_j| or so.
  // Fj is set to F_j where it is that rounded product (F at j = 0), else to 0.
  double logFj(double j, At x, double& Fj) const {
    Fj = j == 0.0 ? x.F : x.F * (a() / (a() + j));
    if (j == 0.0) return x.x;
    if (Fj > 1e-300 && Fj < 1e300) return std::log(Fj);
    Fj = 0.0;
    return x.x - std::log1p(j / a());
  }
  // t_(j+1) / t_j.
  double tRatio(double j, double z) const { return z * ((a() + b() + j) / (a() + j + 1.0)); }
  // t / (t_(j+1) / t_j) for t >= 0, through logarithms where the ratio is too
  // small to divide by (z at or near underflow).
  double dividedByRatio(double t, double j, double z, double lnZ) const {
    const double r = tRatio(j, z);
    if (r > 1e-280) return t / r;
    return std::exp(std::log(t) - lnZ - std::log((a() + b() + j) / (a() + j + 1.0)));
  }

  struct Sum {
    double logSum;   // ln of the tail
    bool abandoned;  // a term rose beyond the limit the walk was given, or by more than e^709 in one step
  };

  // The tail sum_j w_j T_j (T = Q for upper, else P), walked outwards from the
  // anchor A at x = ln F.
  // By additions on the side where the terms grow from the anchor: upwards for
  // the upper tail (Q_(j+1) = Q_j + t_j, s = t_j / Q_j, term ratio
  // (mu/(j+1))(1 + s), s_(j+1) = r_j s / (1 + s)), downwards for the lower one
  // (P_(j-1) = P_j + t_(j-1), s = t_(j-1) / P_j, term ratio (j/mu)(1 + s),
  // s_(j-1) = s / (r_(j-2) (1 + s))). Sums carry no cancellation and the ratio
  // recurrences damp rounding. The walk ends once the ratio is below 1 and the
  // geometric rest below 1e-17 of the sum, within stepsUpFrom terms upwards.
  // Unless additionsOnly, the other side follows by subtractions in absolute
  // form (T_next = T_j - t, relative to the anchor's T), where the terms and the
  // weights fall away from the Poisson mode, so each subtraction's rounding
  // stays below eps of the anchor's term; the weights alone fall below e^-72 of
  // the mode's within 60 + 12 sqrt(mu) steps, where the stop must have fired.
  // A term ratio beyond the largest double (z at or near underflow, or a
  // central tail at j near 0 with a + j tiny) means the next term outweighs all
  // before it by more than e^709: the walk from the mode is then abandoned (the
  // caller re-anchors near the peak), and a walk by additions only starts
  // afresh with the next index as its anchor. Each such restart climbs more
  // than 709 nats towards a peak at most 44 nats (and the estimate's error)
  // above the first anchor, so two suffice; after kMaxRestarts it raises.
  Sum walkTail(Anchor A, At x, bool upper, bool additionsOnly, double limit, TailWork* work) const {
    const double m = mu(), z = zAt(x), lnZ = logZAt(x);
    for (int restart = 0;; ++restart) {
      if (restart > kMaxRestarts) throw LoopBound{"the tail's terms kept rising by more than e^709 a step."};
      detail::ScaledSum run(limit);
      run.add(1.0, 0.0);
      const double lnTA = upper ? A.lnQ : A.lnP;
      const double tOverT = std::exp(A.lnT - lnTA);  // t_A / T_A
      double term = 1.0, scale = 0.0, j = A.j;
      double s = upper ? tOverT : (A.j > 0.0 ? dividedByRatio(tOverT, A.j - 1.0, z, lnZ) : 0.0);
      const double maxSteps = upper ? stepsUpFrom(A.j) : A.j;
      bool overflow = false;
      for (double step = 0.0; upper || j > 0.0; step += 1.0) {
        if (step > maxSteps) throw LoopBound{"the tail's walk by additions passed its bound."};
        const double ratio = upper ? (m / (j + 1.0)) * (1.0 + s) : (j / m) * (1.0 + s);
        if (!(ratio <= kLargest)) {
          overflow = true;
          j += upper ? 1.0 : -1.0;
          break;
        }
        detail::multiplyScaled(term, scale, ratio);
        if (work) ++work->terms;
        if (upper) {
          s = tRatio(j, z) * s / (1.0 + s);
          j += 1.0;
        } else {
          j -= 1.0;
          s = j > 0.0 ? dividedByRatio(s / (1.0 + s), j - 1.0, z, lnZ) : 0.0;
        }
        run.add(term, scale);
        if (run.aboveLimit()) return {kInf, true};
        if (!(term > 0.0) || (ratio < 1.0 && run.negligible(term * ratio / (1.0 - ratio), scale))) break;
      }
      if (overflow) {
        if (!additionsOnly) return {kInf, true};
        A = anchorAt(j, x);
        if (work) ++work->anchors, ++work->restarts;
        continue;
      }
      // The lower tail's walk stops on a geometric rest, which assumes the
      // ratios keep falling; r_0 = z (a+b)/(a+1) alone breaks that where
      // a + b < 1 (r_0 / r_1 is about 2 (a + b)), and P_0 can then exceed the
      // terms above it by hundreds of nats (P_0 near 1 beside P_1 near e^-500
      // for a tiny a): j = 0 is then taken from a central evaluation of its
      // own. Elsewhere r_0 / r_1 >= 1/2 and the rest's bound holds.
      if (!upper && j > 0.0 && a() + b() < 1.0) {
        const Anchor first = anchorAt(0.0, x);
        if (work) ++work->anchors;
        run.add(1.0, first.lnW + first.lnP - (A.lnW + lnTA));
        if (run.aboveLimit()) return {kInf, true};
      }
      if (!additionsOnly) {
        double weight = 1.0, weightScale = 0.0;  // w_j / w_A
        double tail = 1.0;                       // T_j / T_A
        // t_(j-1) / T_A going down (upper), t_j / T_A going up (lower)
        double t = upper ? (A.j > 0.0 ? dividedByRatio(tOverT, A.j - 1.0, z, lnZ) : 0.0) : tOverT;
        j = A.j;
        const double maxDown = 60.0 + 12.0 * std::sqrt(m);
        for (double step = 0.0; !upper || j > 0.0; step += 1.0) {
          if (step > maxDown) throw LoopBound{"the tail's walk by subtractions passed its bound."};
          tail -= t;
          if (!(tail > 0.0)) break;
          const double ratio = upper ? j / m : m / (j + 1.0);
          detail::multiplyScaled(weight, weightScale, ratio);
          if (work) ++work->terms;
          if (upper) {
            j -= 1.0;
            if (j > 0.0) t = dividedByRatio(t, j - 1.0, z, lnZ);
          } else {
            t *= tRatio(j, z);
            j += 1.0;
          }
          run.add(weight * tail, weightScale);
          if (!(weight > 0.0)) break;
          if (ratio < 1.0 && run.negligible(weight * tail * ratio / (1.0 - ratio), weightScale)) break;
        }
      }
      return {A.lnW + lnTA + run.log(), false};
    }
  }

  // An estimate, within a few nats, of the logarithm of the term w_j T_j
  // (density = false) or w_j (a+j) t_j (density = true) at a whole j, from
  // one evaluation of H: the central tail by its closed form e^H / (Z r)
  // (LogFQuadrature::tailRate; about 1 on the side of the central mode that
  // holds it), but never below e^H / (Z b) for the upper tail or e^H / (Z a)
  // for the lower one, which hold exactly since H falls no faster than b to
  // the right and a to the left (the Gaussian form is far too small for a
  // half degree of freedom near 0, whose tail is long and flat). It only
  // places the anchor.
  double estimatedLogTerm(double j, At x, bool upper, bool density) const {
    const LogFQuadrature quadrature(df1 + 2.0 * j, df2);
    const auto point = quadrature.at(x.x - std::log1p(j / a()));
    double logTail = point.H - detail::logWholeIntegral(quadrature.a, quadrature.b);  // of the density of ln F_j
    if (!density) {
      const bool beyondMode = upper ? point.x > 0.0 : point.x < 0.0;
      const double rate = std::min(quadrature.tailRate(point), upper ? quadrature.b : quadrature.a);
      logTail = beyondMode ? std::min(logTail - std::log(rate), 0.0) : 0.0;
    }
    return detail::logPoisson(j, mu()) + logTail;
  }

  // Where the largest term lies: above the Poisson mode for the upper tail,
  // below it for the lower tail, either side for the density (the side where
  // the estimate rises from the mode). Steps of sqrt(mu) + 1, doubled each
  // time, from the mode bracket the peak between the last two points the
  // estimate rose to and the first where it fell; the terms fall
  // faster than any geometric sequence beyond the index J of stepsUpFrom, so
  // 64 doublings always pass the peak (detail::unimodalPeak, which ends with a
  // ternary search).
  double estimatedPeak(At x, bool upper, bool density, TailWork* work = nullptr) const {
    const double j0 = std::floor(mu());
    auto f = [&](double j) {
      if (work) ++work->estimates;
      return estimatedLogTerm(j, x, upper, density);
    };
    const double peak = detail::unimodalPeak(j0, density ? 0 : (upper ? 1 : -1), f);
    // For a half degree of freedom a near 0 the central tail at j = 0 differs
    // from those at j >= 1 (where a + j >= 1) by hundreds of nats: j = 0 can
    // hold the largest term of the lower tail or the density beside a peak
    // further up, so it is compared on its own.
    if (!upper || density) return f(0.0) > f(peak) ? 0.0 : peak;
    return peak;
  }

  // The tail at x = ln F. The sum is anchored at the Poisson mode and walked
  // both ways, unless a term rises more than 100 nats above the mode's. Then
  // the mode's own tail is so small that
  // eps |ln T| of it would spoil every term, and the walk from the mode would
  // be long: the sum is anchored where the terms have risen to about 44 nats
  // below the largest (on the mode's side, found by bisection on the estimate,
  // at most 64 halvings of the distance) and walked by additions only; the
  // terms beyond that anchor on the mode's side are below about e^-44 of the
  // largest.
  Sum tailWalk(At x, bool upper, const Anchor& mode, TailWork* work) const {
    const Sum fromMode = walkTail(mode, x, upper, false, kReanchorNats, work);
    if (!fromMode.abandoned) return fromMode;
    const double peak = estimatedPeak(x, upper, false, work);
    auto estimate = [&](double j) {
      if (work) ++work->estimates;
      return estimatedLogTerm(j, x, upper, false);
    };
    const double atPeak = estimate(peak);
    // Between the mode and the peak the estimate rises: bisect for the last j
    // still 44 nats below the peak.
    double near = mode.j, far = peak;  // estimate(near) < target <= estimate(far)
    const double target = atPeak - kBelowPeakNats;
    for (int i = 0; std::fabs(far - near) > 1.0; ++i) {
      if (i > 64) throw LoopBound{"the search for the anchor passed its bound."};
      const double mid = std::floor(0.5 * (near + far));
      if (mid == near || mid == far) break;
      if (estimate(mid) < target)
        near = mid;
      else
        far = mid;
    }
    // Where the terms climb steeply (by hundreds of nats a step, z near
    // underflow), near's term lies far below e^-44 of the peak: its own tail,
    // e^-500 say, would carry eps |ln T| into the sum, so the anchor moves one
    // step on, and what it leaves out is below e^-88 of the peak.
    if (far != near && estimate(near) < atPeak - 2.0 * kBelowPeakNats) near = far;
    if (work) ++work->anchors, ++work->reanchorings;
    return walkTail(anchorAt(near, x), x, upper, true, kInf, work);
  }

  LogTails logTailsAt(At x, TailWork* work) const {
    const Anchor mode = anchorAt(std::floor(mu()), x);
    if (work) ++work->anchors;
    const bool upperFirst = mode.lnQ <= mode.lnP;
    const double first = tailWalk(x, upperFirst, mode, work).logSum;
    double other;
    if (first <= -std::log(2.0)) {
      other = detail::log1mexp(first);
    } else {
      other = tailWalk(x, !upperFirst, mode, work).logSum;
    }
    return upperFirst ? LogTails{other, first} : LogTails{first, other};
  }

  // ln(F f(F)) = ln sum_j w_j (a+j) t_j and ln dQ/dmu = ln sum_j w_j t_j at x,
  // from the given anchor: a purely multiplicative chain both ways, ended like
  // the tails' walks (within stepsUpFrom terms upwards, at j = 0 downwards). A
  // ratio beyond the largest double (z at or near underflow, downwards)
  // abandons a walk with a limit, and restarts one without at the next index,
  // as walkTail does.
  struct Density {
    double logFDensity, logDQdMu;
  };
  Density densityFrom(Anchor A, At x, double limit = kInf) const {
    const double m = mu(), aa = a(), z = zAt(x);
    for (int restart = 0;; ++restart) {
      if (restart > kMaxRestarts) throw LoopBound{"the density's terms kept rising by more than e^709 a step."};
      detail::ScaledSum density(limit), slope;
      density.add(aa + A.j, 0.0);
      slope.add(1.0, 0.0);
      double restartAt = -1.0;
      for (const bool up : {true, false}) {
        double term = 1.0, scale = 0.0, j = A.j;  // term = w_j t_j / (w_A t_A)
        const double maxSteps = up ? stepsUpFrom(A.j) : A.j;
        for (double step = 0.0; up || j > 0.0; step += 1.0) {
          if (step > maxSteps) throw LoopBound{"the density's walk passed its bound."};
          const double ratio = up ? (m / (j + 1.0)) * tRatio(j, z) : (j / m) / tRatio(j - 1.0, z);
          j += up ? 1.0 : -1.0;
          if (!(ratio <= kLargest)) {
            restartAt = j;
            break;
          }
          detail::multiplyScaled(term, scale, ratio);
          density.add(term * (aa + j), scale);
          slope.add(term, scale);
          if (!(term > 0.0)) break;
          if (density.aboveLimit()) return {kInf, kInf};
          // The density's terms carry a + j as well: their ratio is at most
          // ratio (1 + 1/(a + j)) on the way up.
          const double ratioOfDensity = up ? ratio * (1.0 + 1.0 / (aa + j)) : ratio;
          if (ratioOfDensity < 1.0 &&
              density.negligible(term * (aa + j) * ratioOfDensity / (1.0 - ratioOfDensity), scale))
            break;
        }
        if (restartAt >= 0.0) break;
      }
      if (restartAt < 0.0) {
        const double base = A.lnW + A.lnT;
        return {base + density.log(), base + slope.log()};
      }
      if (limit < kInf) return {kInf, kInf};
      A = anchorAt(restartAt, x, false);
    }
  }
  // The density's chain is purely multiplicative, so it is anchored at its
  // largest term wherever that lies more than 100 nats above the mode's.
  Density densityWalk(At x, const Anchor& mode) const {
    const Density fromMode = densityFrom(mode, x, std::log(a() + mode.j) + kReanchorNats);
    if (fromMode.logFDensity < kInf) return fromMode;
    return densityFrom(anchorAt(estimatedPeak(x, false, true), x, false), x);
  }
  Density densityWalk(At x) const { return densityWalk(x, anchorAt(std::floor(mu()), x, false)); }

  // The x = ln F at which the lower (upper = false) or upper tail equals
  // target (0 < target <= 1/2): Newton's method on ln T(x) - ln target with
  // the exact density, kept inside a bracket (bisection where a step leaves
  // it), from Patnaik's approximation X ~ ((df1 + lambda) / df1) F(h, df2),
  // h = (df1 + lambda)^2 / (df1 + 2 lambda). Iterates stay in
  // [ln 2^-1076, ln(DBL_MAX / 2)]: a root below gives 0 and one above raises
  // QuantileOverflow, each decided by one evaluation at that edge. Among the
  // subnormals the search stops once a step stays on the same F or reaches
  // the F at the bracket's other end, so the answer lies within a spacing
  // of the root. Bisection alone would close the bracket to its last ulps in
  // 64 steps; after 100 without it raises.
  double solve(double target, bool upper, QuantileWork* work) const {
    TailWork* tailWork = work ? &work->tailWork : nullptr;
    const double lnTarget = std::log(target);
    const double h = (df1 + lambda) * (df1 + lambda) / (df1 + 2.0 * lambda);
    double x;
    try {
      const FDistribution patnaik(std::min(h, FDistribution::kMaxDegreesOfFreedom), df2);
      const double start = upper ? patnaik.upperQuantile(target) : patnaik.quantile(target);
      x = std::log((df1 + lambda) / df1) + std::log(start);
      if (!std::isfinite(x)) x = 0.0;
    } catch (const QuantileOverflow&) {
      x = detail::kLogLargestQuantile;
    }
    x = std::clamp(x, kLowest, kHighest);
    detail::RootBracket bracket{kLowest, kHighest};  // the root, or beyond an edge not yet tried
    bool loTried = false, hiTried = false;
    double gLo = kInf, gHi = kInf;  // |g| at the bracket's ends, once tried
    double previousX = kInf, previousG = 0.0, previousSlope = 0.0;
    for (int i = 0;; ++i) {
      if (i == 100) throw LoopBound{"the quantile search did not converge."};
      // At the F the search would return, so its tail is the one reported:
      // a subnormal e^x keeps only the bits above 2^-1074, so x moves to
      // ln F, where cdf(F) takes it (else a search among the subnormals sees
      // a tail that does not move with x and steps below the spacing of F).
      const double F = std::exp(x);
      if (F > 0.0 && F < std::numeric_limits<double>::min()) x = std::log(F);
      const At point{x, F};
      const Anchor mode = anchorAt(std::floor(mu()), point);
      if (work) ++work->tails, ++tailWork->anchors;
      const double lnT = tailWalk(point, upper, mode, tailWork).logSum;
      const double g = lnT - lnTarget;
      // ln T rises with x for the lower tail and falls for the upper one.
      const bool below = (g < 0.0) != upper;
      bracket.narrow(x, below);
      (below ? gLo : gHi) = std::fabs(g);
      loTried = loTried || x == kLowest;
      hiTried = hiTried || x == kHighest;
      // A root beyond an edge: F would overflow, or round to 0.
      if (bracket.lo == kHighest) throw QuantileOverflow();
      if (bracket.hi == kLowest) return 0.0;
      if (g == 0.0 || bracket.hi - bracket.lo <= 4e-16 * std::max(1.0, std::fabs(x))) break;
      // The exact slope from the density at the first point; after that the
      // secant through the last two points, which ln T's smoothness makes
      // nearly as good (order 1.6) at half the cost, while it agrees with the
      // last exact slope to within a factor of two.
      double slope = (g - previousG) / (x - previousX);
      const bool secant = slope / previousSlope > 0.5 && slope / previousSlope < 2.0;
      if (!secant) {
        slope = (upper ? -1.0 : 1.0) * std::exp(densityWalk(point, mode).logFDensity - lnT);
        previousSlope = slope;
        if (work) ++work->densities;
      }
      previousX = x;
      previousG = g;
      double next = x - g / slope;
      const bool newton = bracket.holds(next);
      // A step beyond an edge not yet tried tries that edge: one evaluation
      // settles an answer beyond the doubles.
      if (!newton) {
        const bool edge = (next > bracket.hi && bracket.hi == kHighest && !hiTried) ||
                          (next < bracket.lo && bracket.lo == kLowest && !loTried);
        next = !edge ? bracket.midpoint() : next > bracket.hi ? bracket.hi : bracket.lo;
        if (work) ++(edge ? work->edgeTries : work->bisections);
      } else if (work) {
        ++(secant ? work->secantSteps : work->newtonSteps);
      }
      // A step that stays on this F, or lands on the F of the bracket's
      // other end, is below the spacing of the doubles (among the subnormals
      // a whole ulp is 1e-6 of F or more): the root is as close as F can be,
      // and of the two ends the one nearer the target in ln T is returned
      // (not the lower edge, whose F is 0: a root above it has a subnormal).
      const double nextF = std::exp(next);
      if (nextF == F) break;
      const bool loEnd = gLo < kInf && bracket.lo > kLowest, hiEnd = gHi < kInf;
      if ((loEnd && nextF == std::exp(bracket.lo)) || (hiEnd && nextF == std::exp(bracket.hi))) {
        x = loEnd && (!hiEnd || gLo <= gHi) ? bracket.lo : bracket.hi;
        break;
      }
      const double step = next - x;
      x = next;
      // After a Newton step from |g| < 1e-9 the error is about g^2: below the
      // tail's own rounding. A secant step leaves g times the slope's relative
      // error, so it ends the search only from |g| < 1e-12.
      const double enough = secant ? 1e-12 : 1e-9;
      if (newton && (std::fabs(g) < enough || std::fabs(step) <= 1e-15 * std::max(1.0, std::fabs(x)))) break;
    }
    if (x > detail::kLogLargestQuantile) throw QuantileOverflow();
    return std::exp(x);
  }

  static constexpr double kLowest = -745.8;  // e^x rounds to 0 below ln(2^-1075) = -745.13
  static constexpr double kHighest = detail::kLogLargestQuantile;
};

}  // namespace morvith
