#include "app/density_plot.h"

#include <algorithm>
#include <cmath>

#include "fdist/f_distribution.h"

namespace Varnholt {

namespace {

constexpr double kBodyTail = 0.005;      // the drawn range leaves this much on the right
constexpr double kStretch = 2.0;         // F up to this many times the body is drawn
constexpr double kSmallestShade = 1e-3;  // an upper area below this cannot be seen

}  // namespace

DensityPlot densityPlot(double df1, double df2, double F, double upper, int points) {
  const morvith::FDistribution distribution(df1, df2);
  const morvith::LogFQuadrature quadrature(df1, df2);
  const double lnZ = quadrature.total().log;
  // The density at x > 0 from H, with the normalising integral computed once.
  auto density = [&](double x) {
    if (x <= 0.0) return distribution.pdf(0.0);
    const double lnX = std::log(x);
    return std::exp(quadrature.at(lnX).H - lnZ - lnX);
  };

  DensityPlot plot;
  const double body = distribution.upperQuantile(kBodyTail);
  plot.beyondRange = !(F <= kStretch * body);
  plot.xMax = F <= body || plot.beyondRange ? body : 1.1 * F;
  plot.markerX = plot.beyondRange ? plot.xMax : F;
  plot.areaTooSmall = upper < kSmallestShade;

  const double step = plot.xMax / points;
  for (int i = 0; i <= points; ++i) {
    const double x = i * step;
    if (x < plot.markerX) plot.below.append({x, density(x)});
    if (x > plot.markerX && !plot.beyondRange) plot.above.append({x, density(x)});
  }
  const QPointF atF(plot.markerX, density(plot.markerX));
  plot.below.append(atF);
  if (!plot.beyondRange) plot.above.prepend(atF);
  double top = 0.0;
  for (const QList<QPointF>* part : {&plot.below, &plot.above})
    for (const QPointF& p : *part) top = std::max(top, p.y());
  plot.yMax = 1.08 * top;
  return plot;
}

}  // namespace Varnholt
