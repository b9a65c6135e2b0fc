// AdaptiveGL over plain functions, and the standard normal distribution.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "integration/adaptive_gl.h"
#include "test_support.h"

namespace {

// Shared by both counting functions and never reset by them, so a test sets it to zero just before
// each call whose evaluations it checks.
long g_calls = 0;  // evaluations of the counting functions below
double countedKernel(double z) {
  ++g_calls;
  return adapInt::kernel_Normal(z);
}
double countedCube(double x) {
  ++g_calls;
  return x * x * x;
}

// The exact distribution function, for reference.
double exactNormal(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }

TEST(AdaptiveGL, EqualsTAdaptiveGLBitForBit) {
  struct Range {
    double (*fn)(double);
    double a, b;
  };
  // The third range runs downwards, so the sign of a reversed integral is compared too, and the
  // fourth integrand is infinite at its lower limit.
  const Range ranges[] = {{adapInt::kernel_Normal, -1, 1},
                          {adapInt::kernel_Normal, 0, 40},
                          {countedCube, 2, -1},
                          {[](double x) { return 1 / std::sqrt(x); }, 0, 1},
                          {[](double x) { return std::sin(x); }, 0, 3.141592653589793}};
  for (const Range& r : ranges) {
    SCOPED_TRACE(r.a);
    adapInt::AdaptiveGL plain;
    // Captures r by reference, so it is valid only within this pass of the loop, which is as long
    // as templated needs it.
    auto callable = [&r](double x) { return r.fn(x); };
    adapInt::TAdaptiveGL<decltype(callable)> templated(callable, 1e-14);
    EXPECT_EQ(plain.integral(r.a, r.b, r.fn), templated.integral(r.a, r.b));
  }
}

TEST(AdaptiveGL, CountsAndTheStoredFunction) {
  adapInt::AdaptiveGL gl;
  g_calls = 0;
  // The kernel is 1 to rounding over so short a range, so the integral equals its width exactly.
  EXPECT_EQ(gl.integral(0, 1e-20, countedKernel), 1e-20);
  EXPECT_EQ(g_calls, 18);
  g_calls = 0;
  gl.integral(0, 1.96, countedKernel);
  EXPECT_EQ(g_calls, 3 * 18);
  g_calls = 0;
  gl.integral(0, 40, countedKernel);
  // 127 * 18 = 2286, at 18 evaluations for each refinement.
  EXPECT_EQ(g_calls, 2286);  // 127 refinement calls

  // The kernel has no 1/sqrt(2 pi) factor: 0.6826895 * 2.5066283 = 1.7112488.
  EXPECT_NEAR(gl.integral(-1, 1, adapInt::kernel_Normal), 1.7112487837843, 1e-13);

  // Run for its side effect: the object keeps countedCube, which the two calls below use without
  // being handed a function.
  gl.integral(0, 1, countedCube);
  double s = 0.0;
  gl.calcIntegral(s, 2, -1);  // integrates the stored cube
  // x^4 / 4 from 2 to -1 is (1 - 16) / 4 = -3.75.
  EXPECT_NEAR(s, -3.75, 1e-14);
  EXPECT_NEAR(gl.Gauss_Legendre(0, 1), 0.25, 1e-16);
}

TEST(AdaptiveGL, UseBeforeAnyFunctionIsGivenRaises) {
  adapInt::AdaptiveGL gl;
  double s = 0.0;
  EXPECT_THROW(gl.calcIntegral(s, 0, 1), std::logic_error);
}

TEST(CumNormal, ReferenceValues) {
  struct Case {
    double z;
    const char* shown;
  };
  const Case cases[] = {{0, "0.50000"}, {-0.0, "0.50000"}, {0.5, "0.69146"},  {-0.5, "0.30854"},
                        {1, "0.84134"}, {-1, "0.15866"},   {1.96, "0.97500"}, {-1.96, "0.02500"},
                        {2, "0.97725"}, {-2, "0.02275"},   {3, "0.99865"},    {-3, "0.00135"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z);
    const double got = adapInt::Cum_Normal(c.z);
    EXPECT_EQ(fiveDecimals(got), c.shown);
    EXPECT_NEAR(got, exactNormal(c.z), 1e-15);
    // The tolerance is below the spacing of doubles above 1 (2.2e-16), so the sum may be 1 or one
    // step under it, but never above.
    EXPECT_NEAR(got + adapInt::Cum_Normal(-c.z), 1.0, 2e-16);
  }
  EXPECT_EQ(adapInt::Cum_Normal(0.0), 0.5);
  EXPECT_EQ(adapInt::Cum_Normal(-0.0), 0.5);
  // The true increase, about 4e-21, is far below half an ulp of 0.5.
  EXPECT_EQ(adapInt::Cum_Normal(1e-20), 0.5);
  EXPECT_NEAR(adapInt::Cum_Normal(1), 0.841344746068543, 1e-15);
  EXPECT_EQ(adapInt::kernel_Normal(0), 1.0);
  EXPECT_EQ(adapInt::kernel_Normal(1.7), adapInt::kernel_Normal(-1.7));
}

TEST(CumNormal, TailsAreRelativelyAccurateAndStayInTheUnitInterval) {
  // The exact tail from erfc, relative tolerance per row.
  struct Case {
    double z;
    double rel_tol;
  };
  // For 10 and 30 the reference rounds to 1, and 1e-16 is less than the gap to the next double
  // below, so only exactly 1 passes.
  const Case cases[] = {{-3.5, 1e-13}, {-5, 1e-13},  {-7, 1e-13}, {-8.3, 1e-13}, {-10, 1e-13},
                        {-20, 1e-13},  {-37, 2e-13}, {10, 1e-16}, {30, 1e-16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z);
    const double got = adapInt::Cum_Normal(c.z);
    const double want = exactNormal(c.z);
    // Scaled by want because the tail at -10 is about 7.6e-24: under a fixed 1e-13 a result of 0
    // would pass.
    EXPECT_NEAR(got, want, c.rel_tol * want) << "relative " << (got - want) / want;
  }
}

TEST(CumNormal, EveryArgumentEndsQuicklyInsideTheUnitInterval) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(std::isnan(adapInt::Cum_Normal(std::numeric_limits<double>::quiet_NaN())));
  EXPECT_EQ(adapInt::Cum_Normal(-inf), 0.0);
  EXPECT_EQ(adapInt::Cum_Normal(inf), 1.0);
  EXPECT_EQ(adapInt::Cum_Normal(-1e300), 0.0);
  EXPECT_EQ(adapInt::Cum_Normal(1e300), 1.0);
  const double args[] = {-1e6, -41, -40, -38.6, -39, -8.3, -3.0000001, 3.0000001, 8.3, 39, 40, 41, 1e6};
  for (double z : args) {
    SCOPED_TRACE(z);
    const auto start = std::chrono::steady_clock::now();
    const double p = adapInt::Cum_Normal(z);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // A NaN fails this comparison as well.
    EXPECT_GE(p, 0.0);
    EXPECT_LE(p, 1.0);
    // A generous bound that only an unbounded integration would break.
    EXPECT_LT(elapsed, std::chrono::milliseconds(50));
  }
}

}  // namespace
