// How the calculator reads a field's text as a number and writes a result, in
// the conventions of the default QLocale (the user's locale unless a caller sets
// another with QLocale::setDefault).
#pragma once

#include <QLocale>
#include <QString>

#include "fdist/exception.h"

namespace Varnholt {

using morvith::Exception;

// Raised when a field's text is not a number, or a number beyond the range of
// a double; the message names the field and quotes its text.
class FormatException : public Exception {
 public:
  enum class Reason { NotANumber, TooLarge };
  // hint, where not empty, is a sentence added after the message.
  FormatException(const QString& field, const QString& text, Reason reason, const QString& hint = {});

 protected:
  std::string kind() const override { return "Input error"; }
};

// The whole text as a double by the default locale's number conventions:
// its decimal separator, signs and exponent, blanks around the number allowed,
// digit grouping rejected (so "1,5" in an English locale is not read as 15).
// Raises FormatException for anything else: a NaN text, and a number beyond
// the range of a double ("1e400", "1e-400"), included. Infinity is read.
// Where the text would read with the other decimal separator ("3.5" in a
// locale that writes 3,5), the message says which separator this locale
// writes: "... \"3.5\". This locale writes decimals with a comma, as in 3,5."
double readField(const QString& field, const QString& text);

// The default locale with digit grouping turned off (and any extra number
// options): every number the calculator writes goes through it, so that
// 999999 never reads "999,999".
QLocale ungroupedLocale(QLocale::NumberOptions extra = {});

// Fixed point with exactly five decimals, the locale's decimal separator and
// minus sign, and no digit grouping: 999999 gives "999999.00000".
QString formatResult(double value);

// Scientific notation with four decimals ("9.4023e-07"), and ten significant
// digits with trailing zeros kept ("3.325834530"), in the default locale's
// conventions without digit grouping.
QString formatScientific(double value);
QString formatSignificant(double value);

// The number e^lnValue in the format of formatScientific, for values far
// below the smallest double too: ln 3.7538e-998 gives "3.7538e-998". Where the
// value is a normal double the text is formatScientific's.
QString formatScientificFromLog(double lnValue);

// 1 - x for the x that text holds, formed from its decimal digits in the
// default locale ("0.999999999999" gives exactly the double nearest 1e-12),
// not from the double nearest x, whose rounding is a large part of a small
// complement. Texts that are no plain decimal below 1 (other digits, more
// than 1,000 decimals) give 1 - value, value being the text as read.
double complementOfTyped(const QString& text, double value);

}  // namespace Varnholt
