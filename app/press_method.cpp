/*
 * Picks a method from the inputs, then runs it. Both functions that compute a press construct
 * morvith::FDistribution before they choose, so degrees of freedom it rejects raise its message
 * whichever method would have served.
 */
#include "app/press_method.h"

#include <cmath>
#include <limits>

#include "fdist/f_distribution.h"

namespace Varnholt {

namespace {

bool isWhole(double v) { return std::isfinite(v) && std::floor(v) == v; }
// Halving turns the even test into a whole test: 8 gives 4 and passes, 7 gives 3.5 and fails; NaN
// and infinity fail in isWhole.
bool isEvenWhole(double v) { return isWhole(0.5 * v); }

constexpr double kLargestDirectF = 64.0;
constexpr double kLargestDirectQuantile = 2.0;
constexpr double kLargestDirectP = 0.9999;
// Below this the nodes of the first pieces collapse onto 0, where the density
// is not finite for df1 = 2.
constexpr double kSmallestDirect = 1e-300;

}  // namespace

bool directQuadratureIsAccurate(double df1, double df2) {
  // The negated range also turns away a NaN. For example, df1 = 20 passes with df2 = 10 but not
  // with df2 = 8, where df1 may go only to 12.
  if (!isWhole(df1) || !isEvenWhole(df2) || !(df2 >= 2.0 && df2 <= 100.0)) return false;
  return df1 >= 2.0 && (df1 <= 12.0 || (df2 >= 10.0 && df1 <= 30.0));
}

Method methodForP(double df1, double df2, double F) {
  return directQuadratureIsAccurate(df1, df2) && F >= kSmallestDirect && F <= kLargestDirectF ? Method::DirectQuadrature
                                                                                              : Method::FDistribution;
}

Method methodForF(double df1, double df2, double p) {
  // These cheap tests come first, so the tail below is computed only for inputs that pass them.
  if (!directQuadratureIsAccurate(df1, df2) || !isEvenWhole(df1) || !(p >= kSmallestDirect && p <= kLargestDirectP))
    return Method::FDistribution;
  // The quantile is at most 2 exactly when p <= P(X <= 2).
  return p <= morvith::FDistribution(df1, df2).cdf(kLargestDirectQuantile) ? Method::DirectQuadrature
                                                                           : Method::FDistribution;
}

PressTails tailsForPress(double df1, double df2, double F) {
  const morvith::FDistribution distribution(df1, df2);  // settles the domain first
  PressTails result{};
  if (methodForP(df1, df2, F) == Method::DirectQuadrature) {
    // Only the lower tail comes from CCum_F; the 0.0 holds the place of logUpper, set below for
    // both methods.
    result = {morvith::CCum_F(df1, df2)(F), distribution.upperTail(F), 0.0, Method::DirectQuadrature};
  } else {
    const morvith::Tails tails = distribution.both(F);
    result = {tails.lower, tails.upper, 0.0, Method::FDistribution};
  }
  // Below the smallest normal double the p-value is written from its logarithm.
  result.logUpper =
      result.upper >= std::numeric_limits<double>::min() ? std::log(result.upper) : distribution.logUpperTail(F);
  return result;
}

PressValue quantileForPress(double df1, double df2, double p, double complement) {
  const morvith::FDistribution distribution(df1, df2);
  if (methodForF(df1, df2, p) == Method::DirectQuadrature) {
    morvith::CCum_F cumulative(df1, df2);
    return {morvith::TQuantile(cumulative, p), Method::DirectQuadrature};
  }
  // For p = 0.975 this solves for an upper tail of 0.025, taken from the caller's complement
  // rather than formed here as 1 - p, which would bring in rounding.
  return {p <= 0.5 ? distribution.quantile(p) : distribution.upperQuantile(complement), Method::FDistribution};
}

}  // namespace Varnholt
