// What the result panel draws: over a grid of the pairs of degrees of freedom
// the window accepts, the body fills the plot and each tail area of 5 % or
// more shows; the ticks are round numbers in the locale's format; F is inside
// the range, stretched to, or marked beyond it. The densities and tails that
// judge the plots are Boost.Math's, not the plot's own.
#include <gtest/gtest.h>

#include <QLocale>
#include <boost/math/distributions/fisher_f.hpp>
#include <cmath>
#include <string>

#include "app/density_plot.h"
#include "fdist/f_distribution.h"

namespace {

using Varnholt::AxisTick;
using Varnholt::DensityPlot;

class DensityPlotTest : public ::testing::Test {
 protected:
  void SetUp() override { QLocale::setDefault(QLocale::c()); }
  void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

struct Judged {
  double filledShare;  // share of the drawn width where the curve is above 5 % of its drawn peak
  double lowerDrawn;   // probability of X <= F inside the drawn range
  double upperDrawn;   // probability of X > F inside the drawn range
  double box;          // the plot's box, width times height, in drawn units (an area there is a probability)
};

// Judges a plot with Boost.Math's density and distribution function.
Judged judge(const DensityPlot& plot, double df1, double df2, double F) {
  const boost::math::fisher_f_distribution<double> f(df1, df2);
  auto toF = [&](double x) { return plot.logScale ? std::exp(x) : x; };
  auto drawnDensity = [&](double x) {
    const double at = toF(x);
    if (!(at > 0.0) || !std::isfinite(at)) return 0.0;
    const double d = boost::math::pdf(f, at);
    return plot.logScale ? d * at : d;
  };
  constexpr int kPoints = 4000;
  double peak = 0.0;
  std::vector<double> ys;
  for (int i = 0; i <= kPoints; ++i) {
    ys.push_back(drawnDensity(plot.xMin + (plot.xMax - plot.xMin) * i / kPoints));
    peak = std::max(peak, ys.back());
  }
  long above = 0;
  for (double y : ys) above += y > 0.05 * peak;
  auto cdf = [&](double x) {
    const double at = toF(x);
    return at <= 0.0 ? 0.0 : std::isfinite(at) ? boost::math::cdf(f, at) : 1.0;
  };
  const double lo = cdf(plot.xMin), hi = cdf(plot.xMax), atF = boost::math::cdf(f, F);
  return {double(above) / ys.size(), std::max(0.0, std::min(atF, hi) - lo), std::max(0.0, hi - std::max(atF, lo)),
          (plot.xMax - plot.xMin) * plot.yMax};
}

// Over df1 2..100 and df2 0.1..1e6, F at the median and the 0.9 quantile:
// the curve is above 5 % of its peak over at least a fifth of the width, and
// each tail of 5 % or more lies mostly inside the range, covering at least
// half a per cent of the plot's box (some 200 pixels of a 250 x 170 box).
TEST_F(DensityPlotTest, TheBodyFillsThePlotAndEveryLargeTailShows) {
  const double df1s[] = {2, 3, 5, 10, 30, 100};
  const double df2s[] = {0.1, 0.3, 1, 2, 5, 10, 30, 100, 1e3, 1e6};
  int logPlots = 0, plots = 0;
  for (double df1 : df1s) {
    for (double df2 : df2s) {
      // The inputs come from the library (Boost's quantile fails on some of
      // these pairs); the judging is Boost's density and distribution function.
      const morvith::FDistribution f(df1, df2);
      for (double level : {0.5, 0.9}) {
        const double F = f.quantile(level);
        const double upper = 1.0 - level;
        const std::string where = "F(" + std::to_string(df1) + ", " + std::to_string(df2) + ") at " + std::to_string(F);
        SCOPED_TRACE(where);
        const DensityPlot plot = Varnholt::densityPlot(df1, df2, F, upper);
        const Judged j = judge(plot, df1, df2, F);
        ++plots;
        logPlots += plot.logScale;
        EXPECT_GE(j.filledShare, 0.2);
        EXPECT_FALSE(plot.beyondRange);
        EXPECT_GE(j.lowerDrawn, 0.5 * level);
        EXPECT_GE(j.upperDrawn, 0.5 * upper);
        EXPECT_GE(j.lowerDrawn, 0.005 * j.box);
        EXPECT_GE(j.upperDrawn, 0.005 * j.box);
        EXPECT_EQ(plot.markerX, plot.logScale ? std::log(F) : F);
      }
    }
  }
  // Both kinds of axis are met on the grid: heavy tails take ln F.
  EXPECT_GT(logPlots, 0);
  EXPECT_LT(logPlots, plots);
}

// Tick positions and labels: multiples of a step of 1, 2 or 5 times a power
// of ten on a linear axis, 1, 2 or 5 times a power of ten each on a
// logarithmic one; each label, read in the locale, is its tick's value.
void expectRoundTicks(const DensityPlot& plot) {
  ASSERT_GE(plot.xTicks.size(), 2);
  ASSERT_GE(plot.yTicks.size(), 2);
  const QLocale locale;
  auto isRound = [](double v) {
    if (v == 0.0) return true;
    const double e = std::floor(std::log10(std::fabs(v)) + 1e-9);
    const double m = std::fabs(v) / std::pow(10.0, e);
    return std::fabs(m - 1) < 1e-9 || std::fabs(m - 2) < 1e-9 || std::fabs(m - 5) < 1e-9;
  };
  auto check = [&](const QList<AxisTick>& ticks, bool logarithmic) {
    const double step = ticks[1].at - ticks[0].at;
    if (!logarithmic) {
      EXPECT_TRUE(isRound(step)) << step;
    }
    for (qsizetype i = 0; i < ticks.size(); ++i) {
      bool ok = false;
      const double shown = locale.toDouble(ticks[i].label, &ok);
      EXPECT_TRUE(ok) << ticks[i].label.toStdString();
      const double value = logarithmic ? std::exp(ticks[i].at) : ticks[i].at;
      EXPECT_NEAR(shown, value, 1e-9 * std::fabs(value) + 1e-300) << ticks[i].label.toStdString();
      if (logarithmic) {
        EXPECT_TRUE(isRound(shown)) << ticks[i].label.toStdString();
      } else {
        EXPECT_NEAR(std::remainder(value, step), 0.0, 1e-9 * step) << ticks[i].label.toStdString();
        if (i > 0) {
          EXPECT_NEAR(ticks[i].at - ticks[i - 1].at, step, 1e-9 * step);
        }
      }
    }
  };
  check(plot.xTicks, plot.logScale);
  check(plot.yTicks, false);
}

TEST_F(DensityPlotTest, TicksAreRoundNumbersInTheLocale) {
  struct Case {
    double df1, df2, F;
    bool logScale;
  };
  const Case cases[] = {
      {5, 10, 3.5, false},    {2, 2, 1, true},      {3, 3, 2, true},          {2, 0.1, 1e40, true},
      {100, 1e6, 1.0, false}, {30, 30, 1.2, false}, {1e6, 1e6, 1.001, false}, {2, 1e-3, 10, true},
  };
  for (const char* name : {"C", "en_US", "de_DE"}) {
    QLocale::setDefault(QLocale(QString::fromLatin1(name)));
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name) + " F(" + std::to_string(c.df1) + ", " + std::to_string(c.df2) + ")");
      const boost::math::fisher_f_distribution<double> f(c.df1, c.df2);
      const DensityPlot plot = Varnholt::densityPlot(c.df1, c.df2, c.F, boost::math::cdf(complement(f, c.F)));
      EXPECT_EQ(plot.logScale, c.logScale);
      expectRoundTicks(plot);
    }
  }
  // The comma locale writes its comma, the plain one its point, never a group.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const QList<AxisTick> comma = Varnholt::roundTicks(0.0, 1.0, 6);
  EXPECT_EQ(comma[1].label.toStdString(), "0,2");
  EXPECT_EQ(Varnholt::roundTicks(0.0, 25000.0, 6)[1].label.toStdString(), "5000");
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(Varnholt::roundTicks(0.0, 25000.0, 6)[1].label.toStdString(), "5000");
  const QList<AxisTick> decades = Varnholt::logTicks(std::log(0.5), std::log(2e6), 6);
  QStringList labels;
  for (const AxisTick& t : decades) labels << t.label;
  EXPECT_EQ(labels.join(QLatin1Char(' ')).toStdString(), "1 100 10000 1E+06");  // seven decades: every second
}

