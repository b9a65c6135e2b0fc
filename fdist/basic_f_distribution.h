// FDistribution: the F distribution as a library object (density, both tails,
// both quantiles, their logarithms, mean and variance) for any degrees of
// freedom from 1e-300 to 1e10. Tails and quantiles come from the regularised
// incomplete beta function in closed form (detail/incomplete_beta.h,
// detail/beta_quantile.h), nothing set up per object; the quadrature in ln F
// (log_f_quadrature.h) stays as their guard. For the calculator's own way of
// computing see cum_f.h and quantile_search.h.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>

#include "fdist/closed_form_work.h"
#include "fdist/detail/beta_quantile.h"
#include "fdist/detail/incomplete_beta.h"
#include "fdist/detail/limits.h"
#include "fdist/detail/root_iteration.h"
#include "fdist/detail/tail_edges.h"
#include "fdist/detail/tail_rate.h"
#include "fdist/exception.h"
#include "fdist/log_f_quadrature.h"
#include "fdist/tails.h"

namespace morvith {

// The F distribution with df1 numerator and df2 denominator degrees of freedom,
// each from 1e-300 to 1e10. The constructor settles the domain: it raises
// "df1 should be positive." / "df2 should be positive." for a value <= 0 or
// NaN, "df1 < 1e-300..." / "df2 < 1e-300..." below the range (where half the
// degrees of freedom loses its digits) and "df1 > 1e10..." / "df2 > 1e10..."
// above it (infinity included).
//
// Method: both tails by the continued fraction of the incomplete beta
// function on the side where it converges, the small-p series where a half
// degree of freedom below 1 leaves its tail above 1/2, and Temme's uniform
// expansion near the centre of large degrees of freedom
// (detail/incomplete_beta.h); quantiles by Newton-Halley steps in ln F on
// those tails from Paulson's start (detail/beta_quantile.h). The quadrature in
// ln F answers instead where the fraction did not converge in 400 pairs or a
// complement would be taken of a tail above 0.98, and where a quantile's
// answer is not vouched for by the last tail its search evaluated (a search
// that passes 100 tail evaluations among them): no input is known to reach
// it (the README gives the runs that never reached it).
//
// Accuracy, which the reference tests against mpmath at 50 digits and more
// hold (the README gives the measured figures): cdf and upperTail
// to 2.5e-13 relative wherever the tail is a normal double, or 3.5 eps
// |d ln T / d ln F| where that is larger (|d ln T / d ln F| is what the
// input's last ulp moves the tail by, in the hundreds and thousands in the
// deep tails of large degrees of freedom; the rounding of the prefactor's
// factors leaves a few eps of it, detail/incomplete_beta.h); a tail below the smallest normal double to
// 2 units of the subnormals' last place beyond that; cdf(F) + upperTail(F) =
// 1 to 2.3e-16, both always in [0, 1]; the log tails to 1e-14 max(1, |ln T|);
// pdf to max(2e-13, 3 eps |d ln f / d ln F|) relative where it is a normal
// double and logPdf to 1e-14 max(1, |ln f|) everywhere; quantile and
// upperQuantile to 2e-14 relative of the exact F wherever the tail changes by
// at least about 2 % per 1 % of F, and to 4 eps / |d ln T / d ln F| where it
// changes more slowly (tiny degrees of freedom, whose flat tails hold few
// digits of F). Monotone in F: cdf and logCdf never fall and upperTail and
// logUpperTail never rise from F to 1.0001 F or 2 F, over the whole range, the
// flat tails of degrees of freedom near 1e-300 included, and from one double
// to the next wherever both df are below 1e-3; between adjacent doubles
// elsewhere, where one ulp of F moves a tail by less than the tail's own
// rounding, the tail can still move against F within that rounding.
// Cost: pdf the tails' prefactor alone (a few logarithms, no continued
// fraction); a tail a few pairs of the continued
// fraction (3 at the median and at most 75 over the reference rows, which
// the tests hold; capped at 400), or a fixed handful of Temme's terms, or up
// to about 80 series terms; a quantile 2 tails at the median and at most 6
// over the reference rows (held; capped at 100). The README gives the counts
// measured over random inputs. Nothing is allocated, nothing is kept between calls. The
// README gives the measured times. Counter reports the work where it counts
// it: EvaluationCount the density evaluations (the guard),
// ClosedFormWork also the path and counts of the last closed-form call;
// FDistribution, which counts nothing, is the one to use.
template <class Counter = NoCount>
class BasicFDistribution {
 public:
  static constexpr double kMaxDegreesOfFreedom = 1e10;
  static constexpr double kMinDegreesOfFreedom = 1e-300;

