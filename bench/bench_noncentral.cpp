// The cost of the noncentral F's calls (both tails, upperTail, pdf, quantile,
// upperQuantile, each on a fresh object, and the noncentrality finder) over
// the reference table and a spread of power-analysis inputs, with Boost.Math's
// non_central_f_distribution on the same inputs in the same binary. Reports
// figures only.
// Run: build/dev/bench/bench_noncentral --benchmark_format=csv | python3 bench/summarize.py
#include <benchmark/benchmark.h>

#include <boost/math/distributions/non_central_f.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "fdist/f_distribution.h"
#include "reference/ncf_reference.h"

namespace {

using boost::math::non_central_f_distribution;
using morvith::NoncentralFDistribution;

struct Point {
  double df1, df2, lambda, x;
};

std::string rowName(const char* kind, const Point& p) {
  char buf[200];
  std::snprintf(buf, sizeof buf, "%s/df1=%g/df2=%g/lambda=%g/x=%.17g", kind, p.df1, p.df2, p.lambda, p.x);
  return buf;
}

// F at the distribution's body, in both tails and in the far tails, for a
// spread of ANOVA-like degrees of freedom and noncentralities.
std::vector<Point> tailPoints() {
  std::vector<Point> points;
  for (const NoncentralCdfRow& r : kNoncentralCdfRows) points.push_back({r.df1, r.df2, r.lambda, r.F});
  for (double df1 : {1.0, 3.0, 10.0, 100.0})
    for (double df2 : {10.0, 100.0, 1e4})
      for (double lambda : {1.0, 10.0, 100.0, 1e4}) {
        const NoncentralFDistribution d(df1, df2, lambda);
        for (double p : {1e-6, 0.05, 0.5, 0.95}) points.push_back({df1, df2, lambda, d.quantile(p)});
      }
  return points;
}

std::vector<Point> quantilePoints() {
  std::vector<Point> points;
  for (const NoncentralQuantileRow& r : kNoncentralQuantileRows)
    if (r.target >= 1e-10) points.push_back({r.df1, r.df2, r.lambda, r.target});
  for (double df1 : {1.0, 3.0, 10.0, 100.0})
    for (double df2 : {10.0, 100.0, 1e4})
      for (double lambda : {1.0, 10.0, 100.0, 1e4})
        for (double p : {1e-6, 0.05, 0.5}) points.push_back({df1, df2, lambda, p});
  return points;
}

void registerAll() {
  for (const Point& p : tailPoints()) {
    registerTimed(rowName("both", p), [p] { return NoncentralFDistribution(p.df1, p.df2, p.lambda).both(p.x).upper; });
    registerTimed(rowName("boost_both", p), [p] {
      const non_central_f_distribution<double> d(p.df1, p.df2, p.lambda);
      return boost::math::cdf(d, p.x) + boost::math::cdf(boost::math::complement(d, p.x));
    });
    registerTimed(rowName("upperTail", p),
                  [p] { return NoncentralFDistribution(p.df1, p.df2, p.lambda).upperTail(p.x); });
    registerTimed(rowName("boost_upperTail", p), [p] {
      return boost::math::cdf(boost::math::complement(non_central_f_distribution<double>(p.df1, p.df2, p.lambda), p.x));
    });
    registerTimed(rowName("pdf", p), [p] { return NoncentralFDistribution(p.df1, p.df2, p.lambda).pdf(p.x); });
    registerTimed(rowName("boost_pdf", p),
                  [p] { return boost::math::pdf(non_central_f_distribution<double>(p.df1, p.df2, p.lambda), p.x); });
    registerTimed(rowName("findNoncentrality", p), [p] {
      const double q = 0.5;  // the median's noncentrality: a confidence limit's typical search
      return NoncentralFDistribution::findNoncentrality(p.df1, p.df2, p.x, q);
    });
  }
  for (const Point& p : quantilePoints()) {
    registerTimed(rowName("quantile", p),
                  [p] { return NoncentralFDistribution(p.df1, p.df2, p.lambda).quantile(p.x); });
    registerTimed(rowName("boost_quantile", p), [p] {
      return boost::math::quantile(non_central_f_distribution<double>(p.df1, p.df2, p.lambda), p.x);
    });
    registerTimed(rowName("upperQuantile", p),
                  [p] { return NoncentralFDistribution(p.df1, p.df2, p.lambda).upperQuantile(p.x); });
    registerTimed(rowName("boost_upperQuantile", p), [p] {
      return boost::math::quantile(
          boost::math::complement(non_central_f_distribution<double>(p.df1, p.df2, p.lambda), p.x));
    });
  }
}

}  // namespace

int main(int argc, char** argv) {
  registerAll();
  return runRegisteredBenchmarks(argc, argv);
}
