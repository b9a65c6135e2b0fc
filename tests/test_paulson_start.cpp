// detail/paulson_start.h: Paulson's start against Boost.Math's F quantiles
// where it is a good start (moderate degrees of freedom), and 0 where its
// quadratic has no root on the target's side.
#include <gtest/gtest.h>

#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <cmath>

#include "fdist/detail/paulson_start.h"

namespace {

using morvith::detail::paulson;

// z is the lower tail's normal quantile, from Boost here. Relative, a
// tolerance per row.
TEST(PaulsonStart, CloseToTheQuantileForModerateDegreesOfFreedom) {
  const boost::math::normal normal;
  struct Case {
    double df1, df2, p, tol;
  };
  const Case cases[] = {
      {5, 10, 0.05, 0.02},  {5, 10, 0.5, 0.01},     {5, 10, 0.95, 0.02}, {10, 30, 0.01, 0.03},
      {30, 30, 0.99, 0.01}, {100, 100, 0.1, 0.005}, {3, 50, 0.9, 0.05},  {1e4, 1e4, 0.001, 1e-3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.df1) + " " + std::to_string(c.df2) + " " + std::to_string(c.p));
    const double expected = boost::math::quantile(boost::math::fisher_f(c.df1, c.df2), c.p);
    const double computed = paulson(c.df1, c.df2, boost::math::quantile(normal, c.p));
    const double err = std::fabs(computed / expected - 1);
    EXPECT_LE(err, c.tol) << "expected " << expected << ", computed " << computed << ", relative difference " << err
                          << ", tolerance " << c.tol;
  }
}

// Small degrees of freedom and far tails leave the squared equation without
// a root on z's side: 0, for the search to start elsewhere.
TEST(PaulsonStart, NoRootGivesZero) {
  struct Case {
    double df1, df2, z;
  };
  for (const Case& c : {Case{1, 1, 3}, Case{0.5, 2, 4}, Case{2, 0.1, -3}, Case{1e-300, 1, 1}}) {
    SCOPED_TRACE(std::to_string(c.df1) + " " + std::to_string(c.df2) + " " + std::to_string(c.z));
    EXPECT_EQ(paulson(c.df1, c.df2, c.z), 0.0);
  }
}

}  // namespace
