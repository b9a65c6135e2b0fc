// FDistribution: the F distribution function and its quantile, right to about
// 1e-13 for df1 from 2 to 1e10, df2 from 1e-300 to 1e10 and every F. It keeps
// the quadrature of CCum_F where that is accurate and quick, and uses
// BetaFormCdf elsewhere.
#pragma once

#include <cmath>
#include <limits>
#include <optional>

#include "fdist/beta_form.h"
#include "fdist/cf0.h"
#include "fdist/cum_f.h"
#include "fdist/exception.h"
#include "fdist/quantile.h"
#include "integration/refinement.h"

namespace morvith {

// Raised by FDistribution::quantile when the quantile exceeds half the largest
// double (beyond it the bisection's midpoint would overflow).
class QuantileOverflow : public Exception {
 public:
  QuantileOverflow()
      : Exception("The F value for this p is larger than 8.9e307, the largest quantile "
                  "the calculator can find.") {}
};

// How a value was computed: by direct quadrature of the density (CCum_F, with
// its results and evaluation counts), or in the Beta coordinate (BetaFormCdf).
enum class Method { Quadrature, BetaForm };

template <class T>
struct Computed {
  T value;
  Method method;
};

// The choice between the two ways, in one place. Direct quadrature is used where
// it was measured accurate with margin: df2 >= 2 and (df1 <= 12, or df2 >= 10 and
// df1 <= 30), and for a quantile p <= 0.9999; and only while the whole
// calculation (normalisation and every evaluation) stays within
// kQuadratureBudget density evaluations. Otherwise the calculation is done
// (again) in the Beta form.
inline constexpr long kQuadratureBudget = 10'000;

inline bool quadratureIsAccurate(double df1, double df2) {
  return df2 >= 2.0 && (df1 <= 12.0 || (df2 >= 10.0 && df1 <= 30.0));
}

inline bool quadratureIsAccurateForQuantile(double df1, double df2, double p) {
  return quadratureIsAccurate(df1, df2) && p <= 0.9999;
}

namespace detail {

struct BudgetExhausted {};  // not a std::exception: nothing else may catch it

// A density that charges each evaluation to a shared budget.
template <class Density>
struct Budgeted {
  Density density;
  long* remaining;
  double operator()(double x) {
    if (--*remaining < 0) throw BudgetExhausted{};
    return density(x);
  }
};

// CCum_F with its integrands charged to a budget: the same integrations in the
// same order, so the same results bit for bit while the budget lasts.
class BudgetedCum_F {
 public:
  BudgetedCum_F(double df1, double df2, long* remaining)
      : f0{CF0{df1, df2}, remaining}, coef(0.0) {
    Budgeted<CF0tan> g{CF0tan(df1, df2), remaining};
    coef = 1.0 / CCum_F::totalIntegral(g);
  }
  double operator()(double F) { return coef * CCum_F::integralTo(f0, F); }

