// The construction of the prepared distribution's tail tables: panel by panel
// from a tail's far end, R by collocation of its ODE, ln T as a Chebyshev
// series. Only PreparedFDistribution's constructor uses it; a table's lookups
// are in tail_table.h.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

#include "fdist/detail/chebyshev.h"
#include "fdist/detail/dense_solve.h"
#include "fdist/detail/log_f_integrand.h"
#include "fdist/detail/tail_table.h"
#include "fdist/log_f_quadrature.h"

namespace morvith {

// The bounds of the table's construction. A table that needs more panels,
// or a panel that stays above tolerance after that many shorter attempts,
// is given up and FDistribution answers every call. Smaller values than the
// defaults only serve to check that path.
struct PreparedTableLimits {
  std::size_t maxPanels = 4000;  // a table of at most 1.3 MB
  int maxAttempts = 30;          // 0.6^30: a panel 2e-7 of its first length
};

namespace detail {

// The stretch of x = ln F one table covers, and which tail it holds.
struct TableSpan {
  double lo, hi;
  bool upper;
};

// Builds tail tables for one pair of degrees of freedom, from its quadrature
// (H, D, the knee, the cut-offs and one tail integral) and ln Z, the log of
// the whole integral of e^H. Holds a reference to the quadrature: it lives
// for one construction only.
//
// Method: with D = -H', each tail is T(x) = exp(H(x) - ln Z + ln R(x)), where
// R, the tail's integral relative to e^H(x), solves R' = D R - 1 (upper tail)
// or R' = D R + 1 (lower), stably from the tail's far end inwards. A panel's R
// at its 17 Chebyshev nodes comes from collocation of the ODE in integral form
// (one 17 x 17 solve, 17 evaluations of H and D), its far end from the previous
// panel or, at the table's end, from the cut-off's closed form 1/a or 1/b or
// one library tail. H, the solve and the series are carried in long double
// (80-bit where the platform has it), so H's own rounding in double stays out
// of the table. A panel is kept when the last four Chebyshev coefficients of
// ln T and of ln R are below half an ulp of its values; its length, first
// bounded by the curvature's and the knee's scales, shrinks by 0.6 after a
// rejected panel and grows by 1.2 after the next.
class TailTableBuilder {
 public:
  TailTableBuilder(const LogFQuadrature& quadrature, double lnZ, const PreparedTableLimits& limits)
      : quadrature_(quadrature), lnZ_(lnZ), limits_(limits), cheb_(chebyshevTables()) {}

  // Builds the table of one tail on [span.lo, span.hi], panel by panel from
  // its far end, into table (an empty table for an empty span); false, table
  // untouched, where it gives up (see PreparedTableLimits).
  bool build(TailTable& table, const TableSpan& span) {
    if (!(span.hi > span.lo)) return true;
    const double farX = span.upper ? span.hi : span.lo;
    long double farR = farEndR(farX, span.upper);
    double kappa = kFreshKappa;
    double edge = farX;
    TailTable built;
    while (span.upper ? edge > span.lo : edge < span.hi) {
      const std::optional<FittedPanel> fitted = fit(span, edge, farR, kappa);
      if (!fitted) return false;
      built.push_back(fitted->panel);
      if (built.size() > limits_.maxPanels) return false;
      farR = fitted->nearR;
      edge = span.upper ? fitted->panel.u : fitted->panel.v;
      kappa = std::min(kappa * 1.2, 2.0);
    }
    if (span.upper) std::reverse(built.begin(), built.end());
    built.shrink_to_fit();  // the table holds its panels and nothing more
    table = std::move(built);
    return true;
  }

  // The collocations tried so far (17 evaluations of H each).
  long collocations() const { return collocations_; }

 private:
  static constexpr int N = kChebyshevDegree;
  static constexpr double kInf = std::numeric_limits<double>::infinity();
  static constexpr double kFreshKappa = 0.5;  // a panel's first length, in its scale
  static constexpr long double kHalfUlp = 1.1102230246251565e-16L;

  // Long double values at a panel's 17 nodes (node 0 is s = 1, near v; node N
  // is s = -1, near u).
  using NodeValues = ChebyshevSeries;

  // A kept panel and R at its near end, the next panel's far end.
  struct FittedPanel {
    TablePanel panel;
    long double nearR;
  };

  // One attempt's panel [u, v] of a tail, and R at its far end.
  struct PanelRequest {
    double u, v;
    bool upper;
    long double farR;
  };

  struct NodeSamples {
    NodeValues H;
    std::array<double, N + 1> D;
  };

  struct CollocationSystem {
    SquareMatrix<N + 1> A;
    NodeValues b;
  };

  struct NodeLogs {
    NodeValues lnT, lnR;
  };

  const LogFQuadrature& quadrature_;
  double lnZ_;
  PreparedTableLimits limits_;
  const ChebyshevTables& cheb_;
  long collocations_ = 0;

  // R at a table's far end: exactly 1/b or 1/a at a cut-off, else one tail
  // integral.
  long double farEndR(double farX, bool upper) const {
    if (upper ? farX >= quadrature_.upperCut() : farX <= quadrature_.lowerCut())
      return 1.0 / (upper ? quadrature_.b : quadrature_.a);
    const auto far = quadrature_.at(farX);
    return std::exp(quadrature_.tail(far, upper).log - far.H);
  }

