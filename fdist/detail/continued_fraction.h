// A driver for continued fractions K = 1 + d_1/(1 + d_2/(1 + ...)) by the
// modified Lentz method: the caller gives the terms, the stop rule and the
// bound. The incomplete beta function's fraction (beta_fraction.h) runs on it.
#pragma once

#include <cmath>
#include <concepts>
#include <type_traits>

#include "fdist/detail/compensated_sum.h"

namespace morvith::detail {

// One partial numerator d_n and 1 + d_n, which the generator may form more
// accurately than by adding 1 (where d_n is near -1).
struct FractionTerm {
  double d;
  double onePlusD;
};

// The stop rule and the bound: the steps are taken in blocks (of the
// driver's BlockSteps: the terms of some fractions alternate in form, and a
// test is only fair after a whole period); the fraction has converged after
// the first block in which every step changed K by a factor within tolerance
// of 1, and gives up after maxBlocks blocks.
struct FractionStop {
  double tolerance;
  int maxBlocks;
};

struct FractionValue {
  double value;
  int blocks;  // blocks taken
  bool converged;
};

// K from the terms, a block of B = BlockSteps at a time: term(m, i) gives
// d_(m B + i + 1), i < B (a fraction whose terms alternate in form takes a
// whole period as its block). With first > 0 the first block's first terms
// are passed over (the fraction 1 + d_(first+1)/(1 + ...)). Lentz's factors
// C and D are carried with C - 1 and D - 1: 1 + d D = (1 + d) + d (D - 1), C' = (1 + d) - d (C - 1)/C
// and C' - 1 = d/C, so that where 1 + d is tiny nothing of order 1 cancels,
// and each step's change C D - 1 is formed exactly from the factors. A zero
// denominator (only from rounding in the fractions used here) stands in as
// 1e-300, as Lentz's method has it. Accuracy: a few ulps per step of K's
// changes; cost: one term and two divisions a step. Returns the last value
// with converged = false once maxBlocks blocks pass without the stop rule.
template <int BlockSteps, std::invocable<int, int> Terms>
  requires(BlockSteps >= 1)
FractionValue lentzFraction(Terms&& term, int first, FractionStop stop) {
  static_assert(std::same_as<std::invoke_result_t<Terms&, int, int>, FractionTerm>, "term(m, i) gives one term");
  double f = 1.0;
  double C = 1.0, Cm1 = 0.0;   // C and C - 1
  double D = 0.0, Dm1 = -1.0;  // D and D - 1
  const auto step = [&](double d, double onePlusD) {
    double den = onePlusD + d * Dm1;
    if (den == 0) den = 1e-300;
    const double Dnew = 1.0 / den;
    Dm1 = -d * D * Dnew;
    D = Dnew;
    double Cnew = onePlusD - d * Cm1 / C;
    if (Cnew == 0) Cnew = 1e-300;
    Cm1 = d / C;
    C = Cnew;
    f *= C * D;
    // C D - 1 from the factors themselves: where 1 + d is tiny, C is small and
    // D large, and (C - 1) + (D - 1) + (C - 1)(D - 1) would cancel to nothing.
    return residual(C, D, 1.0);
  };
  for (int block = 0; block < stop.maxBlocks; ++block) {
    bool settled = true;
    // Written out, so that i is a constant in each step and a generator that
    // branches on it costs no test.
#pragma GCC unroll 8
    for (int i = 0; i < BlockSteps; ++i) {
      if (block == 0 && i < first) continue;
      const FractionTerm t = term(block, i);
      settled &= std::fabs(step(t.d, t.onePlusD)) <= stop.tolerance;
    }
    if (settled) return {f, block + 1, true};
  }
  return {f, stop.maxBlocks, false};
}

}  // namespace morvith::detail
