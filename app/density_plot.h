// What the result panel draws: the density of F(df1, df2) over the
// distribution's body, split at F into the lower and the upper tail's area,
// with the x range chosen so that F is seen, or said to lie beyond it. No
// widgets: the panel binds these numbers to its chart.
#pragma once

#include <QList>
#include <QPointF>

namespace Varnholt {

struct DensityPlot {
  QList<QPointF> below;  // the density from 0 up to F (or xMax), ending at F
  QList<QPointF> above;  // the density from F on, starting at F; empty where F is beyond the range
  double xMax = 0.0, yMax = 0.0;
  double markerX = 0.0;       // where F's line stands: F, or the right edge where F lies beyond
  bool beyondRange = false;   // F lies right of the drawn range
  bool areaTooSmall = false;  // the upper tail's area is under 1/1000 of the whole: no shade would show
};

// The plot at F for the upper tail P(X > F) = upper. The range is [0, xMax]
// with xMax the point above which 1/200 of the distribution lies, stretched to
// 1.1 F where F lies within twice that, and else F is beyond the range.
// Each area has about `points` samples of the density, computed by the ln F
// quadrature with its normalising integral once (a few hundred density
// evaluations in all). Expects df1 >= 2 (a finite density at 0), df2 > 0 and
// F > 0 within the library's range.
DensityPlot densityPlot(double df1, double df2, double F, double upper, int points = 160);

}  // namespace Varnholt
