// The small dense solve of the prepared tables' collocation: systems with a
// known answer (b made from a chosen x in long double), one that needs the
// row exchanges, a 17 x 17 one of the collocation's size, and an
// ill-conditioned one within the stated bound. A relative error below a
// double's rounding shows the refinement step at work.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <string>

#include "fdist/detail/dense_solve.h"

namespace {

using morvith::detail::SquareMatrix;

template <std::size_t n>
std::array<long double, n> times(const SquareMatrix<n>& a, const std::array<long double, n>& x) {
  std::array<long double, n> b{};
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t k = 0; k < n; ++k) b[i] += a[i][k] * x[k];
  return b;
}

// The largest relative error of the solve of a x = b against x.
template <std::size_t n>
long double worstRelativeError(const SquareMatrix<n>& a, const std::array<long double, n>& x) {
  const std::array<long double, n> found = morvith::detail::solveRefined(a, times(a, x));
  long double worst = 0.0L;
  for (std::size_t i = 0; i < n; ++i) worst = std::fmax(worst, std::fabs(found[i] - x[i]) / std::fabs(x[i]));
  return worst;
}

TEST(DenseSolve, SystemsWithAKnownAnswer) {
  // Each row: a matrix, the answer, and the relative tolerance. The
  // well-conditioned ones (condition number below 100) ask for 1e-17, ten
  // times below what the elimination in double alone reaches.
  struct Case {
    std::string name;
    long double worst, tol;
  };
  // A 0 in the first pivot: without the row exchange the elimination divides by 0.
  const SquareMatrix<3> needsPivoting = {{{0.0L, 2.0L, 1.0L}, {1.0L, 1.0L, 0.0L}, {3.0L, 0.0L, 1.0L}}};
  // Diagonally dominant with a 1/3 and a 1/7 in it, so that nothing is exact in double.
  SquareMatrix<17> dominant{};
  std::array<long double, 17> answer17{};
  for (std::size_t i = 0; i < 17; ++i) {
    for (std::size_t k = 0; k < 17; ++k) dominant[i][k] = 1.0L / (3.0L + i + 7.0L * k);
    dominant[i][i] += 2.0L;
    answer17[i] = (i % 2 == 0 ? 1.0L : -1.0L) * (1.0L + i / 7.0L);
  }
  // The 5 x 5 Hilbert matrix: condition number 4.8e5, so the stated bound
  // (kappa 1e-16)^2 + kappa 1e-19 is about 5e-14.
  SquareMatrix<5> hilbert{};
  std::array<long double, 5> answer5{};
  for (std::size_t i = 0; i < 5; ++i) {
    for (std::size_t k = 0; k < 5; ++k) hilbert[i][k] = 1.0L / (i + k + 1);
    answer5[i] = 1.0L + i / 3.0L;
  }
  const Case cases[] = {
      {"2 x 2", worstRelativeError<2>({{{2.0L, 1.0L}, {1.0L, 3.0L}}}, {1.0L / 3, -2.0L / 7}), 1e-17L},
      {"needs pivoting", worstRelativeError(needsPivoting, {0.1L, -0.7L, 1.0L / 3}), 1e-17L},
      {"17 x 17 dominant", worstRelativeError(dominant, answer17), 1e-17L},
      {"5 x 5 Hilbert", worstRelativeError(hilbert, answer5), 5e-14L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_LE(c.worst, c.tol) << "relative error " << static_cast<double>(c.worst) << " tolerance "
                              << static_cast<double>(c.tol);
  }
}

TEST(DenseSolve, FactorsSolveInDouble) {
  // The factors alone: a permutation matrix, whose solve is exact.
  const SquareMatrix<3> swap = {{{0.0L, 0.0L, 1.0L}, {1.0L, 0.0L, 0.0L}, {0.0L, 1.0L, 0.0L}}};
  const morvith::detail::LuFactors<3> factors(swap);
  const std::array<double, 3> x = factors.solve({4.0L, -5.0L, 6.0L});
  EXPECT_EQ(x[0], -5.0);
  EXPECT_EQ(x[1], 6.0);
  EXPECT_EQ(x[2], 4.0);
}

}  // namespace
