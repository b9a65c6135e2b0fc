// What the result panel draws: the density of F(df1, df2) over the
// distribution's body, split at F into the lower and the upper tail's area,
// with round axis ticks and F marked, or said to lie beyond the range. No
// widgets: the panel binds these numbers to its chart.
#pragma once

#include <QList>
#include <QPointF>
#include <QString>

namespace Varnholt {

struct AxisTick {
  double at;      // in drawn coordinates
  QString label;  // a round number (1, 2 or 5 times a power of ten) in the default locale
};

struct DensityPlot {
  // The x coordinate is F itself on a linear axis, or ln F on a logarithmic
  // one; y is then the density of F or that of ln F, so that in either case
  // an area under the curve is a probability.
  bool logScale = false;
  QList<QPointF> below;  // the density from xMin up to F (or to xMax), ending at F
  QList<QPointF> above;  // the density from F on, starting at F; empty where F lies right of the range
  double xMin = 0.0, xMax = 0.0, yMax = 0.0;
  double markerX = 0.0;        // where F's line stands: at F, or at the edge F lies beyond
  bool beyondRange = false;    // F lies outside the drawn range
  bool beyondLeft = false;     // ... on its left (a logarithmic axis only)
  bool lowerTooSmall = false;  // P(X <= F) is under 1/1000: no shade would show
  bool upperTooSmall = false;  // P(X > F) is under 1/1000: no shade would show
  QList<AxisTick> xTicks, yTicks;
  QString xTitle, yTitle;
};

// The most ticks densityPlot gives the x and the y axis.
inline constexpr int kMostXTicks = 6;
inline constexpr int kMostYTicks = 5;

// The plot at F for the upper tail P(X > F) = upper.
// The range is the distribution's body, from its 0.005 to its 0.995 quantile,
// drawn the first of three ways in which the curve is above 5 % of its drawn
// peak over at least a quarter of the drawn width: linear from 0, linear over
// the body alone (a narrow body far from 0, as for large df), or against
// ln F (heavy tails, as for small df2, where F's density is a spike at 0 and a
// tail out to 1e44). Where F lies outside the body but within twice its width
// of the body's far end (so at most one width past it), the range is
// stretched to show it; farther out, F is marked at the edge and
// said to lie beyond. The drawn range has points + 1 evenly spaced samples of
// the density, shared between the two areas at F, and each area ends at the
// density at F itself: points + 3 points in all (points + 2 where a sample
// falls on F). Up to three ranges are tried, each at points + 2 density
// evaluations, after the two quantiles of the body. Expects df1 >= 2, df2 > 0 and F > 0 within the library's range;
// a body beyond the library's largest quantile (half the largest double) is
// cut at it.
DensityPlot densityPlot(double df1, double df2, double F, double upper, int points = 160);

// Round ticks for [lo, hi]: multiples of 1, 2 or 5 times a power of ten, at
// most `most` of them, labelled in the default locale without grouping.
QList<AxisTick> roundTicks(double lo, double hi, int most = 6);

// Ticks for the interval [lnLo, lnHi] of ln F: at F = 1, 2 or 5 times a power
// of ten where the range spans few decades, else at powers of ten (every
// second, fifth, ... where there are many), each labelled with its F.
QList<AxisTick> logTicks(double lnLo, double lnHi, int most = 6);

}  // namespace Varnholt
