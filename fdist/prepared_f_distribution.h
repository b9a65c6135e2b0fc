// PreparedFDistribution: many tails and quantiles at one pair of degrees of
// freedom (the p-values of a genome scan, of every voxel, of a permutation
// study), answered from a table that the constructor builds once. For a few
// values use FDistribution, which keeps no table.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>
#include <optional>
#include <span>
#include <vector>

#include "fdist/basic_f_distribution.h"
#include "fdist/detail/chebyshev.h"
#include "fdist/detail/dense_solve.h"
#include "fdist/detail/limits.h"
#include "fdist/detail/log_value.h"
#include "fdist/log_f_quadrature.h"

namespace morvith {

// The bounds of the table's construction. A table that needs more panels,
// or a panel that stays above tolerance after that many shorter attempts,
// is given up and FDistribution answers every call. With the defaults
// neither was reached over eight runs of 3,000 random pairs from 1e-300 to
// 1e10 (the largest table of a run 69 to 89 panels and 92 to 119
// collocations, at a df below 1e-100 beside one above 1e4; a panel took 5
// attempts at most). Smaller values only serve to check that path.
struct PreparedTableLimits {
  std::size_t maxPanels = 4000;  // a table of at most 1.3 MB
  int maxAttempts = 30;          // 0.6^30: a panel 2e-7 of its first length
};

// The F distribution with df1 and df2 degrees of freedom (the domain, the
// methods and every edge value of FDistribution), prepared for many calls.
//
// The table: with x = ln F, H the log-density of ln F (LogFQuadrature), D = -H'
// and Z the whole integral of e^H (closed form), each tail is
// T(x) = exp(H(x) - ln Z + ln R(x)), where R, the tail's integral relative to
// e^H(x), solves R' = D R - 1 (upper tail) or R' = D R + 1 (lower), stably from
// the tail's far end inwards. ln T is tabulated on panels of Chebyshev
// polynomials of degree 16, the lower tail from where it is 1e-300 (or the
// cut-off beyond which H is linear) up to the median, the upper tail from the
// median to its 1e-300 point (or cut-off); R at the 17 nodes of a panel comes
// from collocation of the ODE in integral form (one 17 x 17 solve, 17
// evaluations of H and D), the panel's far end from the previous panel or, at
// the table's end, from the cut-off's closed form 1/a or 1/b or one library
// tail. H, the solve and the series are carried in long double (80-bit where
// the platform has it), so H's own rounding in double (a few ulps of |H|,
// hundreds in the far tails) stays out of the table. A panel is kept when the
// last four Chebyshev coefficients of ln T and of ln R are below half an ulp
// of its values; its length, first bounded by the curvature's and the knee's
// scales, shrinks by 0.6 after a rejected panel and grows by 1.2 after the
// next. A call takes the smaller tail from its table and the larger as its
// complement. Beyond a cut-off H is linear, so both tails there are closed
// forms of one stored value of H at the cut-off: the tail on the cut-off's
// side is e^(H - ln Z) / a (or / b), the other its complement while that is
// at least 1/64 (the flattest pairs, a df of 0.01 or less, whose median lies
// beyond a cut-off, are answered this way on that stretch). Left to
// FDistribution are only tails below 1e-300, F above 8.9e307, a closed-form
// tail's complement below 1/64 (degrees of freedom far below 0.01), and the
// stretch between a table's 1e-300 end and its cut-off.
//
// Accuracy, against mpmath at 60 digits (tests/reference/
// make_prepared_reference.py: tails of 1e-300 to 1e-30 and beyond the
// cut-offs at 18 pairs, the median of each of the 144 pairs of a spread from
// 0.01 to 1e10 and an ulp either side, where the two tables meet, and F
// beyond a cut-off where the closed-form tail lies between 63/64 and 255/256,
// whose complement is FDistribution's): within 2e-14 relative plus
// what the rounding of x = ln F to a double moves the tail by,
// 1.1e-16 |ln F| |d ln T / d ln F| (measured: 9.7e-15 beyond that rounding
// at worst in the far tails, 3.3e-15 at the medians); quantiles likewise, the tail at the answer
// within 2e-14 of its target plus F's own rounding, by Newton's method on the
// panel's polynomial from the chord between its ends (detail::solveOnPanel).
// Cost: a tail is one panel lookup and one polynomial of degree 16, a
// quantile that and a few Newton steps on the panel; none of the inputs with
// tails down to 1e-300 is left to FDistribution at the 23 pairs of the spread
// with a df of 0.01; the setup, the time of some 2,000 single FDistribution
// tails, is 22 to 38 panels and 28 to 51 collocations over that spread (at
// most 89 panels over random pairs from 1e-300 to 1e10). The README gives the
// measured times. Storage: the table is heap memory owned by the object, 320
// bytes a panel and no spare capacity (7 to 12 KB over the spread, 28 KB for
// the largest random table); copying copies it, moving moves it. A const
// object keeps no other state: it may be used from many threads at once (the
// Chebyshev constants are built once, as a function static, which C++
// initialises thread-safely). Where long double is no wider than double the
// table carries H's double rounding (built so, it misses the reference's far
// tails by up to 8.4e-14 beyond the input's rounding); where it is software
// quad precision the setup is slower.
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
      : df1(vdf1), df2(vdf2), exact_(vdf1, vdf2), quadrature_(vdf1, vdf2) {
    lnZ_ = detail::logWholeIntegral(quadrature_.a, quadrature_.b);
    // ln of each closed-form tail at its cut-off, from H there in long double:
    // beyond it H is linear with slope a (lower) or -b (upper).
    lnLowerAtCut_ = preciseH(quadrature_.lowerCut()) - lnZ_ - std::log((long double)quadrature_.a);
    lnUpperAtCut_ = preciseH(quadrature_.upperCut()) - lnZ_ - std::log((long double)quadrature_.b);
    // The median splits the tables (beyond the largest quantile for the
    // flattest distributions, where the lower table is all there is).
    median_ = logQuantileOr(0.5, false, kInf);
    // The tables' far ends: where the tail is 1e-300, within the cut-offs.
    double lowEnd = quadrature_.lowerCut(), highEnd = quadrature_.upperCut();
    const double lowQuantile = logQuantileOr(kSmallestTail, false, kInf);
    if (lowQuantile > -kInf) lowEnd = std::max(lowEnd, std::min(lowQuantile, detail::kLogLargestQuantile));
    highEnd = std::min(highEnd, logQuantileOr(kSmallestTail, true, detail::kLogLargestQuantile));
    const double split = std::clamp(median_, lowEnd, highEnd);
    usable_ = build(lower_, lowEnd, split, false, limits) && build(upper_, split, highEnd, true, limits);
    if (!usable_) {
      lower_ = {};
      upper_ = {};
    }
    // The near ends are the median itself unless it was clamped.
    nearEndIsMedian_ = split == median_;
  }

