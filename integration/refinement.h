// The adaptive refinement rule shared by TAdaptiveGL (callable objects) and
// AdaptiveGL (plain functions). Use those classes; this header is their engine.
#pragma once

#include <array>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <stdexcept>

#include "integration/detail/gauss_legendre_table.h"

namespace adapInt {

// Raised when a piece cannot be split any further (its midpoint rounds to one of
// its ends, or a bound is NaN or infinite) and still fails the acceptance test.
// Refinement would then repeat the same call for ever: this happens only for an
// integrand that is NaN or infinite at such a piece, for acc <= 0 or NaN, or for
// a piece of length >= 1 at magnitudes where neighbouring doubles are >= 1 apart.
class RefinementStalled : public std::runtime_error {
 public:
  RefinementStalled()
      : std::runtime_error(
            "The integral cannot be computed: the integrand is not finite "
            "where it is sampled, or the interval cannot be refined further.") {}
};

template <class F>
concept Integrand = std::invocable<F&, double>;

namespace detail {

// One N-point Gauss-Legendre estimate over [a, b] from a table of nodes and
// weights on [-1, 1]: N calls of f at interior points, in ascending order for
// a < b. Exact for polynomials of degree <= 2N - 1.
template <Integrand F, std::size_t N>
double gauss_legendre_rule(F& f, double a, double b, const std::array<double, N>& node,
                           const std::array<double, N>& weight) {
  const double half = (b - a) * 0.5;
  const double mid = (a + b) * 0.5;
  double sum = 0.0;
  for (std::size_t i = 0; i < N; ++i) {
    const double x = node[i] * half + mid;
    sum = f(x) * weight[i] + sum;
  }
  return half * sum;
}

// The 9-point estimate that the adaptive refinement is built on.
template <Integrand F>
double gauss_legendre(F& f, double a, double b) {
  return gauss_legendre_rule(f, a, b, gl9_node, gl9_weight);
}

// Adaptive refinement of [a, b]. On entry s0 holds the caller's estimate, on
// return the result; s0 is written once, at the end, so an exception from f
// leaves it untouched. A piece is accepted when its halves' estimates L, R agree
// with s0 to acc relative (|(s0 - L) - R| < |R + L| acc) or are negligible
// (|R + L| + |s0| < acc), and the piece is shorter than 1; otherwise the left
// half is refined completely, then the right half, and s0 = R + L.
// Cost: 18 evaluations of f per call; n accepted pieces take 2n - 1 calls.
// Ends for finite values of f and acc > 0. A call whose piece is its parent's
// own (the parent could not be split) and that still fails would recurse into
// itself for ever; it raises RefinementStalled instead, so every integration
// that ends is unchanged in value and in the number of evaluations.
template <Integrand F>
void refine(F& f, double acc, double& s0, double a, double b, bool parent_unsplittable = false) {
  const double c = (a + b) * 0.5;
  double L = gauss_legendre(f, a, c);
  double R = gauss_legendre(f, c, b);
  const bool agree = std::fabs((s0 - L) - R) < std::fabs(R + L) * acc || std::fabs(R + L) + std::fabs(s0) < acc;
  if (agree && std::fabs(b - a) < 1.0) {
    s0 = R + L;
    return;
  }
  if (parent_unsplittable) throw RefinementStalled();
  // False also for NaN or infinite bounds, whose midpoint lies between nothing.
  const bool splittable = (a < c && c < b) || (b < c && c < a);
  refine(f, acc, L, a, c, !splittable);
  refine(f, acc, R, c, b, !splittable);
  s0 = R + L;
}

}  // namespace detail
}  // namespace adapInt
