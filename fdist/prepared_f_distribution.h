// PreparedFDistribution: many tails and quantiles at one pair of degrees of
// freedom (the p-values of a genome scan, of every voxel, of a permutation
// study), answered from a table that the constructor builds once. For a few
// values use FDistribution, which keeps no table.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <span>

#include "fdist/basic_f_distribution.h"
#include "fdist/detail/cut_off_tails.h"
#include "fdist/detail/limits.h"
#include "fdist/detail/stirling.h"
#include "fdist/detail/tail_table.h"
#include "fdist/detail/tail_table_builder.h"
#include "fdist/exception.h"
#include "fdist/log_f_quadrature.h"
#include "fdist/tails.h"

namespace morvith {

// The F distribution with df1 and df2 degrees of freedom (the domain, the
// methods and every edge value of FDistribution), prepared for many calls.
//
// The table: with x = ln F, H the log-density of ln F (detail/
// log_f_integrand.h) and Z the whole integral of e^H (closed form), ln T of
// each tail is tabulated on panels of Chebyshev polynomials of degree 16, built
// by collocation of the ODE of its ratio to e^H (detail/tail_table_builder.h),
// the lower tail from where it is 1e-300 (or the cut-off beyond which H is
// linear) up to the median, the upper tail from the median to its 1e-300
// point (or cut-off). A call takes the smaller tail from its table and the
// larger as its complement. Beyond a cut-off both tails are closed forms of
// one stored value of H at the cut-off (detail/cut_off_tails.h): the tail on
// the cut-off's side is e^(H - ln Z) / a (or / b), the other its complement
// while that is at least 1/64 (the flattest pairs, a df of 0.01 or less, whose
// median lies beyond a cut-off, are answered this way on that stretch). Left
// to FDistribution are only tails below 1e-300, F above 8.9e307, a
// closed-form tail's complement below 1/64 (degrees of freedom far below
// 0.01), and the stretch between a table's 1e-300 end and its cut-off.
//
// Accuracy, against mpmath at 60 digits (tests/reference/
// make_prepared_reference.py: tails of 1e-300 to 1e-30 and beyond the
// cut-offs at 18 pairs, the median of each of the 144 pairs of a spread from
// 0.01 to 1e10 and an ulp either side, where the two tables meet, and F
// beyond a cut-off where the closed-form tail lies between 63/64 and 255/256,
// whose complement is FDistribution's): within 2e-14 relative plus
// what the rounding of x = ln F to a double moves the tail by,
// 1.1e-16 |ln F| |d ln T / d ln F|, which the tests hold (the README gives
// the measured figures); quantiles likewise, the tail at the answer
// within 2e-14 of its target plus F's own rounding, by Newton's method on the
// panel's polynomial from the chord between its ends (detail::solveOnPanel).
// Cost: a tail is one panel lookup and one polynomial of degree 16, a
// quantile that and a few Newton steps on the panel; at the 23 pairs of the
// spread with a df of 0.01 the tests hold the inputs with tails down to
// 1e-300 that are left to FDistribution to at most 1 %; the setup, the time
// of some 2,000 single FDistribution tails, is 22 to 38 panels over that
// spread (at most 42 over 100,000 random pairs from 1e-3 to 1e10), counts the
// tests print and bound. The README gives the measured shares, collocations
// and times. Storage: the table is heap memory owned by the object, 320 bytes
// a panel and no spare capacity (7 to 12 KB over the spread, 13 KB for the
// largest of those random tables);
// copying copies it, moving moves it. A const object keeps no other state: it may be used from many threads at once
// (the Chebyshev constants are built once, as a function static, which C++ initialises thread-safely). Where long
// double is no wider than double the table carries H's double rounding (built so, it misses the reference's far tails
// by more, the README gives by how much); where it is software quad precision the setup is slower.
//
// Bulk calls (the span overloads) check the sizes before writing anything and
// then never throw on an element: an upper or lower quantile above 8.9e307 is
// written as +inf (where the scalar call raises QuantileOverflow) and one
// below the smallest double as 0.
class PreparedFDistribution {
 public:
  const double df1;
  const double df2;

