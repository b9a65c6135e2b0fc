// The results and the work counters that every F distribution of the library
// shares: both tails at a point, their logarithms, and the counter policies
// of the quadrature in ln F.
#pragma once

namespace morvith {

// Both tails at one point, each to full relative accuracy.
struct Tails {
  double lower;  // P(X <= F)
  double upper;  // P(X > F)
};

// The natural logarithms of both tails at one point, finite where the tails
// themselves are below the smallest double.
struct LogTails {
  double lower;  // ln P(X <= F)
  double upper;  // ln P(X > F)
};

// How the quadrature reports its work. NoCount, the default, does nothing and
// takes no space; EvaluationCount counts the density evaluations, so that tests
// and benchmarks can hold the stated costs without timing anything.
struct NoCount {
  void operator()() const noexcept {}
};
struct EvaluationCount {
  mutable long evaluations = 0;
  void operator()() const noexcept { ++evaluations; }
};

}  // namespace morvith
