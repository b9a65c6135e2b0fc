// The F distribution library: the density (CF0, CF0tan), the distribution
// function by quadrature (CCum_F), the bisection root finder (TBisection) and
// the p -> F search over it (TQuantile), and FDistribution, which is right to
// about 1e-13 over the whole accepted range and chooses between quadrature and
// the Beta form (BetaFormCdf) in one rule.
#pragma once

#include "fdist/beta_form.h"
#include "fdist/bisection.h"
#include "fdist/cf0.h"
#include "fdist/cum_f.h"
#include "fdist/exception.h"
#include "fdist/f_cdf.h"
#include "fdist/quantile.h"
