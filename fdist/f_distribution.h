// The F distribution library: the density (CF0, CF0tan), the distribution
// function by adaptive quadrature of the density (CCum_F), the bisection root
// finder (TBisection) and the p -> F search over it (TQuantile), and
// FDistribution, the library object that is right to about 1e-13 over the whole
// accepted range, by quadrature in ln F.
#pragma once

#include "fdist/bisection.h"
#include "fdist/cf0.h"
#include "fdist/cum_f.h"
#include "fdist/distribution.h"
#include "fdist/exception.h"
#include "fdist/quantile.h"
