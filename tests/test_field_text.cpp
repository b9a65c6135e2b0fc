// Reading and writing the fields' texts: the typed complement of p, and
// results never grouped in any locale.
#include <gtest/gtest.h>

#include <QLocale>

#include "app/field_text.h"
#include "locale_test.h"

namespace {

TEST_F(LocaleTest, ComplementOfTheTypedDecimal) {
  // Exact decimal complements, each the double nearest its value.
  struct Case {
    const char* text;
    double want;
  };
  const Case cases[] = {
      {"0.999999999999", 1e-12},
      {"0.75", 0.25},
      {" 0.9 ", 0.1},
      {".99", 0.01},
      {"+0.999", 1e-3},
      {"99.9e-2", 1e-3},
      {"0.95e0", 0.05},
      {"0.9999999999999997", 3e-16},
      {"0.123456789", 0.876543211},
      // A trailing zero carries the added one through: 09 + 1 = 10.
      {"0.90", 0.1},
      {"0.950", 0.05},
      {"0.9990", 1e-3},
      {"0.99900", 1e-3},
      {"0.5000000", 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const double value = QLocale::c().toDouble(QString::fromLatin1(c.text).trimmed());
    EXPECT_EQ(Varnholt::complementOfTyped(QString::fromLatin1(c.text), value), c.want);
  }
  // Not a plain decimal below 1: 1 - value.
  EXPECT_EQ(Varnholt::complementOfTyped(QStringLiteral("1.5"), 1.5), -0.5);
  // In a comma locale, with the comma.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(Varnholt::complementOfTyped(QStringLiteral("0,90"), 0.9), 0.1);
}

TEST_F(LocaleTest, ResultsAreNeverGrouped) {
  for (const char* name : {"C", "en_US", "de_DE", "fr_FR", "hi_IN"}) {
    SCOPED_TRACE(name);
    QLocale::setDefault(QLocale(QString::fromLatin1(name)));
    const QString text = Varnholt::formatResult(999999.0);
    const QString decimal = QLocale().decimalPoint();
    EXPECT_EQ(text, QStringLiteral("999999") + decimal + QStringLiteral("00000"));
  }
}

}  // namespace
