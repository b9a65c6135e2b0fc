// detail/compensated_sum.h: the exact product error (Dekker's splitting and
// fma) against fma, and hi + lo sums that keep what a plain sum drops.
#include <gtest/gtest.h>

#include <cmath>

#include "fdist/detail/compensated_sum.h"
#include "fdist/detail/log_split.h"

namespace {

using morvith::detail::CompensatedSum;
using morvith::detail::logSplit;
using morvith::detail::productError;

// a b - fl(a b) exactly: a product of two doubles has 106 bits, the rounded
// product's error fits in one double, and fma(a, b, -p) is exact; rows on
// Dekker's path and beyond 2^995, where the split would overflow.
TEST(ProductError, IsExact) {
  const struct Case {
    const char* name;
    double a, b;
  } cases[] = {
      {"(1 + 2^-30)(1 - 2^-30)", 1 + 0x1p-30, 1 - 0x1p-30},
      {"1/3 times 3", 1.0 / 3, 3.0},
      {"pi times e", 3.141592653589793, 2.718281828459045},
      {"tiny", 1.2345678901234567e-150, 9.876543210987654e-151},
      {"beyond 2^995", 0x1.fffffffffffffp1000, 0x1.8000000000001p-10},
      {"negative", -0.1, 0.7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double p = c.a * c.b;
    EXPECT_EQ(productError(c.a, c.b, p), std::fma(c.a, c.b, -p));
  }
}

// Sums that a plain double sum loses, exact as hi + lo.
TEST(CompensatedSum, KeepsWhatAPlainSumDrops) {
  CompensatedSum sum;
  sum.add(1.0);
  sum.add(1e-20);
  sum.add(-1.0);
  EXPECT_EQ(sum.value(), 1e-20);

  // (1 + 2^-30)(1 - 2^-30) - 1 = -2^-60, which the rounded product loses.
  CompensatedSum product;
  product.addProduct(1 + 0x1p-30, 1 - 0x1p-30);
  product.add(-1.0);
  EXPECT_EQ(product.value(), -0x1p-60);

  // c ln z with ln z = k ln 2 + rest: 1000 ln 2^-1000 + 1000 ln 2^1000 = 0
  // exactly, where c k ln 2 alone would leave its rounding.
  CompensatedSum logs;
  logs.addLog(1000.0, logSplit(0x1p-1000));
  logs.addLog(1000.0, logSplit(0x1p1000));
  EXPECT_EQ(logs.value(), 0.0);
}

}  // namespace
