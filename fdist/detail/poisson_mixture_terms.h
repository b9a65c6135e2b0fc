// The terms of the noncentral F's Poisson mixture: one central evaluation at
// a Poisson index (an anchor: both central tails, the density's term t_j and
// the weight), the ratios between neighbouring terms, and the closed-form
// estimates of a term that place an anchor near the largest. The sums over
// the terms are poisson_mixture.h's.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "fdist/detail/incomplete_beta.h"
#include "fdist/detail/log_f_integrand.h"
#include "fdist/detail/log_value.h"
#include "fdist/detail/noncentral_work.h"
#include "fdist/detail/poisson_weight.h"
#include "fdist/detail/stirling.h"
#include "fdist/detail/tail_rate.h"
#include "fdist/detail/unimodal_peak.h"
#include "fdist/log_f_quadrature.h"
#include "fdist/tails.h"

namespace morvith::detail {

// The terms for df1, df2 and noncentrality lambda, taken as checked by
// NoncentralFDistribution.
class PoissonMixtureTerms {
 public:
  PoissonMixtureTerms(double vdf1, double vdf2, double vlambda) : df1(vdf1), df2(vdf2), lambda(vlambda) {}

  const double df1;
  const double df2;
  const double lambda;

  // A point of evaluation: x = ln F and F itself (F = e^x where the search
  // works in x).
  struct At {
    double x, F;
  };
  static At at(double F) { return {std::log(F), F}; }

  double a() const { return 0.5 * df1; }
  double b() const { return 0.5 * df2; }
  double mu() const { return 0.5 * lambda; }

  // One central evaluation at Poisson index j: the tails of F(df1 + 2j, df2)
  // at F_j, ln t_j and the weight ln w_j.
  struct Anchor {
    double j, lnW, lnP, lnQ, lnT;
  };
  // The central tails at the anchor come from the closed forms
  // (detail/incomplete_beta.h) at F_j itself, and t_j from the density of
  // ln F_j (LogFIntegrand's H at x_j = ln F_j, one evaluation, no integral).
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
    const double aj = 0.5 * (df1 + 2.0 * j), bj = 0.5 * df2;  // the central pair's half degrees of freedom
    double Fj;
    const double xj = logFj(j, x, Fj);
    const double ex = std::exp(xj);
    const bool exInDoubles = ex > 0.0 && ex < kLargest;
    const double delta = Fj > 0.0 && exInDoubles ? (Fj - ex) / ex : 0.0;
    const LogFPoint point = LogFIntegrand(aj, bj).at(xj);
    const double lnZ = logWholeIntegral(aj, bj);
    const double lnT = point.H - lnZ - std::log(a() + j) - point.D * delta;
    if (!withTails) return {j, logPoisson(j, mu()), 0.0, 0.0, lnT};
    if (Fj > 0.0 || exInDoubles) {
      const LogTails tails = betaLogTails(df1 + 2.0 * j, df2, Fj > 0.0 ? Fj : ex);
      return {j, logPoisson(j, mu()), tails.lower, tails.upper, lnT};
    }
    const LogPair far = quadratureTails(df1 + 2.0 * j, point, lnZ);
    return {j, logPoisson(j, mu()), far.lnP, far.lnQ, lnT};
  }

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

  // Both central tails at x_j where e^x_j leaves the doubles (|x_j| > 709):
  // the quadrature of F(dfj, df2) integrates the far one, normalised by ln Z,
  // and the near one is its complement, or both are integrated and
  // normalised by their sum where the far one exceeds 1/2, as FDistribution's
  // quadrature does.
  struct LogPair {
    double lnP, lnQ;
  };
  LogPair quadratureTails(double dfj, const LogFPoint& point, double lnZ) const {
    const LogFQuadrature quadrature(dfj, df2);
    const bool farIsUpper = point.x > 0.0;
    const double lnFar = quadrature.tail(point, farIsUpper).log - lnZ;
    if (lnFar <= -std::log(2.0)) {
      const double lnNear = log1mexp(lnFar);
      return farIsUpper ? LogPair{lnNear, lnFar} : LogPair{lnFar, lnNear};
    }
    const LogValue lower = quadrature.tail(point, false), upper = quadrature.tail(point, true);
    const double lnSum = (lower + upper).log;
    return {lower.log - lnSum, upper.log - lnSum};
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

  // An estimate, within a few nats, of the logarithm of the term w_j T_j
  // (density = false) or w_j (a+j) t_j (density = true) at a whole j, from
  // one evaluation of H: the central tail by its closed form e^H / (Z r)
  // (detail::tailRate; about 1 on the side of the central mode that
  // holds it), but never below e^H / (Z b) for the upper tail or e^H / (Z a)
  // for the lower one, which hold exactly since H falls no faster than b to
  // the right and a to the left (the Gaussian form is far too small for a
  // half degree of freedom near 0, whose tail is long and flat). It only
  // places the anchor.
  double estimatedLogTerm(double j, At x, bool upper, bool density) const {
    const double aj = 0.5 * (df1 + 2.0 * j), bj = 0.5 * df2;
    const LogFPoint point = LogFIntegrand(aj, bj).at(x.x - std::log1p(j / a()));
    double logTail = point.H - logWholeIntegral(aj, bj);  // of the density of ln F_j
    if (!density) {
      const bool beyondMode = upper ? point.x > 0.0 : point.x < 0.0;
      const double curvature = logDensityCurvature(aj, bj, aj + bj, point.D);
      const double rate = std::min(tailRate<RateRounding::eightOverPiFirst>(point.D, curvature), upper ? bj : aj);
      logTail = beyondMode ? std::min(logTail - std::log(rate), 0.0) : 0.0;
    }
    return logPoisson(j, mu()) + logTail;
  }

  // Where the largest term lies: above the Poisson mode for the upper tail,
  // below it for the lower tail, either side for the density (the side where
  // the estimate rises from the mode). Steps of sqrt(mu) + 1, doubled each
  // time, from the mode bracket the peak between the last two points the
  // estimate rose to and the first where it fell; the terms fall
  // faster than any geometric sequence beyond the index J of stepsUpFrom, so
  // 64 doublings always pass the peak (unimodalPeak, which ends with a
  // ternary search).
  double estimatedPeak(At x, bool upper, bool density, NoncentralTailWork* work = nullptr) const {
    const double j0 = std::floor(mu());
    auto f = [&](double j) {
      if (work) ++work->estimates;
      return estimatedLogTerm(j, x, upper, density);
    };
    const double peak = unimodalPeak(j0, density ? 0 : (upper ? 1 : -1), f);
    // For a half degree of freedom a near 0 the central tail at j = 0 differs
    // from those at j >= 1 (where a + j >= 1) by hundreds of nats: j = 0 can
    // hold the largest term of the lower tail or the density beside a peak
    // further up, so it is compared on its own.
    if (!upper || density) return f(0.0) > f(peak) ? 0.0 : peak;
    return peak;
  }

 private:
  static constexpr double kLargest = std::numeric_limits<double>::max();
};

}  // namespace morvith::detail