  PreparedFDistribution(double vdf1, double vdf2, PreparedTableLimits limits = PreparedTableLimits())
      : df1(vdf1), df2(vdf2), singleCall_(vdf1, vdf2) {
    const LogFQuadrature quadrature(vdf1, vdf2);  // H, D, the knee and the cut-offs
    const double lnZ = detail::logWholeIntegral(quadrature.a, quadrature.b);
    cutOffs_ = detail::CutOffTails(quadrature, lnZ);
    // The median splits the tables (beyond the largest quantile for the
    // flattest distributions, where the lower table is all there is).
    median_ = logQuantileOr(0.5, false, kInf);
    // The tables' far ends: where the tail is 1e-300, within the cut-offs.
    double lowEnd = quadrature.lowerCut(), highEnd = quadrature.upperCut();
    const double lowQuantile = logQuantileOr(kSmallestTail, false, kInf);
    if (lowQuantile > -kInf) lowEnd = std::max(lowEnd, std::min(lowQuantile, detail::kLogLargestQuantile));
    highEnd = std::min(highEnd, logQuantileOr(kSmallestTail, true, detail::kLogLargestQuantile));
    const double split = std::clamp(median_, lowEnd, highEnd);
    detail::TailTableBuilder builder(quadrature, lnZ, limits);
    usable_ = builder.build(lower_, {lowEnd, split, false}) && builder.build(upper_, {split, highEnd, true});
    collocations_ = builder.collocations();
    if (!usable_) {
      lower_ = {};
      upper_ = {};
    }
    // The near ends are the median itself unless it was clamped.
    nearEndIsMedian_ = split == median_;
  }

  // P(X <= F) and P(X > F), both at once, and each: as FDistribution.
  double cdf(double F) const { return both(F).lower; }
  double upperTail(double F) const { return both(F).upper; }
  Tails both(double F) const {
    detail::SmallerTail small;
    return smallerTailAt(F, small) ? small.tails() : singleCall_.both(F);
  }

  // The tails' natural logarithms: as FDistribution.
  LogTails logBoth(double F) const {
    detail::SmallerTail small;
    return smallerTailAt(F, small) ? small.logTails() : singleCall_.logBoth(F);
  }
  double logCdf(double F) const { return logBoth(F).lower; }
  double logUpperTail(double F) const { return logBoth(F).upper; }

  // The quantiles: as FDistribution (QuantileOverflow above 8.9e307).
  double quantile(double p) const { return raising(p, quantileOrInf(p)); }
  double upperQuantile(double q) const { return raising(q, upperQuantileOrInf(q)); }

  // The density, the mean and the variance: FDistribution's.
  double pdf(double F) const { return singleCall_.pdf(F); }
  double mean() const { return singleCall_.mean(); }
  double variance() const { return singleCall_.variance(); }

  // Element by element into out. Raises Exception, writing nothing, unless out
  // has the size of in; otherwise writes every element and raises nothing
  // (quantiles above 8.9e307 are +inf, see the class comment).
  void cdf(std::span<const double> in, std::span<double> out) const { each<&PreparedFDistribution::cdf>(in, out); }
  void upperTail(std::span<const double> in, std::span<double> out) const {
    each<&PreparedFDistribution::upperTail>(in, out);
  }
  void logCdf(std::span<const double> in, std::span<double> out) const {
    each<&PreparedFDistribution::logCdf>(in, out);
  }
  void logUpperTail(std::span<const double> in, std::span<double> out) const {
    each<&PreparedFDistribution::logUpperTail>(in, out);
  }
  void quantile(std::span<const double> in, std::span<double> out) const {
    each<&PreparedFDistribution::quantileOrInf>(in, out);
  }
  void upperQuantile(std::span<const double> in, std::span<double> out) const {
    each<&PreparedFDistribution::upperQuantileOrInf>(in, out);
  }

  // The table's size and the work that built it: the panels of both tables,
  // the heap memory they hold, and the collocations tried (17 evaluations of
  // H each).
  std::size_t panels() const { return lower_.size() + upper_.size(); }
  std::size_t tableBytes() const { return (lower_.capacity() + upper_.capacity()) * sizeof(detail::TablePanel); }
  long collocations() const { return collocations_; }

  // Whether a call at this input is left to FDistribution (its closed forms,
  // a single call's cost, several times a table lookup's) rather than
  // answered from the table or the table's own closed forms: true only for F > 0 in the cases the class comment lists
  // (chiefly tails below 1e-300), and for the targets of such tails.
  bool tailFallsBack(double F) const {
    detail::SmallerTail small;
    return F > 0.0 && F < kInf && !smallerTailAt(F, small);
  }
  bool quantileFallsBack(double p) const {
    bool fellBack = false;
    if (p > 0.0 && p <= 0.5) solve(p, false, fellBack);
    if (p > 0.5 && p < 1.0) solve(1.0 - p, true, fellBack);
    return fellBack;
  }
  bool upperQuantileFallsBack(double q) const {
    bool fellBack = false;
    if (q > 0.0 && q <= 0.5) solve(q, true, fellBack);
    if (q > 0.5 && q < 1.0) solve(1.0 - q, false, fellBack);
    return fellBack;
  }

