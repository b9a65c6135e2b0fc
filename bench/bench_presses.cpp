// The cost of the library's calls (cdf, upperTail, pdf, quantile, upperQuantile)
// over the reference table, a spread of inputs from every regime and the
// slowest inputs found, with Boost.Math's F distribution (and its complements)
// on the same inputs in the same binary; and of whole calculator presses.
// Reports figures only.
// Run: build/dev/bench/bench_presses [--benchmark_filter=REGEX]
#include <benchmark/benchmark.h>

#include <boost/math/distributions/fisher_f.hpp>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/actions.h"
#include "bench/bench_support.h"
#include "fdist/f_distribution.h"
#include "reference/f_reference.h"

namespace {

// Texts as typed, through the whole calculation with reading and formatting.
struct TypedPress {
  const char* df1;
  const char* df2;
  const char* x;
  bool quantile;
};
const TypedPress kTyped[] = {
    {"nan", "2", "1", false},
    {"inf", "2", "1", false},
    {"2", "2", "inf", false},
    {"1e308", "2", "1", false},
    {"2", "2", "1e308", false},
    {"2", "2", "1e-323", false},
    {"2", "2", "4.9e-324", false},
    {"2", "1e-300", "1", false},
    {"5", "10", "1e5", false},
    {"2", "2", "0.9999999999999999", true},
    {"2", "1e-300", "0.5", true},
    {"2", "2", "4.9e-324", true},
    {"2", "1e-3", "0.3", true},
    {"100", "1e-10", "1e-10", true},
    {"2.5", "1000", "0.9", true},
    // the slowest presses found on the direct quadrature's side of the rule
    {"2", "14", "0.3356", false},
    {"2", "12", "33.07", false},
    {"2", "14", "0.1813", true},
    {"2", "16", "0.2462", true},
    {"12", "2", "0.999", false},
    {"10", "10", "0.5", true},
};

struct Point {
  double df1, df2, x;
};

std::string rowName(const char* kind, const Point& p) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%s/df1=%g/df2=%g/x=%.17g", kind, p.df1, p.df2, p.x);
  return buf;
}

// Every pair of degrees of freedom of a spread from 0.5 to 1e8 at each x.
void addSpread(std::vector<Point>& points, std::initializer_list<double> xs) {
  const double dfs[] = {0.5, 1, 2, 5, 10, 30, 100, 1e4, 1e8};
  for (double df1 : dfs)
    for (double df2 : dfs)
      for (double x : xs) points.push_back({df1, df2, x});
}

std::vector<Point> tailPoints() {
  std::vector<Point> points;
  for (const CdfRow& r : kCdfRows) points.push_back({r.df1, r.df2, r.F});
  addSpread(points, {0.05, 0.5, 1.0, 2.0, 10.0, 1e4, 1e30});
  // the slowest inputs of the quadrature in ln F (FDistribution's method
  // before the closed forms) found on wide random grids
  for (Point p : {Point{0.001, 1, 2.5e-242}, Point{3.16e8, 2, 1.6e-52}, Point{1.5, 1e9, 7.31}}) points.push_back(p);
  // and the slowest of the closed forms' among bench_single_call's random calls
  for (Point p : {Point{190406.59501222995, 0.0068349424538134314, 0.0033414078968451743},
                  Point{0.043364500325426172, 6999212.6959085371, 49.313630265405777}})
    points.push_back(p);
  return points;
}

std::vector<Point> quantilePoints() {
  std::vector<Point> points;
  for (const QuantileRow& r : kQuantileRows) points.push_back({r.df1, r.df2, r.p});
  addSpread(points, {1e-100, 1e-10, 0.01, 0.5, 0.95, 0.999});
  for (Point p : {Point{1e5, 1, 4e-54}, Point{1e10, 1e10, 1.26e-259}}) points.push_back(p);
  // the slowest of the closed forms' lower quantiles among bench_single_call's random calls
  for (Point p : {Point{7103623241.6188364, 0.0012555498036620786, 0.00010388798396614113},
                  Point{10558967.694741292, 0.12137964551799615, 0.01211128119392995}})
    points.push_back(p);
  return points;
}

void registerAll() {
  using boost::math::fisher_f_distribution;
  for (const Point& p : tailPoints()) {
    registerTimed(rowName("cdf", p), [p] { return morvith::FDistribution(p.df1, p.df2).cdf(p.x); });
    registerTimed(rowName("boost_cdf", p),
                  [p] { return boost::math::cdf(fisher_f_distribution<double>(p.df1, p.df2), p.x); });
    registerTimed(rowName("upperTail", p), [p] { return morvith::FDistribution(p.df1, p.df2).upperTail(p.x); });
    registerTimed(rowName("boost_upperTail", p), [p] {
      return boost::math::cdf(boost::math::complement(fisher_f_distribution<double>(p.df1, p.df2), p.x));
    });
    registerTimed(rowName("pdf", p), [p] { return morvith::FDistribution(p.df1, p.df2).pdf(p.x); });
    registerTimed(rowName("boost_pdf", p),
                  [p] { return boost::math::pdf(fisher_f_distribution<double>(p.df1, p.df2), p.x); });
  }
  for (const Point& p : quantilePoints()) {
    registerTimed(rowName("quantile", p), [p] { return morvith::FDistribution(p.df1, p.df2).quantile(p.x); });
    registerTimed(rowName("boost_quantile", p),
                  [p] { return boost::math::quantile(fisher_f_distribution<double>(p.df1, p.df2), p.x); });
    registerTimed(rowName("upperQuantile", p), [p] { return morvith::FDistribution(p.df1, p.df2).upperQuantile(p.x); });
    registerTimed(rowName("boost_upperQuantile", p), [p] {
      return boost::math::quantile(boost::math::complement(fisher_f_distribution<double>(p.df1, p.df2), p.x));
    });
  }
  for (const TypedPress& t : kTyped) {
    const std::string name =
        std::string(t.quantile ? "press_p_to_F/" : "press_F_to_p/") + t.df1 + "/" + t.df2 + "/" + t.x;
    registerTimed(
        name, [t] { return t.quantile ? Varnholt::pressF(t.df1, t.df2, t.x) : Varnholt::pressP(t.df1, t.df2, t.x); });
  }
}

}  // namespace

int main(int argc, char** argv) {
  registerAll();
  return runRegisteredBenchmarks(argc, argv);
}
