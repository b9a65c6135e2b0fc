// The inputs that settle a tail or a quantile by themselves, written once for
// every F distribution of the library: NaN, F <= 0 and F = +inf for the tails;
// NaN and targets outside (0, 1) for the quantiles.
#pragma once

#include <cmath>
#include <limits>
#include <optional>

#include "fdist/tails.h"

namespace morvith::detail {

// Both tails where F settles them: NaN for NaN, (0, 1) for F <= 0, (1, 0) for
// F = +inf; nothing for a finite F > 0.
inline std::optional<Tails> tailsAtEdge(double F) {
  if (std::isnan(F)) return Tails{F, F};
  if (!(F > 0.0)) return Tails{0.0, 1.0};
  if (F == std::numeric_limits<double>::infinity()) return Tails{1.0, 0.0};
  return std::nullopt;
}

// Their logarithms likewise: (-inf, 0) for F <= 0, (0, -inf) for F = +inf.
inline std::optional<LogTails> logTailsAtEdge(double F) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  if (std::isnan(F)) return LogTails{F, F};
  if (!(F > 0.0)) return LogTails{-kInf, 0.0};
  if (F == kInf) return LogTails{0.0, -kInf};
  return std::nullopt;
}

// A quantile where its target settles it: NaN for NaN; for the lower tail
// (upper false) 0 at a target <= 0 and +inf at >= 1, for the upper tail the
// reverse; nothing for a target in (0, 1).
inline std::optional<double> quantileAtEdge(double target, bool upper) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  if (std::isnan(target)) return target;
  if (target <= 0.0) return upper ? kInf : 0.0;
  if (target >= 1.0) return upper ? 0.0 : kInf;
  return std::nullopt;
}

}  // namespace morvith::detail
