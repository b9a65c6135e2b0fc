// The F distribution library: the density (CF0, CF0tan), the distribution
// function by quadrature (CCum_F) and the bisection root finder (TBisection).
#pragma once

#include "fdist/bisection.h"
#include "fdist/cf0.h"
#include "fdist/cum_f.h"
#include "fdist/exception.h"
#include "fdist/quantile.h"