// F within twice the body's width is drawn, the range stretched to it; F
// farther out is marked at the edge, its far area left out; tiny areas are
// said to be too small.
TEST_F(DensityPlotTest, FInsideStretchedOrBeyond) {
  struct Case {
    const char* name;
    double df1, df2, F;
    bool beyond, beyondLeft, upperDrawn, lowerDrawn, upperTooSmall, lowerTooSmall;
  };
  const Case cases[] = {
      // The 0.995 quantile of F(5, 10) is 6.87: 8 and 12 are within twice the body.
      {"stretched to 8", 5, 10, 8.0, false, false, true, true, false, false},
      {"stretched to 12, tiny upper area", 5, 10, 12.0, false, false, true, true, true, false},
      {"beyond", 5, 10, 1e200, true, false, false, true, true, false},
      {"near 0", 5, 10, 1e-3, false, false, true, true, false, true},
      {"far left on ln F", 2, 2, 1e-30, true, true, true, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const boost::math::fisher_f_distribution<double> f(c.df1, c.df2);
    const DensityPlot plot = Varnholt::densityPlot(c.df1, c.df2, c.F, boost::math::cdf(complement(f, c.F)));
    EXPECT_EQ(plot.beyondRange, c.beyond);
    EXPECT_EQ(plot.beyondLeft, c.beyondLeft);
    EXPECT_EQ(!plot.above.isEmpty(), c.upperDrawn);
    EXPECT_EQ(!plot.below.isEmpty(), c.lowerDrawn);
    EXPECT_EQ(plot.upperTooSmall, c.upperTooSmall);
    EXPECT_EQ(plot.lowerTooSmall, c.lowerTooSmall);
    const double xF = plot.logScale ? std::log(c.F) : c.F;
    if (!c.beyond) {
      EXPECT_EQ(plot.markerX, xF);
      EXPECT_LE(plot.xMin, xF);
      EXPECT_GE(plot.xMax, xF);
      EXPECT_EQ(plot.below.last().x(), xF);
      EXPECT_EQ(plot.above.first().x(), xF);
      // The default 160 samples of the range, shared at F, and F's own point in each area.
      const qsizetype drawnPoints = plot.below.size() + plot.above.size();
      EXPECT_TRUE(drawnPoints == 163 || drawnPoints == 162) << drawnPoints;
    } else {
      EXPECT_EQ(plot.markerX, c.beyondLeft ? plot.xMin : plot.xMax);
    }
    EXPECT_GT(plot.yMax, 0.0);
  }
}

// The stretch is measured from the body's start: F is drawn where the range
// from the body's far end to F is at most twice the body's width, so the
// stretched range is never more than about twice the body. Just inside and
// just outside that limit, on a linear axis from 0 (F(30, 30), body drawn
// from 0 to 2.628, F up to 5.256 drawn) and on a ln F axis on both sides
// (F(2, 2), body ln 0.005025 .. ln 199, F from 1.27e-7 to 7.88e6 drawn). The
// body's ends are Boost.Math's quantiles (at (2, 2) the closed form p / (1 - p)).
TEST_F(DensityPlotTest, TheStretchReachesTwiceTheBodyFromItsFarEnd) {
  struct Case {
    const char* name;
    double df1, df2;
    bool logScale;
    bool right;  // F beyond the body's right end, else its left one
  };
  const Case cases[] = {
      {"linear, right", 30, 30, false, true},
      {"ln F, right", 2, 2, true, true},
      {"ln F, left", 2, 2, true, false},
  };
  for (const Case& c : cases) {
    const boost::math::fisher_f_distribution<double> f(c.df1, c.df2);
    const double lo = boost::math::quantile(f, 0.005), hi = boost::math::quantile(complement(f, 0.005));
    const double a = c.logScale ? std::log(lo) : 0.0, b = c.logScale ? std::log(hi) : hi;
    const double limit = c.right ? a + 2 * (b - a) : b - 2 * (b - a);  // in drawn coordinates
    for (double side : {-1.0, 1.0}) {
      // 1e-6 of the body's width inside (side -1) or outside (side +1) the limit.
      const double x = limit + (c.right ? side : -side) * 1e-6 * (b - a);
      const double F = c.logScale ? std::exp(x) : x;
      const double xF = c.logScale ? std::log(F) : F;
      const bool beyond = side > 0;
      SCOPED_TRACE(std::string(c.name) + (beyond ? ", just beyond" : ", just inside") +
                   " at F = " + QString::number(F, 'g', 9).toStdString());
      const Varnholt::DensityPlot plot = Varnholt::densityPlot(c.df1, c.df2, F, boost::math::cdf(complement(f, F)));
      EXPECT_EQ(plot.logScale, c.logScale);
      EXPECT_EQ(plot.beyondRange, beyond)
          << "drawn range " << plot.xMin << " .. " << plot.xMax << ", F at " << xF << ", limit " << limit;
      EXPECT_EQ(plot.beyondLeft, beyond && !c.right);
      if (beyond) {
        // Unstretched: the body alone.
        EXPECT_NEAR(plot.xMin, a, 1e-9 * (b - a));
        EXPECT_NEAR(plot.xMax, b, 1e-9 * (b - a));
        EXPECT_EQ(plot.markerX, c.right ? plot.xMax : plot.xMin);
      } else {
        // Stretched a tenth of the way to F past it.
        EXPECT_EQ(plot.markerX, xF);
        if (c.right) {
          EXPECT_NEAR(plot.xMax, xF + 0.1 * (xF - a), 1e-9 * (b - a));
        } else {
          EXPECT_NEAR(plot.xMin, xF - 0.1 * (b - xF), 1e-9 * (b - a));
        }
      }
    }
  }
}

}  // namespace
