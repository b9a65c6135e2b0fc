// A small dense linear solve A x = b in long double, by elimination in double
// and one step of refinement: the collocation systems of
// PreparedFDistribution's panels (17 x 17).
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

namespace morvith::detail {

template <std::size_t n>
using SquareMatrix = std::array<std::array<long double, n>, n>;

// The LU factors of a matrix rounded to double, with partial pivoting:
// lu holds L below the diagonal (unit diagonal implied) and U on and above
// it, row[i] the row of the matrix that became row i.
template <std::size_t n>
struct LuFactors {
  std::array<std::array<double, n>, n> lu{};
  std::array<std::size_t, n> row{};

  explicit LuFactors(const SquareMatrix<n>& a) {
    for (std::size_t i = 0; i < n; ++i) {
      row[i] = i;
      for (std::size_t k = 0; k < n; ++k) lu[i][k] = static_cast<double>(a[i][k]);
    }
    for (std::size_t col = 0; col < n; ++col) {
      std::size_t pivot = col;
      for (std::size_t r = col + 1; r < n; ++r)
        if (std::fabs(lu[r][col]) > std::fabs(lu[pivot][col])) pivot = r;
      std::swap(lu[col], lu[pivot]);
      std::swap(row[col], row[pivot]);
      for (std::size_t r = col + 1; r < n; ++r) {
        const double f = lu[r][col] / lu[col][col];
        lu[r][col] = f;
        for (std::size_t k = col + 1; k < n; ++k) lu[r][k] -= f * lu[col][k];
      }
    }
  }

  // x with (P L U) x = b, b rounded to double: forward and back substitution.
  std::array<double, n> solve(const std::array<long double, n>& b) const {
    std::array<double, n> y{};
    for (std::size_t i = 0; i < n; ++i) {
      double t = static_cast<double>(b[row[i]]);
      for (std::size_t k = 0; k < i; ++k) t -= lu[i][k] * y[k];
      y[i] = t;
    }
    for (std::size_t i = n; i-- > 0;) {
      double t = y[i];
      for (std::size_t k = i + 1; k < n; ++k) t -= lu[i][k] * y[k];
      y[i] = t / lu[i][i];
    }
    return y;
  }
};

// The solution of A x = b: Gaussian elimination with partial pivoting in
// double, then one step of iterative refinement with the residual
// b - A x computed in long double. Cost: one factorisation (n^3 / 3
// multiply-adds in double), one residual (n^2 in long double) and two pairs
// of substitutions, about a third of eliminating in long double. Accuracy:
// for a condition number kappa, a relative error near
// (kappa 1e-16)^2 + kappa 1e-19, against kappa 1e-16 for the elimination in
// double alone; for a well-conditioned system (kappa of 10 or less) a few
// ulps of a long double. No check for a singular matrix: a zero
// pivot gives infinities or NaN in the result.
template <std::size_t n>
std::array<long double, n> solveRefined(const SquareMatrix<n>& a, const std::array<long double, n>& b) {
  const LuFactors<n> factors(a);
  const std::array<double, n> first = factors.solve(b);
  std::array<long double, n> residual{};
  for (std::size_t i = 0; i < n; ++i) {
    long double t = b[i];
    for (std::size_t k = 0; k < n; ++k) t -= a[i][k] * first[k];
    residual[i] = t;
  }
  const std::array<double, n> correction = factors.solve(residual);
  std::array<long double, n> x{};
  for (std::size_t i = 0; i < n; ++i) x[i] = static_cast<long double>(first[i]) + correction[i];
  return x;
}

}  // namespace morvith::detail
