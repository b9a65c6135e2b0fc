// Both tails of the central F distribution near the mean of large degrees of
// freedom, by Temme's uniform expansion of the incomplete beta function: the
// continued fraction needs about 7 N^(1/3) pairs there, this a fixed handful
// of polynomials. Elsewhere use the fraction (betaTails chooses).
#pragma once

#include <cmath>

#include "fdist/tails.h"

namespace morvith::detail {

// The coefficients G_k(eta) = sigma g_k(eta) = sum_j G_kj(rho) eta^j, each
// G_kj a polynomial of the parity of j + 1 in rho = (b - a)/sqrt(ab): rho
// times a polynomial in r2 = rho^2 where j is even, a polynomial in r2 where
// j is odd. Each is held as its coefficients of r2^0, r2^1, ...: the doubles
// nearest the exact rationals that tests/reference/make_temme_coefficients.py
// derives and writes as temme_coefficients.inc (kTemmeOrders, kTemmeTerms and
// the table kTemmeG[k][j]).
struct TemmeCoefficient {
  int size;     // coefficients in r2, at most 8 (G_0,13 and G_0,14 have 8)
  double c[8];  // of r2^0 .. r2^(size - 1)
};

#include "fdist/detail/temme_coefficients.inc"

// G_kj(rho) by Horner's rule in r2 from its highest coefficient, times rho
// at the end for even j.
inline double temmeCoefficient(const TemmeCoefficient& g, int j, double rho, double r2) {
  double c = g.c[g.size - 1];
#ifdef __GNUC__
#pragma GCC unroll 8
#endif
  for (int m = g.size - 2; m >= 0; --m) c = g.c[m] + r2 * c;
  return j % 2 == 0 ? rho * c : c;
}

// G_k(eta) by Horner's rule in eta from its highest power, 15 - 2k terms.
// Each multiply and add is one rounding, in the order the table fixes. The
// loops are unrolled (k is a template parameter, so their bounds are
// constants), which the README's measured times reflect.
template <int k>
double temmeG(double rho, double r2, double eta) {
  constexpr int last = kTemmeTerms - 2 * k - 1;
  double sum = temmeCoefficient(kTemmeG[k][last], last, rho, r2);
#ifdef __GNUC__
#pragma GCC unroll 16
#endif
  for (int j = last - 1; j >= 0; --j) sum = temmeCoefficient(kTemmeG[k][j], j, rho, r2) + eta * sum;
  return sum;
}

// G_0 .. G_5 by k.
inline constexpr double (*kTemmeGk[kTemmeOrders])(double rho, double r2, double eta) = {
    temmeG<0>, temmeG<1>, temmeG<2>, temmeG<3>, temmeG<4>, temmeG<5>};

// P = I_x(a, b) and Q = 1 - P by Temme's uniform expansion, for a, b > 100
// near the mean:
//   P = erfc(-eta sqrt(w/2))/2 - (sqrt(ab)/w) e^E sum_{k<=K} G_k(eta)/w^k,
//   Q = erfc(eta sqrt(w/2))/2 + (sqrt(ab)/w) e^E sum_{k<=K} G_k(eta)/w^k,
// with w = a + b, H = a L(y1) + b L(y2) <= 0, eta = sign(F - 1) sqrt(-2H/w)
// (so eta sqrt(w/2) = sign(F - 1) sqrt(-H)), and E = eHi + eLo the exponent of
// x^a y^b w/(ab B(a, b)), as the continued fraction's prefactor has it. The k-th term is of relative size
// N^-(k+1/2), N = ab/w: G_k is kept while (k + 1/2) ln N < 17 ln 10 (all six at
// N <= 1e3, two at N >= 1e8). The smaller erfc is computed and the larger
// formed as 1 minus it, so P + Q = 1 to rounding.
// Accuracy: for N > 100 and |lambda| < 4 sqrt(N) (the region betaTails sends
// here), within 4e-15 relative of mpmath's reference rows (N from 100 to
// 2.5e9), which the tests hold (the README gives the measured figure); the
// series in eta is cut at eta^(14 - 2k) and grows
// worse beyond. Cost: one erfc, one exp, two sqrt and up to about 200
// multiply-adds (fewer as N grows).
inline Tails temmeTails(double a, double b, double H, double eHi, double eLo, bool above) {
  const double w = a + b;
  const double N = a / w * b;
  const double rho = (b - a) / (std::sqrt(a) * std::sqrt(b));
  const double r2 = rho * rho;
  const double root = std::sqrt(-H);
  const double eta = (above ? 1 : -1) * root * std::sqrt(2 / w);
  const double lnN = std::log(N);
  const double invW = 1 / w;
  int last = 0;
  while (last < kTemmeOrders - 1 && (last + 1.5) * lnN < 17 * std::log(10.0)) ++last;
  double sum = kTemmeGk[last](rho, r2, eta);
  for (int k = last - 1; k >= 0; --k) sum = kTemmeGk[k](rho, r2, eta) + invW * sum;
  const double R = std::sqrt(a * invW * (b * invW)) * std::exp(eHi) * (1 + eLo) * sum;
  const double small = 0.5 * std::erfc(root);  // the tail on F's side of 1
  if (above) return {(1 - small) - R, small + R};
  return {small - R, (1 - small) + R};
}

}  // namespace morvith::detail
