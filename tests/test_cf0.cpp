// CF0 and CF0tan, the calculator's density and its tangent form, against
// closed forms.
#include <gtest/gtest.h>

#include <cmath>

#include "fdist/cf0.h"
#include "fdist/cum_f.h"  // sqr

namespace {

TEST(CF0, DensityAndItsTangentForm) {
  morvith::CF0 f{4, 6};
  // x (1 + 2x/3)^-5 at x = 1.5: 1.5 * 2^-5.
  EXPECT_NEAR(f(1.5), 1.5 / 32, 1e-16);
  // At t = atan 1.5: f(1.5) / cos^2 t = (1.5 / 32) (1 + 1.5^2) = 0.15234375.
  morvith::CF0tan g(4, 6);
  EXPECT_NEAR(g(std::atan(1.5)), 0.15234375, 2e-16);
  EXPECT_EQ(morvith::sqr(-3.0), 9.0);
}

}  // namespace