  // The panel that starts at edge and goes inwards, by attempts from kappa
  // times its scale (kappa shrunk with each rejected attempt); nothing where
  // the attempts run out.
  std::optional<FittedPanel> fit(const TableSpan& span, double edge, long double farR, double& kappa) {
    const auto e = quadrature_.at(edge);
    const double c = std::max(quadrature_.curvature(e.D), 1e-300);
    const double scale = std::min(
        {std::hypot(edge - quadrature_.kneeX(), std::numbers::pi), std::sqrt(1.0 / c + (e.D / c) * (e.D / c)), 8.0});
    const double room = span.upper ? edge - span.lo : span.hi - edge;
    double length = std::min(kappa * scale, room);
    FittedPanel fitted{};
    double previousExcess = kInf;
    for (int attempt = 0;; ++attempt) {
      // A panel that would leave less than a tenth of its length ends at the
      // table's end itself: edge + (hi - edge) may round an ulp short of hi,
      // and the sliver left over (m and h an ulp wide, s = (x - m) / h of 2
      // at its end) would extrapolate its series at the median.
      const bool last = room - length < 0.1 * length;
      const double other = last ? (span.upper ? span.lo : span.hi) : (span.upper ? edge - length : edge + length);
      const double u = span.upper ? other : edge, v = span.upper ? edge : other;
      const double excess = collocate(fitted.panel, {u, v, span.upper, farR}, fitted.nearR);
      ++collocations_;
      if (excess <= 1.0) break;
      // A shorter panel cuts a smooth function's last coefficients by
      // 0.6^17 = 2e-4; where they do not fall by even 4, they are rounding
      // (of D, of the solve), which no panel length removes: the panel
      // stands, with that error.
      // An R that is not positive left the panel unfilled (its bounds new,
      // its series an earlier attempt's): never kept, only shortened.
      if (excess != kInf && excess > 0.25 * previousExcess) break;
      if (attempt >= limits_.maxAttempts) return std::nullopt;
      previousExcess = excess;
      length *= 0.6;
      kappa *= 0.6;
    }
    return fitted;
  }

  // One attempt at a panel: R at its nodes by collocation of the ODE in
  // integral form, given R at the far end, then ln T's series. Fills the panel
  // and nearR (R at the near end) and returns the panel test's excess: at most
  // 1 where the panel is good, +inf where the solve gives an R that is not
  // positive (the panel's u, v, m and h are set then, the rest is left as it
  // was). Cost: 17 evaluations of H and D, one 17 x 17 solve, a few thousand
  // long double operations.
  double collocate(TablePanel& p, const PanelRequest& request, long double& nearR) const {
    p.u = request.u;
    p.v = request.v;
    p.m = 0.5 * (request.u + request.v);
    p.h = 0.5 * (request.v - request.u);
    const NodeSamples at = sampleNodes(p.m, p.h);
    const CollocationSystem system = assemble(at.D, p.h, request.upper, request.farR);
    const NodeValues R = solveRefined(system.A, system.b);
    const std::optional<NodeLogs> logs = logsAtNodes(at.H, R);
    if (!logs) return kInf;
    nearR = request.upper ? R[N] : R[0];
    p.lnTv = static_cast<double>(logs->lnT[0]);
    p.lnTu = static_cast<double>(logs->lnT[N]);
    const NodeValues coefT = chebyshevCoefficients(cheb_, logs->lnT);
    const NodeValues coefR = chebyshevCoefficients(cheb_, logs->lnR);
    p.power = powerForm(cheb_, coefT);
    p.slope = derivativeSeries(coefT);
    return static_cast<double>(std::max(excessOverRounding(coefT, logs->lnT), excessOverRounding(coefR, logs->lnR)));
  }

  // H and D at the nodes m + h s_k in long double, from the same m and h as a
  // call's s = (x - m) / h: the ends u and v themselves may lie an ulp off
  // that map, which where ln T is steep would put a jump of |d ln T / dx| ulps
  // into the series, and no shorter panel would remove it. H in long double
  // (LogFIntegrand::directH), so that the noise of R stays below the panel
  // test's level; D in double is ample.
  NodeSamples sampleNodes(long double m, long double h) const {
    NodeSamples at{};
    for (int k = 0; k <= N; ++k) {
      const long double x = m + h * cheb_.node[k];
      at.H[k] = quadrature_.integrand().directH(x);
      at.D[k] = quadrature_.at(static_cast<double>(x)).D;
    }
    return at;
  }

  // The collocation equations for R at the nodes, with the integrals taken by
  // the Chebyshev integration matrix. Upper tail, known at s = 1:
  // R_i = R_0 - h int_{s_i}^1 (D R - 1). Lower tail, known at s = -1:
  // R_i = R_N + h int_{-1}^{s_i} (D R + 1), with int_{-1}^{s_i} =
  // int_{-1}^{1} - int_{s_i}^{1}. The known node's row is R_known = farR.
  CollocationSystem assemble(const std::array<double, N + 1>& D, long double h, bool upper, long double farR) const {
    CollocationSystem sys{};
    const int known = upper ? 0 : N;
    for (int i = 0; i <= N; ++i) {
      long double constant = 0.0L;  // a local, so that the sum stays in a register
      for (int k = 0; k <= N; ++k) {
        const long double w = upper ? cheb_.integralToOne[i][k] : cheb_.integralToOne[N][k] - cheb_.integralToOne[i][k];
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
};

}  // namespace detail
}  // namespace morvith
