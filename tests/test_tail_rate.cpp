// The tail model of the density of ln F (detail/tail_rate.h): the rate at
// its two exact limits, the two roundings of 8c/pi side by side, and the
// curvatures against the closed forms of F(2, 2).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "fdist/detail/tail_rate.h"

namespace {

using namespace morvith::detail;

// r = |D| where the curvature is 0 (an exponential tail, exact); at the mode
// of a Gaussian e^(-c u^2 / 2), D = 0, the half integral is sqrt(pi / (2c)),
// so r = e^0 / T = sqrt(2c/pi) exactly. Both roundings, relative.
TEST(TailRate, ExactForExponentialAndGaussianTails) {
  struct Case {
    const char* name;
    double D, c, expected, tol;
  };
  const Case cases[] = {
      {"exponential, falling", -3.5, 0.0, 3.5, 0.0},
      {"exponential, rising", 1e-150, 0.0, 1e-150, 0.0},
      {"exponential, steep", 5e9, 0.0, 5e9, 0.0},
      {"Gaussian c = 1", 0.0, 1.0, std::sqrt(2 / std::numbers::pi), 2e-16},
      {"Gaussian c = 2.5e9", 0.0, 2.5e9, std::sqrt(5e9 / std::numbers::pi), 2e-16},
      {"Gaussian c = 1e-290", 0.0, 1e-290, std::sqrt(2e-290 / std::numbers::pi), 2e-16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const double r :
         {tailRate<RateRounding::eightOverPiFirst>(c.D, c.c), tailRate<RateRounding::eightCFirst>(c.D, c.c)}) {
      const double err = std::fabs(r / c.expected - 1);
      EXPECT_LE(err, c.tol) << "expected " << c.expected << ", computed " << r << ", relative difference " << err
                            << ", tolerance " << c.tol;
    }
  }
}

// The two roundings of 8c/pi are one formula: they agree within two ulps
// everywhere, and differ now and then (each search keeps its own).
TEST(TailRate, TheTwoRoundingsAgreeToTheLastBits) {
  int differ = 0;
  for (int i = -300; i <= 300; ++i) {
    for (const double D : {0.0, 0.3, -2.0, 1e5}) {
      const double c = std::pow(10.0, i * 0.031) * 1.37;
      const double x = tailRate<RateRounding::eightOverPiFirst>(D, c), y = tailRate<RateRounding::eightCFirst>(D, c);
      EXPECT_LE(std::fabs(x - y), 4 * std::numeric_limits<double>::epsilon() * x) << "D " << D << " c " << c;
      differ += x != y;
    }
  }
  EXPECT_GT(differ, 0);
}

// F(2, 2), a = b = 1: P = F/(1 + F), Q = 1/(1 + F), the density of ln F
// F/(1 + F)^2, D = (F - 1)/(F + 1); so -H'' = 2F/(1 + F)^2, the lower tail's
// rate 1/(1 + F), the upper's F/(1 + F), and d^2 ln T/d(ln F)^2 = -F/(1 + F)^2
// for both. Relative, with a tolerance per row.
TEST(TailRate, CurvaturesMatchTheClosedFormsOfF22) {
  for (const double F : {1e-8, 0.01, 0.5, 1.0, 3.0, 250.0, 1e9}) {
    SCOPED_TRACE(F);
    const double D = (F - 1) / (F + 1), s = F / ((1 + F) * (1 + F));
    // Far from F = 1 the sums 1 +- D and D +- r cancel: the rounding of D,
    // an ulp of 1, is then max(F, 1/F) times the result's.
    const double tol = 4 * std::numeric_limits<double>::epsilon() * std::max(F, 1 / F) + 1e-15;
    struct Case {
      const char* name;
      double computed, expected, tol;
    };
    const Case cases[] = {
        {"-H''", logDensityCurvature(1, 1, 2, D), 2 * s, tol},
        {"lower", logTailCurvature(1 / (1 + F), D, false), -s, tol},
        {"upper", logTailCurvature(F / (1 + F), D, true), -s, tol},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const double err = std::fabs(c.computed / c.expected - 1);
      EXPECT_LE(err, c.tol) << "expected " << c.expected << ", computed " << c.computed << ", relative difference "
                            << err << ", tolerance " << c.tol;
    }
  }
  // Rounding near the ends of D's range cannot make the curvature negative.
  EXPECT_EQ(logDensityCurvature(1, 1, 2, 1.0 + 1e-16), 0.0);
  EXPECT_EQ(logDensityCurvature(2, 3, 5, -2.0000000000000004), 0.0);
}

}  // namespace