  // P(X <= F) and P(X > F), both at once, and each: as FDistribution.
  Tails both(double F) const {
    if (!(F > 0.0) || F == kInf) return exact_.both(F);
    bool upper;
    double lnSmall;
    if (!smallerTail(std::log(F), upper, lnSmall)) return exact_.both(F);
    const double small = std::exp(lnSmall);
    return upper ? Tails{1.0 - small, small} : Tails{small, 1.0 - small};
  }
  double cdf(double F) const { return both(F).lower; }
  double upperTail(double F) const { return both(F).upper; }

  // The tails' natural logarithms: as FDistribution.
  LogTails logBoth(double F) const {
    if (!(F > 0.0) || F == kInf) return exact_.logBoth(F);
    bool upper;
    double lnSmall;
    if (!smallerTail(std::log(F), upper, lnSmall)) return exact_.logBoth(F);
    const double lnLarge = detail::log1mexp(lnSmall);
    return upper ? LogTails{lnLarge, lnSmall} : LogTails{lnSmall, lnLarge};
  }
  double logCdf(double F) const { return logBoth(F).lower; }
  double logUpperTail(double F) const { return logBoth(F).upper; }

  // The quantiles: as FDistribution (QuantileOverflow above 8.9e307).
  double quantile(double p) const { return raising(p, quantileOrInf(p)); }
  double upperQuantile(double q) const { return raising(q, upperQuantileOrInf(q)); }

