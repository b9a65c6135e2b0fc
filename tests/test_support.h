// Helpers shared by the test suites.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

// A case's name in a failure message: its inputs to all 17 digits.
inline std::string name(double df1, double df2, double x) {
  char buf[120];
  std::snprintf(buf, sizeof buf, "df1 %.17g df2 %.17g x %.17g", df1, df2, x);
  return buf;
}
inline std::string name(double df1, double df2, double lambda, double x) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "df1 %.17g df2 %.17g lambda %.17g x %.17g", df1, df2, lambda, x);
  return buf;
}

// The median (the upper one of an even count) and the largest of some
// counts or errors; 0 for none.
inline double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}
inline double maximum(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

// The relative tolerance of a quantile against its exact root: 2e-14, or
// 4 eps / s where the tail's sensitivity s = |d ln T / d ln F| at the root is
// small (tiny degrees of freedom, s down to 5.6e-4 on the reference rows),
// since the tails are right to a few ulps and an ulp of the tail moves the
// root by eps / s.
inline double quantileTolerance(double sensitivity) {
  return std::fmax(2e-14, 4 * std::numeric_limits<double>::epsilon() / sensitivity);
}

// The degrees of freedom people type, in increasing order: halves 0.5..9.5,
// whole 1..60, 70..200 by 10, 250..1000 by 250, 1e4 and 1e6 (90 values).
inline std::vector<double> commonDegreesOfFreedom() {
  std::vector<double> df;
  for (int i = 0; i < 10; ++i) df.push_back(i + 0.5);
  for (int i = 1; i <= 60; ++i) df.push_back(i);
  for (int i = 70; i <= 200; i += 10) df.push_back(i);
  for (int i = 250; i <= 1000; i += 250) df.push_back(i);
  df.push_back(1e4);
  df.push_back(1e6);
  std::sort(df.begin(), df.end());
  return df;
}

// Random inputs for the harnesses: uniform on [0, 1), log-uniform on
// [lo, hi], degrees of freedom over the whole accepted range half the time
// (from 1e-300) and else from nearLow to 1e10, where most quantiles are
// finite doubles to check, and one of the degrees of freedom people type.
class RandomInputs {
 public:
  explicit RandomInputs(unsigned long seed) : rng_(seed) {}
  double unit() { return unit_(rng_); }
  double logUniform(double lo, double hi) { return std::exp(std::log(lo) + unit() * (std::log(hi) - std::log(lo))); }
  double df(double nearLow = 1e-3) { return unit() < 0.5 ? logUniform(1e-300, 1e10) : logUniform(nearLow, 1e10); }
  double commonDf() {
    const auto i = static_cast<std::size_t>(unit() * static_cast<double>(common_.size()));
    return common_[std::min(i, common_.size() - 1)];
  }

 private:
  std::mt19937_64 rng_;
  std::uniform_real_distribution<double> unit_{0.0, 1.0};
  std::vector<double> common_ = commonDegreesOfFreedom();
};

// A callable that counts its calls, for tests of evaluation counts.
struct Counting {
  std::function<double(double)> fn;
  long calls = 0;
  double operator()(double x) {
    ++calls;
    return fn(x);
  }
};

// The whole number in an environment variable, or fallback where it is unset:
// how FDIST_PROPERTY_CASES and FDIST_PROPERTY_SEED run a random harness longer
// or elsewhere.
inline long fromEnvironment(const char* variable, long fallback) {
  const char* text = std::getenv(variable);
  return text ? std::strtol(text, nullptr, 10) : fallback;
}

// A value as the calculator shows it: fixed point, five decimals.
inline std::string fiveDecimals(double v) {
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.5f", v);
  return buf;
}

// The natural logarithm of the F density at F > 0, in closed form through
// log-gamma: finite where the density itself underflows. Good to about
// 1e-16 (df1 + df2) |ln F| absolute, which is ample for a tolerance.
inline double logFDensity(double df1, double df2, double F) {
  const double a = 0.5 * df1, b = 0.5 * df2;
  const double lnBeta = std::lgamma(a) + std::lgamma(b) - std::lgamma(a + b);
  const double lnT = std::log(df1) + std::log(F) - std::log(df2);  // ln(df1 F / df2), never overflows
  const double ln1pT = std::fmax(lnT, 0.0) + std::log1p(std::exp(-std::fabs(lnT)));
  return a * (std::log(df1) - std::log(df2)) + (a - 1.0) * std::log(F) - (a + b) * ln1pT - lnBeta;
}

// |d ln T / d ln F| = f(F) F / T, from logarithms, so that it stays right where
// the density underflows as a double.
inline double tailSensitivity(double logDensity, double F, double tail) {
  return std::exp(logDensity + std::log(F) - std::log(tail));
}

// The relative tolerance of a tail computed at F: the method's own error plus
// what the rounding of the input moves the tail by. A tail moves by
// s = |d ln T / d ln F| times a relative change of F; F is rounded to half an
// ulp, the quadrature works in x = ln F, which carries about 1.1e-16 |x| more,
// and far out H, about s |x| in size, is rounded to an ulp of itself. So the
// input alone leaves about 1.1e-16 (c + |ln F|) s of doubt, taken as 4e-16
// (4 + |ln F|) s for each evaluation the figure passed through: two for a
// quantile's round trip (the search's tails and the check's).
inline double tailTolerance(double method, double sensitivity, double F, int evaluations = 1) {
  return method + evaluations * 4e-16 * (4.0 + std::fabs(std::log(F))) * sensitivity;
}
