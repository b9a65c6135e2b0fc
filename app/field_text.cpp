#include "app/field_text.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace Varnholt {

namespace {

QString formatMessage(FormatException::Reason reason) {
  switch (reason) {
    case FormatException::Reason::TooLarge:
      return QStringLiteral("The %1 field holds a number too large for the calculator: \"%2\".");
    case FormatException::Reason::NotANumber:
      break;
  }
  return QStringLiteral("The %1 field does not hold a number: \"%2\".");
}

}  // namespace

// Both texts go in with one arg call, so a "%1" typed by the user is not taken for a placeholder;
// the hint is appended afterwards, outside arg, and keeps its text as well.
FormatException::FormatException(const QString& field, const QString& text, Reason reason, const QString& hint)
    : Exception((formatMessage(reason).arg(field, text) + (hint.isEmpty() ? QString() : QLatin1Char(' ') + hint))
                    .toStdString()) {}

namespace {

// The one of point and comma that a user of the other convention types as
// the decimal separator: a comma where the locale writes a point, else a point.
QString otherDecimalSeparator(const QString& point) {
  return point == QLatin1String(".") ? QStringLiteral(",") : QStringLiteral(".");
}

// The text without its digit grouping where it is a number written with
// grouped digits ("1,000", "12,345,678.5"): a first group of one to three
// digits, then groups of exactly three after one and the same separator,
// the locale's group separator or the other of point and comma; else "".
QString ungrouped(const QLocale& locale, const QString& text) {
  const QString point = locale.decimalPoint();
  const QString other = otherDecimalSeparator(point);
  for (const QString& group : {locale.groupSeparator(), other}) {
    if (group.isEmpty() || group == point) continue;
    const QRegularExpression grouped(
        QStringLiteral("^\\s*[+-]?[1-9][0-9]{0,2}(?:%1[0-9]{3})+(?:%2[0-9]*)?(?:[eE][+-]?[0-9]+)?\\s*$")
            .arg(QRegularExpression::escape(group), QRegularExpression::escape(point)));
    if (!grouped.match(text).hasMatch()) continue;
    QString plain = text.trimmed();
    plain.remove(group);
    return plain;
  }
  return {};
}

// The sentence that tells a user who typed a number the field does not take
// how to write it: with the digits ungrouped ("This field takes no digit
// separators: write 1000."), or with the decimal separator this locale
// writes; or "" where neither would make the text a number.
QString separatorHint(const QLocale& locale, const QString& text) {
  if (const QString plain = ungrouped(locale, text); !plain.isEmpty()) {
    bool ok = false;
    locale.toDouble(plain, &ok);
    if (ok) return QStringLiteral("This field takes no digit separators: write %1.").arg(plain);
  }
  const QString point = locale.decimalPoint();
  const QString other = otherDecimalSeparator(point);
  if (!text.contains(other) || text.contains(point)) return {};
  QString swapped = text.trimmed();
  swapped.replace(other, point);
  bool ok = false;
  const double value = locale.toDouble(swapped, &ok);
  if (!ok || std::isnan(value)) return {};
  const QString name = point == QLatin1String(",")   ? QStringLiteral("a comma")
                       : point == QLatin1String(".") ? QStringLiteral("a point")
                                                     : QStringLiteral("\"%1\"").arg(point);
  return QStringLiteral("This locale writes decimals with %1, as in %2.").arg(name, swapped);
}

}  // namespace

double readField(const QString& field, const QString& text) {
  QLocale locale;
  locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
  bool ok = false;
  const double value = locale.toDouble(text, &ok);
  if (!ok) {
    // A number beyond the largest double reads as an infinity with ok false.
    if (std::isinf(value)) throw FormatException(field, text, FormatException::Reason::TooLarge);
    throw FormatException(field, text, FormatException::Reason::NotANumber, separatorHint(locale, text));
  }
  // The text "nan" parses with ok true; refusing it here lets callers check ranges with plain
  // comparisons, which a NaN would slip through.
  if (std::isnan(value)) throw FormatException(field, text, FormatException::Reason::NotANumber);
  return value;
}

QLocale ungroupedLocale(QLocale::NumberOptions extra) {
  QLocale locale;
  locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator | extra);
  return locale;
}

QString formatResult(double value) { return ungroupedLocale().toString(value, 'f', 5); }

QString formatScientific(double value) { return ungroupedLocale().toString(value, 'e', 4); }

QString formatSignificant(double value) {
  return ungroupedLocale(QLocale::IncludeTrailingZeroesAfterDot).toString(value, 'g', 10);
}

