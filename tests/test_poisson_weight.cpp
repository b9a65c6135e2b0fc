// logPoisson, the logarithm of a Poisson weight: against mpmath from j = 0 to
// 1e8, with weights far below the doubles, and the weights' sum to 1.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fdist/detail/poisson_weight.h"

namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();

TEST(LogPoisson, MatchesMpmath) {
  // -mu + j ln mu - ln j! by mpmath at 40 digits at the double nearest each
  // input, rounded to 17 digits (tests/reference/make_poisson_reference.py). Held to 8 eps of the larger of 1 and the
  // result, absolute: its terms, ln(2 pi j)/2 and j ln(j/mu) + mu - j, are
  // each rounded to an ulp or two of themselves, on both sides of mu = j/2,
  // where bd0 changes form, and where mu is far below j (there log1pmx of
  // (mu - j)/j, near -1, would lose eps j / mu of ln(j/mu): 3.3e-12 at
  // j = 30, mu = 0.001, 3.3e-6 at j = 40, mu = 1e-8, and -inf at mu = 1e-300).
  struct Case {
    double j, mu, want;
  };
  constexpr Case kCases[] = {
      {0.0, 0.5, -0.5},
      {0.0, 1e8, -1e8},
      {1.0, 0.5, -1.1931471805599453},
      {3.0, 3.5, -1.533470563741951},
      {15.0, 15.7, -2.2943606985269559},  // the last whole number of the remainder's table
      {16.0, 15.7, -2.3132887084124748},  // the first of its series
      {30.0, 0.001, -281.89189471829428},
      {1000.0, 1000.5, -4.3730244643752489},
      {1000.0, 1.0, -5913.1281784881633},
      {1e6, 1e6, -7.8266938955201431},
      {1e6, 2e6, -306860.64613395021},
      {99999999.0, 1e8, -10.129278906014189},
      {1e8, 1.5e8, -9453499.3184624678},
      {200.0, 3000.0, -2261.9584736623561},
      {40.0, 1e-8, -847.14786948285201},
      {2.0, 1e-300, -1382.2442029769874},
      {100.0, 1e-300, -69441.292165376934},
      {1e8, 1e-300, -70819620874.345886},
      {1000.0, 499.5, -198.02058039955514},  // just below j/2
      {50.0, 20.0, -18.691153274073482},
      {1e6, 4e5, -316298.55856805059},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "j " << c.j << " mu " << c.mu);
    const double got = morvith::detail::logPoisson(c.j, c.mu);
    const double tol = 8 * kEps * std::fmax(1.0, std::fabs(c.want));
    EXPECT_NEAR(got, c.want, tol) << "difference " << got - c.want << ", tolerance " << tol;
  }
}

TEST(LogPoisson, WeightsSumToOne) {
  // The weights summed over every j that holds more than 1e-300 of them, at
  // small, table-sized and large means, both sides of j = 15 included.
  for (double mu : {0.3, 7.5, 22.0, 400.0, 1e5}) {
    SCOPED_TRACE(mu);
    double sum = 0.0;
    const double last = mu + 40.0 * std::sqrt(mu) + 200.0;
    for (double j = std::fmax(0.0, std::floor(mu - 40.0 * std::sqrt(mu))); j <= last; j += 1.0)
      sum += std::exp(morvith::detail::logPoisson(j, mu));
    EXPECT_NEAR(sum, 1.0, 1e-13);
  }
}

}  // namespace
