// A callable that counts its calls, for tests of evaluation counts.
#pragma once

#include <functional>

struct Counting {
  std::function<double(double)> fn;
  long calls = 0;
  double operator()(double x) {
    ++calls;
    return fn(x);
  }
};
