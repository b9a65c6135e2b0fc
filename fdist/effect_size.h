// FTestEffectSize: the effect size of an observed F test, partial eta squared
// and Cohen's f, and the confidence interval of partial eta squared from the
// noncentral F distribution (noncentral_f_distribution.h). For the
// distribution itself, or the power of a test, use NoncentralFDistribution.
#pragma once

#include <cmath>
#include <limits>

#include "fdist/basic_f_distribution.h"
#include "fdist/detail/noncentrality_finder.h"
#include "fdist/exception.h"
#include "fdist/noncentral_f_distribution.h"

namespace morvith {

// A confidence interval for partial eta squared, with the noncentralities
// that give its limits.
struct EffectSizeInterval {
  double level;               // the confidence level, 0.90 unless asked otherwise
  double lowerNoncentrality;  // lambda_L: P(X <= F; lambda_L) = (1 + level) / 2, or 0
  double upperNoncentrality;  // lambda_U: P(X <= F; lambda_U) = (1 - level) / 2, or 0
  double lower;               // lambda_L / (lambda_L + df1 + df2 + 1)
  double upper;               // lambda_U / (lambda_U + df1 + df2 + 1)
  bool lowerBeyondRange;      // lambda_L exceeds 1e8: lower is the value at 1e8, the true limit lies above it
  bool upperBeyondRange;      // the same for lambda_U and upper
};

// The effect size of an F test with df1 and df2 degrees of freedom (each from
// 1e-300 to 1e10, as FDistribution takes them; other values raise its
// messages) and an observed F >= 0 (+inf included; F < 0 or NaN raises
// "F should be 0 or more.").
//
// Partial eta squared is df1 F / (df1 F + df2) and Cohen's f is
// sqrt(eta^2 / (1 - eta^2)) = sqrt(df1 F / df2). Both are formed from
// t = df1 F / df2, taken with the binary exponents of the three inputs apart
// so that nothing overflows or underflows on the way: eta^2 = t / (1 + t) for
// t <= 1 and 1 / (1 + 1/t) above, f = sqrt(t) with the exponent halved
// separately. So neither cancels, for tiny or huge F alike: a few ulps,
// eta^2 = 1 and f = +inf only where they round so (F = +inf, or f beyond the
// largest double).
//
// The interval assumes a fixed-effects F test whose noncentrality is
// lambda = N f^2 with N = df1 + df2 + 1 observations (one-way ANOVA,
// regression with df1 predictors and an intercept), so that
// eta^2 = lambda / (lambda + N); for other designs the same mapping of the
// noncentrality limits is the usual convention. The limits of lambda are
// found by inverting the noncentral F at the observed F: lambda_L solves
// P(X <= F; lambda_L) = (1 + level)/2 and lambda_U solves
// P(X <= F; lambda_U) = (1 - level)/2, each by
// NoncentralFDistribution::findNoncentrality on the upper tail
// (1 - level)/2 and (1 + level)/2. A limit is 0 where the central
// distribution is already at or below its target at F (p >= (1 + level)/2
// makes both 0, p >= (1 - level)/2 the lower one), so the interval of a
// test far from significance is [0, 0]. The level 0.90 is the interval
// that matches a test at alpha = .05: its lower limit is above 0 exactly
// where p < .05.
//
// Accuracy: each limit to the finder's forward error, against mpmath at 50
// digits (tests/reference: typical F tests, df1 1 to 20, df2 2 to 1000,
// p from .9 to 1e-12, and edges; the README gives the measured figures),
// best where the limit is well conditioned (|d ln T / d ln eta^2| >= 1, T the
// tail solved on) and worse at df1 = df2 = 1e10, where the tails themselves
// carry more doubt; near
// lambda = 0 (p just below (1 +- level)/2) a limit is ill-conditioned, and a
// relative error e of the tail moves it by e over that conditioning, small
// absolutely. The tests hold eta^2 and f to 1e-15 relative and the limits to
// 1e-12, or to 1e-14 over the conditioning where that is wider.
//
// Cost: the central tail at F once for each limit, and for each nonzero limit
// the finder's Newton steps, one noncentral tail and one density walk each
// (the README gives the step counts measured). A walk takes
// about 20 sqrt(lambda/2) Poisson terms, some 1.4e5 near lambda = 1e8, so
// limits of 1e7 to 1e8 (df2 <= 4 with p <= 1e-8 among typical tests) are the
// costly ones. A lower limit beyond the range makes the upper one beyond it
// too, without its search.
//
// Failures: lambda beyond NoncentralFDistribution's 1e8 cannot be evaluated;
// a limit beyond it is returned as the bound (lambda = 1e8, eta^2 at 1e8)
// with lowerBeyondRange or upperBeyondRange set, the true limit lying above
// it. That is decided by the finder's own tail at 1e8, where its search then
// ends (detail::noncentralityLimit), at no extra cost. F = +inf gives both
// limits beyond the range. A level outside (0, 1) (or NaN) raises
// "level should lie between 0 and 1.". Nothing is allocated, nothing is kept
// between calls.
class FTestEffectSize {
 public:
  static constexpr double kDefaultLevel = 0.90;

