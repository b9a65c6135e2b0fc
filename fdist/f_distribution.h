// The F distribution library: the density (CF0, CF0tan), the distribution
// function by adaptive quadrature of the density (CCum_F), the bisection root
// finder (TBisection) and the p -> F search over it (TQuantile), and the
// library objects right to about 1e-13 over the whole accepted range (more
// where a tail or density moves by more with its input's last ulp):
// FDistribution (closed-form tails and quantiles of the incomplete beta
// function), NoncentralFDistribution and PreparedFDistribution; and the effect
// size of an F test with its confidence interval (FTestEffectSize).
#pragma once

// clang-format off: the standard check comes before every other include.
#include "integration/detail/require_cxx20.h"  // first: the standard this library needs
// clang-format on

#include "fdist/basic_f_distribution.h"
#include "fdist/bisection.h"
#include "fdist/cf0.h"
#include "fdist/closed_form_work.h"
#include "fdist/cum_f.h"
#include "fdist/effect_size.h"
#include "fdist/exception.h"
#include "fdist/noncentral_f_distribution.h"
#include "fdist/prepared_f_distribution.h"
#include "fdist/quantile_search.h"
#include "fdist/tails.h"