  // Fixed at construction: the quadrature's plan is derived from them.
  const double df1;
  const double df2;

  BasicFDistribution(double vdf1, double vdf2)
      : df1(checked(vdf1, "df1")), df2(checked(vdf2, "df2")), quadratureGuard_(df1, df2) {}

  // The density at F, e^logPdf(F). Returns 0 for F < 0 or F = +inf and NaN
  // for NaN; at F = 0 it is +inf for df1 < 2, 1 for df1 = 2 and 0 for
  // df1 > 2.
  double pdf(double F) const {
    if (std::isnan(F)) return F;
    if (F < 0.0 || F == kInf) return 0.0;
    if (F == 0.0) return df1 < 2.0 ? kInf : (df1 == 2.0 ? 1.0 : 0.0);
    return std::exp(logPdf(F));
  }

  // The natural logarithm of the density, from the tails' prefactor at F
  // itself (detail::betaLogDensity: t = aF/b, log1p forms, the exponents of F
  // and of the degrees of freedom cancelling exactly), never from ln F, whose
  // rounding would be multiplied by the slope: finite for every finite F > 0,
  // where the density itself underflows too; -inf for F < 0 or F = +inf, NaN
  // for NaN, and at F = 0 the logarithm of pdf(0). Within 1e-14
  // max(1, |ln f|) absolute over the reference rows of
  // tests/reference/make_density_reference.py (df from 1e-300 to 1e10, F from
  // the smallest subnormal to the largest double), which puts pdf within
  // max(2e-13, 3 eps |d ln f / d ln F|) relative wherever it is a normal
  // double; the README gives the measured figures.
  double logPdf(double F) const {
    if (std::isnan(F)) return F;
    if (F < 0.0 || F == kInf) return -kInf;
    if (F == 0.0) return std::log(pdf(0.0));
    return detail::betaLogDensity(df1, df2, F);
  }

  // P(X <= F): 0 for F <= 0, 1 for F = +inf, NaN for NaN.
  double cdf(double F) const { return both(F).lower; }

  // P(X > F): 1 for F <= 0, 0 for F = +inf, NaN for NaN.
  double upperTail(double F) const { return both(F).upper; }

  // Both tails at once, for the cost of one.
  Tails both(double F) const {
    return closedFormOrGuard(
        detail::tailsAtEdge(F), [&](detail::BetaWork& work) { return detail::betaTails(df1, df2, F, work); },
        [&] { return quadratureBoth(F); });
  }

  // The natural logarithms of P(X <= F) and P(X > F): finite for every F > 0,
  // however small the tail (ln P(X > 1e200) for (5, 10) is -2296.657, a tail
  // of 3.75e-998). Within 1e-14 max(1, |ln T|), or the tail's own 3.5 eps
  // |d ln T / d ln F| where that is larger. logCdf: -inf for F <= 0, 0 for
  // F = +inf; logUpperTail: 0 for F <= 0, -inf for F = +inf; NaN for NaN.
  // A larger tail within 1e-308 of 1 gives 0. Cost: as both.
  LogTails logBoth(double F) const {
    return closedFormOrGuard(
        detail::logTailsAtEdge(F), [&](detail::BetaWork& work) { return detail::betaLogTails(df1, df2, F, work); },
        [&] { return quadratureLogBoth(F); });
  }
  double logCdf(double F) const { return logBoth(F).lower; }
  double logUpperTail(double F) const { return logBoth(F).upper; }

  // The F with P(X <= F) = p: 0 for p <= 0, +inf for p >= 1, NaN for NaN.
  // Above the median the upper tail is solved for 1 - p, which is exact there.
  // Raises QuantileOverflow when F would exceed 8.9e307.
  double quantile(double p) const { return closedFormQuantile(p, false); }

  // The F with P(X > F) = q: +inf for q <= 0, 0 for q >= 1, NaN for NaN.
  // Raises QuantileOverflow when F would exceed 8.9e307.
  double upperQuantile(double q) const { return closedFormQuantile(q, true); }

  // The quadrature in ln F that the closed forms fall back on, as its own
  // calls: both tails and their logarithms to about 1e-13 relative (a few
  // times that in the deep tails of large degrees of freedom), at most about
  // 250 density evaluations a tail; both quantiles by Newton-Halley on it,
  // at most 1,600 evaluations over the reference rows (counts the tests hold;
  // the README gives the figures over random inputs). Same domain, edge
  // values and exceptions as the closed forms. An independent method, for
  // checking the closed forms against, and what the guard answers with.
  Tails quadratureBoth(double F) const {
    if (const auto edge = detail::tailsAtEdge(F)) return *edge;
    report();
    return quadratureGuard_.tails(std::log(F));
  }
  LogTails quadratureLogBoth(double F) const {
    if (const auto edge = detail::logTailsAtEdge(F)) return *edge;
    report();
    return quadratureGuard_.logTails(std::log(F));
  }
  double quadratureQuantile(double p) const { return quadratureSearch(p, false); }
  double quadratureUpperQuantile(double q) const { return quadratureSearch(q, true); }

