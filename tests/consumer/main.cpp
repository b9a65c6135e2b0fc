// Exits 0 when the installed headers compute what they should.
#include <cmath>
#include <cstdio>

#include "fdist/f_distribution.h"
#include "integration/adaptive_gl.h"

int main() {
  const double p = morvith::CCum_F(10, 10)(1.0);
  const double z = adapInt::Cum_Normal(1.96);
  std::printf("CCum_F(10, 10)(1.0) = %.15f\nCum_Normal(1.96) = %.5f\n", p, z);
  const bool ok = std::fabs(p - 0.5) < 1e-14 && std::round(z * 1e5) == 97500.0;
  return ok ? 0 : 1;
}