  const double df1;
  const double df2;
  const double F;

  FTestEffectSize(double vdf1, double vdf2, double vF) : df1(vdf1), df2(vdf2), F(checkedF(vF)) {
    static_cast<void>(FDistribution(vdf1, vdf2));  // the degrees of freedom's checks and messages
  }

  double partialEtaSquared() const {
    if (F == kInf) return 1.0;
    const double t = ratio().value();
    return t <= 1.0 ? t / (1.0 + t) : 1.0 / (1.0 + 1.0 / t);
  }

  double cohensF() const {
    if (F == kInf) return kInf;
    const Ratio r = ratio();
    // sqrt(m 2^e) = sqrt(m 2^(e mod 2)) 2^(e div 2), exact in the exponent.
    const int odd = r.exponent & 1;
    return std::ldexp(std::sqrt(std::ldexp(r.mantissa, odd)), (r.exponent - odd) / 2);
  }

  EffectSizeInterval interval(double level = kDefaultLevel) const {
    if (!(level > 0.0 && level < 1.0)) throw Exception("level should lie between 0 and 1.");
    EffectSizeInterval r{level, 0.0, 0.0, 0.0, 0.0, false, false};
    if (F == 0.0) return r;
    const Limit lower = F == kInf ? Limit{kMaxLambda, true} : limit(0.5 * (1.0 - level));
    const Limit upper = lower.beyondRange ? lower : limit(0.5 * (1.0 + level));
    r.lowerNoncentrality = lower.lambda;
    r.upperNoncentrality = upper.lambda;
    r.lowerBeyondRange = lower.beyondRange;
    r.upperBeyondRange = upper.beyondRange;
    r.lower = etaSquaredOfNoncentrality(lower.lambda);
    r.upper = etaSquaredOfNoncentrality(upper.lambda);
    return r;
  }

  // lambda / (lambda + df1 + df2 + 1): partial eta squared of a noncentrality.
  double etaSquaredOfNoncentrality(double lambda) const { return lambda / (lambda + (df1 + df2 + 1.0)); }

 private:
  static constexpr double kInf = std::numeric_limits<double>::infinity();
  static constexpr double kMaxLambda = NoncentralFDistribution::kMaxNoncentrality;

  static double checkedF(double F) {
    if (!(F >= 0.0)) throw Exception("F should be 0 or more.");
    return F;
  }

  // t = df1 F / df2 as mantissa 2^exponent, the mantissa in [1/4, 2) and the
  // exponent unbounded by the doubles' range (0 for F = 0).
  struct Ratio {
    double mantissa;
    int exponent;
    double value() const { return std::ldexp(mantissa, exponent); }
  };
  Ratio ratio() const {
    if (F == 0.0) return {0.0, 0};
    int e1, eF, e2;
    const double m1 = std::frexp(df1, &e1), mF = std::frexp(F, &eF), m2 = std::frexp(df2, &e2);
    return {m1 * mF / m2, e1 + eF - e2};
  }

  using Limit = detail::NoncentralityLimit;

  // The lambda with P(X > F; lambda) = q, or the bound where it lies beyond.
  Limit limit(double q) const {
    detail::NoncentralitySearch count;
    return detail::noncentralityLimit(df1, df2, F, q, count);
  }
};

}  // namespace morvith