  // The work so far, where Counter counts it.
  const Counter& counter() const { return quadratureGuard_.counter(); }

  // df2 / (df2 - 2) for df2 > 2; +inf for df2 <= 2, where it diverges.
  double mean() const { return df2 > 2.0 ? df2 / (df2 - 2.0) : kInf; }

  // 2 df2^2 (df1 + df2 - 2) / (df1 (df2 - 2)^2 (df2 - 4)) for df2 > 4; +inf
  // for 2 < df2 <= 4, where it diverges; NaN for df2 <= 2, where the mean is
  // already infinite.
  double variance() const {
    if (df2 <= 2.0) return std::numeric_limits<double>::quiet_NaN();
    if (df2 <= 4.0) return kInf;
    const double m = df2 / (df2 - 2.0);
    return 2.0 * m * m * (df1 + df2 - 2.0) / (df1 * (df2 - 4.0));
  }

 private:
  static constexpr double kInf = std::numeric_limits<double>::infinity();

  using Quadrature = BasicLogFQuadrature<Counter>;
  using LogValue = detail::LogValue;
  Quadrature quadratureGuard_;  // the quadrature in ln F behind the closed forms

  // The work of a call, to a Counter that takes it (ClosedFormWork).
  void report() const {
    if constexpr (requires(const Counter& c) { c.quadrature(); }) quadratureGuard_.counter().quadrature();
  }
  void report(const detail::BetaWork& work) const {
    if constexpr (requires(const Counter& c) { c.tail(work); }) quadratureGuard_.counter().tail(work);
  }
  void report(const detail::QuantileWork& work) const {
    if constexpr (requires(const Counter& c) { c.quantile(work); }) quadratureGuard_.counter().quantile(work);
  }

  // The edge value where F settles the tails, else the closed-form ones (or
  // their logarithms), else the guard's where those need it.
  template <class Result, class ClosedForm, class Guard>
  Result closedFormOrGuard(const std::optional<Result>& edge, ClosedForm closedForm, Guard guard) const {
    if (edge) return *edge;
    detail::BetaWork work;
    const Result t = closedForm(work);
    report(work);
    return needsQuadrature(work) ? guard() : t;
  }

  // Whether the closed-form tails leave the answer to the quadrature: the
  // fraction stopped at its cap, or 1 - T would be taken of T > 0.98 (which
  // could lose more than a factor 50 of the other tail's digits).
  static bool needsQuadrature(const detail::BetaWork& work) { return !work.converged || work.farComplement; }

  // The closed-form search (detail/beta_quantile.h): +inf becomes
  // QuantileOverflow, and an answer that its last tail does not vouch for (a
  // search that passed its cap of tail evaluations among them) is answered
  // by the quadrature's, so that no unconfirmed root is ever returned.
  double closedFormQuantile(double target, bool upper) const {
    if (const auto edge = detail::quantileAtEdge(target, upper)) return *edge;
    detail::QuantileWork work;
    const double F = detail::betaQuantile(df1, df2, target, upper, work);
    report(work);
    if (!work.confirmed) return quadratureSearch(target, upper);
    if (F == kInf) throw QuantileOverflow();
    return F;
  }

  // The quadrature's search for the lower (upper = false) or upper tail's
  // target, run on whichever tail is at most 1/2.
  double quadratureSearch(double target, bool upper) const {
    if (const auto edge = detail::quantileAtEdge(target, upper)) return *edge;
    report();
    return target <= 0.5 ? solve(target, upper) : solve(1.0 - target, !upper);
  }

  // The message is built only for a value outside the range, since a call
  // that constructs its distribution pays for the check every time.
  static double checked(double df, const char* name) {
    if (df > 0.0 && df >= kMinDegreesOfFreedom && df <= kMaxDegreesOfFreedom) return df;
    const std::string n(name);
    if (!(df > 0.0)) throw Exception(n + " should be positive.");
    if (df < kMinDegreesOfFreedom) throw Exception(n + " < 1e-300: degrees of freedom below 1e-300 are not supported.");
    throw Exception(n + " > 1e10: degrees of freedom above 1e10 are not supported.");
  }

