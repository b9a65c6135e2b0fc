// Paulson's cube-root normal approximation to the F distribution's quantiles,
// the start of the closed-form quantile search (beta_quantile.h) for targets
// from 1e-2 to 1/2.
#pragma once

#include <cmath>
#include <limits>

#include "fdist/detail/limits.h"

namespace morvith::detail {

// Paulson's approximation: u = F^(1/3) solves (A u - B)/sqrt(c2 u^2 + c1) = z,
// c1 = 2/(9 df1), c2 = 2/(9 df2), A = 1 - c2, B = 1 - c1, z the normal
// quantile of the lower tail. Returns the root of the squared equation on
// z's side, where the leading coefficient and the discriminant are positive
// and F lies in [4.9e-324, DBL_MAX/2]; else 0. A square root; a start for
// the search, not an answer.
inline double paulson(double df1, double df2, double z) {
  const double c1 = 2 / (9 * df1), c2 = 2 / (9 * df2);
  const double A = 1 - c2, B = 1 - c1;
  const double lead = A * A - z * z * c2;
  const double disc = A * B * A * B - lead * (B * B - z * z * c1);
  if (!(lead > 0) || !(disc > 0)) return 0;
  const double u = (A * B + (z > 0 ? 1 : -1) * std::sqrt(disc)) / lead;
  if (!(u > 0) || (A * u - B) * z < 0) return 0;
  const double F = u * u * u;
  return F >= std::numeric_limits<double>::denorm_min() && F <= kLargestQuantile ? F : 0;
}

}  // namespace morvith::detail
