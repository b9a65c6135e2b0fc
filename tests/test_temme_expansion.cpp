// detail/temme_expansion.h: the table's G_k against the exact coefficients
// that the generator derives, and both tails against mpmath from N = 125
// (all six G_k kept) to N = 2.5e9 (two), given the expansion's exact inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <tuple>

#include "fdist/detail/temme_expansion.h"
#include "reference/temme_reference.h"
#include "test_support.h"

namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();

// Each G_k to 8 eps of the sum of its terms' sizes (every coefficient is
// rounded once, r2 once, and Horner's rule adds a rounding a step).
TEST(TemmeExpansion, CoefficientsMatchTheExactRationals) {
  for (const TemmeGRow& r : kTemmeGRows) {
    SCOPED_TRACE(testing::Message() << "G_" << r.k << " rho " << r.rho << " eta " << r.eta);
    const double got = morvith::detail::kTemmeGk[r.k](r.rho, r.rho * r.rho, r.eta);
    const double tol = 8 * kEps * r.scale;
    EXPECT_NEAR(got, r.G, tol) << "expected " << r.G << ", computed " << got << ", difference " << got - r.G
                               << ", tolerance " << tol << " (absolute)";
  }
}

// Both tails within 4e-15 relative of mpmath's (the expansion's own error
// and the rounding of H to a double; the test prints the largest), and the
// two add to 1 within 2 eps.
TEST(TemmeExpansion, TailsMatchMpmath) {
  double worst = 0.0;
  for (const TemmeTailRow& r : kTemmeTailRows) {
    SCOPED_TRACE(name(r.df1, r.df2, r.F));
    const morvith::Tails t = morvith::detail::temmeTails(r.a, r.b, r.H, r.eHi, r.eLo, r.above);
    const double tol = 4e-15;
    for (const auto& [got, want, what] : {std::tuple{t.lower, r.P, "lower"}, std::tuple{t.upper, r.Q, "upper"}}) {
      const double relative = std::fabs(got / want - 1);
      worst = std::max(worst, relative);
      EXPECT_LE(relative, tol) << what << ": expected " << want << ", computed " << got << ", difference " << got - want
                               << ", relative " << relative << ", tolerance " << tol << " (relative)";
    }
    EXPECT_NEAR(t.lower + t.upper, 1.0, 2 * kEps);
  }
  std::printf("Temme's tails over the %zu rows: relative error max %.2g\n", std::size(kTemmeTailRows), worst);
}

}  // namespace