  // The x = ln F at which the lower (upper = false) or upper tail equals
  // target (0 < target <= 1/2), by Newton-Halley steps (detail::rootIteration)
  // on g = ln T(x) - ln target with the exact derivative -+e^H / T. The tails of a log-concave
  // density are log-concave, so Newton's iterates approach the root from one
  // side after the first step; Halley's correction is taken only while it
  // stays within a factor of two of Newton's step. The start solves the
  // closed-form tail T ~ e^H / (Z r), r = (|H'| + sqrt(H'^2 + 8 |H''| / pi)) / 2,
  // by a few Newton steps on elementary functions. Where the start lands on the
  // far, flat side of the distribution (tiny degrees of freedom), the tail's
  // slope there underflows to 0 and the Newton step is not finite; the iterate
  // then moves a step of max(1, |x|) towards the target's side and goes on.
  // Iterates are kept in [-kLimit, kLimit]. The search stops once |g| is below
  // 1e-10 (1e-5 after a Halley step, whose next error is the cube of it) or x
  // no longer moves: within the targets' range (down to 1e-300, so |H| below
  // about 700) the rounding of g stays far below 1e-10, so one of them is
  // always reached (the README says how often that was tried). Raises Exception
  // after kMaxSteps steps without it, which no input is known to do.
  double solve(double target, bool upper) const {
    const double lnTarget = std::log(target);
    const double toward = upper ? -1.0 : 1.0;  // the sign of d ln T / dx
    // The start uses the whole integral Z by Laplace's method, or by its flat
    // exponential tails 1/a + 1/b where those are longer; the first step then
    // integrates both tails at the start, which gives Z itself.
    const double a = quadratureGuard_.a, b = quadratureGuard_.b;
    const double lnZ = std::log(std::max(std::sqrt(2.0 * std::numbers::pi * (a + b) / (a * b)), 1.0 / a + 1.0 / b));
    double x = 0.0;
    // Near the median the mode is as good a start as any; further out the
    // closed form is close.
    for (int i = 0; i < 8 && target < 1e-2; ++i) {
      const typename Quadrature::Point point = quadratureGuard_.at(x);
      const double r = quadratureGuard_.tailRate(point);
      const double step = (point.H - lnZ - std::log(r) - lnTarget) / (toward * r);
      if (!std::isfinite(step)) break;
      x = std::clamp(x - step, -kLimit, kLimit);
      if (std::fabs(step) * r < 1e-2) break;
    }
    QuadratureRootSearch search{quadratureGuard_, upper, toward, lnTarget, lnZ};
    const detail::RootOutcome outcome = detail::rootIteration(search, x, detail::RootRule{kMaxSteps, 1e-10, 1e-5});
    if (outcome.end == detail::RootEnd::cap) throw Exception("The quantile search did not converge.");
    x = outcome.u;
    if (x > kLogLargestQuantile) throw QuantileOverflow();
    return std::exp(x);
  }

  // The quadrature's search as a detail::RootSearch in x = ln F: g = ln T - ln Z -
  // ln target with the exact slope -+e^H / T and the curvature of ln T; the
  // first point's two tails give Z itself. A step that is not finite (the
  // slope underflowed on the far, flat side) moves x by max(1, |x|) towards
  // the target's side; x is kept in [-kLimit, kLimit].
  struct QuadratureRootSearch {
    const Quadrature& tails;
    bool upper;
    double toward, lnTarget;
    double lnZ;  // Z's logarithm: the start's estimate, then the first point's
    bool first = true;

    detail::RootPoint at(double x) {
      const typename Quadrature::Point point = tails.at(x);
      const LogValue T = tails.tail(point, upper);
      const double lnT = T.log;
      if (first) lnZ = (T + tails.tail(point, !upper)).log;
      first = false;
      const double r = std::exp(point.H - lnT);  // |d ln T / dx|
      return {lnT - lnZ - lnTarget, toward * r, detail::logTailCurvature(r, point.D, upper)};
    }
    detail::RootStep step(double x, const detail::RootPoint& p) const {
      detail::RootStep s = detail::newtonHalleyStep<detail::HalleyRounding::newtonFirst>(p);
      if (!std::isfinite(s.size)) s.size = toward * (p.g > 0.0 ? 1.0 : -1.0) * std::fmax(1.0, std::fabs(x));
      return s;
    }
    detail::RootMove move(double x, double size) const { return {std::clamp(x - size, -kLimit, kLimit)}; }
  };

  static constexpr int kMaxSteps = 60;
  static constexpr double kLogLargestQuantile = detail::kLogLargestQuantile;
  static constexpr double kLimit = detail::kLogIterateLimit;
};

using FDistribution = BasicFDistribution<>;

}  // namespace morvith
