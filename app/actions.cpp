#include "app/actions.h"

#include "app/press_method.h"

namespace Varnholt {

PressResult pressP(const QString& df1Text, const QString& df2Text, const QString& FText) {
  const double df1 = readField(QStringLiteral("df1"), df1Text);
  const double df2 = readField(QStringLiteral("df2"), df2Text);
  if (df1 < 2.0) throw Exception("df1 < 2.0...");
  if (df2 <= 0.0) throw Exception("df2 <= 0.0...");
  const double F = readField(QStringLiteral("F"), FText);
  if (F <= 0.0) throw Exception("F <= 0.0");
  const PressTails tails = tailsForPress(df1, df2, F);
  return {formatResult(tails.lower), QStringLiteral("P(X > F) = %1\nP(X <= F) = %2")
                                         .arg(formatScientific(tails.upper), formatSignificant(tails.lower))};
}

QString computeP(const QString& df1, const QString& df2, const QString& F) { return pressP(df1, df2, F).text; }

PressResult pressF(const QString& df1Text, const QString& df2Text, const QString& pText) {
  const double df1 = readField(QStringLiteral("df1"), df1Text);
  const double df2 = readField(QStringLiteral("df2"), df2Text);
  const double p = readField(QStringLiteral("p"), pText);
  if (df1 <= 0.0) throw Exception("df1 <= 0.0...");
  if (df2 <= 0.0) throw Exception("df2 <= 0.0...");
  if (p <= 0.0 || p >= 1.0) throw Exception("p <= 0 or p >= 1...");
  if (df1 < 2.0) throw Exception("df1 should be at least 2.");
  const double F = quantileForPress(df1, df2, p).value;
  return {formatResult(F),
          QStringLiteral("F = %1\nP(X > F) = %2").arg(formatSignificant(F), formatScientific(1.0 - p))};
}

QString computeF(const QString& df1, const QString& df2, const QString& p) { return pressF(df1, df2, p).text; }

}  // namespace Varnholt