QString formatScientificFromLog(double lnValue) {
  // The negated test also lets NaN in. Neither NaN nor minus infinity has a finite power, so both
  // fall through to exp, which turns minus infinity into 0.
  if (!(lnValue >= std::log(std::numeric_limits<double>::min()))) {
    // Split into mantissa and power of ten, format the mantissa as the locale
    // does, and put the power's own exponent in place of the mantissa's.
    const double log10Value = lnValue / std::log(10.0);
    // floor leaves a fraction between 0 and 1, so the mantissa lies between 1 and 10: a log10Value
    // of -997.4255 splits into -998 and 0.5745, a mantissa of about 3.754.
    const double power = std::floor(log10Value);
    if (std::isfinite(power)) {
      const QLocale locale = ungroupedLocale();
      const QString mantissa = locale.toString(std::pow(10.0, log10Value - power), 'e', 4);  // "3.7538e+00"
      const qsizetype marker = std::max(mantissa.lastIndexOf(QLatin1Char('e')), mantissa.lastIndexOf(QLatin1Char('E')));
      bool ok = false;
      const int carried = locale.toInt(mantissa.mid(marker + 1), &ok);  // 1 where it rounded up to 10
      if (marker > 0 && ok) {
        // A mantissa of 9.99996 prints as "1.0000e+01", so carried is 1 and a power of -998
        // becomes -997.
        const long long exponent = static_cast<long long>(power) + carried;
        return mantissa.left(marker + 1) + (exponent < 0 ? locale.negativeSign() : locale.positiveSign()) +
               QString::number(exponent < 0 ? -exponent : exponent).rightJustified(2, QLatin1Char('0'));
      }
    }
  }
  return formatScientific(std::exp(lnValue));
}

double complementOfTyped(const QString& text, double value) {
  const QLocale locale;
  QString plain = text.trimmed();
  plain.replace(locale.decimalPoint(), QStringLiteral("."));
  if (plain.startsWith(locale.positiveSign())) plain.remove(0, locale.positiveSign().size());
  static const QRegularExpression decimal(QStringLiteral("^([0-9]*)\\.?([0-9]*)(?:[eE]([+-]?[0-9]{1,4}))?$"));
  QString exponentSigns = plain;
  const qsizetype marker = std::max(plain.lastIndexOf(QLatin1Char('e')), plain.lastIndexOf(QLatin1Char('E')));
  if (marker >= 0) {
    QString exponent = plain.mid(marker + 1);
    // Some locales write minus as U+2212, which the pattern would not match.
    exponent.replace(locale.negativeSign(), QStringLiteral("-")).replace(locale.positiveSign(), QStringLiteral("+"));
    exponentSigns = plain.left(marker + 1) + exponent;
  }
  const QRegularExpressionMatch match = decimal.match(exponentSigns);
  if (!match.hasMatch() || !(value > 0.0 && value < 1.0)) return 1.0 - value;
  // value = digits * 10^-places, with digits a whole number below 10^places.
  QString digits = match.captured(1) + match.captured(2);
  // "9.5e-1" has the digits 95 and 1 + 1 = 2 places, the same as "0.95".
  const long long places = static_cast<long long>(match.captured(2).size()) - match.captured(3).toLongLong();
  while (digits.startsWith(QLatin1Char('0'))) digits.remove(0, 1);
  // More digits than places would mean a value of 1 or more; the cap of 1000 bounds the string
  // built below.
  if (places <= 0 || places > 1000 || digits.isEmpty() || digits.size() > places) return 1.0 - value;
  digits = digits.rightJustified(places, QLatin1Char('0'));
  // 10^places - digits = (10^places - 1 - digits) + 1: nines minus each digit,
  // then one added with its carry.
  QString complement(places, QLatin1Char('0'));
  for (qsizetype i = 0; i < places; ++i) complement[i] = QLatin1Char(static_cast<char>('9' - digits[i].digitValue()));
  // 0.95 gives the nines "04" and then "05"; 0.90 gives "09", whose carry makes "10". digits is
  // not all zeros, so complement is not all nines and the carry ends within the string.
  for (qsizetype i = places - 1; i >= 0; --i) {
    if (complement[i] != QLatin1Char('9')) {
      complement[i] = QLatin1Char(static_cast<char>(complement[i].toLatin1() + 1));
      break;
    }
    complement[i] = QLatin1Char('0');
  }
  // The one rounding to a double happens here; the C locale matches the "." just written.
  return QLocale::c().toDouble(QStringLiteral("0.") + complement);
}

}  // namespace Varnholt
