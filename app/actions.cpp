#include "app/actions.h"

#include <QLocale>
#include <cmath>
#include <limits>

#include "app/press_method.h"

namespace Varnholt {

namespace {

// The limit is the smallest normal double: below it a value has lost digits or is 0, while its
// logarithm still holds them. With value 0 and logValue about -2296.66 the text is "3.7538e-998".
QString formatTail(double value, double logValue) {
  return value >= std::numeric_limits<double>::min() ? formatScientific(value) : formatScientificFromLog(logValue);
}

QString shortest(const QLocale& locale, double v) { return locale.toString(v, 'g', QLocale::FloatingPointShortest); }

// The separator between the numbers of a list: "; " where the locale's
// decimal separator is a comma, so that "2,5; 3" does not read as three numbers.
QString listSeparator(const QLocale& locale) {
  return locale.decimalPoint() == QLatin1Char(',') ? QStringLiteral("; ") : QStringLiteral(", ");
}

// "F(5, 10)": the distribution, whole degrees of freedom in full and others
// to their shortest digits, "F(2,5; 3)" where the locale writes decimals with
// a comma; "F crit(5, 10)" with that name.
QString distributionName(const QLocale& locale, double df1, double df2, const QString& name = QStringLiteral("F")) {
  auto df = [&](double v) { return v == std::floor(v) && v < 1e15 ? locale.toString(v, 'f', 0) : shortest(locale, v); };
  return QStringLiteral("%1(%2%3%4)").arg(name, df(df1), listSeparator(locale), df(df2));
}

// F to two decimals, or in scientific form from 1e6 on, where two decimals
// would be too long, and below 0.001; a critical value also below 0.01,
// where two decimals would say nothing of a lower quantile. Where F or its
// distance from 1 is below 0.1, two decimals would show fewer than three
// significant digits of it: F gets three significant digits of that
// distance (at most 12 decimals, where a double's F - 1 is mostly rounding),
// zeros past the second decimal dropped.
QString reportedF(const QLocale& locale, double F, bool scientificBelowHundredth = false) {
  const bool scientific = F >= 1e6 || F < (scientificBelowHundredth ? 0.01 : 0.001);
  if (scientific) return locale.toString(F, 'e', 2);
  const double distance = std::min(F, std::fabs(F - 1.0));
  int decimals = 2;
  if (distance > 0.0 && distance < 0.1) decimals = std::min(12, 2 - static_cast<int>(std::floor(std::log10(distance))));
  QString text = locale.toString(F, 'f', decimals);
  const qsizetype point = text.indexOf(locale.decimalPoint());
  while (point >= 0 && text.size() > point + locale.decimalPoint().size() + 2 && text.endsWith(locale.zeroDigit()))
    text.chop(locale.zeroDigit().size());
  return text;
}

// A probability without its leading zero, as reports write it: ".05".
QString withoutLeadingZero(const QLocale& locale, QString text) {
  // Zero and separator come from the locale, and both must stand at the front, so "1.000" and
  // "1e-05" pass unchanged.
  const QString zero = locale.toString(0);
  if (text.startsWith(zero + locale.decimalPoint())) text.remove(0, zero.size());
  return text;
}

// The pieces of the effect size's texts (formatEffectSize, formatEffectSizeDetail).
const QString kEtaSquared = QStringLiteral("\u03b7p\u00b2");

QString confidenceName(const QLocale& locale, const morvith::EffectSizeInterval& interval) {
  return shortest(locale, 100.0 * interval.level) + QStringLiteral("% CI");
}

// Two decimals without the leading zero: ".64", "> .99" where the value rounds
// to 1.00; a limit beyond the range is "> " and its bound rounded down.
QString twoDecimals(const QLocale& locale, double v, bool beyondRange = false) {
  if (beyondRange) v = std::floor(100.0 * v) / 100.0;
  const QString text = locale.toString(v, 'f', 2);
  if (text == locale.toString(1.0, 'f', 2))
    return QStringLiteral("> ") + withoutLeadingZero(locale, locale.toString(0.99, 'f', 2));
  return (beyondRange ? QStringLiteral("> ") : QString()) + withoutLeadingZero(locale, text);
}

// "ηp² = .64" or "ηp² > .99".
QString etaSquaredTwoDecimals(const QLocale& locale, double partialEtaSquared) {
  const QString eta = twoDecimals(locale, partialEtaSquared);
  return kEtaSquared + (eta.startsWith(QLatin1Char('>')) ? QStringLiteral(" ") : QStringLiteral(" = ")) + eta;
}

QString effectWithoutInterval(double partialEtaSquared) {
  return etaSquaredTwoDecimals(ungroupedLocale(), partialEtaSquared) + QStringLiteral(", CI not found");
}

QString effectDetailWithoutInterval(double partialEtaSquared, double cohensF, const QString& reason) {
  return QStringLiteral("%1 = %2\nCI for %1 not found: %3\nCohen's f = %4")
      .arg(kEtaSquared, formatSignificant(partialEtaSquared), reason, formatSignificant(cohensF));
}

}  // namespace

PressResult pressP(const QString& df1Text, const QString& df2Text, const QString& FText) {
  const double df1 = readField(QStringLiteral("df1"), df1Text);
  const double df2 = readField(QStringLiteral("df2"), df2Text);
  if (df1 < 2.0) throw Exception("df1 < 2.0...");
  if (df2 <= 0.0) throw Exception("df2 <= 0.0...");
  const double F = readField(QStringLiteral("F"), FText);
  if (F <= 0.0) throw Exception("F <= 0.0");
  const PressTails tails = tailsForPress(df1, df2, F);
  PressResult r;
  r.text = formatResult(tails.lower);
  const QLocale locale = ungroupedLocale();
  r.heading = QStringLiteral("%1, F = %2").arg(distributionName(locale, df1, df2), shortest(locale, F));
  r.detail = QStringLiteral("P(X > F) = %1\nP(X <= F) = %2")
                 .arg(formatTail(tails.upper, tails.logUpper), formatSignificant(tails.lower));
  const morvith::FTestEffectSize effect(df1, df2, F);
  const double etaSquared = effect.partialEtaSquared();
  const double cohensF = effect.cohensF();
  try {
    const morvith::EffectSizeInterval interval = effect.interval();
    r.effect = formatEffectSize(etaSquared, interval);
    r.effectDetail = formatEffectSizeDetail(etaSquared, cohensF, interval);
  } catch (const morvith::Exception& e) {
    // The press's answer never fails for its effect size: where the interval's
    // search raises, the lines keep eta squared and f and give the reason.
    r.effect = effectWithoutInterval(etaSquared);
    r.effectDetail = effectDetailWithoutInterval(etaSquared, cohensF, QString::fromStdString(e.toString()));
  }
  // The panel shows the effect size's line as a report writes it; the
  // tooltip and Copy carry its values to ten significant digits.
  r.shown = r.detail + QLatin1Char('\n') + r.effect;
  r.detail += QLatin1Char('\n') + r.effectDetail;
  r.report = formatReport(df1, df2, F, tails.upper) + QStringLiteral(", ") + r.effect;
  r.copied = r.heading + QLatin1Char('\n') + r.detail + QLatin1Char('\n') + r.report;
  r.df1 = df1;
  r.df2 = df2;
  r.F = F;
  r.upper = tails.upper;
  r.logUpper = tails.logUpper;
  return r;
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
  const double typedComplement = complementOfTyped(pText, p);
  const PressValue found = quantileForPress(df1, df2, p, typedComplement);
  // The direct quadrature solves P = p itself, whose complement is 1 - p.
  const double upper = found.method == Method::DirectQuadrature ? 1.0 - p : typedComplement;
  PressResult r;
  r.text = formatResult(found.value);
  const QLocale locale = ungroupedLocale();
  r.heading = QStringLiteral("%1, p = %2").arg(distributionName(locale, df1, df2), shortest(locale, p));
  r.detail = QStringLiteral("F = %1\nP(X > F) = %2").arg(formatSignificant(found.value), formatScientific(upper));
  r.shown = r.detail;
  const bool lowerTail = p < 0.5;
  r.report = formatCriticalValue(df1, df2, found.value, lowerTail ? p : upper, lowerTail);
  r.copied = QStringLiteral("%1: F = %2 for P(X <= F) = %3, P(X > F) = %4\n")
                 .arg(distributionName(locale, df1, df2), formatSignificant(found.value), shortest(locale, p),
                      formatScientific(upper)) +
             r.report;
  r.df1 = df1;
  r.df2 = df2;
  r.F = found.value;
  r.upper = upper;
  r.logUpper = std::log(upper);
  return r;
}

QString computeF(const QString& df1, const QString& df2, const QString& p) { return pressF(df1, df2, p).text; }

QString formatReport(double df1, double df2, double F, double upper) {
  const QLocale locale = ungroupedLocale();
  const QString head = QStringLiteral("%1 = %2").arg(distributionName(locale, df1, df2), reportedF(locale, F));
  // Compared before rounding: 0.0009996 gives "p < .001", not "p = .001". An upper that
  // underflowed to 0 lands here too.
  if (upper < 0.001)
    return head + QStringLiteral(", p < ") + withoutLeadingZero(locale, locale.toString(0.001, 'f', 3));
  const QString p = locale.toString(upper, 'f', 3);
  // Compared as rounded text: 0.9996 becomes "1.000" and gives "p > .999", whereas 0.9994 gives "p
  // = .999".
  if (p == locale.toString(1.0, 'f', 3))
    return head + QStringLiteral(", p > ") + withoutLeadingZero(locale, locale.toString(0.999, 'f', 3));
  return head + QStringLiteral(", p = ") + withoutLeadingZero(locale, p);
}

QString formatEffectSize(double partialEtaSquared, const morvith::EffectSizeInterval& interval) {
  const QLocale locale = ungroupedLocale();
  return etaSquaredTwoDecimals(locale, partialEtaSquared) +
         QStringLiteral(", %1 [%2%3%4]")
             .arg(confidenceName(locale, interval), twoDecimals(locale, interval.lower, interval.lowerBeyondRange),
                  listSeparator(locale), twoDecimals(locale, interval.upper, interval.upperBeyondRange));
}

QString formatEffectSizeDetail(double partialEtaSquared, double cohensF, const morvith::EffectSizeInterval& interval) {
  const QLocale locale = ungroupedLocale();
  const auto limit = [](double v, bool beyondRange) {
    return (beyondRange ? QStringLiteral("> ") : QString()) + formatSignificant(v);
  };
  return QStringLiteral("%1 = %2\n%3 for %1 = [%4%5%6]\nCohen's f = %7")
      .arg(kEtaSquared, formatSignificant(partialEtaSquared), confidenceName(locale, interval),
           limit(interval.lower, interval.lowerBeyondRange), listSeparator(locale),
           limit(interval.upper, interval.upperBeyondRange), formatSignificant(cohensF));
}

QString formatCriticalValue(double df1, double df2, double F, double alpha, bool lowerTail) {
  const QLocale locale = ungroupedLocale();
  return QStringLiteral("%1 = %2 at \u03b1 = %3%4")
      .arg(distributionName(locale, df1, df2, QStringLiteral("F crit")), reportedF(locale, F, true),
           withoutLeadingZero(locale, shortest(locale, alpha)), lowerTail ? QStringLiteral(", lower tail") : QString());
}

}  // namespace Varnholt
