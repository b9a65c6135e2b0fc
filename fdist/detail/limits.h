// The bounds that every F distribution of the library works within.
#pragma once

#include <cfloat>

namespace morvith::detail {

// The largest quantile the library returns, DBL_MAX / 2 = 8.9e307, and its
// natural logarithm ln(DBL_MAX / 2); beyond it the scalar quantiles raise
// QuantileOverflow.
inline constexpr double kLargestQuantile = DBL_MAX / 2;
inline constexpr double kLogLargestQuantile = 709.0895657128241;

// The quantile searches keep ln F in [-kLogIterateLimit, kLogIterateLimit]:
// e^x is 0 or overflows well inside it, and beyond it H and ln T would be too
// large to leave their difference any digits.
inline constexpr double kLogIterateLimit = 2000.0;

}  // namespace morvith::detail
