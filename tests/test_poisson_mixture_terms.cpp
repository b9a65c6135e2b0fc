// The Poisson mixture's terms (detail/poisson_mixture_terms.h): an anchor's
// central tails and its density term t_j = P_j - P_(j+1) against Boost's
// incomplete beta, the anchor where e^(ln F_j) leaves the doubles against the
// leading term of the lower tail, and the closed-form estimate of a term
// against the anchor's own value.
#include <gtest/gtest.h>

#include <boost/math/special_functions/beta.hpp>
#include <cmath>
#include <limits>

#include "fdist/detail/poisson_mixture_terms.h"
#include "test_support.h"

namespace {

using morvith::detail::PoissonMixtureTerms;

TEST(PoissonMixtureTerms, AnchorsAgreeWithTheCentralDistribution) {
  // P_j and Q_j are the central F(df1 + 2j, df2)'s tails at F_j = F a/(a+j),
  // and t_j = P_j - P_(j+1), held to 1e-12 of t_j plus what the difference
  // of two tails within 1e-13 of each may lose (1e-13 P_j).
  struct Case {
    double df1, df2, lambda, F, j;
  };
  const Case cases[] = {
      {5, 10, 2, 3.5, 0}, {5, 10, 2, 3.5, 1},   {5, 10, 2, 3.5, 3}, {4, 36, 10, 2.8662649999999998, 5},
      {1, 1, 1, 0.7, 2},  {20, 3, 50, 9.0, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(name(c.df1, c.df2, c.lambda, c.F));
    const PoissonMixtureTerms terms(c.df1, c.df2, c.lambda);
    const auto A = terms.anchorAt(c.j, PoissonMixtureTerms::at(c.F));
    // F(df1 + 2j, df2) at F_j puts its beta variable at x = aF / (aF + b)
    // for every j: P_j = I_x(a + j, b), from Boost in long double.
    const long double a = 0.5L * c.df1, b = 0.5L * c.df2, x = a * c.F / (a * c.F + b);
    const long double Pj = boost::math::ibeta(a + c.j, b, x), Qj = boost::math::ibetac(a + c.j, b, x);
    const double wantP = static_cast<double>(std::log(Pj)), wantQ = static_cast<double>(std::log(Qj));
    EXPECT_NEAR(A.lnP, wantP, 1e-13 * std::max(1.0, std::fabs(wantP))) << "ln P_j";
    EXPECT_NEAR(A.lnQ, wantQ, 1e-13 * std::max(1.0, std::fabs(wantQ))) << "ln Q_j";
    const double t = static_cast<double>(Pj - boost::math::ibeta(a + c.j + 1, b, x));
    const double tol = 1e-12 * t + 1e-13 * static_cast<double>(Pj);
    EXPECT_NEAR(std::exp(A.lnT), t, tol) << "t_j: relative " << (std::exp(A.lnT) - t) / t << ", tolerance " << tol;
    EXPECT_NEAR(A.lnW, c.j * std::log(0.5 * c.lambda) - 0.5 * c.lambda - std::lgamma(c.j + 1), 1e-13 * (1 + c.j))
        << "ln w_j";
  }
}

TEST(PoissonMixtureTerms, AnchorBeyondTheDoublesTakesTheQuadrature) {
  // At F = 2^-1074 and j >= 1 with a small a, e^(ln F_j) rounds to 0, and the
  // anchor's tails come from the quadrature at x_j = ln F - ln(1 + j/a).
  // There the lower tail is its leading term (a_j F_j / b)^a_j /
  // (a_j B(a_j, b)) to a relative O(F_j), and the upper one is 1 to rounding.
  struct Case {
    double df1, df2, j;
  };
  const Case cases[] = {{1, 10, 1}, {2, 3, 4}, {0.5, 100, 2}};
  const double F = std::numeric_limits<double>::denorm_min();
  for (const Case& c : cases) {
    SCOPED_TRACE(name(c.df1, c.df2, c.j));
    const PoissonMixtureTerms terms(c.df1, c.df2, 3.0);
    const auto x = PoissonMixtureTerms::at(F);
    const auto A = terms.anchorAt(c.j, x);
    const double a = 0.5 * c.df1, aj = a + c.j, b = 0.5 * c.df2;
    const double xj = x.x - std::log1p(c.j / a);
    ASSERT_EQ(std::exp(xj), 0.0) << "F_j is inside the doubles";
    const double want =
        aj * (xj + std::log(aj / b)) - std::log(aj) - (std::lgamma(aj) + std::lgamma(b) - std::lgamma(aj + b));
    EXPECT_NEAR(A.lnP, want, 1e-13 * std::fabs(want)) << "ln P_j";
    EXPECT_EQ(A.lnQ, 0.0) << "ln Q_j";
  }
}

TEST(PoissonMixtureTerms, EstimatesLieWithinAFewNatsOfTheTerms) {
  // The estimate places an anchor only: it holds ln(w_j T_j) and
  // ln(w_j (a + j) t_j) within a few nats (3 here), on both sides of the
  // central mode and for both tails.
  struct Case {
    double df1, df2, lambda, F;
    bool upper;
  };
  const Case cases[] = {
      {5, 10, 200, 60.0, true},
      {5, 10, 200, 20.0, false},
      {3, 40, 1000, 600.0, true},
      {10, 10, 50, 0.3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(name(c.df1, c.df2, c.lambda, c.F));
    const PoissonMixtureTerms terms(c.df1, c.df2, c.lambda);
    const auto x = PoissonMixtureTerms::at(c.F);
    for (double j : {0.0, 10.0, 50.0, 100.0, 300.0}) {
      SCOPED_TRACE(j);
      const auto A = terms.anchorAt(j, x);
      const double tail = A.lnW + (c.upper ? A.lnQ : A.lnP);
      const double estimate = terms.estimatedLogTerm(j, x, c.upper, false);
      EXPECT_NEAR(estimate, tail, 3.0) << "tail term";
      const double density = A.lnW + std::log(0.5 * c.df1 + j) + A.lnT;
      EXPECT_NEAR(terms.estimatedLogTerm(j, x, c.upper, true), density, 3.0) << "density term";
    }
  }
}

}  // namespace
