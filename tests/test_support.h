// Helpers shared by the test suites.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

// A callable that counts its calls, for tests of evaluation counts.
struct Counting {
  std::function<double(double)> fn;
  long calls = 0;
  double operator()(double x) {
    ++calls;
    return fn(x);
  }
};

// A value as the calculator shows it: fixed point, five decimals.
inline std::string fiveDecimals(double v) {
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.5f", v);
  return buf;
}
