// The two calculations from the fields' texts, without the window: F -> p and
// p -> F results, the order of the checks and their messages (with the hint
// for the other decimal separator), hostile texts, the typed complement of p,
// far tails written from their logarithm, the answer lines, the report and
// critical-value lines and what Copy takes, and the locale's number
// conventions.
#include <gtest/gtest.h>

#include <QLocale>

#include "app/actions.h"
#include "fdist/f_distribution.h"
#include "locale_test.h"

namespace {

struct Press {
  const char* df1;
  const char* df2;
  const char* x;
  const char* result;  // the output field, or nullptr when an error is expected
  const char* error;   // the error box's text
};

using Action = QString (*)(const QString&, const QString&, const QString&);

// The two lines of an F -> p answer that give its tails.
std::string tailLines(const Varnholt::PressResult& r) {
  return r.detail.section(QLatin1Char('\n'), 0, 1).toStdString();
}

// Each press gives its result text exactly, or raises its error text exactly.
template <std::size_t N>
void expectPresses(Action action, const Press (&presses)[N]) {
  for (const Press& p : presses) {
    SCOPED_TRACE(std::string(p.df1) + " | " + p.df2 + " | " + p.x);
    if (p.result) {
      EXPECT_EQ(action(p.df1, p.df2, p.x).toStdString(), p.result);
    } else {
      EXPECT_EQ(errorOf([&] { action(p.df1, p.df2, p.x); }), p.error);
    }
  }
}

TEST_F(LocaleTest, ComputeP) {
  const Press presses[] = {
      {"2", "2", "1", "0.50000", nullptr},
      {"2", "2", "3", "0.75000", nullptr},
      {"2", "4", "1", "0.55556", nullptr},
      {"10", "20", "1", "0.52450", nullptr},
      {"2", "2", "0.000001", "0.00000", nullptr},
      {"2.5", "3", "1", "0.51505", nullptr},  // mpmath betainc
      {" 2 ", "2", "1e0", "0.50000", nullptr},
      {"", "", "", nullptr, "Input error: The df1 field does not hold a number: \"\"."},
      {"1", "abc", "1", nullptr, "Input error: The df2 field does not hold a number: \"abc\"."},
      {"1.9", "3", "abc", nullptr, "Error: df1 < 2.0..."},
      {"1", "0", "1", nullptr, "Error: df1 < 2.0..."},
      {"2", "0", "1", nullptr, "Error: df2 <= 0.0..."},
      {"2", "-3", "1", nullptr, "Error: df2 <= 0.0..."},
      {"2", "3", "0", nullptr, "Error: F <= 0.0"},
      {"2", "3", "-1", nullptr, "Error: F <= 0.0"},
      {"2", "3", "1,5", nullptr,
       "Input error: The F field does not hold a number: \"1,5\". This locale writes decimals with a point, as in "
       "1.5."},
      {"2", "3", "1x", nullptr, "Input error: The F field does not hold a number: \"1x\"."},
      {"2", "3", "1e400", nullptr, "Input error: The F field holds a number too large for the calculator: \"1e400\"."},
  };
  expectPresses(Varnholt::computeP, presses);
}

TEST_F(LocaleTest, ComputeF) {
  const Press presses[] = {
      {"5", "10", "0.95", "3.32583", nullptr},
      {"10", "10", "0.95", "2.97824", nullptr},
      {"2", "2", "0.95", "19.00000", nullptr},
      {"3", "20", "0.95", "3.09839", nullptr},
      {"2", "10", "0.95", "4.10282", nullptr},
      {"4", "30", "0.99", "4.01788", nullptr},
      {"10", "20", "0.99", "3.36819", nullptr},
      {"4", "4", "0.05", "0.15654", nullptr},
      {"5", "10", "0.05", "0.21119", nullptr},
      {"2", "5", "0.5", "0.79877", nullptr},
      {"2", "2", "0.999", "999.00000", nullptr},
      {"5", "10", "1e-10", "0.00006", nullptr},
      {"10", "10", "0.5", "1.00000", nullptr},
      {"2", "10", "1e-20", "0.00000", nullptr},
      {"", "", "", nullptr, "Input error: The df1 field does not hold a number: \"\"."},
      {"0", "10", "abc", nullptr, "Input error: The p field does not hold a number: \"abc\"."},
      {"0", "0", "0.5", nullptr, "Error: df1 <= 0.0..."},
      {"10", "-1", "0.5", nullptr, "Error: df2 <= 0.0..."},
      {"10", "10", "0", nullptr, "Error: p <= 0 or p >= 1..."},
      {"10", "10", "1", nullptr, "Error: p <= 0 or p >= 1..."},
      {"10", "10", "-0.5", nullptr, "Error: p <= 0 or p >= 1..."},
      {"10", "10", "1.5", nullptr, "Error: p <= 0 or p >= 1..."},
      {"1", "10", "2", nullptr, "Error: p <= 0 or p >= 1..."},
      {"1", "10", "0.5", nullptr, "Error: df1 should be at least 2."},
      {"1.999", "10", "0.5", nullptr, "Error: df1 should be at least 2."},
  };
  expectPresses(Varnholt::computeF, presses);
  // The quantile fed back gives p again.
  EXPECT_EQ(Varnholt::computeP("5", "10", "3.32583").toStdString(), "0.95000");
}

// Texts that once crashed, froze or showed wrong digits: each gets a correct
// value or a message, and quickly.
TEST_F(LocaleTest, HostileTextsGetAValueOrAMessage) {
  const char* tooLarge1 = "Error: df1 > 1e10: degrees of freedom above 1e10 are not supported.";
  const char* tooLarge2 = "Error: df2 > 1e10: degrees of freedom above 1e10 are not supported.";
  const char* overflow =
      "Error: The F value for this p is larger than 8.9e307, the largest quantile the calculator can find.";
  const Press pPresses[] = {
      {"nan", "2", "1", nullptr, "Input error: The df1 field does not hold a number: \"nan\"."},
      {"2", "NaN", "1", nullptr, "Input error: The df2 field does not hold a number: \"NaN\"."},
      {"2", "2", "nan", nullptr, "Input error: The F field does not hold a number: \"nan\"."},
      {"inf", "2", "1", nullptr, tooLarge1},
      {"2", "inf", "1", nullptr, tooLarge2},
      {"1e308", "2", "1", nullptr, tooLarge1},
      {"2", "1e308", "1", nullptr, tooLarge2},
      {"-inf", "2", "1", nullptr, "Error: df1 < 2.0..."},
      {"2", "-inf", "1", nullptr, "Error: df2 <= 0.0..."},
      {"2", "2", "-inf", nullptr, "Error: F <= 0.0"},
      {"2", "2", "inf", "1.00000", nullptr},
      {"2", "2", "1e308", "1.00000", nullptr},
      {"2", "2", "1e-323", "0.00000", nullptr},
      {"2", "2", "4.9e-324", "0.00000", nullptr},
      {"2", "1e-300", "1", "0.00000", nullptr},
      {"2", "1e-323", "1", nullptr, "Error: df2 < 1e-300: degrees of freedom below 1e-300 are not supported."},
      {"5", "10", "1e5", "1.00000", nullptr},
      {"5", "10", "1e7", "1.00000", nullptr},
      {"2", "1.5", "3", "0.70093", nullptr},  // mpmath betainc
      {"500", "500", "1.5", "1.00000", nullptr},
      {"1000", "1000", "1.1", "0.93401", nullptr},
      {"30", "1", "100", "0.92101", nullptr},
      {"1022", "1022", "1", "0.50000", nullptr},
      {"2", "2000", "1", "0.63194", nullptr},
  };
  expectPresses(Varnholt::computeP, pPresses);
  const Press fPresses[] = {
      {"nan", "2", "0.5", nullptr, "Input error: The df1 field does not hold a number: \"nan\"."},
      {"2", "2", "nan", nullptr, "Input error: The p field does not hold a number: \"nan\"."},
      {"inf", "2", "0.5", nullptr, tooLarge1},
      {"2", "1e308", "0.5", nullptr, tooLarge2},
      {"2", "2", "inf", nullptr, "Error: p <= 0 or p >= 1..."},
      {"2", "2", "1e-323", "0.00000", nullptr},
      {"2", "2", "4.9e-324", "0.00000", nullptr},
      // F = p / (1 - p) for the typed p, whose complement is exactly 1e-7 (the
      // double nearest 0.9999999 would give 9999999.00526).
      {"2", "2", "0.9999999", "9999999.00000", nullptr},
      {"2000", "2000", "0.5", "1.00000", nullptr},
      {"2", "1e-3", "0.5", nullptr, overflow},
      {"2", "1e-300", "0.5", nullptr, overflow},
      {"2", "1e-300", "1e-300", "0.00000", nullptr},
  };
  expectPresses(Varnholt::computeF, fPresses);
}

TEST_F(LocaleTest, QuantilesTooLargeForFiveDecimalsAreRightTo1e12Relative) {
  // F = 1/(1 - p) - 1 for df 2, 2, with 1 - p = 1e-16 from the typed digits;
  // beyond 1e10 a double holds fewer than five decimals.
  const double got = Varnholt::computeF("2", "2", "0.9999999999999999").toDouble();
  const double want = 9999999999999999.0;
  EXPECT_NEAR(got, want, 1e-12 * want);
}

TEST_F(LocaleTest, PTypedNearOneIsSolvedForItsTypedComplement) {
  // mpmath: the F with P(X > F) = 1e-12 exactly for (5, 10) is 819.53957; the
  // double nearest 0.999999999999 would give 819.54321.
  struct Case {
    const char* locale;
    const char* p;
    const char* shown;
    const char* detail;
  };
  const Case cases[] = {
      {"C", "0.999999999999", "819.53957", "F = 819.5395712\nP(X > F) = 1.0000e-12"},
      {"de_DE", "0,999999999999", "819,53957", "F = 819,5395712\nP(X > F) = 1,0000E-12"},
      {"C", "9.99999999999e-1", "819.53957", "F = 819.5395712\nP(X > F) = 1.0000e-12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p);
    QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
    const Varnholt::PressResult r = Varnholt::pressF("5", "10", c.p);
    EXPECT_EQ(r.text.toStdString(), c.shown);
    EXPECT_EQ(r.detail.toStdString(), c.detail);
  }
}

TEST_F(LocaleTest, TypedPWithTrailingZerosGivesTheQuantileOfItsValue) {
  // mpmath: the 0.9, 0.95 and 0.999 quantiles of F(5, 10).
  struct Case {
    const char* p;
    const char* shown;
  };
  const Case cases[] = {
      {"0.9", "2.52164"},   {"0.90", "2.52164"},    {"0.900000", "2.52164"}, {"0.95", "3.32583"},
      {"0.950", "3.32583"}, {"9.50e-1", "3.32583"}, {"0.999", "10.48072"},   {"0.9990", "10.48072"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p);
    EXPECT_EQ(Varnholt::computeF("5", "10", c.p).toStdString(), c.shown);
  }
}

TEST_F(LocaleTest, TailsBelowTheSmallestDoubleAreWrittenFromTheirLogarithm) {
  // mpmath: P(X > 1e200) for (5, 10) is 3.75375e-998.
  const Varnholt::PressResult r = Varnholt::pressP("5", "10", "1e200");
  EXPECT_EQ(tailLines(r), "P(X > F) = 3.7538e-998\nP(X <= F) = 1.000000000");
  EXPECT_EQ(r.report.toStdString(), "F(5, 10) = 1.00e+200, p < .001, \u03b7p\u00b2 > .99, 90% CI [> .99, > .99]");
  // The logarithm's text equals the direct one wherever the value is a double.
  for (const char* name : {"C", "en_US", "de_DE"}) {
    SCOPED_TRACE(name);
    QLocale::setDefault(QLocale(QString::fromLatin1(name)));
    for (double v : {9.4023e-07, 0.05, 0.99995, 3.0e-300, 1e-10}) {
      EXPECT_EQ(Varnholt::formatScientificFromLog(std::log(v)), Varnholt::formatScientific(v)) << v;
    }
  }
  QLocale::setDefault(QLocale::c());
  // The subnormal doubles hold too few digits: from the smallest normal double
  // down the text is the logarithm's. mpmath: P(X > 8.2e64) for (5, 10) is
  // 1.012502e-322, whose nearest double prints as 9.8813e-323; 1e-310 and
  // 2.5e-308 straddle the boundary at 2.2251e-308.
  EXPECT_EQ(tailLines(Varnholt::pressP("5", "10", "8.2e64")), "P(X > F) = 1.0125e-322\nP(X <= F) = 1.000000000");
  EXPECT_EQ(Varnholt::formatScientificFromLog(std::log(2.5e-308)).toStdString(), "2.5000e-308");
  EXPECT_EQ(Varnholt::formatScientificFromLog(-709.0).toStdString(), "1.2168e-308");  // mpmath: e^-709, normal
  EXPECT_EQ(Varnholt::formatScientificFromLog(-710.0).toStdString(), "4.4763e-309");  // e^-710, subnormal
  EXPECT_EQ(Varnholt::formatScientificFromLog(-740.0).toStdString(), "4.1887e-322");  // e^-740
}

// A mantissa that rounds up to 10 carries one into the power of ten:
// 9.99996e-400 is written 1.0000e-399, never 1.0000e-401 or 10.0000e-400.
// The logarithms are mpmath's, at 40 digits; each value is at least 1e-7
// relative from the rounding boundary at 9.99995, far beyond the error of
// its logarithm as a double (1e-16 relative).
TEST_F(LocaleTest, AMantissaRoundedUpToTenCarriesIntoThePower) {
  struct Case {
    const char* locale;
    double lnValue;
    const char* value;  // the value the logarithm is of
    const char* text;
  };
  const Case cases[] = {
      {"C", -918.73145610463222794, "9.99996e-400", "1.0000e-399"},
      {"C", -918.731458104642228, "9.99994e-400", "9.9999e-400"},
      {"C", -2300.2825119010596384, "9.99996e-1000", "1.0000e-999"},
      {"C", -709.19621354217807572, "9.999951e-309", "1.0000e-308"},
      {"C", -709.19621374217907572, "9.999949e-309", "9.9999e-309"},
      {"de_DE", -918.73145610463222794, "9.99996e-400", "1,0000E-399"},
      {"en_US", -918.73145610463222794, "9.99996e-400", "1.0000E-399"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " ln " + c.value);
    QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
    EXPECT_EQ(Varnholt::formatScientificFromLog(c.lnValue).toStdString(), c.text);
  }
  // Through a press: mpmath's P(X > 2.064873e80) for (5, 10) is
  // 9.99996817e-400, and that for 2.06487e80 is 1.00000408e-399.
  QLocale::setDefault(QLocale::c());
  auto pValueLine = [](const char* F) {
    return Varnholt::pressP("5", "10", F).detail.split('\n').first().toStdString();
  };
  EXPECT_EQ(pValueLine("2.064873e80"), "P(X > F) = 1.0000e-399");
  EXPECT_EQ(pValueLine("2.06487e80"), "P(X > F) = 1.0000e-399");
}

TEST_F(LocaleTest, ReportLine) {
  struct Case {
    const char* locale;
    double df1, df2, F, upper;
    const char* want;
  };
  const Case cases[] = {
      {"C", 5, 10, 3.5, 0.0434851, "F(5, 10) = 3.50, p = .043"},
      {"C", 3, 20, 4.1, 0.0198, "F(3, 20) = 4.10, p = .020"},
      {"C", 3, 20, 40, 2.3e-8, "F(3, 20) = 40.00, p < .001"},
      {"C", 2.5, 7.25, 0.2, 0.9995, "F(2.5, 7.25) = 0.20, p > .999"},
      {"C", 5, 10, 0.01, 0.99999, "F(5, 10) = 0.01, p > .999"},
      {"C", 5, 10, 0.3, 0.9994, "F(5, 10) = 0.30, p = .999"},
      // p < .001 wherever p is below .001, also where it would round to .001.
      {"C", 5, 10, 11.45, 0.000699464, "F(5, 10) = 11.45, p < .001"},
      {"C", 5, 10, 11.0, 0.00099999, "F(5, 10) = 11.00, p < .001"},
      {"C", 5, 10, 10.5, 0.001, "F(5, 10) = 10.50, p = .001"},
      // Scientific F from 1e6 on, two decimals below.
      {"C", 2, 2, 123456.7, 1.6e-5, "F(2, 2) = 123456.70, p < .001"},
      {"C", 2, 2, 999999.99, 1.0e-6, "F(2, 2) = 999999.99, p < .001"},
      {"C", 2, 2, 1e6, 1.0e-6, "F(2, 2) = 1.00e+06, p < .001"},
      // Where two decimals would show fewer than three significant digits of
      // F or of its distance from 1: three of that distance, zeros past the
      // second decimal dropped. Whole degrees of freedom in full.
      {"C", 1e6, 1e6, 1.001, 0.309, "F(1000000, 1000000) = 1.001, p = .309"},
      {"C", 1e10, 1e10, 1.0000123456, 0.19, "F(10000000000, 10000000000) = 1.0000123, p = .190"},
      {"C", 1e6, 1e6, 0.9987, 0.8, "F(1000000, 1000000) = 0.9987, p = .800"},
      {"C", 2, 3, 0.0123456, 0.988, "F(2, 3) = 0.0123, p = .988"},
      {"C", 2, 3, 0.00042, 0.9996, "F(2, 3) = 4.20e-04, p > .999"},
      {"C", 5, 10, 1.05, 0.47, "F(5, 10) = 1.05, p = .470"},
      {"C", 5, 10, 1.0567, 0.46, "F(5, 10) = 1.0567, p = .460"},
      {"C", 5, 10, 1.2345, 0.36, "F(5, 10) = 1.23, p = .360"},
      // A comma locale separates the degrees of freedom with a semicolon.
      {"de_DE", 5, 10, 3.5, 0.0434851, "F(5; 10) = 3,50, p = ,043"},
      {"de_DE", 5, 10, 50, 9.4e-7, "F(5; 10) = 50,00, p < ,001"},
      {"de_DE", 5, 10, 0.01, 0.99999, "F(5; 10) = 0,01, p > ,999"},
      {"de_DE", 2.5, 3, 0.2, 0.9, "F(2,5; 3) = 0,20, p = ,900"},
      {"de_DE", 1e6, 1e6, 1.001, 0.309, "F(1000000; 1000000) = 1,001, p = ,309"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
    EXPECT_EQ(Varnholt::formatReport(c.df1, c.df2, c.F, c.upper).toStdString(), c.want);
  }
}

// The effect size's line after F -> p, and the report line that ends with it,
// in each locale. Values from mpmath (make_effect_size_reference.py): eta^2,
// its 90% limits and the p-value
//   (5, 10, 3.5): .636, [.0162, .6912], p = .0435
//   (3, 36, 2): .143, [0, .2673], p = .131; (12, 60, 2.5): .333, [.0501, .3587], p = .0099
//   (5, 10, 50): .9615, [.8486, .9666], p = 9.4e-7
//   (20, 4, 1.48324e6): .99999987, [.9999953, .9999996], p = 1.0e-12
//   (2, 1e10, 1e8): .0196, both limits beyond lambda = 1e8, whose eta^2 is .0099
//   (2, 2, inf): both limits beyond.
TEST_F(LocaleTest, EffectSizeLineAndReport) {
  struct Case {
    const char* locale;
    const char* df1;
    const char* df2;
    const char* F;
    const char* effect;
    const char* report;
  };
  const Case cases[] = {
      {"C", "5", "10", "3.5", "\u03b7p\u00b2 = .64, 90% CI [.02, .69]",
       "F(5, 10) = 3.50, p = .043, \u03b7p\u00b2 = .64, 90% CI [.02, .69]"},
      {"en_US", "5", "10", "3.5", "\u03b7p\u00b2 = .64, 90% CI [.02, .69]",
       "F(5, 10) = 3.50, p = .043, \u03b7p\u00b2 = .64, 90% CI [.02, .69]"},
      {"de_DE", "5", "10", "3,5", "\u03b7p\u00b2 = ,64, 90% CI [,02; ,69]",
       "F(5; 10) = 3,50, p = ,043, \u03b7p\u00b2 = ,64, 90% CI [,02; ,69]"},
      {"C", "3", "36", "2", "\u03b7p\u00b2 = .14, 90% CI [.00, .27]",
       "F(3, 36) = 2.00, p = .131, \u03b7p\u00b2 = .14, 90% CI [.00, .27]"},
      {"C", "12", "60", "2.5", "\u03b7p\u00b2 = .33, 90% CI [.05, .36]",
       "F(12, 60) = 2.50, p = .010, \u03b7p\u00b2 = .33, 90% CI [.05, .36]"},
      {"en_US", "5", "10", "50", "\u03b7p\u00b2 = .96, 90% CI [.85, .97]",
       "F(5, 10) = 50.00, p < .001, \u03b7p\u00b2 = .96, 90% CI [.85, .97]"},
      {"de_DE", "5", "10", "50", "\u03b7p\u00b2 = ,96, 90% CI [,85; ,97]",
       "F(5; 10) = 50,00, p < ,001, \u03b7p\u00b2 = ,96, 90% CI [,85; ,97]"},
      {"C", "20", "4", "1.48324e6", "\u03b7p\u00b2 > .99, 90% CI [> .99, > .99]",
       "F(20, 4) = 1.48e+06, p < .001, \u03b7p\u00b2 > .99, 90% CI [> .99, > .99]"},
      {"de_DE", "20", "4", "1,48324e6", "\u03b7p\u00b2 > ,99, 90% CI [> ,99; > ,99]",
       "F(20; 4) = 1,48E+06, p < ,001, \u03b7p\u00b2 > ,99, 90% CI [> ,99; > ,99]"},
      {"C", "2", "1e10", "1e8", "\u03b7p\u00b2 = .02, 90% CI [> .00, > .00]",
       "F(2, 10000000000) = 1.00e+08, p < .001, \u03b7p\u00b2 = .02, 90% CI [> .00, > .00]"},
      {"C", "2", "2", "inf", "\u03b7p\u00b2 > .99, 90% CI [> .99, > .99]",
       "F(2, 2) = inf, p < .001, \u03b7p\u00b2 > .99, 90% CI [> .99, > .99]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.df1 + " " + c.df2 + " " + c.F);
    QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
    const Varnholt::PressResult r = Varnholt::pressP(c.df1, c.df2, c.F);
    EXPECT_EQ(r.effect.toStdString(), c.effect);
    EXPECT_EQ(r.report.toStdString(), c.report);
  }
  // After p -> F there is no effect size, and the answer is the quantile's alone.
  const Varnholt::PressResult f = Varnholt::pressF("5", "10", "0.95");
  EXPECT_TRUE(f.effect.isEmpty());
  EXPECT_TRUE(f.effectDetail.isEmpty());
}

// The two-decimal rules on their own: rounding to 1.00 gives "> .99", a limit
// beyond the noncentral range is "> " and its bound rounded down, the level
// names the interval.
TEST_F(LocaleTest, EffectSizeRounding) {
  struct Case {
    double eta2, lower, upper;
    bool lowerBeyond, upperBeyond;
    double level;
    const char* want;
  };
  const Case cases[] = {
      {0.994, 0.5, 0.9949, false, false, 0.9, "\u03b7p\u00b2 = .99, 90% CI [.50, .99]"},
      {0.996, 0.9951, 0.9999, false, false, 0.9, "\u03b7p\u00b2 > .99, 90% CI [> .99, > .99]"},
      {0.0049, 0.0, 0.0051, false, false, 0.9, "\u03b7p\u00b2 = .00, 90% CI [.00, .01]"},
      {0.7, 0.509, 0.9999998, false, true, 0.95, "\u03b7p\u00b2 = .70, 95% CI [.51, > .99]"},
      {0.7, 0.509, 0.509, true, true, 0.99, "\u03b7p\u00b2 = .70, 99% CI [> .50, > .50]"},
      {0.02, 0.0099, 0.0099, true, true, 0.9, "\u03b7p\u00b2 = .02, 90% CI [> .00, > .00]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    morvith::EffectSizeInterval interval{};
    interval.level = c.level;
    interval.lower = c.lower;
    interval.upper = c.upper;
    interval.lowerBeyondRange = c.lowerBeyond;
    interval.upperBeyondRange = c.upperBeyond;
    EXPECT_EQ(Varnholt::formatEffectSize(c.eta2, interval).toStdString(), c.want);
  }
}

// What Copy takes after each press: the answer with the distribution named
// and what was solved, and the line for a report.
TEST_F(LocaleTest, CopiedTexts) {
  struct Case {
    const char* locale;
    bool quantile;
    const char* df1;
    const char* df2;
    const char* x;
    const char* copied;
  };
  const Case cases[] = {
      {"C", true, "5", "10", "0.95",
       "F(5, 10): F = 3.325834530 for P(X <= F) = 0.95, P(X > F) = 5.0000e-02\nF crit(5, 10) = 3.33 at \u03b1 = .05"},
      {"C", true, "5", "10", "0.999999999999",
       "F(5, 10): F = 819.5395712 for P(X <= F) = 0.999999999999, P(X > F) = 1.0000e-12\n"
       "F crit(5, 10) = 819.54 at \u03b1 = 1e-12"},
      // Below 1/2 the lower quantile. mpmath: 0.211190428782 for (5, 10),
      // 0.0827947503469 for (2.5, 7.25); P(X <= 0.001) = 2.0969226548e-6 for (4, 40).
      {"C", true, "5", "10", "0.05",
       "F(5, 10): F = 0.2111904288 for P(X <= F) = 0.05, P(X > F) = 9.5000e-01\n"
       "F crit(5, 10) = 0.21 at \u03b1 = .05, lower tail"},
      {"C", true, "2", "2", "0.001",
       "F(2, 2): F = 0.001001001001 for P(X <= F) = 0.001, P(X > F) = 9.9900e-01\n"
       "F crit(2, 2) = 1.00e-03 at \u03b1 = .001, lower tail"},
      // The effect size's values from mpmath (make_effect_size_reference.py):
      // for (5, 10) at F = 3.5 eta^2 = 0.636363636364, limits 0.0162394355166
      // and 0.691183675222, f = 1.32287565553; at (4, 40) and F = 0.001,
      // p > .95, both limits 0; for (1e6, 1e6) at F = 1.001 eta^2 =
      // 0.500249875062, limits 0 and 0.00214459267568, f = 1.00049987506, and
      // P(X > 1.001) = 0.308625549571.
      {"C", false, "5", "10", "3.5",
       "F(5, 10), F = 3.5\nP(X > F) = 4.3485e-02\nP(X <= F) = 0.9565149593\n\u03b7p\u00b2 = 0.6363636364\n"
       "90% CI for \u03b7p\u00b2 = [0.01623943552, 0.6911836752]\nCohen's f = 1.322875656\n"
       "F(5, 10) = 3.50, p = .043, \u03b7p\u00b2 = .64, 90% CI [.02, .69]"},
      {"C", false, "4", "40", "0.001",
       "F(4, 40), F = 0.001\nP(X > F) = 1.0000e+00\nP(X <= F) = 2.096922655e-06\n\u03b7p\u00b2 = 9.999000100e-05\n"
       "90% CI for \u03b7p\u00b2 = [0.000000000, 0.000000000]\nCohen's f = 0.0100000000\n"
       "F(4, 40) = 0.001, p > .999, \u03b7p\u00b2 = .00, 90% CI [.00, .00]"},
      {"C", false, "1e6", "1e6", "1.001",
       "F(1000000, 1000000), F = 1.001\nP(X > F) = 3.0863e-01\nP(X <= F) = 0.6913744504\n"
       "\u03b7p\u00b2 = 0.5002498751\n90% CI for \u03b7p\u00b2 = [0.000000000, 0.002144592676]\n"
       "Cohen's f = 1.000499875\nF(1000000, 1000000) = 1.001, p = .309, \u03b7p\u00b2 = .50, 90% CI [.00, .00]"},
      {"en_US", true, "5", "10", "0.95",
       "F(5, 10): F = 3.325834530 for P(X <= F) = 0.95, P(X > F) = 5.0000E-02\nF crit(5, 10) = 3.33 at \u03b1 = .05"},
      {"de_DE", true, "5", "10", "0,95",
       "F(5; 10): F = 3,325834530 for P(X <= F) = 0,95, P(X > F) = 5,0000E-02\nF crit(5; 10) = 3,33 at \u03b1 = ,05"},
      {"de_DE", true, "2,5", "7,25", "0,05",
       "F(2,5; 7,25): F = 0,08279475035 for P(X <= F) = 0,05, P(X > F) = 9,5000E-01\n"
       "F crit(2,5; 7,25) = 0,0828 at \u03b1 = ,05, lower tail"},
      {"de_DE", false, "5", "10", "3,5",
       "F(5; 10), F = 3,5\nP(X > F) = 4,3485E-02\nP(X <= F) = 0,9565149593\n\u03b7p\u00b2 = 0,6363636364\n"
       "90% CI for \u03b7p\u00b2 = [0,01623943552; 0,6911836752]\nCohen's f = 1,322875656\n"
       "F(5; 10) = 3,50, p = ,043, \u03b7p\u00b2 = ,64, 90% CI [,02; ,69]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.df1 + " " + c.df2 + " " + c.x);
    QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
    const Varnholt::PressResult r =
        c.quantile ? Varnholt::pressF(c.df1, c.df2, c.x) : Varnholt::pressP(c.df1, c.df2, c.x);
    EXPECT_EQ(r.copied.toStdString(), c.copied);
  }
}

// A number typed with the other decimal separator is named as such.
TEST_F(LocaleTest, OtherDecimalSeparatorGetsAHint) {
  struct Case {
    const char* locale;
    const char* F;
    const char* error;
  };
  const Case cases[] = {
      {"de_DE", "3.5",
       "Input error: The F field does not hold a number: \"3.5\". This locale writes decimals with a comma, as in "
       "3,5."},
      {"de_DE", " 0.25e1 ",
       "Input error: The F field does not hold a number: \" 0.25e1 \". This locale writes decimals with a comma, as "
       "in 0,25e1."},
      {"en_US", "3,5",
       "Input error: The F field does not hold a number: \"3,5\". This locale writes decimals with a point, as in "
       "3.5."},
      // Digits in groups of three: the field takes no separators, whichever
      // of point and comma groups them, never a decimal hint that reads
      // "1,000" as 1.
      {"en_US", "1,000",
       "Input error: The F field does not hold a number: \"1,000\". This field takes no digit separators: write "
       "1000."},
      {"en_US", " 12,345,678.5 ",
       "Input error: The F field does not hold a number: \" 12,345,678.5 \". This field takes no digit separators: "
       "write 12345678.5."},
      {"de_DE", "1.000,5",
       "Input error: The F field does not hold a number: \"1.000,5\". This field takes no digit separators: write "
       "1000,5."},
      {"de_DE", "1.000",
       "Input error: The F field does not hold a number: \"1.000\". This field takes no digit separators: write "
       "1000."},
      // Not groups of three: the decimal hint.
      {"en_US", "0,250",
       "Input error: The F field does not hold a number: \"0,250\". This locale writes decimals with a point, as in "
       "0.250."},
      {"en_US", "1,50",
       "Input error: The F field does not hold a number: \"1,50\". This locale writes decimals with a point, as in "
       "1.50."},
      // No hint where the other separator would not help either.
      {"de_DE", "3.5.1", "Input error: The F field does not hold a number: \"3.5.1\"."},
      {"en_US", "1,000,00", "Input error: The F field does not hold a number: \"1,000,00\"."},
      {"de_DE", "abc", "Input error: The F field does not hold a number: \"abc\"."},
      {"en_US", "1e400", "Input error: The F field holds a number too large for the calculator: \"1e400\"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.F);
    QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
    EXPECT_EQ(errorOf([&] { Varnholt::computeP("5", "10", c.F); }), c.error);
  }
}

TEST_F(LocaleTest, CommaLocaleReadsAndWritesTheComma) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(Varnholt::computeP("2", "2", "1").toStdString(), "0,50000");
  EXPECT_EQ(Varnholt::computeF("10", "10", "0,5").toStdString(), "1,00000");
  EXPECT_EQ(Varnholt::computeP("2", "2", "3,0").toStdString(), "0,75000");
  EXPECT_EQ(Varnholt::computeP("1,5e1", "2", "1").toStdString(), Varnholt::computeP("15", "2", "1").toStdString());
  EXPECT_EQ(errorOf([] { Varnholt::computeP("1,5", "2", "1"); }), "Error: df1 < 2.0...");
  EXPECT_EQ(errorOf([] { Varnholt::computeP("2", "2", "1.000,5"); }),
            "Input error: The F field does not hold a number: \"1.000,5\". This field takes no digit separators: "
            "write 1000,5.");
}

// The full answer behind each press, as its tooltip shows it.
TEST_F(LocaleTest, DetailHoldsTheFullAnswer) {
  struct Case {
    const char* locale;
    bool quantile;
    const char* df1;
    const char* df2;
    const char* x;
    const char* detail;
  };
  const Case cases[] = {
      // mpmath: eta^2 = 0.961538461538 at (5, 10) and F = 50, limits
      // 0.848635371813 and 0.966585948836, f = 5; at F = 1e6 eta^2 =
      // 0.999998000004, limits 0.999991878818 and 0.999998252042, f =
      // 707.106781187.
      {"C", false, "5", "10", "50",
       "P(X > F) = 9.4023e-07\nP(X <= F) = 0.9999990598\n\u03b7p\u00b2 = 0.9615384615\n"
       "90% CI for \u03b7p\u00b2 = [0.8486353718, 0.9665859488]\nCohen's f = 5.000000000"},
      {"C", false, "5", "10", "1e6",
       "P(X > F) = 3.7537e-28\nP(X <= F) = 1.000000000\n\u03b7p\u00b2 = 0.9999980000\n"
       "90% CI for \u03b7p\u00b2 = [0.9999918788, 0.9999982520]\nCohen's f = 707.1067812"},
      {"C", true, "5", "10", "0.95", "F = 3.325834530\nP(X > F) = 5.0000e-02"},
      {"de_DE", false, "5", "10", "50",
       "P(X > F) = 9,4023E-07\nP(X <= F) = 0,9999990598\n\u03b7p\u00b2 = 0,9615384615\n"
       "90% CI for \u03b7p\u00b2 = [0,8486353718; 0,9665859488]\nCohen's f = 5,000000000"},
      {"de_DE", true, "5", "10", "0,95", "F = 3,325834530\nP(X > F) = 5,0000E-02"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.x);
    QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
    const Varnholt::PressResult r =
        c.quantile ? Varnholt::pressF(c.df1, c.df2, c.x) : Varnholt::pressP(c.df1, c.df2, c.x);
    EXPECT_EQ(r.detail.toStdString(), c.detail);
    EXPECT_EQ(r.text, c.quantile ? Varnholt::computeF(c.df1, c.df2, c.x) : Varnholt::computeP(c.df1, c.df2, c.x));
  }
}

}  // namespace
