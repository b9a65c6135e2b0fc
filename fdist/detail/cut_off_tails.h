// The prepared distribution's tails beyond the cut-offs of x = ln F, where H
// is linear: each tail a closed form of one stored value of H at its cut-off,
// and the x of a target there. Inside the cut-offs the tables answer
// (tail_table.h).
#pragma once

#include <cmath>
#include <limits>
#include <optional>

#include "fdist/detail/limits.h"
#include "fdist/detail/log_f_integrand.h"
#include "fdist/detail/log_value.h"
#include "fdist/log_f_quadrature.h"
#include "fdist/tails.h"

namespace morvith::detail {

// The smaller of the two tails at a point, as its logarithm, and which it is.
// Both tails and their logarithms follow from it.
struct SmallerTail {
  bool upper;
  double lnSmall;

  Tails tails() const {
    const double small = std::exp(lnSmall);
    return upper ? Tails{1.0 - small, small} : Tails{small, 1.0 - small};
  }
  LogTails logTails() const {
    const double lnLarge = log1mexp(lnSmall);
    return upper ? LogTails{lnLarge, lnSmall} : LogTails{lnSmall, lnLarge};
  }
};

// Beyond the lower cut-off H has slope a, beyond the upper one -b (to within
// 1e-17, log_f_quadrature.h), so there the tail on the cut-off's side is
// T(x) = e^(H(cut) - ln Z) / a * e^(a (x - cut)) (lower) or
// e^(H(cut) - ln Z) / b * e^(-b (x - cut)) (upper), with H(cut) in long double
// (LogFIntegrand::directH) and x - cut exact in long double; the other tail is
// its complement, used while the closed-form tail is at most 63/64 (the
// complement 1 - T loses log2(T / (1 - T)) bits, at most 6 there: 63 times the
// closed form's 1e-15). The flattest pairs, a df of 0.01 or less, whose median
// lies beyond a cut-off, are answered this way on that stretch. A
// default-constructed object has both cut-offs at 0 and answers nothing useful:
// it only serves to be assigned.
class CutOffTails {
 public:
  CutOffTails() = default;
  CutOffTails(const LogFQuadrature& quadrature, double lnZ)
      : a_(quadrature.a), b_(quadrature.b), lowerCut_(quadrature.lowerCut()), upperCut_(quadrature.upperCut()) {
    const LogFIntegrand& h = quadrature.integrand();
    lnLowerAtCut_ = h.directH((long double)lowerCut_) - lnZ - std::log((long double)a_);
    lnUpperAtCut_ = h.directH((long double)upperCut_) - lnZ - std::log((long double)b_);
  }

  // The smaller tail at x beyond a cut-off: the tail on the cut-off's side
  // where it is at most 1/2, else its complement while the tail is at most
  // 63/64. Nothing between the cut-offs, above 8.9e307 (x above ln 8.9e307),
  // or where the complement would lose more than 6 bits.
  std::optional<SmallerTail> smallerTail(double x) const {
    double lnTail;
    bool tailIsUpper;
    if (x < lowerCut_) {
      lnTail = static_cast<double>(lnLowerAtCut_ + (long double)a_ * ((long double)x - lowerCut_));
      tailIsUpper = false;
    } else if (x > upperCut_ && x <= kLogLargestQuantile) {
      lnTail = static_cast<double>(lnUpperAtCut_ - (long double)b_ * ((long double)x - upperCut_));
      tailIsUpper = true;
    } else {
      return std::nullopt;
    }
    if (lnTail <= -std::log(2.0)) return SmallerTail{tailIsUpper, lnTail};
    if (lnTail > std::log(kLargestComplemented)) return std::nullopt;
    return SmallerTail{!tailIsUpper, log1mexp(lnTail)};
  }

  // The x at which the tail on the given side equals target (lnTarget its
  // logarithm, target <= 1/2): on the line beyond the cut-off of that side
  // (ln T_lower = lnLowerAtCut + a (x - cut) below the lower cut-off,
  // ln T_upper = lnUpperAtCut - b (x - cut) above the upper one), or where the
  // target's complement meets the other side's line; +inf where neither does.
  long double lnQuantile(double target, double lnTarget, bool upper) const {
    const long double a = a_, b = b_;
    const long double lnOwn = lnTarget, lnOther = std::log1p(-target);
    if (!upper && lnOwn <= lnLowerAtCut_) return lowerCut_ + (lnOwn - lnLowerAtCut_) / a;
    if (upper && lnOwn <= lnUpperAtCut_) return upperCut_ + (lnUpperAtCut_ - lnOwn) / b;
    if (upper && lnOther <= lnLowerAtCut_) return lowerCut_ + (lnOther - lnLowerAtCut_) / a;
    if (!upper && lnOther <= lnUpperAtCut_) return upperCut_ + (lnUpperAtCut_ - lnOther) / b;
    return std::numeric_limits<long double>::infinity();
  }

 private:
  static constexpr double kLargestComplemented = 63.0 / 64.0;

  double a_ = 0.0, b_ = 0.0;
  double lowerCut_ = 0.0, upperCut_ = 0.0;
  long double lnLowerAtCut_ = 0.0L, lnUpperAtCut_ = 0.0L;
};

}  // namespace morvith::detail