 private:
  static constexpr double kInf = std::numeric_limits<double>::infinity();
  static constexpr double kSmallestTail = 1e-300;

  FDistribution singleCall_;  // the single-call distribution: every fallback, the density, the moments
  detail::CutOffTails cutOffs_;
  double median_ = 0.0;
  bool usable_ = true, nearEndIsMedian_ = true;
  long collocations_ = 0;
  detail::TailTable lower_;  // ascending in x
  detail::TailTable upper_;  // ascending in x

  // ln of the library's quantile (lower, or upper), or fallback where it
  // exceeds 8.9e307.
  double logQuantileOr(double target, bool upper, double fallback) const {
    try {
      return std::log(upper ? singleCall_.upperQuantile(target) : singleCall_.quantile(target));
    } catch (const QuantileOverflow&) {
      return fallback;
    }
  }

  // The scalar call Scalar, element by element; the overload of a public name
  // that Scalar's type picks is its scalar one.
  template <double (PreparedFDistribution::*Scalar)(double) const>
  void each(std::span<const double> in, std::span<double> out) const {
    if (in.size() != out.size()) throw Exception("The output span should have the size of the input span.");
    for (std::size_t i = 0; i < in.size(); ++i) out[i] = (this->*Scalar)(in[i]);
  }

  // The scalar quantiles raise where the bulk ones write +inf; +inf for a
  // target inside (0, 1) is only ever that overflow.
  static double raising(double target, double F) {
    if (F == kInf && target > 0.0 && target < 1.0) throw QuantileOverflow();
    return F;
  }
  double quantileOrInf(double p) const {
    if (!(p > 0.0 && p < 1.0)) return singleCall_.quantile(p);
    bool fellBack = false;
    return p <= 0.5 ? solve(p, false, fellBack) : solve(1.0 - p, true, fellBack);
  }
  double upperQuantileOrInf(double q) const {
    if (!(q > 0.0 && q < 1.0)) return singleCall_.upperQuantile(q);
    bool fellBack = false;
    return q <= 0.5 ? solve(q, true, fellBack) : solve(1.0 - q, false, fellBack);
  }

  // The smaller tail's logarithm at F, from the tables or beyond the
  // cut-offs in closed form; false where FDistribution must answer (F <= 0,
  // +inf or NaN among them).
  bool smallerTailAt(double F, detail::SmallerTail& small) const {
    if (!(F > 0.0) || F == kInf || !usable_) return false;
    const double x = std::log(F);
    small.upper = x > median_;
    if (detail::lnTailFromTable(small.upper ? upper_ : lower_, x, small.lnSmall)) return true;
    // Between a table's 1e-300 end and its cut-off, above 8.9e307, or a
    // complement that would lose digits: false.
    const std::optional<detail::SmallerTail> beyond = cutOffs_.smallerTail(x);
    if (!beyond) return false;
    small = *beyond;
    return small.lnSmall >= std::log(kSmallestTail);
  }

  // The F with smaller tail target (<= 1/2) on the given side: from the table,
  // beyond it in closed form (either cut-off's line), +inf above 8.9e307, or
  // FDistribution's answer (fellBack set).
  double solve(double target, bool upper, bool& fellBack) const {
    const double lnTarget = std::log(target);
    if (usable_ && lnTarget >= std::log(kSmallestTail)) {
      if (const std::optional<double> x =
              detail::lnQuantileFromTable(upper ? upper_ : lower_, lnTarget, upper, nearEndIsMedian_))
        return *x > detail::kLogLargestQuantile ? kInf : std::exp(*x);
      const long double x = cutOffs_.lnQuantile(target, lnTarget, upper);
      if (x != kInf) return x > detail::kLogLargestQuantile ? kInf : std::exp(static_cast<double>(x));
    }
    fellBack = true;
    try {
      return upper ? singleCall_.upperQuantile(target) : singleCall_.quantile(target);
    } catch (const QuantileOverflow&) {
      return kInf;
    }
  }
};

}  // namespace morvith
