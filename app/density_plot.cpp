#include "app/density_plot.h"

#include <QLocale>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "app/field_text.h"
#include "fdist/detail/limits.h"
#include "fdist/f_distribution.h"

namespace Varnholt {

namespace {

constexpr double kBodyTail = 0.005;      // the body leaves this much of the distribution on each side
constexpr double kStretch = 2.0;         // F within this many body widths of the body's far end is drawn
constexpr double kSmallestShade = 1e-3;  // an area below this cannot be seen
constexpr double kPeakShare = 0.05;      // the curve counts as drawn where it is above this share of its peak ...
constexpr double kFilledShare = 0.25;    // ... and must be so over this share of the width

enum class Axis { LinearFromZero, LinearBody, Logarithmic };

// The density of F and that of ln F, and the ends of the body.
class DrawnDensity {
 public:
  DrawnDensity(double df1, double df2) : distribution(df1, df2) {}

  double ofLnF(double u) const { return std::exp(distribution.logPdf(std::exp(u)) + u); }
  double ofF(double x) const { return distribution.pdf(std::max(x, 0.0)); }
  // The body's ends: the quantiles that leave kBodyTail on each side, cut at
  // the library's largest quantile (where its quantiles raise QuantileOverflow).
  double bodyEnd(bool upper) const {
    try {
      return upper ? distribution.upperQuantile(kBodyTail) : distribution.quantile(kBodyTail);
    } catch (const morvith::QuantileOverflow&) {
      return morvith::detail::kLargestQuantile;
    }
  }

