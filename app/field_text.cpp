#include "app/field_text.h"

#include <QLocale>
#include <cmath>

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

FormatException::FormatException(const QString& field, const QString& text, Reason reason)
    : Exception(formatMessage(reason).arg(field, text).toStdString()) {}

double readField(const QString& field, const QString& text) {
  QLocale locale;
  locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
  bool ok = false;
  const double value = locale.toDouble(text, &ok);
  if (!ok) {
    // A number beyond the largest double reads as an infinity with ok false.
    throw FormatException(field, text,
                          std::isinf(value) ? FormatException::Reason::TooLarge : FormatException::Reason::NotANumber);
  }
  if (std::isnan(value)) throw FormatException(field, text, FormatException::Reason::NotANumber);
  return value;
}

namespace {

QLocale ungrouped(QLocale::NumberOptions extra = {}) {
  QLocale locale;
  locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator | extra);
  return locale;
}

}  // namespace

QString formatResult(double value) { return ungrouped().toString(value, 'f', 5); }

QString formatScientific(double value) { return ungrouped().toString(value, 'e', 4); }

QString formatSignificant(double value) {
  return ungrouped(QLocale::IncludeTrailingZeroesAfterDot).toString(value, 'g', 10);
}

}  // namespace Varnholt
