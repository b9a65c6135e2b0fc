#include "app/actions.h"

#include "fdist/f_distribution.h"

namespace Varnholt {

QString computeP(const QString& df1Text, const QString& df2Text, const QString& FText) {
  const double df1 = readField(QStringLiteral("df1"), df1Text);
  const double df2 = readField(QStringLiteral("df2"), df2Text);
  if (df1 < 2.0) throw Exception("df1 < 2.0...");
  if (df2 <= 0.0) throw Exception("df2 <= 0.0...");
  const double F = readField(QStringLiteral("F"), FText);
  if (F <= 0.0) throw Exception("F <= 0.0");
  const morvith::FDistribution distribution(df1, df2);
  return formatResult(distribution.cdf(F).value);
}

QString computeF(const QString& df1Text, const QString& df2Text, const QString& pText) {
  const double df1 = readField(QStringLiteral("df1"), df1Text);
  const double df2 = readField(QStringLiteral("df2"), df2Text);
  const double p = readField(QStringLiteral("p"), pText);
  if (df1 <= 0.0) throw Exception("df1 <= 0.0...");
  if (df2 <= 0.0) throw Exception("df2 <= 0.0...");
  if (p <= 0.0 || p >= 1.0) throw Exception("p <= 0 or p >= 1...");
  const morvith::FDistribution distribution(df1, df2);
  return formatResult(distribution.quantile(p).value);
}

}  // namespace Varnholt
