// The integration library: adaptive 9-point Gauss-Legendre quadrature over a
// callable object (TAdaptiveGL) or a plain function (AdaptiveGL), and the
// standard normal distribution (kernel_Normal, Cum_Normal).
#pragma once

// clang-format off: the standard check comes before every other include.
#include "integration/detail/require_cxx20.h"  // first: the standard this library needs
// clang-format on

#include "integration/callable_gl.h"
#include "integration/fixed_gl.h"
#include "integration/function_gl.h"
#include "integration/normal.h"
