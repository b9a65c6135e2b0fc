// Exits 0 when the installed headers compute what they should.
#include <cmath>
#include <cstdio>

#include "fdist/f_distribution.h"
#include "integration/adaptive_gl.h"

int main() {
  // With equal degrees of freedom X and 1/X share one distribution, so the expected value at 1 is
  // exactly 0.5.
  const double p = morvith::CCum_F(10, 10)(1.0);
  const double z = adapInt::Cum_Normal(1.96);
  const morvith::FDistribution f(5, 10);
  const double pValue = f.upperTail(50.0), critical = f.upperQuantile(0.05);
  std::printf("CCum_F(10, 10)(1.0) = %.15f\nCum_Normal(1.96) = %.5f\n", p, z);
  std::printf("F(5, 10): P(X > 50) = %.4e, 5%% critical value %.5f\n", pValue, critical);
  // Cum_Normal(1.96) is about 0.9750021, so 97500.21 rounds to 97500; the 1e-16 allowed on pValue
  // is about 1e-10 relative.
  const bool ok = std::fabs(p - 0.5) < 1e-14 && std::round(z * 1e5) == 97500.0 &&
                  std::fabs(pValue - 9.40225978806e-7) < 1e-16 && std::fabs(critical - 3.3258345304) < 1e-9;
  return ok ? 0 : 1;
}