  // The density, the mean and the variance: FDistribution's.
  double pdf(double F) const { return exact_.pdf(F); }
  double mean() const { return exact_.mean(); }
  double variance() const { return exact_.variance(); }

  // Element by element into out. Raises Exception, writing nothing, unless out
  // has the size of in; otherwise writes every element and raises nothing
  // (quantiles above 8.9e307 are +inf, see the class comment).
  void cdf(std::span<const double> in, std::span<double> out) const {
    each(in, out, [this](double v) { return cdf(v); });
  }
  void upperTail(std::span<const double> in, std::span<double> out) const {
    each(in, out, [this](double v) { return upperTail(v); });
  }
  void logCdf(std::span<const double> in, std::span<double> out) const {
    each(in, out, [this](double v) { return logCdf(v); });
  }
  void logUpperTail(std::span<const double> in, std::span<double> out) const {
    each(in, out, [this](double v) { return logUpperTail(v); });
  }
  void quantile(std::span<const double> in, std::span<double> out) const {
    each(in, out, [this](double v) { return quantileOrInf(v); });
  }
  void upperQuantile(std::span<const double> in, std::span<double> out) const {
    each(in, out, [this](double v) { return upperQuantileOrInf(v); });
  }

  // The table's size and the work that built it: the panels of both tables,
  // the heap memory they hold, and the collocations tried (17 evaluations of
  // H each).
  std::size_t panels() const { return lower_.size() + upper_.size(); }
  std::size_t tableBytes() const { return (lower_.capacity() + upper_.capacity()) * sizeof(Panel); }
  long collocations() const { return collocations_; }

