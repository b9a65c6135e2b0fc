// The integration library: adaptive 9-point Gauss-Legendre quadrature over a
// callable object (TAdaptiveGL) or a plain function (AdaptiveGL), and the
// standard normal distribution (kernel_Normal, Cum_Normal).
#pragma once

#include "integration/detail/require_cxx20.h"  // first: the standard this library needs

#include "integration/callable_gl.h"
#include "integration/fixed_gl.h"
#include "integration/function_gl.h"
#include "integration/normal.h"
