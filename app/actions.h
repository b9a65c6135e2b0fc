// The calculator's two calculations, independent of the window: given the
// fields' texts, each returns the output field's new text (and the full answer
// for its tooltip and the result panel) or throws Varnholt::Exception, whose
// toString() is what the error box shows.
#pragma once

#include <QString>

#include "app/field_text.h"
#include "fdist/effect_size.h"

namespace Varnholt {

// What a press writes and what the result panel shows.
struct PressResult {
  QString text;    // five decimals, for the output field
  QString detail;  // the full answer, one line per value (the output field's tooltip)
  QString shown;   // the panel's answer lines: the tails, and after F -> p the effect line
  QString report;  // the line for a report: "F(5, 10) = 3.50, p = .043", "F crit(5, 10) = 3.33 at α = .05"
  QString copied;  // what Copy puts on the clipboard
  // The distribution and the input, heading the panel's answer and what Copy
  // takes after F -> p: "F(5, 10), F = 3.5", "F(5, 10), p = 0.95".
  QString heading;
  double df1 = 0.0, df2 = 0.0;
  double F = 0.0;         // the typed F, or the F found
  double upper = 0.0;     // P(X > F) as a double (0 where it underflows)
  double logUpper = 0.0;  // ln P(X > F), finite where it underflows
  // After F -> p (empty after p -> F): the F test's effect size.
  QString effect;        // "ηp² = .64, 90% CI [.02, .69]", the report line's end
  QString effectDetail;  // ηp², its interval and Cohen's f to ten significant digits; also in detail and copied
};

// "F -> p": P(X <= F) for X ~ F(df1, df2), with five decimals.
// Reads df1 and df2, rejects df1 < 2 ("df1 < 2.0...") and df2 <= 0
// ("df2 <= 0.0..."), then reads F and rejects F <= 0 ("F <= 0.0"); degrees of
// freedom outside the range of morvith::FDistribution get its message. F = inf
// gives 1.00000. The detail is the F test's p-value and the lower tail:
// "P(X > F) = 9.4023e-07" (four decimals, scientific, written from its
// logarithm where it is below the smallest double: "3.7538e-998") and
// "P(X <= F) = ..." (ten significant digits), in the default locale, then the
// effect size's lines (formatEffectSizeDetail). The report line is
// formatReport's followed by formatEffectSize's: "F(5, 10) = 3.50, p = .043,
// ηp² = .64, 90% CI [.02, .69]". Copy takes the heading, the detail and the
// report line.
PressResult pressP(const QString& df1, const QString& df2, const QString& F);
QString computeP(const QString& df1, const QString& df2, const QString& F);

// "p -> F": the F with P(X <= F) = p, with five decimals.
// Reads df1, df2 and p, then rejects df1 <= 0 ("df1 <= 0.0..."), df2 <= 0
// ("df2 <= 0.0...") and p outside (0, 1) ("p <= 0 or p >= 1..."); a df1 in (0, 2)
// gets "df1 should be at least 2.", and degrees of freedom outside the range
// of morvith::FDistribution get its message. A quantile above half the largest
// double (8.9e307) raises morvith::QuantileOverflow. Above p = 1/2 the upper
// tail solved for is 1 - p formed from the typed digits (complementOfTyped),
// so "0.999999999999" asks for an upper tail of exactly 1e-12. The detail is
// "F = 3.325834530" (ten significant digits) and "P(X > F) = " that complement.
// Copy takes a line that names the distribution and what was solved,
// "F(5, 10): F = 3.325834530 for P(X <= F) = 0.95, P(X > F) = 5.0000e-02",
// and the report line of formatCriticalValue.
PressResult pressF(const QString& df1, const QString& df2, const QString& p);
QString computeF(const QString& df1, const QString& df2, const QString& p);

// The line an F test is reported with: "F(5, 10) = 3.50, p = .043", with F to
// two decimals (in scientific form from 1e6 on, "1.00e+200"), but where F or
// its distance from 1 is below 0.1, so that two decimals would show fewer
// than three significant digits of it, to three significant digits of that
// distance with zeros past the second decimal dropped
// ("F(1000000, 1000000) = 1.001, p = .309", "0.0123"); p to three decimals
// without its leading zero ("p < .001" below .001, "p > .999" where p rounds
// to 1.000); in the default locale's decimal separator. Whole degrees of
// freedom are written in full, and where the locale writes decimals with a
// comma they are separated by a semicolon: "F(2,5; 3) = 0,20, p = ,900".
QString formatReport(double df1, double df2, double F, double upper);

// An F test's effect size as a report gives it: "ηp² = .64, 90% CI [.02, .69]",
// each value to two decimals without the leading zero in the default locale's
// decimal separator, "> .99" for a value that rounds to 1.00, and a limit beyond
// the noncentral range as "> " and its bound rounded down. In locales that
// write decimals with a comma the limits are parted by a semicolon:
// "ηp² = ,64, 90% CI [,02; ,69]".
QString formatEffectSize(double partialEtaSquared, const morvith::EffectSizeInterval& interval);

// The same to ten significant digits, one line a value:
// "ηp² = 0.6363636364", "90% CI for ηp² = [0.01623943552, 0.6911836752]" (a
// limit beyond the range as "> " and its bound) and "Cohen's f = 1.322875656".
QString formatEffectSizeDetail(double partialEtaSquared, double cohensF, const morvith::EffectSizeInterval& interval);

// The line a critical value is reported with: for an upper tail alpha
// "F crit(5, 10) = 3.33 at α = .05", for a lower one
// "F crit(5, 10) = 0.21 at α = .05, lower tail"; F and the degrees of freedom
// as in formatReport but F in scientific form below 0.01 ("1.02e-03"), alpha to its shortest digits
// without the leading zero.
QString formatCriticalValue(double df1, double df2, double F, double alpha, bool lowerTail);

}  // namespace Varnholt
