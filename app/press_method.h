// How a press computes its number: by the calculator's direct quadrature of the
// density (CCum_F, and TQuantile over it) where that is accurate and quick, and
// by morvith::FDistribution everywhere else. The choice is made from the inputs
// before the chosen method runs, so no press pays for an attempt it discards:
// for F -> p from the inputs alone, for p -> F also from one FDistribution tail
// (whether the quantile is at most 2).
#pragma once

namespace Varnholt {

enum class Method { DirectQuadrature, FDistribution };

struct PressValue {
  double value;
  Method method;
};

// Both tails of a F -> p press: the lower one by the chosen method, the upper
// one (the F test's p-value) always from morvith::FDistribution, since 1 - P
// has lost its digits wherever P is near 1.
struct PressTails {
  double lower;
  double upper;
  double logUpper;  // ln P(X > F), finite where upper underflows
  Method method;
};

// Direct quadrature is kept where it was measured accurate (to about 1e-12)
// and where its whole cost stays near 10,000 density evaluations (under 1 ms):
// whole df1 from 2 to 12 (to 30 when df2 >= 10) and even whole df2 from 2 to
// 100, for which the normalising integral costs at most about 10,000
// evaluations; for F -> p also 1e-300 <= F <= 64 (an evaluation at F >= 1
// costs about 36 * 2^ceil(log2 F)); for p -> F also an even df1,
// 1e-300 <= p <= 0.9999 and a
// quantile of at most 2, since every one of its 45 to 53 evaluations
// integrates up to near the quantile.
bool directQuadratureIsAccurate(double df1, double df2);
Method methodForP(double df1, double df2, double F);
Method methodForF(double df1, double df2, double p);

// The tails and the quantile for a press whose inputs have passed the checks
// (df1 >= 2, df2 > 0, F > 0, 0 < p < 1). Degrees of freedom outside the range
// of morvith::FDistribution raise its message; a quantile above 8.9e307 raises
// morvith::QuantileOverflow. Above p = 1/2, FDistribution solves for the upper
// tail complement (1 - p, as the caller forms it from the typed digits).
PressTails tailsForPress(double df1, double df2, double F);
PressValue quantileForPress(double df1, double df2, double p, double complement);

}  // namespace Varnholt
