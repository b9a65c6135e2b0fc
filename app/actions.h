// The calculator's two calculations, independent of the window: given the
// fields' texts, each returns the output field's new text or throws
// Varnholt::Exception, whose toString() is what the error box shows.
#pragma once

#include <QString>

#include "app/field_text.h"

namespace Varnholt {

// "F -> p": P(X <= F) for X ~ F(df1, df2), with five decimals.
// Reads df1 and df2, rejects df1 < 2 ("df1 < 2.0...") and df2 <= 0
// ("df2 <= 0.0..."), then reads F and rejects F <= 0 ("F <= 0.0"); degrees of
// freedom outside the range of morvith::FDistribution get its message. F = inf
// gives 1.00000.
QString computeP(const QString& df1, const QString& df2, const QString& F);

// "p -> F": the F with P(X <= F) = p, with five decimals.
// Reads df1, df2 and p, then rejects df1 <= 0 ("df1 <= 0.0..."), df2 <= 0
// ("df2 <= 0.0...") and p outside (0, 1) ("p <= 0 or p >= 1..."); a df1 in (0, 2)
// is rejected by the distribution ("df1 should be at least 2."), and so are
// degrees of freedom outside its range. A quantile above half the largest
// double (8.9e307) raises morvith::QuantileOverflow.
QString computeF(const QString& df1, const QString& df2, const QString& p);

}  // namespace Varnholt
