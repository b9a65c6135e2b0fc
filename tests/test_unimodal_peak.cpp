// The peak search over whole numbers: the ternary search alone, the search by
// doubling steps from a start in each direction, peaks at 0, at the start and
// far away, its cost, and its bound on a function that never falls.
#include <gtest/gtest.h>

#include <cmath>

#include "fdist/detail/unimodal_peak.h"

namespace {

using morvith::detail::LoopBound;
using morvith::detail::unimodalPeak;
using morvith::detail::wholeArgmax;

TEST(WholeArgmax, FindsThePeakOfAParabola) {
  struct Case {
    const char* name;
    double lo, hi, centre, want;
  };
  constexpr Case kCases[] = {
      {"inside", 0.0, 100.0, 37.3, 37.0},
      {"rounds up", 0.0, 100.0, 37.7, 38.0},
      {"at lo", 5.0, 90.0, -3.0, 5.0},
      {"at hi", 5.0, 90.0, 1e6, 90.0},
      {"one point", 7.0, 7.0, 3.0, 7.0},
      {"two points", 7.0, 8.0, 7.9, 8.0},
      {"range of 2^60", 0.0, 1152921504606846976.0, 123456789012.0, 123456789012.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    int calls = 0;
    const double got = wholeArgmax(c.lo, c.hi, [&](double j) {
      ++calls;
      return -(j - c.centre) * (j - c.centre);
    });
    EXPECT_EQ(got, c.want);
    EXPECT_LE(calls, 2 * 121 + 3);
  }
}

TEST(UnimodalPeak, FromAStartInEachDirection) {
  // f = -|j - c|^1.5: unimodal with its peak at the whole number nearest c.
  struct Case {
    const char* name;
    double start;
    int direction;
    double centre, want;
    int maxCalls;
  };
  constexpr Case kCases[] = {
      {"up, near", 100.0, 1, 130.2, 130.0, 40},
      {"up, far", 100.0, 1, 3e12, 3e12, 400},
      {"down, near", 100.0, -1, 71.6, 72.0, 40},
      {"down, to 0", 100.0, -1, -50.0, 0.0, 40},
      {"down from 0", 0.0, -1, 10.0, 0.0, 10},  // it searches below the start only
      {"up, but the peak lies below", 100.0, 1, 60.0, 100.0, 15},
      {"either side, up", 1e6, 0, 1e6 + 5e4, 1e6 + 5e4, 200},
      {"either side, down", 1e6, 0, 1e6 - 777.0, 1e6 - 777.0, 200},
      {"either side, at the start", 1e6, 0, 1e6, 1e6, 3},
      {"either side from 0", 0.0, 0, 12.0, 12.0, 40},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    int calls = 0;
    const double got = unimodalPeak(c.start, c.direction, [&](double j) {
      ++calls;
      return -std::pow(std::fabs(j - c.centre), 1.5);
    });
    EXPECT_EQ(got, c.want);
    EXPECT_LE(calls, c.maxCalls);
  }
}

TEST(UnimodalPeak, AFunctionThatNeverFallsPassesTheBound) {
  EXPECT_THROW(unimodalPeak(0.0, 1, [](double j) { return j; }), LoopBound);
  // NaN counts as a fall: the search stops where f turns NaN.
  EXPECT_EQ(unimodalPeak(0.0, 1, [](double j) { return j <= 40.0 ? j : std::nan(""); }), 40.0);
}

}  // namespace
