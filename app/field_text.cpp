#include "app/field_text.h"

#include <QLocale>

namespace Varnholt {

FormatException::FormatException(const QString& field, const QString& text)
    : Exception(QStringLiteral("The %1 field does not hold a number: \"%2\".")
                    .arg(field, text)
                    .toStdString()) {}

double readField(const QString& field, const QString& text) {
  QLocale locale;
  locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
  bool ok = false;
  const double value = locale.toDouble(text, &ok);
  if (!ok) throw FormatException(field, text);
  return value;
}

QString formatResult(double value) {
  QLocale locale;
  locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
  return locale.toString(value, 'f', 5);
}

}  // namespace Varnholt