  // Whether a call at this input is left to FDistribution (its closed forms,
  // a single call's cost, several times a table lookup's) rather than
  // answered from the table or the table's own closed forms: true only for F > 0 in the cases the class comment lists
  // (chiefly tails below 1e-300), and for the targets of such tails.
  bool tailFallsBack(double F) const {
    bool upper;
    double lnSmall;
    return F > 0.0 && F < kInf && !smallerTail(std::log(F), upper, lnSmall);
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
  static constexpr int N = detail::kChebyshevDegree;
  static constexpr double kFreshKappa = 0.5;  // a panel's first length, in its scale
  // The complement 1 - T of a closed-form tail T loses log2(T / (1 - T))
  // bits, at most 6 while T <= 63/64: 63 times the closed form's 1e-15.
  static constexpr double kLargestComplemented = 63.0 / 64.0;

  // ln T on [u, v] = m -+ h as a polynomial in s = (x - m) / h (its
  // Chebyshev series turned into powers of s, evaluated by Estrin's scheme:
  // the series' coefficients fall so fast that the powers' sum loses nothing
  // that matters), its derivative's Chebyshev series, and ln T at both ends.
  struct Panel {
    double u, v, m, h;
    double lnTu, lnTv;
    std::array<double, N + 1> power;  // the polynomial in powers of s
    std::array<double, N + 1> slope;  // Chebyshev coefficients of d ln T / ds
  };

  FDistribution exact_;
  LogFQuadrature quadrature_;  // D, the knee and the cut-offs
  double lnZ_ = 0.0, median_ = 0.0;
  long double lnLowerAtCut_ = 0.0L, lnUpperAtCut_ = 0.0L;
  bool usable_ = true, nearEndIsMedian_ = true;
  long collocations_ = 0;
  std::vector<Panel> lower_;  // ascending in x
  std::vector<Panel> upper_;  // ascending in x

  // ln of the library's quantile (lower, or upper), or fallback where it
  // exceeds 8.9e307.
  double logQuantileOr(double target, bool upper, double fallback) const {
    try {
      return std::log(upper ? exact_.upperQuantile(target) : exact_.quantile(target));
    } catch (const QuantileOverflow&) {
      return fallback;
    }
  }

  template <class Fn>
  static void each(std::span<const double> in, std::span<double> out, Fn fn) {
    if (in.size() != out.size()) throw Exception("The output span should have the size of the input span.");
    for (std::size_t i = 0; i < in.size(); ++i) out[i] = fn(in[i]);
  }

  // The scalar quantiles raise where the bulk ones write +inf; +inf for a
  // target inside (0, 1) is only ever that overflow.
  static double raising(double target, double F) {
    if (F == kInf && target > 0.0 && target < 1.0) throw QuantileOverflow();
    return F;
  }
  double quantileOrInf(double p) const {
    if (!(p > 0.0 && p < 1.0)) return exact_.quantile(p);
    bool fellBack = false;
    return p <= 0.5 ? solve(p, false, fellBack) : solve(1.0 - p, true, fellBack);
  }
  double upperQuantileOrInf(double q) const {
    if (!(q > 0.0 && q < 1.0)) return exact_.upperQuantile(q);
    bool fellBack = false;
    return q <= 0.5 ? solve(q, true, fellBack) : solve(1.0 - q, false, fellBack);
  }

  // H at x in long double (LogFIntegrand::directH): its long double range
  // needs no detour through the knee.
  long double preciseH(long double x) const { return quadrature_.integrand().directH(x); }

  // The panel of a table that holds x (tables ascend), or nullptr.
  static const Panel* find(const std::vector<Panel>& table, double x) {
    if (table.empty() || !(x >= table.front().u && x <= table.back().v)) return nullptr;
    const auto it = std::lower_bound(table.begin(), table.end(), x, [](const Panel& p, double v) { return p.v < v; });
    return it == table.end() ? &table.back() : &*it;
  }

  // The smaller tail's logarithm at x, from the tables or beyond the cut-offs
  // in closed form; false where FDistribution must answer.
  bool smallerTail(double x, bool& upper, double& lnSmall) const {
    if (!usable_) return false;
    upper = x > median_;
    if (const Panel* p = find(upper ? upper_ : lower_, x)) {
      lnSmall = detail::estrin(p->power, (x - p->m) / p->h);
      return true;
    }
    // Beyond a cut-off: the tail on its side from the line H follows there
    // (the difference x - cut exact in long double), the other as complement.
    double lnTail;
    bool tailIsUpper;
    if (x < quadrature_.lowerCut()) {
      lnTail =
          static_cast<double>(lnLowerAtCut_ + (long double)quadrature_.a * ((long double)x - quadrature_.lowerCut()));
      tailIsUpper = false;
    } else if (x > quadrature_.upperCut() && x <= detail::kLogLargestQuantile) {
      lnTail =
          static_cast<double>(lnUpperAtCut_ - (long double)quadrature_.b * ((long double)x - quadrature_.upperCut()));
      tailIsUpper = true;
    } else {
      return false;  // between a table's 1e-300 end and its cut-off, or above 8.9e307
    }
    if (lnTail <= -std::log(2.0)) {
      upper = tailIsUpper;
      lnSmall = lnTail;
    } else {
      if (lnTail > std::log(kLargestComplemented)) return false;
      upper = !tailIsUpper;
      lnSmall = detail::log1mexp(lnTail);
    }
    return lnSmall >= std::log(kSmallestTail);
  }

  // The F with smaller tail target (<= 1/2) on the given side: from the table,
  // beyond it in closed form (either cut-off's line), +inf above 8.9e307, or
  // FDistribution's answer (fellBack set).
  double solve(double target, bool upper, bool& fellBack) const {
    const double lnTarget = std::log(target);
    if (usable_ && lnTarget >= std::log(kSmallestTail)) {
      const std::vector<Panel>& table = upper ? upper_ : lower_;
      if (!table.empty()) {
        // ln T falls with x for the upper tail and rises for the lower one.
        const double lnTfar = upper ? table.back().lnTv : table.front().lnTu;
        const double lnTnear = upper ? table.front().lnTu : table.back().lnTv;
        // At the median end a target between the end's value and 1/2 (a few
        // ulps) takes the end panel, whose search stops at the end.
        if (lnTarget >= lnTfar && (lnTarget <= lnTnear || nearEndIsMedian_)) {
          const auto it = upper ? std::lower_bound(table.begin(), table.end(), lnTarget,
                                                   [](const Panel& p, double v) { return p.lnTv > v; })
                                : std::lower_bound(table.begin(), table.end(), lnTarget,
                                                   [](const Panel& p, double v) { return p.lnTv < v; });
          const Panel& p = it == table.end() ? (upper ? table.front() : table.back()) : *it;
          const double x = p.m + p.h * detail::solveOnPanel(p.power, p.slope, p.lnTu, p.lnTv, lnTarget);
          return x > detail::kLogLargestQuantile ? kInf : std::exp(x);
        }
        // A table clamped at 8.9e307: every smaller upper target lies beyond.
        if (upper && lnTarget < lnTfar && table.back().v >= detail::kLogLargestQuantile) return kInf;
      }
      // The line beyond a cut-off: ln T_lower = lnLowerAtCut + a (x - cut) for
      // x below the lower one, ln T_upper = lnUpperAtCut - b (x - cut) above
      // the upper one; a target on the other side is met as its complement.
      const long double a = quadrature_.a, b = quadrature_.b;
      const long double lnOwn = lnTarget, lnOther = std::log1p(-target);
      long double x = kInf;
      if (!upper && lnOwn <= lnLowerAtCut_)
        x = quadrature_.lowerCut() + (lnOwn - lnLowerAtCut_) / a;
      else if (upper && lnOwn <= lnUpperAtCut_)
        x = quadrature_.upperCut() + (lnUpperAtCut_ - lnOwn) / b;
      else if (upper && lnOther <= lnLowerAtCut_)
        x = quadrature_.lowerCut() + (lnOther - lnLowerAtCut_) / a;
      else if (!upper && lnOther <= lnUpperAtCut_)
        x = quadrature_.upperCut() + (lnUpperAtCut_ - lnOther) / b;
      if (x != kInf) return x > detail::kLogLargestQuantile ? kInf : std::exp(static_cast<double>(x));
    }
    fellBack = true;
    try {
      return upper ? exact_.upperQuantile(target) : exact_.quantile(target);
    } catch (const QuantileOverflow&) {
      return kInf;
    }
  }

  // Builds the table of one tail on [lo, hi], panel by panel from its far end;
  // false where it gives up (see PreparedTableLimits).
  bool build(std::vector<Panel>& table, double lo, double hi, bool upper, const PreparedTableLimits& limits) {
    if (!(hi > lo)) return true;
    const detail::ChebyshevTables& cheb = detail::chebyshevTables();
    const double farX = upper ? hi : lo;
    // R at the far end: exactly 1/b or 1/a at a cut-off, else one tail integral.
    long double farR;
    if (upper ? farX >= quadrature_.upperCut() : farX <= quadrature_.lowerCut()) {
      farR = 1.0 / (upper ? quadrature_.b : quadrature_.a);
    } else {
      const auto far = quadrature_.at(farX);
      farR = std::exp(quadrature_.tail(far, upper).log - far.H);
    }
    double kappa = kFreshKappa;
    double edge = farX;
    std::vector<Panel> built;
    while (upper ? edge > lo : edge < hi) {
      const auto e = quadrature_.at(edge);
      const double c = std::max(quadrature_.curvature(e.D), 1e-300);
      const double scale = std::min(
          {std::hypot(edge - quadrature_.kneeX(), std::numbers::pi), std::sqrt(1.0 / c + (e.D / c) * (e.D / c)), 8.0});
      const double room = upper ? edge - lo : hi - edge;
      double length = std::min(kappa * scale, room);
      Panel panel{};
      long double nearR = 0.0L;
      double previousExcess = kInf;
      for (int attempt = 0;; ++attempt) {
        // A panel that would leave less than a tenth of its length ends at the
        // table's end itself: edge + (hi - edge) may round an ulp short of hi,
        // and the sliver left over (m and h an ulp wide, s = (x - m) / h of 2
        // at its end) would extrapolate its series at the median.
        const bool last = room - length < 0.1 * length;
        const double other = last ? (upper ? lo : hi) : (upper ? edge - length : edge + length);
        const double u = upper ? other : edge, v = upper ? edge : other;
        const double excess = collocate(panel, u, v, upper, farR, nearR, cheb);
        ++collocations_;
        if (excess <= 1.0) break;
        // A shorter panel cuts a smooth function's last coefficients by
        // 0.6^17 = 2e-4; where they do not fall by even 4, they are rounding
        // (of D, of the solve), which no panel length removes: the panel
        // stands, with that error.
        // An R that is not positive left the panel unfilled (its bounds new,
        // its series an earlier attempt's): never kept, only shortened.
        if (excess != kInf && excess > 0.25 * previousExcess) break;
        if (attempt >= limits.maxAttempts) return false;
        previousExcess = excess;
        length *= 0.6;
        kappa *= 0.6;
      }
      built.push_back(panel);
      if (built.size() > limits.maxPanels) return false;
      farR = nearR;
      edge = upper ? panel.u : panel.v;
      kappa = std::min(kappa * 1.2, 2.0);
    }
    if (upper) std::reverse(built.begin(), built.end());
    built.shrink_to_fit();  // the table holds its panels and nothing more
    table = std::move(built);
    return true;
  }

  // One attempt at a panel on [u, v]: R at its nodes by collocation of the
  // ODE in integral form, given R at the far end (farR), then ln T's series.
  // Fills the panel and nearR (R at the near end, the next panel's far end)
  // and returns the panel test's excess: at most 1 where the panel is good,
  // +inf where the solve gives an R that is not positive (the panel's u, v, m
  // and h are set then, the rest is left as it was). Cost: 17 evaluations of
  // H and D, one 17 x 17 solve, a few thousand long double operations.
  double collocate(Panel& p, double u, double v, bool upper, long double farR, long double& nearR,
                   const detail::ChebyshevTables& cheb) const {
    p.u = u;
    p.v = v;
    p.m = 0.5 * (u + v);
    p.h = 0.5 * (v - u);
    const NodeSamples at = sampleNodes(p.m, p.h, cheb);
    const CollocationSystem system = assemble(at.D, p.h, upper, farR, cheb);
    const NodeValues R = detail::solveRefined(system.A, system.b);
    const std::optional<NodeLogs> logs = logsAtNodes(at.H, R);
    if (!logs) return kInf;
    nearR = upper ? R[N] : R[0];
    p.lnTv = static_cast<double>(logs->lnT[0]);
    p.lnTu = static_cast<double>(logs->lnT[N]);
    const NodeValues coefT = detail::chebyshevCoefficients(cheb, logs->lnT);
    const NodeValues coefR = detail::chebyshevCoefficients(cheb, logs->lnR);
    p.power = detail::powerForm(cheb, coefT);
    p.slope = detail::derivativeSeries(coefT);
    return static_cast<double>(std::max(excessOverRounding(coefT, logs->lnT), excessOverRounding(coefR, logs->lnR)));
  }

  // Long double values at a panel's 17 nodes (node 0 is s = 1, near v; node N
  // is s = -1, near u).
  using NodeValues = detail::ChebyshevSeries;

  struct NodeSamples {
    NodeValues H;
    std::array<double, N + 1> D;
  };

  // H and D at the nodes m + h s_k in long double, from the same m and h as a
  // call's s = (x - m) / h: the ends u and v themselves may lie an ulp off
  // that map, which where ln T is steep would put a jump of |d ln T / dx| ulps
  // into the series, and no shorter panel would remove it. H in long double
  // (preciseH), so that the noise of R stays below the panel test's level;
  // D in double is ample.
  NodeSamples sampleNodes(long double m, long double h, const detail::ChebyshevTables& cheb) const {
    NodeSamples at{};
    for (int k = 0; k <= N; ++k) {
      const long double x = m + h * cheb.node[k];
      at.H[k] = preciseH(x);
      at.D[k] = quadrature_.at(static_cast<double>(x)).D;
    }
    return at;
  }

  struct CollocationSystem {
    detail::SquareMatrix<N + 1> A;
    NodeValues b;
  };

  // The collocation equations for R at the nodes, with the integrals taken by
  // the Chebyshev integration matrix. Upper tail, known at s = 1:
  // R_i = R_0 - h int_{s_i}^1 (D R - 1). Lower tail, known at s = -1:
  // R_i = R_N + h int_{-1}^{s_i} (D R + 1), with int_{-1}^{s_i} =
  // int_{-1}^{1} - int_{s_i}^{1}. The known node's row is R_known = farR.
  static CollocationSystem assemble(const std::array<double, N + 1>& D, long double h, bool upper, long double farR,
                                    const detail::ChebyshevTables& cheb) {
    CollocationSystem sys{};
    const int known = upper ? 0 : N;
    for (int i = 0; i <= N; ++i) {
      long double constant = 0.0L;  // a local, so that the sum stays in a register
      for (int k = 0; k <= N; ++k) {
        const long double w = upper ? cheb.integralToOne[i][k] : cheb.integralToOne[N][k] - cheb.integralToOne[i][k];
        const long double sign = upper ? 1.0L : -1.0L;
        sys.A[i][k] = (i == k ? 1.0L : 0.0L) + sign * h * w * D[k];
        constant += h * w;
      }
      sys.b[i] = constant;
      if (i == known) {
        for (int k = 0; k <= N; ++k) sys.A[i][k] = i == k ? 1.0L : 0.0L;
        sys.b[i] = farR;
      } else {
        sys.A[i][known] -= 1.0L;  // R_i - R_known - ... = ...
      }
    }
    return sys;
  }

  struct NodeLogs {
    NodeValues lnT, lnR;
  };

  // ln R and ln T = H - ln Z + ln R at the nodes, or nothing where an R is
  // not positive (a panel too long for the solve).
  std::optional<NodeLogs> logsAtNodes(const NodeValues& H, const NodeValues& R) const {
    NodeLogs logs{};
    for (int k = 0; k <= N; ++k) {
      if (!(R[k] > 0.0L)) return std::nullopt;
      logs.lnR[k] = std::log(R[k]);
      logs.lnT[k] = H[k] - lnZ_ + logs.lnR[k];
    }
    return logs;
  }

  // The panel test for one series: the last four Chebyshev coefficients bound
  // the interpolant's error, and the series is good when they are below half
  // an ulp of a double of its largest value at the nodes (ln T is rounded to
  // a double at every call anyway), or below 1e-15 where that largest value
  // is under 9; the ratio of the two, so at most 1 where good.
  static long double excessOverRounding(const NodeValues& coef, const NodeValues& values) {
    long double largest = 0.0L, tail = 0.0L;
    for (int n = 0; n <= N; ++n) largest = std::max(largest, std::fabs(values[n]));
    for (int n = N - 3; n <= N; ++n) tail = std::max(tail, std::fabs(coef[n]));
    return tail / std::max(1e-15L, kHalfUlp * largest);
  }
  static constexpr long double kHalfUlp = 1.1102230246251565e-16L;
};

}  // namespace morvith
