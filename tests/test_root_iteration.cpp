// detail/root_iteration.h: the Newton-Halley step on its own, and the
// iteration on functions with known roots: Newton and Halley from a start
// near the root, a bracket that must fall back to bisection, the ends of a
// range tried before an answer beyond them, a settled move, and the bound.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include "fdist/detail/root_bracket.h"
#include "fdist/detail/root_iteration.h"

namespace {

using namespace morvith::detail;

constexpr double kInf = std::numeric_limits<double>::infinity();

// Halley's factor 1/(1 - g g''/(2 g'^2)) is taken inside (1/2, 2) only; with
// twiceWhereBelow a factor of 2 or more below the root (g < 0) doubles
// Newton's step. Compared exactly: each row's step is a product of doubles
// that are exact here.
TEST(RootIteration, NewtonHalleyStep) {
  struct Case {
    const char* name;
    RootPoint p;
    bool twice;
    double size;
    bool halley;
  };
  const Case cases[] = {
      {"no curvature: Newton, factor 1", {1.0, 4.0, 0.0}, false, 0.25, true},
      {"factor 4/3", {1.0, 1.0, 0.5}, false, 4.0 / 3.0, true},
      {"factor 4/5", {1.0, 1.0, -0.5}, false, 0.8, true},
      {"factor 1/2 is not taken", {1.0, 1.0, -2.0}, false, 1.0, false},
      {"factor 2 is not taken", {1.0, 1.0, 1.0}, false, 1.0, false},
      {"factor 2 below the root, doubled", {-1.0, 1.0, -1.0}, true, -2.0, false},
      {"factor 2 above the root, not doubled", {1.0, 1.0, 1.0}, true, 1.0, false},
      {"factor -1 below the root, not doubled", {-1.0, 1.0, 4.0}, true, -1.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const RootStep s : {newtonHalleyStep<HalleyRounding::residualFirst>(c.p, c.twice),
                             newtonHalleyStep<HalleyRounding::newtonFirst>(c.p, c.twice)}) {
      EXPECT_EQ(s.size, c.size);
      EXPECT_EQ(s.halley, c.halley);
    }
  }
  // A slope of 0 gives a step that is not finite, for the caller's safeguard.
  EXPECT_FALSE(std::isfinite(newtonHalleyStep<HalleyRounding::newtonFirst>({1.0, 0.0, 0.0}).size));
}

// A search over a function given as g, g', g'', with Newton-Halley steps, an
// optional bracket (bisection where a step leaves it) and an optional range
// [lo, hi] whose ends are tried once before answering beyond them.
struct FunctionSearch {
  std::function<RootPoint(double)> f;
  bool bracketed = false;
  RootBracket bracket{-kInf, kInf};
  double lo = -kInf, hi = kInf;
  int bisections = 0, evaluations = 0;
  double lastG = 0;

