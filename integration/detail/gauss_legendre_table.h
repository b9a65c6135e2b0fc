// The 9-point Gauss-Legendre rule on [-1, 1], shared by the adaptive
// integrators (refinement.h); the fixed 24-point rule of the ln F quadrature
// has its own table (gauss_legendre_24_table.h). Use the integrators in
// adaptive_gl.h rather than this table directly.
#pragma once

#include <array>

namespace adapInt::detail {

// Each value is the double nearest to the exact root of the Legendre polynomial
// P9 (nodes) and to the exact weight 2 / ((1 - x^2) P9'(x)^2); the decimals read
// back to exactly those doubles. They can be checked with any arbitrary-precision
// package (for instance mpmath's legendre roots at 40 digits, rounded to double).
// Ascending node order; the rule sums in this order. The nodes are exactly
// antisymmetric, the weights symmetric, and the weights add up to exactly 2.0.
inline constexpr std::array<double, 9> gl9_node{
    -0.9681602395076261, -0.8360311073266358, -0.6133714327005904, -0.3242534234038089, 0.0,
    0.3242534234038089,  0.6133714327005904,  0.8360311073266358,  0.9681602395076261};

inline constexpr std::array<double, 9> gl9_weight{0.08127438836157441, 0.1806481606948574, 0.26061069640293544,
                                                  0.31234707704000286, 0.3302393550012598, 0.31234707704000286,
                                                  0.26061069640293544, 0.1806481606948574, 0.08127438836157441};

}  // namespace adapInt::detail
