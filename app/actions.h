// The calculator's two calculations, independent of the window: given the
// fields' texts, each returns the output field's new text (and the full answer
// for its tooltip) or throws Varnholt::Exception, whose toString() is what the
// error box shows.
#pragma once

#include <QString>

#include "app/field_text.h"

namespace Varnholt {

// What a press writes: the output field's text and the full answer.
struct PressResult {
  QString text;    // five decimals
  QString detail;  // the full answer, one line per value
};

// "F -> p": P(X <= F) for X ~ F(df1, df2), with five decimals.
// Reads df1 and df2, rejects df1 < 2 ("df1 < 2.0...") and df2 <= 0
// ("df2 <= 0.0..."), then reads F and rejects F <= 0 ("F <= 0.0"); degrees of
// freedom outside the range of morvith::FDistribution get its message. F = inf
// gives 1.00000. The detail is the F test's p-value and the lower tail:
// "P(X > F) = 9.4023e-07" (four decimals, scientific) and "P(X <= F) = ..."
// (ten significant digits), in the default locale.
PressResult pressP(const QString& df1, const QString& df2, const QString& F);
QString computeP(const QString& df1, const QString& df2, const QString& F);

// "p -> F": the F with P(X <= F) = p, with five decimals.
// Reads df1, df2 and p, then rejects df1 <= 0 ("df1 <= 0.0..."), df2 <= 0
// ("df2 <= 0.0...") and p outside (0, 1) ("p <= 0 or p >= 1..."); a df1 in (0, 2)
// gets "df1 should be at least 2.", and degrees of freedom outside the range
// of morvith::FDistribution get its message. A quantile above half the largest
// double (8.9e307) raises morvith::QuantileOverflow. The detail is
// "F = 3.325834530" (ten significant digits) and "P(X > F) = " 1 - p.
PressResult pressF(const QString& df1, const QString& df2, const QString& p);
QString computeF(const QString& df1, const QString& df2, const QString& p);

}  // namespace Varnholt