  RootPoint at(double u) {
    ++evaluations;
    const RootPoint p = f(u);
    lastG = p.g;
    if (bracketed) bracket.narrow(u, p.g * p.slope < 0);  // g rises towards the root from lo
    return p;
  }
  RootStep step(double, const RootPoint& p) { return newtonHalleyStep<HalleyRounding::newtonFirst>(p); }
  RootMove move(double u, double size) {
    if (bracketed) {
      const RootMove m = bracketedMove(bracket, u, size);
      bisections += m.next != u - size;
      return m;
    }
    const double next = u - size;
    if (next < lo)
      return u == lo ? RootMove{-kInf, RootMoveKind::beyondLow} : RootMove{lo, RootMoveKind::evaluateFirst};
    if (next > hi)
      return u == hi ? RootMove{kInf, RootMoveKind::beyondHigh} : RootMove{hi, RootMoveKind::evaluateFirst};
    return {next};
  }
};

const RootRule kRule{60, 1e-10, 1e-5};

// Known roots, each to 4 ulps (relative), in few evaluations.
TEST(RootIteration, KnownRoots) {
  struct Case {
    const char* name;
    std::function<RootPoint(double)> f;
    double start, root;
    int mostEvaluations;
  };
  const Case cases[] = {
      {"u^2 - 2",
       [](double u) {
         return RootPoint{u * u - 2, 2 * u, 2};
       },
       1.0, std::numbers::sqrt2, 6},
      {"e^u - 3",
       [](double u) {
         return RootPoint{std::exp(u) - 3, std::exp(u), std::exp(u)};
       },
       0.0, std::log(3.0), 6},
      {"ln u + 1",
       [](double u) {
         return RootPoint{std::log(u) + 1, 1 / u, -1 / (u * u)};
       },
       1.0, std::exp(-1.0), 7},
      {"cos u - u",
       [](double u) {
         return RootPoint{std::cos(u) - u, -std::sin(u) - 1, -std::cos(u)};
       },
       0.0, 0.7390851332151607, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FunctionSearch s{c.f};
    const RootOutcome out = rootIteration(s, c.start, kRule);
    EXPECT_EQ(out.end, RootEnd::root);
    const double err = std::fabs(out.u / c.root - 1);
    const double tol = 4 * std::numeric_limits<double>::epsilon();
    EXPECT_LE(err, tol) << "expected " << c.root << ", computed " << out.u << ", relative difference " << err
                        << ", tolerance " << tol;
    EXPECT_LE(out.evaluations, c.mostEvaluations);
    EXPECT_EQ(out.evaluations, s.evaluations);
  }
}

// atan u from u = 3: Newton's step overshoots further every time (it
// diverges for |u| > 1.39); kept in the bracket [-2, 3], the steps that
// leave it are replaced by bisection, and the root 0 is reached. Without the
// bracket the same start runs away and stops at the bound.
TEST(RootIteration, ABracketFallsBackToBisection) {
  const auto atan = [](double u) { return RootPoint{std::atan(u), 1 / (1 + u * u), 0}; };
  FunctionSearch s{atan, true, RootBracket{-2.0, 3.0}};
  const RootOutcome out = rootIteration(s, 3.0, kRule);
  EXPECT_EQ(out.end, RootEnd::root);
  EXPECT_LE(std::fabs(out.u), 1e-10);
  EXPECT_GE(s.bisections, 1);
  EXPECT_LE(out.evaluations, 20);

  FunctionSearch free{atan};
  const RootOutcome runaway = rootIteration(free, 3.0, RootRule{8, 1e-10, 1e-5});
  EXPECT_EQ(runaway.end, RootEnd::cap);
  EXPECT_EQ(runaway.evaluations, 8);
  EXPECT_EQ(free.evaluations, 8);
  EXPECT_GT(std::fabs(runaway.u), 1e10);
}

// The bound: a function with no real root (u^2 + 1, on which Newton's and
// Halley's steps wander) passes maxEvaluations and returns the last iterate
// unevaluated, with the g of the last point evaluated.
TEST(RootIteration, TheBound) {
  FunctionSearch s{[](double u) { return RootPoint{u * u + 1, 2 * u, 2}; }};
  const RootOutcome out = rootIteration(s, 0.5, RootRule{25, 1e-10, 1e-5});
  EXPECT_EQ(out.end, RootEnd::cap);
  EXPECT_EQ(out.evaluations, 25);
  EXPECT_EQ(s.evaluations, 25);
  EXPECT_EQ(out.g, s.lastG);
  EXPECT_GE(out.g, 1.0);
}

// The ends of a range: a root beyond one is answered only after a move to
// that end and a second step beyond it; a root inside is found from the end.
TEST(RootIteration, EndsOfTheRange) {
  const auto line = [](double root) { return [root](double u) { return RootPoint{u - root, 1, 0}; }; };
  struct Case {
    const char* name;
    double start, root;
    RootEnd end;
    int evaluations;
  } const cases[] = {
      {"below", 5.0, -50, RootEnd::below, 2},
      {"above", 0.0, 50, RootEnd::above, 2},
      {"inside, start far off", 0.0, 9.5, RootEnd::root, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FunctionSearch s{line(c.root)};
    s.lo = -10, s.hi = 10;
    const RootOutcome out = rootIteration(s, c.start, kRule);
    EXPECT_EQ(out.end, c.end);
    EXPECT_EQ(out.evaluations, c.evaluations);
    if (c.end == RootEnd::root) {
      EXPECT_EQ(out.u, c.root);
    }
  }
}

// g = 0 at the start ends at once; a settled move answers its own value; an
// iterate that no longer moves is returned.
TEST(RootIteration, OtherStops) {
  FunctionSearch exact{[](double u) { return RootPoint{u - 2, 1, 0}; }};
  const RootOutcome atOnce = rootIteration(exact, 2.0, kRule);
  EXPECT_EQ(atOnce.end, RootEnd::root);
  EXPECT_EQ(atOnce.u, 2.0);
  EXPECT_EQ(atOnce.evaluations, 1);

  // A residual whose steps are below an ulp of u: no move, u itself.
  FunctionSearch still{[](double) { return RootPoint{1e-3, 1e30, 0}; }};
  const RootOutcome stuck = rootIteration(still, 1.0, kRule);
  EXPECT_EQ(stuck.end, RootEnd::root);
  EXPECT_EQ(stuck.u, 1.0);
  EXPECT_EQ(stuck.evaluations, 1);

  struct Settling {
    int moves = 0;
    RootPoint at(double) { return {1.0, 1.0, 0.0}; }
    RootStep step(double, const RootPoint& p) { return newtonHalleyStep<HalleyRounding::residualFirst>(p); }
    RootMove move(double u, double size) {
      return ++moves == 3 ? RootMove{u - size, RootMoveKind::settled, 42.0} : RootMove{u - size};
    }
  } settling;
  const RootOutcome settled = rootIteration(settling, 0.0, kRule);
  EXPECT_EQ(settled.end, RootEnd::root);
  EXPECT_EQ(settled.u, 42.0);
  EXPECT_EQ(settled.evaluations, 3);
}

}  // namespace
