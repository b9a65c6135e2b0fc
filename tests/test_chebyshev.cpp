// The Chebyshev pieces of the prepared tables, against polynomials of degree
// at most 16 in closed form (their monomial coefficients), which the
// interpolation at 17 nodes reproduces up to rounding: values through the
// coefficients and the power form, the series' sum, the derivative's series,
// the integration matrix, the nodes, and the solve for a value.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "fdist/detail/chebyshev.h"

namespace {

using morvith::detail::ChebyshevSeries;
using morvith::detail::kChebyshevDegree;
using morvith::detail::kChebyshevPoints;
using Monomials = std::array<long double, kChebyshevPoints>;  // p(s) = sum c[k] s^k

long double valueOf(const Monomials& c, long double s) {
  long double sum = 0.0L;
  for (int k = kChebyshevDegree; k >= 0; --k) sum = sum * s + c[k];
  return sum;
}
long double slopeOf(const Monomials& c, long double s) {
  long double sum = 0.0L;
  for (int k = kChebyshevDegree; k >= 1; --k) sum = sum * s + k * c[k];
  return sum;
}
// int_s^1 p, from the antiderivative sum c[k] s^(k+1) / (k+1).
long double integralToOneOf(const Monomials& c, long double s) {
  long double atOne = 0.0L, atS = 0.0L, power = s;
  for (int k = 0; k <= kChebyshevDegree; ++k, power *= s) {
    atOne += c[k] / (k + 1);
    atS += c[k] * power / (k + 1);
  }
  return atOne - atS;
}

Monomials binomial16() {  // ((1 + s) / 2)^16: every degree, values in [0, 1]
  Monomials c{};
  long double choose = 1.0L;
  for (int k = 0; k <= 16; ++k) {
    c[k] = choose / 65536.0L;
    choose = choose * (16 - k) / (k + 1);
  }
  return c;
}
Monomials alternating16() {  // sum (-1)^k s^k / (k + 1)
  Monomials c{};
  for (int k = 0; k <= 16; ++k) c[k] = (k % 2 == 0 ? 1.0L : -1.0L) / (k + 1);
  return c;
}

// Each row: a polynomial and the absolute tolerance of a value, a slope or an
// integral of size about 1 after the pieces' roundings to double (the power
// form carries the conversion's growth, up to a few thousand ulps of the
// Chebyshev coefficients' size).
struct Case {
  std::string name;
  Monomials c;
  double tol;
};
std::array<Case, 5> cases() {
  return {{{"constant", {3.0L}, 1e-15},
           {"line", {-5.0L, 1.0L}, 1e-15},
           {"cubic", {1.0L, -2.0L, 0.0L, 0.5L}, 1e-15},
           {"binomial 16", binomial16(), 1e-14},
           {"alternating 16", alternating16(), 1e-14}}};
}

ChebyshevSeries valuesAtNodes(const Monomials& c) {
  const auto& cheb = morvith::detail::chebyshevTables();
  ChebyshevSeries g{};
  for (int k = 0; k < kChebyshevPoints; ++k) g[k] = valueOf(c, cheb.node[k]);
  return g;
}

void expectNear(double expected, double computed, double tol, double s) {
  EXPECT_LE(std::fabs(computed - expected), tol) << "s " << s << " expected " << expected << " computed " << computed
                                                 << " difference " << computed - expected << " tolerance " << tol;
}

TEST(Chebyshev, NodesAreTheExtrema) {
  const auto& cheb = morvith::detail::chebyshevTables();
  EXPECT_EQ(cheb.node[0], 1.0L);
  EXPECT_EQ(cheb.node[kChebyshevDegree], -1.0L);
  for (int k = 0; k < kChebyshevPoints; ++k) {
    const long double exact = std::cos(k * std::numbers::pi_v<long double> / kChebyshevDegree);
    EXPECT_LE(std::fabs(cheb.node[k] - exact), 1e-19L) << k;
  }
}

TEST(Chebyshev, InterpolationReproducesPolynomialsOfDegreeSixteen) {
  const auto& cheb = morvith::detail::chebyshevTables();
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const ChebyshevSeries a = morvith::detail::chebyshevCoefficients(cheb, valuesAtNodes(c.c));
    std::array<double, kChebyshevPoints> aDouble{};
    for (int n = 0; n < kChebyshevPoints; ++n) aDouble[n] = static_cast<double>(a[n]);
    const std::array<double, kChebyshevPoints> power = morvith::detail::powerForm(cheb, a);
    const std::array<double, kChebyshevPoints> slope = morvith::detail::derivativeSeries(a);
    // Off the nodes too: 201 points across [-1, 1].
    for (int i = 0; i <= 200; ++i) {
      const double s = -1.0 + i / 100.0;
      const double value = static_cast<double>(valueOf(c.c, s));
      expectNear(value, morvith::detail::estrin(power, s), c.tol, s);
      expectNear(value, morvith::detail::clenshaw(aDouble, s), c.tol, s);
      expectNear(static_cast<double>(slopeOf(c.c, s)), morvith::detail::clenshaw(slope, s), 16 * c.tol, s);
    }
  }
}

