// AdaptiveGL: the adaptive Gauss-Legendre rule over a plain function at the fixed
// tolerance 1e-14. For a callable object or another tolerance use TAdaptiveGL.
#pragma once

#include <stdexcept>

#include "integration/refinement.h"

namespace adapInt {

// The rule of TAdaptiveGL with acc = 1e-14, integrating the function last given
// to integral(). Results are bit for bit those of TAdaptiveGL over a callable
// that calls the same function. calcIntegral and Gauss_Legendre before any
// integral() raise std::logic_error.
class AdaptiveGL {
 public:
  using Function = double (*)(double);
  Function func = nullptr;

  AdaptiveGL() = default;
  AdaptiveGL(const AdaptiveGL&) = default;
  AdaptiveGL& operator=(const AdaptiveGL&) = default;
  virtual ~AdaptiveGL() = default;

  double integral(double a, double b, Function vfunc) {
    func = vfunc;
    double s = 0.0;
    calcIntegral(s, a, b);
    return s;
  }

  void calcIntegral(double& s0, double a, double b) {
    Function fn = stored();
    detail::refine(fn, kTolerance, s0, a, b);
  }

  double Gauss_Legendre(double a, double b) {
    Function fn = stored();
    return detail::gauss_legendre(fn, a, b);
  }

 private:
  static constexpr double kTolerance = 1e-14;

  Function stored() const {
    if (func == nullptr) throw std::logic_error("AdaptiveGL: no function has been given to integral()");
    return func;
  }
};

}  // namespace adapInt
