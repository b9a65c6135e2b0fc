// A driver for continued fractions K = 1 + d_1/(1 + d_2/(1 + ...)) by the
// modified Lentz method: the caller gives the terms, the stop rule and the
// bound. The incomplete beta function's fraction (beta_fraction.h) runs on it.
#pragma once

#include <cmath>
#include <concepts>

#include "fdist/detail/compensated_sum.h"

namespace morvith::detail {

// One partial numerator d_n and 1 + d_n, which the generator may form more
// accurately than by adding 1 (where d_n is near -1).
struct FractionTerm {
  double d;
  double onePlusD;
};

// The stop rule and the bound: the steps are taken in blocks of blockSteps
// (the terms of some fractions alternate in form, and a test is only fair
// after a whole period); the fraction has converged after the first block in
// which every step changed K by a factor within tolerance of 1, and gives up
// after maxBlocks blocks.
struct FractionStop {
  double tolerance;
  int blockSteps;
  int maxBlocks;
};

struct FractionValue {
  double value;
  int blocks;  // blocks taken
  bool converged;
};

// K from the terms term(n), n = first, first + 1, ..., where n = 0 gives d_1:
// a first > 0 starts inside the first block, which is then shorter (the
// fraction 1 + d_(first+1)/(1 + ...)). Lentz's factors C and D are carried
// with C - 1 and D - 1: 1 + d D = (1 + d) + d (D - 1), C' = (1 + d) - d (C - 1)/C
// and C' - 1 = d/C, so that where 1 + d is tiny nothing of order 1 cancels,
// and each step's change C D - 1 is formed exactly from the factors. A zero
// denominator (only from rounding in the fractions used here) stands in as
// 1e-300, as Lentz's method has it. Accuracy: a few ulps per step of K's
// changes; cost: one term and two divisions a step. Returns the last value
// with converged = false once maxBlocks blocks pass without the stop rule.
template <class Terms>
  requires std::invocable<Terms&, int> && std::convertible_to<std::invoke_result_t<Terms&, int>, FractionTerm>
      FractionValue lentzFraction(Terms&& term, int first, FractionStop stop) {
    double f = 1.0;
    double C = 1.0, Cm1 = 0.0;   // C and C - 1
    double D = 0.0, Dm1 = -1.0;  // D and D - 1
    const auto step = [&](FractionTerm t) {
      const double d = t.d;
      double den = t.onePlusD + d * Dm1;
      if (den == 0) den = 1e-300;
      const double Dnew = 1.0 / den;
      Dm1 = -d * D * Dnew;
      D = Dnew;
      double Cnew = t.onePlusD - d * Cm1 / C;
      if (Cnew == 0) Cnew = 1e-300;
      Cm1 = d / C;
      C = Cnew;
      f *= C * D;
      // C D - 1 from the factors themselves: where 1 + d is tiny, C is small and
      // D large, and (C - 1) + (D - 1) + (C - 1)(D - 1) would cancel to nothing.
      return residual(C, D, 1.0);
    };
    int n = first;
    for (int block = 0; block < stop.maxBlocks; ++block) {
      bool settled = true;
      for (const int end = (block + 1) * stop.blockSteps; n < end; ++n)
        settled &= std::fabs(step(term(n))) <= stop.tolerance;
      if (settled) return {f, block + 1, true};
    }
    return {f, stop.maxBlocks, false};
  }

}  // namespace morvith::detail