TEST(Chebyshev, PowerFormOfTheMonomials) {
  // The power form of s^j (degree j <= 16) is the unit vector e_j: the
  // conversion undoes the coefficients' map up to its rounding, which the
  // monomials' growth (sum |monomialOf[n][k]| near 1e5) lifts to about 1e-14
  // absolute (1.3e-14 measured at most).
  const auto& cheb = morvith::detail::chebyshevTables();
  for (int j = 0; j <= kChebyshevDegree; ++j) {
    SCOPED_TRACE(j);
    Monomials c{};
    c[j] = 1.0L;
    const std::array<double, kChebyshevPoints> power =
        morvith::detail::powerForm(cheb, morvith::detail::chebyshevCoefficients(cheb, valuesAtNodes(c)));
    for (int k = 0; k < kChebyshevPoints; ++k) EXPECT_NEAR(power[k], k == j ? 1.0 : 0.0, 4e-14) << k;
  }
}

TEST(Chebyshev, IntegrationMatrixIsExactForDegreeSixteen) {
  const auto& cheb = morvith::detail::chebyshevTables();
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const ChebyshevSeries g = valuesAtNodes(c.c);
    for (int i = 0; i < kChebyshevPoints; ++i) {
      long double sum = 0.0L;
      for (int k = 0; k < kChebyshevPoints; ++k) sum += cheb.integralToOne[i][k] * g[k];
      // In long double throughout: the matrix alone, to near its own rounding.
      const long double expected = integralToOneOf(c.c, cheb.node[i]);
      EXPECT_LE(std::fabs(sum - expected), 1e-17L) << "node " << i << " expected " << static_cast<double>(expected)
                                                   << " difference " << static_cast<double>(sum - expected);
    }
  }
}

TEST(Chebyshev, SolveOnPanelInvertsAMonotonePolynomial) {
  // p(s) = s + s^3 / 3 - 2 rises on [-1, 1]; every target between its ends is
  // met to near rounding, from the chord between the end values.
  const auto& cheb = morvith::detail::chebyshevTables();
  const Monomials c = {-2.0L, 1.0L, 0.0L, 1.0L / 3};
  const ChebyshevSeries a = morvith::detail::chebyshevCoefficients(cheb, valuesAtNodes(c));
  const auto power = morvith::detail::powerForm(cheb, a);
  const auto slope = morvith::detail::derivativeSeries(a);
  const double atMinusOne = static_cast<double>(valueOf(c, -1.0L)), atOne = static_cast<double>(valueOf(c, 1.0L));
  for (double s : {-1.0, -0.999, -0.5, -0.1234, 0.0, 1e-9, 0.37, 0.9, 1.0}) {
    const double target = static_cast<double>(valueOf(c, s));
    const double found = morvith::detail::solveOnPanel(power, slope, atMinusOne, atOne, target);
    EXPECT_NEAR(found, s, 1e-15) << "target " << target;
    EXPECT_GE(found, -1.0);
    EXPECT_LE(found, 1.0);
  }
}

TEST(Chebyshev, SolveOnPanelStopsWhereTheSlopeVanishes) {
  // A panel flat to rounding (no slope series): the step is 0/0 or g/0,
  // and the search stops at the chord's point instead of going NaN.
  using Row = std::array<double, morvith::detail::kChebyshevPoints>;
  Row power{}, noSlope{};
  power[0] = -5.0;
  EXPECT_EQ(morvith::detail::solveOnPanel(power, noSlope, -5.0, -5.0, -5.0), 0.0);
  EXPECT_EQ(morvith::detail::solveOnPanel(power, noSlope, -6.0, -4.0, -4.5), 0.5);
  // The same panel with its slope: ln T = -5 + s solves at s = 0.5 exactly.
  power[1] = 1.0;
  Row slope{};
  slope[0] = 1.0;
  EXPECT_EQ(morvith::detail::solveOnPanel(power, slope, -6.0, -4.0, -4.5), 0.5);
  // A target beyond the panel's ends stops at the nearer end.
  EXPECT_EQ(morvith::detail::solveOnPanel(power, slope, -6.0, -4.0, -1.0), 1.0);
}

}  // namespace
