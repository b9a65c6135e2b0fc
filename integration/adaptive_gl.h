// The integration library: adaptive 9-point Gauss-Legendre quadrature over a
// callable object (TAdaptiveGL) or a plain function (AdaptiveGL), and the
// standard normal distribution (kernel_Normal, Cum_Normal).
#pragma once

// The library is written in C++20 (concepts and requires-clauses): stop at once,
// with the reason, rather than at the first of them.
#if (defined(_MSVC_LANG) ? _MSVC_LANG : __cplusplus) < 202002L
#error "The F distribution library needs C++20: compile with -std=c++20 (or /std:c++20)."
#endif

#include "integration/callable_gl.h"
#include "integration/fixed_gl.h"
#include "integration/function_gl.h"
#include "integration/normal.h"
