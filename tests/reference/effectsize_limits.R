# Prints the noncentrality limits of EffectSize.NoncentralityLimitsAgreeWithRsEffectsize
# (tests/test_effect_size.cpp) from R's effectsize package, a second
# implementation of the interval (Debian: apt-get install r-cran-effectsize).
# effectsize maps a limit to eta squared by lambda / (lambda + df2), so lambda
# is recovered as eta^2 df2 / (1 - eta^2).
# Run: Rscript tests/reference/effectsize_limits.R
suppressMessages(library(effectsize))
cases <- list(c(3.5, 5, 10), c(12, 5, 10), c(2.5, 12, 60), c(4.2, 3, 96), c(6.1, 1, 28), c(2.1, 4, 200),
              c(8, 2, 20), c(1.8, 20, 1000))
for (x in cases) {
  r <- F_to_eta2(x[1], x[2], x[3], ci = 0.90, alternative = "two.sided")
  lam <- function(e) e * x[3] / (1 - e)
  cat(sprintf("{%g, %g, %g, %.10e, %.10e},\n", x[2], x[3], x[1], lam(r$CI_low), lam(r$CI_high)))
}
