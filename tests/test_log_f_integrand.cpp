// The log-integrand H of the F density in x = ln F and its negated slope D,
// in both of LogFIntegrand's forms, against the closed forms of the log
// density's ratio to its value at F = 1.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fdist/detail/log_f_integrand.h"
#include "test_support.h"

namespace {

using morvith::detail::LogFIntegrand;
using Wide = long double;

// With a = df1/2, b = df2/2, the density of ln F is
// exp(a ln a + b ln b + a x - (a+b) ln(a e^x + b) - ln B(a, b)), so
// H(x) = ln f(x) - ln f(0) = a x - (a+b) ln(1 + zs (e^x - 1)), zs = a/(a+b),
// and for x > 0 the mirrored -b x - (a+b) ln(1 + ws (e^-x - 1)),
// ws = b/(a+b), which keeps the logarithm's argument away from 0 for the
// pairs below. D = -H' = a b (e^x - 1) / (a e^x + b). Both in long double.
struct ClosedForm {
  Wide H, D;
};
ClosedForm closedForm(Wide a, Wide b, Wide x) {
  const Wide H = x <= 0 ? a * x - (a + b) * std::log1p(a / (a + b) * std::expm1(x))
                        : -b * x - (a + b) * std::log1p(b / (a + b) * std::expm1(-x));
  const Wide D =
      x <= 0 ? a * b * std::expm1(x) / (a * std::exp(x) + b) : a * b * -std::expm1(-x) / (a + b * std::exp(-x));
  return {H, D};
}

// Every pair at every x; the tolerance is relative to max(1, |H|) (the
// terms a x and (a+b) ln(...) are of that size away from the mode) and to |D|.
struct Case {
  double df1, df2;
};
constexpr Case kPairs[] = {{1, 1}, {2, 2}, {1, 30}, {30, 1}, {5, 12}, {80, 0.5}, {0.02, 3}, {1000, 1000}, {3e5, 2e5}};
constexpr double kXs[] = {-40, -5, -1, -0.3, -1e-3, 1e-6, 0.2, 0.7, 3, 25};

template <class T>
void expectNear(const char* what, Wide expected, T computed, Wide scale, double ulps) {
  const Wide diff = std::fabs(Wide(computed) - expected);
  const Wide tol = ulps * std::numeric_limits<T>::epsilon() * scale;
  EXPECT_LE(diff, tol) << what << ": expected " << double(expected) << ", computed " << double(computed)
                       << ", difference " << double(diff) << ", tolerance " << double(tol);
}

TEST(LogFIntegrand, GuardedDoubleFormMatchesTheClosedForm) {
  for (const Case& c : kPairs)
    for (double x : kXs) {
      SCOPED_TRACE(name(c.df1, c.df2, x));
      const double a = 0.5 * c.df1, b = 0.5 * c.df2;
      const ClosedForm want = closedForm(a, b, x);
      const auto got = LogFIntegrand(a, b).at(x);
      EXPECT_EQ(got.x, x);
      expectNear("H", want.H, got.H, std::fmax(1.0L, std::fabs(want.H)), 16);
      expectNear("D", want.D, got.D, std::fabs(want.D), 8);
    }
}

template <class T>
void directFormMatchesTheClosedForm(double ulps) {
  for (const Case& c : kPairs)
    for (double x : kXs) {
      SCOPED_TRACE(name(c.df1, c.df2, x));
      const double a = 0.5 * c.df1, b = 0.5 * c.df2;
      const Wide want = closedForm(a, b, x).H;
      expectNear("H", want, LogFIntegrand(a, b).directH<T>(x), std::fmax(1.0L, std::fabs(want)), ulps);
    }
}
TEST(LogFIntegrand, DirectFormMatchesTheClosedFormInDouble) { directFormMatchesTheClosedForm<double>(16); }
TEST(LogFIntegrand, DirectFormMatchesTheClosedFormInLongDouble) { directFormMatchesTheClosedForm<long double>(64); }

// H(0) = 0 exactly, the maximum, in every form: the quadrature's top and the
// prepared table's H at the mode rest on it.
TEST(LogFIntegrand, ZeroAtTheMode) {
  for (const Case& c : kPairs) {
    SCOPED_TRACE(name(c.df1, c.df2, 0.0));
    const LogFIntegrand h(0.5 * c.df1, 0.5 * c.df2);
    EXPECT_EQ(h.at(0.0).H, 0.0);
    EXPECT_EQ(h.at(0.0).D, 0.0);
    EXPECT_EQ(h.directH(0.0), 0.0);
    EXPECT_EQ(h.directH(0.0L), 0.0L);
  }
}

// The deep range, where b/a is subnormal in double and e^x + b/a is below
// 1e-290, so that the guarded form goes through the knee: b far below a and x
// far below 0, and in the mirror, a far below b and x far above 0.
// In long double, with t = (b/a) e^-x (normal there),
// H = -b x - (a+b) ln(1 + t) + (a+b) ln(1 + b/a) and D = a b (e^x - 1) / (a e^x + b),
// which cancel nothing for such pairs; the mirror by H_{a,b}(x) = H_{b,a}(-x),
// D_{a,b}(x) = -D_{b,a}(-x).
TEST(LogFIntegrand, GuardedFormKeepsItsDigitsThroughTheKnee) {
  struct Deep {
    double a, b, x;
    bool mirrored;  // evaluated at (b, a, -x)
  };
  const Deep cases[] = {{5e9, 5e-301, -700.0, false},
                        {1e3, 1e-295, -690.0, false},
                        {5e9, 1e-290, -680.0, false},
                        {5e9, 5e-301, -700.0, true},
                        {2e8, 1e-299, -705.0, true}};
  for (const Deep& c : cases) {
    SCOPED_TRACE(name(2 * c.a, 2 * c.b, c.x) + (c.mirrored ? " mirrored" : ""));
    const Wide a = c.a, b = c.b, x = c.x;
    const Wide t = b / a * std::exp(-x);
    const Wide want = -b * x - (a + b) * std::log1p(t) + (a + b) * std::log1p(b / a);
    const Wide wantD = a * b * std::expm1(x) / (a * std::exp(x) + b);
    const auto got = c.mirrored ? LogFIntegrand(c.b, c.a).at(-c.x) : LogFIntegrand(c.a, c.b).at(c.x);
    // The knee k = ln(b/a) is rounded to about eps |k|, and e^(x - k) carries
    // that: the tolerance is relative to |x| + |k| ulps.
    const Wide reach = std::fabs(x) + std::fabs(std::log(b / a));
    expectNear("H", want, got.H, std::fabs(want) * reach, 2);
    expectNear("D", c.mirrored ? -wantD : wantD, got.D, std::fabs(wantD) * reach, 2);
  }
}

}  // namespace