 private:
  morvith::FDistribution distribution;
};

struct Candidate {
  DensityPlot plot;
  double filledShare = 0.0;  // the share of samples where the curve is above kPeakShare of its peak
};

Candidate draw(const DrawnDensity& density, Axis axis, double lo, double hi, double F, int points) {
  Candidate c;
  DensityPlot& plot = c.plot;
  plot.logScale = axis == Axis::Logarithmic;
  double a = 0.0, b = hi;
  if (axis == Axis::LinearBody) a = std::max(0.0, lo - 0.05 * (hi - lo));
  if (plot.logScale) {
    a = std::log(lo);
    b = std::log(hi);
    if (!(b > a)) a = b - 1.0;  // a body beyond the largest double: a token width
  }
  const double xF = plot.logScale ? std::log(F) : F;
  if (xF > b) {
    if (xF - a <= kStretch * (b - a)) {
      b = xF + 0.1 * (xF - a);
    } else {
      plot.beyondRange = true;
    }
  } else if (xF < a) {
    if (b - xF <= kStretch * (b - a)) {
      a = xF - 0.1 * (b - xF);
      if (!plot.logScale) a = std::max(a, 0.0);
    } else {
      plot.beyondRange = plot.beyondLeft = true;
    }
  }
  plot.xMin = a;
  plot.xMax = b;
  plot.markerX = !plot.beyondRange ? xF : plot.beyondLeft ? a : b;

  auto y = [&](double x) { return plot.logScale ? density.ofLnF(x) : density.ofF(x); };
  const double step = (b - a) / points;
  double top = 0.0;
  QList<double> samples;
  for (int i = 0; i <= points; ++i) {
    const double x = a + i * step;
    const double v = y(x);
    samples.append(v);
    top = std::max(top, v);
    if (x < plot.markerX) plot.below.append({x, v});
    if (x > plot.markerX) plot.above.append({x, v});
  }
  const QPointF atF(plot.markerX, y(plot.markerX));
  top = std::max(top, atF.y());
  plot.below.append(atF);
  plot.above.prepend(atF);
  // Where F lies beyond the range, the area on its far side is not drawn.
  if (plot.beyondRange) (plot.beyondLeft ? plot.below : plot.above).clear();
  const long filled = std::count_if(samples.begin(), samples.end(), [&](double v) { return v > kPeakShare * top; });
  c.filledShare = double(filled) / samples.size();
  plot.yMax = top > 0.0 ? 1.08 * top : 1.0;
  return c;
}

// The number 10^e as a double, exactly where it can be.
double powerOfTen(int e) { return e >= 0 ? std::pow(10.0, e) : 1.0 / std::pow(10.0, -e); }

}  // namespace

QList<AxisTick> roundTicks(double lo, double hi, int most) {
  QList<AxisTick> ticks;
  if (!(hi > lo) || most < 1) return ticks;
  const QLocale locale = ungroupedLocale();
  // The smallest step of 1, 2 or 5 times a power of ten that leaves at most
  // `most` ticks.
  int exponent = static_cast<int>(std::floor(std::log10((hi - lo) / most)));
  for (;; ++exponent) {
    for (int mantissa : {1, 2, 5}) {
      const double step = mantissa * powerOfTen(exponent);
      const double first = std::ceil(lo / step), last = std::floor(hi / step);
      if (last - first + 1 > most) continue;
      const int decimals = std::max(0, -exponent);
      for (double k = first; k <= last; ++k) {
        // k * mantissa / 10^-exponent rounds once, so 0.3 is the double nearest 0.3.
        const double at = exponent >= 0 ? k * step : k * mantissa / powerOfTen(-exponent);
        const bool large = std::fabs(at) >= 1e6;
        QString label = large ? locale.toString(at, 'g', QLocale::FloatingPointShortest)
                              : locale.toString(at == 0.0 ? 0.0 : at, 'f', decimals);
        ticks.append({at, label});
      }
      return ticks;
    }
  }
}

QList<AxisTick> logTicks(double lnLo, double lnHi, int most) {
  QList<AxisTick> ticks;
  if (!(lnHi > lnLo) || most < 1) return ticks;
  const QLocale locale = ungroupedLocale();
  const double decLo = lnLo / std::numbers::ln10, decHi = lnHi / std::numbers::ln10;
  auto label = [&](double F) {
    return F >= 1e-4 && F < 1e6 ? locale.toString(F, 'g', QLocale::FloatingPointShortest) : locale.toString(F, 'e', 0);
  };
  auto add = [&](int e, int mantissa) {
    const double F = mantissa * powerOfTen(e);
    const double at = std::log(static_cast<double>(mantissa)) + e * std::numbers::ln10;
    if (at >= lnLo && at <= lnHi && std::isfinite(F) && F > 0.0) ticks.append({at, label(F)});
  };
  // 1, 2 and 5 in each decade where they fit.
  for (int e = static_cast<int>(std::floor(decLo)); e <= static_cast<int>(std::ceil(decHi)); ++e)
    for (int mantissa : {1, 2, 5}) add(e, mantissa);
  if (ticks.size() <= most && ticks.size() >= 2) return ticks;
  if (ticks.size() < 2) return ticks;  // a range narrower than a factor 2.5: what there is
  // Powers of ten, every 1, 2, 5, 10, 20, ... decades.
  for (int i = 0;; ++i) {
    const int every = std::array{1, 2, 5}[i % 3] * static_cast<int>(powerOfTen(i / 3));
    ticks.clear();
    const int first = static_cast<int>(std::ceil(decLo / every)) * every;
    for (int e = first; e <= decHi; e += every) add(e, 1);
    if (ticks.size() <= most) return ticks;
  }
}

DensityPlot densityPlot(double df1, double df2, double F, double upper, int points) {
  const DrawnDensity density(df1, df2);
  const double hi = density.bodyEnd(true);
  const double lo = std::min(density.bodyEnd(false), hi);
  Candidate chosen;
  for (Axis axis : {Axis::LinearFromZero, Axis::LinearBody, Axis::Logarithmic}) {
    Candidate c = draw(density, axis, lo, hi, F, points);
    const bool first = axis == Axis::LinearFromZero;
    if (first || c.filledShare > chosen.filledShare) chosen = std::move(c);
    if (chosen.filledShare >= kFilledShare) break;
  }
  DensityPlot plot = std::move(chosen.plot);
  const double lower = 1.0 - upper;
  plot.upperTooSmall = upper < kSmallestShade;
  plot.lowerTooSmall = lower < kSmallestShade;
  plot.xTicks =
      plot.logScale ? logTicks(plot.xMin, plot.xMax, kMostXTicks) : roundTicks(plot.xMin, plot.xMax, kMostXTicks);
  plot.yTicks = roundTicks(0.0, plot.yMax, kMostYTicks);
  plot.xTitle = plot.logScale ? QStringLiteral("F (logarithmic scale)") : QStringLiteral("F");
  plot.yTitle = plot.logScale ? QStringLiteral("density of ln F") : QStringLiteral("density");
  return plot;
}

}  // namespace Varnholt