 private:
  Budgeted<CF0> f0;
  double coef;
};

// The quantile of a tail function by a widening search and bisection. s = +1
// for the lower tail P (increasing, target p), -1 for the upper tail Q
// (decreasing, target q = 1 - p).
// Lower search: halve a bound from 1e-9 while it lies at or above the quantile.
// Once the next point would fall below 1e-15 the quantile is known to lie in
// [0, 2e-15], and the midpoint of that is the answer: the display shows
// 0.00000, and no bisection resolves quantiles below about 5e-15 better than
// absolutely (its floor is 1e-14).
// Upper search: double a bound from 1, and above 2^20 multiply it by 2^16, up
// to half the largest double, while it lies at or below the quantile.
// A search of two or more steps has passed the quantile, so its previous point
// bounds the other side and the other search is skipped.
// Bisection: TBisection on t = ln F, whose midpoint is the geometric mean of the
// bounds, to 4e-16 relative in t (or 1e-14 absolute near F = 1): at most about
// 3e-13 relative in F at 1e300, 1e-14 for F near 1, so a quantile up to about
// 1e9 keeps its fifth decimal.
// Cost: at most 20 evaluations for the lower search, about 85 for the upper
// and 2 + about 60 for the bisection. Raises QuantileOverflow when even the cap
// lies below the quantile.
template <class Tail>
double searchQuantile(Tail& f, double s, double c) {
  constexpr double kHighStep = 0x1p20;
  constexpr double kMax = std::numeric_limits<double>::max() / 2;
  // Whether the point x lies at or above the quantile, or at or below it.
  auto atOrAbove = [&](double x) { return s * (f(x) - c) >= 0.0; };
  auto atOrBelow = [&](double x) { return s * (f(x) - c) <= 0.0; };

  double lower = 1e-9, previousLower = lower;
  int lowerSteps = 0;
  do {
    previousLower = lower;
    lower *= 0.5;
    ++lowerSteps;
    if (lower < 1e-15) return 0.5 * previousLower;
  } while (atOrAbove(lower));

  double upper = previousLower;
  if (lowerSteps < 2) {
    upper = 1.0;
    double previousUpper = upper;
    int upperSteps = 0;
    do {
      if (upper == kMax) throw QuantileOverflow();
      previousUpper = upper;
      upper = upper > kHighStep ? std::fmin(upper * 0x1p16, kMax) : upper * 2.0;
      ++upperSteps;
    } while (atOrBelow(upper));
    if (upperSteps >= 2) lower = previousUpper;
  }
  auto inLog = [&f](double t) { return f(std::exp(t)); };
  double root = 0.0;
  TBisection(inLog, s, c, std::log(lower), std::log(upper), root, 4e-16);
  return std::exp(root);
}

}  // namespace detail

// The F distribution with 2 <= df1 <= 1e10 and 1e-300 <= df2 <= 1e10 degrees
// of freedom. Settles its domain at construction: raises "df1 should be at
// least 2." for df1 < 2 or NaN, "df2 should be positive." for df2 <= 0 or NaN,
// "df2 < 1e-300..." below the range (where df2/2 rounds towards 0), and
// "df1 > 1e10..." / "df2 > 1e10..." above it (infinity included), where the
// scales of the Beta form overflow.
// cdf: P(X <= F) to about 3e-14 absolute, with 0 for F <= 0, 1 for F = +inf
// and NaN for NaN. quantile: the F with P(X <= F) = p to about 1e-12 relative,
// and to about 1e-13 relative in the Beta form (absolute 2e-15 below about
// 5e-15; about 1e-11 where the tail grows very slowly with F, as for
// df2 = 0.001 near F = 1e300), 0 for p <= 0, +inf for p >= 1, NaN for NaN;
// raises QuantileOverflow when F would exceed half the largest double.
// Cost: the quadrature's budget of 10,000 density evaluations at most, then,
// in the Beta form, the normalisation and one tail per evaluation (at most about
// 2,800 evaluations each). Measured at most about 1 ms for cdf and 4 ms for
// quantile (bench/). Nothing is kept between calls.
class FDistribution {
 public:
  static constexpr double kMaxDegreesOfFreedom = 1e10;
  static constexpr double kMinDf2 = 1e-300;

  double df1;
  double df2;

  FDistribution(double vdf1, double vdf2) : df1(vdf1), df2(vdf2) {
    if (!(df1 >= 2.0)) throw Exception("df1 should be at least 2.");
    if (!(df2 > 0.0)) throw Exception("df2 should be positive.");
    if (df2 < kMinDf2)
      throw Exception("df2 < 1e-300: degrees of freedom below 1e-300 are not supported.");
    if (df1 > kMaxDegreesOfFreedom)
      throw Exception("df1 > 1e10: degrees of freedom above 1e10 are not supported.");
    if (df2 > kMaxDegreesOfFreedom)
      throw Exception("df2 > 1e10: degrees of freedom above 1e10 are not supported.");
  }

  Computed<double> cdf(double F) const {
    if (quadratureIsAccurate(df1, df2) && F > 0.0 && F < kInf) {
      if (const auto p = byQuadrature([F](auto& cumulative) { return cumulative(F); }))
        return {*p, Method::Quadrature};
    }
    return {BetaFormCdf(df1, df2).lower(F), Method::BetaForm};
  }

  Computed<double> quantile(double p) const {
    if (std::isnan(p)) return {p, Method::BetaForm};
    if (p <= 0.0) return {0.0, Method::BetaForm};
    if (p >= 1.0) return {kInf, Method::BetaForm};
    if (quadratureIsAccurateForQuantile(df1, df2, p)) {
      if (const auto F = byQuadrature([p](auto& cumulative) { return TQuantile(cumulative, p); }))
        return {*F, Method::Quadrature};
    }
    const BetaFormCdf beta(df1, df2);
    // Above the median the upper tail is solved: 1 - p is exact there, and
    // the upper tail keeps the relative accuracy that P near 1 has lost.
    if (p > 0.5) {
      auto upperTail = [&beta](double x) { return beta.upper(x); };
      return {detail::searchQuantile(upperTail, -1.0, 1.0 - p), Method::BetaForm};
    }
    auto lowerTail = [&beta](double x) { return beta.lower(x); };
    return {detail::searchQuantile(lowerTail, 1.0, p), Method::BetaForm};
  }

 private:
  static constexpr double kInf = std::numeric_limits<double>::infinity();

  // What use computes from a budgeted CCum_F, or nothing when the budget runs
  // out or the quadrature cannot be refined.
  template <class Use>
  std::optional<double> byQuadrature(Use use) const {
    long remaining = kQuadratureBudget;
    try {
      detail::BudgetedCum_F cumulative(df1, df2, &remaining);
      return use(cumulative);
    } catch (const detail::BudgetExhausted&) {
    } catch (const adapInt::RefinementStalled&) {
    }
    return std::nullopt;
  }
};

}  // namespace morvith
